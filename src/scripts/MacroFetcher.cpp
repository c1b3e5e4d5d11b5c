/*
 * Keeps a local copy of a macro and its signature file, fetched from a web folder. FetchMacro
 * checks the name, compares the local size with the one from RemoteSize, and calls Download for
 * what is missing or differs. The macro decides the result: a signature that cannot be fetched
 * still gives a path, so aError can hold text beside a non-empty result. Callers must test the
 * path, not the error.
 */
#include "scripts/MacroFetcher.h"

#include "communication/WebapiHttpTransfer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int HeadConnectTimeoutMs = 1000;
constexpr int HeadReadTimeoutMs = 5000;
constexpr int DownloadReadTimeoutMs = 30000;

const QString SignatureSuffix = QStringLiteral(".p7s");

} // namespace

TMacroFetcher::TMacroFetcher(QString aBaseUrl, QStringList aPinnedFingerprints)
    : mBaseUrl(std::move(aBaseUrl)), mVerifier(std::move(aPinnedFingerprints))
{
}

// Refusing a leading dot covers "." and ".." and also hidden names such as ".a.csd".
bool TMacroFetcher::IsPlainFileName(const QString& aFileName)
{
  return !aFileName.isEmpty() && !aFileName.startsWith(QLatin1Char('.')) &&
         !aFileName.contains(QLatin1Char('/')) && !aFileName.contains(QLatin1Char('\\')) &&
         !aFileName.contains(QChar(0));
}

qint64 TMacroFetcher::RemoteSize(const QString& aUrl)
{
  TWebapiTransferRequest request;
  request.Method = TWebapiHttpMethod::Head;
  request.Url = aUrl;
  request.ConnectTimeout = HeadConnectTimeoutMs;
  request.ReadTimeout = HeadReadTimeoutMs;
  const TWebapiTransferResult result = PerformWebapiTransfer(request, mVerifier);
  // A negative length counts as a failure as well, so the caller sees 0 instead of a size that
  // could not exist.
  if (!result.Transferred || result.Status < 200 || result.Status >= 300 || result.ContentLength < 0)
    return 0;
  return result.ContentLength;
}

bool TMacroFetcher::Download(const QString& aUrl, const QString& aPath, QString& aError)
{
  TWebapiTransferRequest request;
  request.Method = TWebapiHttpMethod::Get;
  request.Url = aUrl;
  request.ReadTimeout = DownloadReadTimeoutMs;
  request.ExtraHeaders = {"Cache-Control: no-cache", "Pragma: no-cache"};
  const TWebapiTransferResult result = PerformWebapiTransfer(request, mVerifier);
  if (!result.Transferred) {
    aError = QStringLiteral("%1 could not be downloaded: %2").arg(aUrl, result.Error);
    return false;
  }
  if (result.Status < 200 || result.Status >= 300) {
    aError = QStringLiteral("%1 could not be downloaded: HTTP status %2").arg(aUrl).arg(result.Status);
    return false;
  }
  // Written aside and renamed, so that a broken download never leaves half a file in place.
  QSaveFile file(aPath);
  // The steps run left to right and stop at the first failure. Until commit succeeds the data sits
  // in a temporary file, which QSaveFile discards, so an earlier file at aPath stays untouched.
  if (!file.open(QIODevice::WriteOnly) || file.write(result.Body) != result.Body.size() || !file.commit()) {
    aError = QStringLiteral("%1 could not be written: %2").arg(aPath, file.errorString());
    return false;
  }
  return true;
}

QString TMacroFetcher::FetchMacro(const QString& aMacroFolder, const QString& aFileName, QString& aError)
{
  if (!IsPlainFileName(aFileName)) {
    aError = QStringLiteral("the macro name \"%1\" is no plain file name").arg(aFileName);
    return {};
  }
  QString folder = aMacroFolder;
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  const QString localPath = folder + aFileName;
  const QString url = mBaseUrl + aFileName;
  const QString signaturePath = localPath + SignatureSuffix;

  const QFileInfo local(localPath);
  if (local.exists()) {
    // With 4096 bytes here and 4096 announced the copy is kept; with 4100 announced it is
    // replaced. RemoteSize gives 0 when the server cannot be asked, so a non-empty copy is then
    // dropped and fetched afresh.
    if (RemoteSize(url) == local.size()) {
      // Without its signature the signer check refuses the macro later.
      if (!QFileInfo::exists(signaturePath))
        Download(url + SignatureSuffix, signaturePath, aError);
      return localPath;
    }
    QFile::remove(localPath);
    QFile::remove(signaturePath);
  } else if (!QDir().mkpath(folder)) {
    aError = QStringLiteral("the macro folder %1 could not be made").arg(folder);
    return {};
  }
  if (!Download(url, localPath, aError))
    return {};
  // A signature can be left over although the macro itself was missing. It goes first, so that a
  // failed download does not leave an old signature beside the new macro.
  QFile::remove(signaturePath);
  Download(url + SignatureSuffix, signaturePath, aError);
  return localPath;
}
