#pragma once

#include <QString>
#include <QStringList>

// The fingerprints of the certificate authorities that may issue the web API's certificates.
// They belong to the deployment: the environment variable CORVANTI_PINNED_FINGERPRINTS
// (comma-separated) wins over the key "tls/pinned_fingerprints" of the program's settings file.
// Nothing is trusted when neither is set.
class TTlsPinnedFingerprints
{
public:
  struct TLoadResult
  {
    QStringList Fingerprints; // upper-cased, in the order given
    QString Error;            // entries that were not in the fingerprint format; empty when all were
  };

  static TLoadResult Load();
  static TLoadResult Parse(const QString& aCommaSeparated);
};
