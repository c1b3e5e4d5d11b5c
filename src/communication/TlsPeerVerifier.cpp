/*
 * Decides during the TLS handshake whether a server is accepted, by pinned SHA-256 fingerprints
 * and by the common name in its certificate. InstallInto stores a plain pointer to the verifier in
 * the SSL_CTX and registers a static callback, which finds the object again and calls
 * VerifyCertificate for the certificates of the chain. The object must therefore outlive the
 * context's handshakes. BeginRequest has to run before each request, because the pin result, the
 * address and the refusal reason are carried from call to call in members.
 */
#include "communication/TlsPeerVerifier.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <utility>

namespace {

// Slot of the SSL_CTX that carries the verifier to the static OpenSSL callback.
int VerifierSlot()
{
  // The index is reserved once per process and shared by every context. A negative value means
  // OpenSSL could not reserve one, which InstallInto reports as failure.
  static const int slot = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return slot;
}

int VerifyCallback(int aPreverified, X509_STORE_CTX* aStore)
{
  // OpenSSL passes no user pointer, so the way leads from the store context to the connection, its
  // SSL_CTX and the slot. If a link is missing, returning 0 refuses the certificate.
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(aStore, SSL_get_ex_data_X509_STORE_CTX_idx()));
  if (ssl == nullptr)
    return 0;
  auto* verifier = static_cast<TTlsPeerVerifier*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), VerifierSlot()));
  if (verifier == nullptr)
    return 0;
  return verifier->VerifyCertificate(aPreverified, aStore);
}

QString CommonNameOf(X509* aCertificate)
{
  X509_NAME* subject = X509_get_subject_name(aCertificate);
  if (subject == nullptr)
    return {};
  // Starting at -1 finds the first common name; further ones are ignored. The empty result given
  // on failure can match no host.
  const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  if (index < 0)
    return {};
  ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, data);
  if (length < 0)
    return {};
  // The explicit length keeps an embedded zero byte in the name instead of ending it there. The
  // text is copied before OpenSSL's buffer is freed.
  QString name = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
  OPENSSL_free(utf8);
  return name;
}

} // namespace

TTlsPeerVerifier::TTlsPeerVerifier(QStringList aPinnedFingerprints)
    : mPinnedFingerprints(std::move(aPinnedFingerprints))
{
}

void TTlsPeerVerifier::SetPinnedFingerprints(QStringList aPinnedFingerprints)
{
  mPinnedFingerprints = std::move(aPinnedFingerprints);
}

void TTlsPeerVerifier::BeginRequest(const QString& aUrl)
{
  // Without this reset, a pin found for an earlier request would still count for the next one.
  mLastRootOK = false;
  mLastUrl = aUrl;
  mRefusalReason.clear();
}

bool TTlsPeerVerifier::InstallInto(SSL_CTX* aContext)
{
  if (aContext == nullptr || VerifierSlot() < 0)
    return false;
  if (SSL_CTX_set_ex_data(aContext, VerifierSlot(), this) != 1)
    return false;
  SSL_CTX_set_verify(aContext, SSL_VERIFY_PEER, VerifyCallback);
  SSL_CTX_set_verify_depth(aContext, -1);
  return true;
}

