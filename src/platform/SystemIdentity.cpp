#include "platform/SystemIdentity.h"

#include <QRegularExpression>

#include <climits>
#include <pwd.h>
#include <unistd.h>
#include <vector>

QString TSystemIdentity::UserSecurityId()
{
  return SecurityIdOfUid(::getuid());
}

QString TSystemIdentity::SecurityIdOfUid(quint32 aUid)
{
  return QStringLiteral("S-1-22-1-%1").arg(aUid);
}

std::optional<quint32> TSystemIdentity::UidOfSecurityId(const QString& aSecurityId)
{
  static const QRegularExpression pattern(QStringLiteral("^S-1-22-1-(0|[1-9][0-9]{0,9})$"));
  const QRegularExpressionMatch match = pattern.match(aSecurityId);
  if (!match.hasMatch())
    return std::nullopt;
  bool ok = false;
  const qulonglong uid = match.captured(1).toULongLong(&ok);
  if (!ok || uid > 0xFFFFFFFFull)
    return std::nullopt;
  return static_cast<quint32>(uid);
}

QString TSystemIdentity::ComputerName()
{
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof(name) - 1) != 0)
    return QString();
  QString host = QString::fromLocal8Bit(name);
  host = host.section(QLatin1Char('.'), 0, 0).toUpper();
  return host.left(15);
}

QString TSystemIdentity::UserName()
{
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0)
    size = 16384;
  std::vector<char> buffer(size_t(size), '\0');
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
      result->pw_name == nullptr)
    return QString();
  return QString::fromLocal8Bit(result->pw_name);
}
