#pragma once

#include "communication/TlsPeerVerifier.h"

#include <QString>
#include <QStringList>

// Keeps the macro files of CSD scripts in the local macro folder in step with the web folder
// they come from. A cached macro is used when the server announces the same size (HEAD request,
// 1 s to connect); otherwise it is deleted and downloaded again (GET without caches). Beside each
// macro its detached signature "NAME.p7s" is fetched, so that the caller can check the signer
// before loading it. HTTPS only, TLS 1.2, trust from the configured pins.
class TMacroFetcher
{
public:
  TMacroFetcher(QString aBaseUrl, QStringList aPinnedFingerprints);

  // The local path of the macro, or empty when there is none. aError says why (for the log).
  QString FetchMacro(const QString& aMacroFolder, const QString& aFileName, QString& aError);

  // A name that stays inside the macro folder: no separators, not "." or "..", no leading dot.
  static bool IsPlainFileName(const QString& aFileName);

  const QString& BaseUrl() const { return mBaseUrl; }

private:
  // Size the server announces, 0 on any failure.
  qint64 RemoteSize(const QString& aUrl);
  bool Download(const QString& aUrl, const QString& aPath, QString& aError);

  QString mBaseUrl;
  TTlsPeerVerifier mVerifier;
};
