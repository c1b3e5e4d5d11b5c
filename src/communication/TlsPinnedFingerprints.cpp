/*
 * Turns a comma-separated text into the list of pins a TLS verifier compares certificates with.
 * Load chooses the source and both sources end in Parse, so they obey the same format rules; a
 * malformed entry is reported in Error and does not cost the good ones.
 */
#include "communication/TlsPinnedFingerprints.h"

#include "communication/ProgramSettingsFile.h"
#include "communication/TlsPeerVerifier.h"

#include <QSettings>

TTlsPinnedFingerprints::TLoadResult TTlsPinnedFingerprints::Parse(const QString& aCommaSeparated)
{
  TLoadResult result;
  QStringList refused;
  for (const QString& entry : aCommaSeparated.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString fingerprint = entry.trimmed().toUpper();
    // "a, ,b" leaves a blank entry that SkipEmptyParts does not drop; it is passed over here and
    // not reported.
    if (fingerprint.isEmpty())
      continue;
    if (TTlsPeerVerifier::IsFingerprintText(fingerprint))
      result.Fingerprints += fingerprint;
    else
      refused += entry.trimmed();
  }
  if (!refused.isEmpty())
    result.Error = QStringLiteral("not a SHA-256 fingerprint (32 hex bytes separated by \":\"): %1")
                       .arg(refused.join(QStringLiteral(", ")));
  return result;
}

TTlsPinnedFingerprints::TLoadResult TTlsPinnedFingerprints::Load()
{
  // Being set is enough: with an empty variable the settings file is not read and the list is
  // empty.
  if (qEnvironmentVariableIsSet("CORVANTI_PINNED_FINGERPRINTS"))
    return Parse(qEnvironmentVariable("CORVANTI_PINNED_FINGERPRINTS"));
  // QSettings reads an unquoted "a,b,c" as a list and a quoted one as a single text; take both.
  const QSettings settings(TProgramSettingsFile::FilePath(), QSettings::IniFormat);
  const QVariant value = settings.value(QStringLiteral("tls/pinned_fingerprints"));
  if (value.typeId() == QMetaType::QStringList)
    return Parse(value.toStringList().join(QLatin1Char(',')));
  return Parse(value.toString());
}
