#pragma once

#include "communication/TlsPeerVerifier.h"
#include "communication/WebapiClient2018Error.h"
#include "communication/WebapiHttpTransfer.h"

#include <QString>
#include <QStringList>

#include <functional>

// Synchronous HTTPS client of the sign-in service and the configuration web API. Each call makes
// a fresh connection, sends one request with a JSON body and returns the response body; every
// failure (connection, time-out, refused certificate, HTTP error status) throws
// EWebapiClient2018Error. Trust rests on pinned certificate fingerprints (TTlsPinnedFingerprints).
// One object serves one request at a time and is used from one thread.
class TWebapiClient2018
{
public:
  // Pins from the deployment's configuration.
  TWebapiClient2018();
  explicit TWebapiClient2018(QStringList aPinnedFingerprints);

  QString Get(const QString& aUrl, const QString& aSecurityToken, int aReadTimeout);
  QString Get(const QString& aUrl, const QString& aUsername, const QString& aPassword, int aReadTimeout);
  QString Post(const QString& aUrl, const QString& aSecurityToken, const QString& aStreamContent,
               int aReadTimeout);
  QString Post(const QString& aUrl, const QString& aUsername, const QString& aPassword,
               const QString& aStreamContent, int aReadTimeout);
  // A body that is UTF-8 already: a large upload is not converted a second time.
  QString PostUtf8(const QString& aUrl, const QString& aSecurityToken, QByteArray aBody, int aReadTimeout);
  QString Put(const QString& aUrl, const QString& aSecurityToken, const QString& aStreamContent,
              int aReadTimeout);
  QString Delete(const QString& aUrl, const QString& aSecurityToken, int aReadTimeout);

  bool LastRootOK() const { return mVerifier.LastRootOK(); }
  const QString& LastUrl() const { return mVerifier.LastUrl(); }
  const QStringList& PinnedFingerprints() const { return mVerifier.PinnedFingerprints(); }
  // Error in the configured pins (entries that are no fingerprint); empty when none.
  const QString& PinConfigurationError() const { return mPinConfigurationError; }

  // Runs on every new TLS context after the shared settings; answering false means the context
  // could not be created (the request is then tried once more).
  void OnPrepareTlsContext(TWebapiPrepareContext aEvent) { mPrepareTlsContextEvent = std::move(aEvent); }

private:
  QString Perform(TWebapiTransferRequest aRequest);

  TTlsPeerVerifier mVerifier;
  QString mPinConfigurationError;
  TWebapiPrepareContext mPrepareTlsContextEvent;
};
