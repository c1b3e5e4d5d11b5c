/*
 * Sends one web API request per call and hands back the reply as text. The public methods only
 * fill in a TWebapiTransferRequest: verb, address, bearer token or user name with password, body
 * and read time-out. Perform then runs it, repeats it once if the TLS context could not be set up,
 * and throws for everything but a 2xx status. All calls share mVerifier, which each transfer
 * resets at its start, so LastRootOK and LastUrl describe the latest request only.
 */
#include "communication/WebapiClient2018.h"

#include "communication/TlsPinnedFingerprints.h"

#include <utility>

TWebapiClient2018::TWebapiClient2018()
{
  // Malformed pins do not stop construction: the good ones are used and the error text waits for
  // PinConfigurationError.
  TTlsPinnedFingerprints::TLoadResult pins = TTlsPinnedFingerprints::Load();
  mVerifier.SetPinnedFingerprints(std::move(pins.Fingerprints));
  mPinConfigurationError = std::move(pins.Error);
}

// The pins are taken as given, without Parse, so PinConfigurationError stays empty.
TWebapiClient2018::TWebapiClient2018(QStringList aPinnedFingerprints)
    : mVerifier(std::move(aPinnedFingerprints))
{
}

QString TWebapiClient2018::Get(const QString& aUrl, const QString& aSecurityToken, int aReadTimeout)
{
  TWebapiTransferRequest request;
  request.Method = TWebapiHttpMethod::Get;
  request.Url = aUrl;
  request.UseBearer = true;
  request.SecurityToken = aSecurityToken;
  request.ReadTimeout = aReadTimeout;
  return Perform(std::move(request));
}

QString TWebapiClient2018::Get(const QString& aUrl, const QString& aUsername, const QString& aPassword,
                               int aReadTimeout)
{
  TWebapiTransferRequest request;
  request.Method = TWebapiHttpMethod::Get;
  request.Url = aUrl;
  request.UseBasic = true;
  request.BasicUsername = aUsername;
  request.BasicPassword = aPassword;
  request.ReadTimeout = aReadTimeout;
  return Perform(std::move(request));
}

QString TWebapiClient2018::Post(const QString& aUrl, const QString& aSecurityToken,
                                const QString& aStreamContent, int aReadTimeout)
{
  TWebapiTransferRequest request;
  request.Method = TWebapiHttpMethod::Post;
  request.Url = aUrl;
  request.UseBearer = true;
  request.SecurityToken = aSecurityToken;
  // The body length sent is that of the UTF-8 bytes, not of the QString: "é" is one character but
  // two bytes.
  request.Body = aStreamContent.toUtf8();
  request.ReadTimeout = aReadTimeout;
  return Perform(std::move(request));
}

QString TWebapiClient2018::PostUtf8(const QString& aUrl, const QString& aSecurityToken, QByteArray aBody,
                                    int aReadTimeout)
{
  TWebapiTransferRequest request;
  request.Method = TWebapiHttpMethod::Post;
  request.Url = aUrl;
  request.UseBearer = true;
  request.SecurityToken = aSecurityToken;
  // Moved, so a caller that passes a temporary or moves its buffer in pays for no copy of a large
  // body.
  request.Body = std::move(aBody);
  request.ReadTimeout = aReadTimeout;
  return Perform(std::move(request));
}

QString TWebapiClient2018::Post(const QString& aUrl, const QString& aUsername, const QString& aPassword,
                                const QString& aStreamContent, int aReadTimeout)
{
  TWebapiTransferRequest request;
  request.Method = TWebapiHttpMethod::Post;
  request.Url = aUrl;
  request.UseBasic = true;
  request.BasicUsername = aUsername;
  request.BasicPassword = aPassword;
  request.Body = aStreamContent.toUtf8();
  request.ReadTimeout = aReadTimeout;
  return Perform(std::move(request));
}

QString TWebapiClient2018::Put(const QString& aUrl, const QString& aSecurityToken,
                               const QString& aStreamContent, int aReadTimeout)
{
  TWebapiTransferRequest request;
  request.Method = TWebapiHttpMethod::Put;
  request.Url = aUrl;
  request.UseBearer = true;
  request.SecurityToken = aSecurityToken;
  request.Body = aStreamContent.toUtf8();
  request.ReadTimeout = aReadTimeout;
  return Perform(std::move(request));
}

QString TWebapiClient2018::Delete(const QString& aUrl, const QString& aSecurityToken, int aReadTimeout)
{
  TWebapiTransferRequest request;
  request.Method = TWebapiHttpMethod::Delete;
  request.Url = aUrl;
  request.UseBearer = true;
  request.SecurityToken = aSecurityToken;
  request.ReadTimeout = aReadTimeout;
  return Perform(std::move(request));
}

// Common end of all calls. aRequest is only read by the transfer, so the second attempt sends
// exactly the same request.
QString TWebapiClient2018::Perform(TWebapiTransferRequest aRequest)
{
  TWebapiTransferResult result = PerformWebapiTransfer(aRequest, mVerifier, mPrepareTlsContextEvent);
  // Time-outs and broken connections are not repeated, because the server may already have acted
  // on a POST or PUT.
  if (!result.Transferred && result.TlsContextFailed) // one more try, then the failure stands
    result = PerformWebapiTransfer(aRequest, mVerifier, mPrepareTlsContextEvent);

  // No HTTP answer came, so the status is 0 and the body empty. A context failure is reported as
  // eTlsRefused even where the transfer itself gave eOther, as it does when no curl handle could
  // be created.
  if (!result.Transferred)
    throw EWebapiClient2018Error(result.TlsContextFailed ? EWebapiClient2018Error::TKind::eTlsContext
                                                         : EWebapiClient2018Error::TKind::eTransport,
                                 result.Error, 0, {},
                                 result.TlsContextFailed ? TWebapiTransferFailure::eTlsRefused : result.Failure);
  // 200 and 299 pass; 199, 304 and 404 throw. The message is built from the number alone, for
  // example "HTTP/1.1 404", and the body goes along as raw bytes.
  if (result.Status < 200 || result.Status > 299)
    throw EWebapiClient2018Error(EWebapiClient2018Error::TKind::eHttpStatus,
                                 QStringLiteral("HTTP/1.1 %1").arg(result.Status), result.Status,
                                 result.Body);
  return QString::fromUtf8(result.Body);
}
