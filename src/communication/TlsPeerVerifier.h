#pragma once

#include <QString>
#include <QStringList>

#include <openssl/ossl_typ.h>

// Decides, certificate by certificate, whether the server of one HTTPS request is trusted.
// Trust does not come from a store of root certificates: a certificate above the server's own
// must carry one of the pinned SHA-256 fingerprints, the server's certificate must be valid
// apart from issuer lookups, and its common name must match the host of the address.
class TTlsPeerVerifier
{
public:
  explicit TTlsPeerVerifier(QStringList aPinnedFingerprints = {});

  // Starts a new request: forgets what the previous one saw.
  void BeginRequest(const QString& aUrl);
  // Starts a new connection of the current request (a redirect): its chain must earn the pin anew.
  void BeginConnection() { mLastRootOK = false; }

  // The OpenSSL verification callback body: aPreverified is OpenSSL's own verdict, the depth and
  // error code are read from aStore. Returns 1 to accept, 0 to refuse.
  int VerifyCertificate(int aPreverified, X509_STORE_CTX* aStore);

  // Installs VerifyCertificate as the verification callback of aContext (peer verification on,
  // no depth limit). The verifier must outlive every connection made with the context.
  [[nodiscard]] bool InstallInto(SSL_CTX* aContext);

  bool LastRootOK() const { return mLastRootOK; }
  const QString& LastUrl() const { return mLastUrl; }
  const QStringList& PinnedFingerprints() const { return mPinnedFingerprints; }
  void SetPinnedFingerprints(QStringList aPinnedFingerprints);

  // Why the last certificate was refused (empty when none was): names the check that failed.
  const QString& RefusalReason() const { return mRefusalReason; }

  // "AB:CD:..." — the SHA-256 digest of the DER form, 32 upper-case hex bytes joined by ":".
  static QString Fingerprint(X509* aCertificate);
  static bool IsFingerprintText(const QString& aText);

  // The host of an address: lower-cased, without scheme, path and port.
  static QString HostOfUrl(const QString& aUrl);
  // Common-name rule: equal, or "*." + domain matching exactly one further label.
  static bool CommonNameMatchesHost(const QString& aCommonName, const QString& aHost);

private:
  QStringList mPinnedFingerprints;
  bool mLastRootOK = false;
  QString mLastUrl;
  QString mRefusalReason;
};