int TTlsPeerVerifier::VerifyCertificate(int aPreverified, X509_STORE_CTX* aStore)
{
  const int depth = X509_STORE_CTX_get_error_depth(aStore);
  const int error = X509_STORE_CTX_get_error(aStore);
  X509* certificate = X509_STORE_CTX_get_current_cert(aStore);

  if (depth > 0) {
    // Above the server's own certificate only the pin counts; OpenSSL's verdict cannot, because
    // there is deliberately no store of trusted roots for it to find an anchor in.
    if (!mLastRootOK && certificate != nullptr)
      mLastRootOK = mPinnedFingerprints.contains(Fingerprint(certificate));
    if (!mLastRootOK) {
      mRefusalReason =
          QStringLiteral("certificate not pinned: no certificate above the server's own has a pinned "
                         "fingerprint (depth %1: %2)")
              .arg(depth)
              .arg(certificate != nullptr ? Fingerprint(certificate) : QString());
      return 0;
    }
    X509_STORE_CTX_set_error(aStore, X509_V_OK);
    return 1;
  }

  // The server's own certificate is never compared with the pins. A server that sends nothing
  // above it is refused here, even if that certificate's fingerprint is in the list.
  if (!mLastRootOK) {
    mRefusalReason =
        QStringLiteral("certificate not pinned: the server sent no certificate with a pinned fingerprint");
    return 0;
  }
  // Codes from 20 up concern finding or checking issuers, which the pin above has settled;
  // the codes below 20 (expired, not yet valid, bad signature, ...) are faults of this certificate.
  if (aPreverified == 0 && error < X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY) {
    mRefusalReason = QStringLiteral("server certificate refused (error %1: %2)")
                         .arg(error)
                         .arg(QString::fromUtf8(X509_verify_cert_error_string(error)));
    return 0;
  }
  const QString host = HostOfUrl(mLastUrl);
  // Lower case on this side matches HostOfUrl, which lowers the address; the comparison itself is
  // exact.
  const QString commonName = certificate != nullptr ? CommonNameOf(certificate).toLower() : QString();
  if (!CommonNameMatchesHost(commonName, host)) {
    mRefusalReason = QStringLiteral("host mismatch: the certificate is for \"%1\", the address names \"%2\"")
                         .arg(commonName, host);
    return 0;
  }
  // Clears an error left from the missing root store, so that OpenSSL's verify result reads as
  // success.
  X509_STORE_CTX_set_error(aStore, X509_V_OK);
  return 1;
}

QString TTlsPeerVerifier::Fingerprint(X509* aCertificate)
{
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (aCertificate == nullptr || X509_digest(aCertificate, EVP_sha256(), digest, &length) != 1)
    return {};
  QString text;
  text.reserve(static_cast<qsizetype>(length) * 3);
  static const char hexDigits[] = "0123456789ABCDEF";
  // Writes upper-case pairs joined by colons, such as "4F:0A". The pin list is searched for
  // exactly this form, so a pin in lower case or without colons would not be found.
  for (unsigned int index = 0; index < length; ++index) {
    if (index > 0)
      text += QLatin1Char(':');
    text += QLatin1Char(hexDigits[digest[index] >> 4]);
    text += QLatin1Char(hexDigits[digest[index] & 0x0F]);
  }
  return text;
}

bool TTlsPeerVerifier::IsFingerprintText(const QString& aText)
{
  // A SHA-256 digest has 32 bytes: 64 hex digits and 31 colons make 95 characters, with a colon at
  // every index that leaves 2 when divided by 3.
  if (aText.size() != 95)
    return false;
  for (qsizetype index = 0; index < aText.size(); ++index) {
    const QChar character = aText.at(index);
    if (index % 3 == 2) {
      if (character != QLatin1Char(':'))
        return false;
    } else if (!((character >= QLatin1Char('0') && character <= QLatin1Char('9')) ||
                 (character >= QLatin1Char('A') && character <= QLatin1Char('F')))) {
      return false;
    }
  }
  return true;
}

QString TTlsPeerVerifier::HostOfUrl(const QString& aUrl)
{
  QString host = aUrl.toLower();
  const qsizetype scheme = host.indexOf(QLatin1String("://"));
  if (scheme >= 0)
    host.remove(0, scheme + 3);
  const qsizetype slash = host.indexOf(QLatin1Char('/'));
  if (slash >= 0)
    host.truncate(slash);
  const qsizetype colon = host.indexOf(QLatin1Char(':'));
  if (colon >= 0)
    host.truncate(colon);
  return host;
}

// Expects both names in lower case already. An empty name on either side never matches.
bool TTlsPeerVerifier::CommonNameMatchesHost(const QString& aCommonName, const QString& aHost)
{
  if (aCommonName.isEmpty() || aHost.isEmpty())
    return false;
  if (aCommonName == aHost)
    return true;
  if (!aCommonName.startsWith(QLatin1String("*.")))
    return false;
  // "*.example.com" stands for "label.example.com": the host must end in ".example.com" and what
  // comes before must be one non-empty label without a dot.
  const QString suffix = aCommonName.mid(1);
  if (!aHost.endsWith(suffix) || aHost.size() <= suffix.size())
    return false;
  // "api.example.com" leaves the label "api" and matches; "a.b.example.com" leaves "a.b" and does
  // not.
  const QString label = aHost.left(aHost.size() - suffix.size());
  return !label.contains(QLatin1Char('.'));
}
