/*
 * Converts a uid to its security identifier and back.
 */
#include "platform/SystemIdentity.h"

#include <QRegularExpression>

QString TSystemIdentity::SecurityIdOfUid(quint32 aUid)
{
  return QStringLiteral("S-1-22-1-%1").arg(aUid);
}

std::optional<quint32> TSystemIdentity::UidOfSecurityId(const QString& aSecurityId)
{
  // Leading zeros do not match: "S-1-22-1-007" is refused.
  static const QRegularExpression pattern(QStringLiteral("^S-1-22-1-(0|[1-9][0-9]{0,9})$"));
  const QRegularExpressionMatch match = pattern.match(aSecurityId);
  if (!match.hasMatch())
    return std::nullopt;
  // Ten digits can exceed 32 bits: 4294967295 is accepted, 4294967296 matches the pattern but is
  // refused.
  bool ok = false;
  const qulonglong uid = match.captured(1).toULongLong(&ok);
  if (!ok || uid > 0xFFFFFFFFull)
    return std::nullopt;
  return static_cast<quint32>(uid);
}
