/*
 * Builds a complete set of test certificates in memory and writes it to a folder as PEM files.
 * Generate makes the keys first, then two separate root and intermediate pairs, then the leaves,
 * because each certificate needs its issuer's finished certificate and key. MakeCertificate does
 * the work for authorities and leaves alike, and the smart pointers own the OpenSSL objects until
 * Generate returns. The first failing step ends the run with an error text.
 */
#include "VendorCertificates.h"

#include "communication/TlsPeerVerifier.h"

#include <QDir>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <vector>

namespace {

struct TKeyDeleter
{
  void operator()(EVP_PKEY* aKey) const { EVP_PKEY_free(aKey); }
};
struct TCertificateDeleter
{
  void operator()(X509* aCertificate) const { X509_free(aCertificate); }
};
using TKey = std::unique_ptr<EVP_PKEY, TKeyDeleter>;
using TCertificate = std::unique_ptr<X509, TCertificateDeleter>;

constexpr long Day = 24L * 60L * 60L;

// Builds one extension from OpenSSL's textual syntax and appends it. The certificate takes its own
// copy, so the extension is freed here whether or not adding it worked.
bool AddExtension(X509* aCertificate, X509* aIssuer, int aNid, const char* aValue)
{
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The context lets values such as "hash" and "keyid:always" be computed from the subject's and
  // issuer's certificates.
  X509V3_set_ctx(&context, aIssuer, aCertificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, aNid, aValue);
  if (extension == nullptr)
    return false;
  const bool added = X509_add_ext(aCertificate, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

// aIssuer/aIssuerKey null: self-signed.
TCertificate MakeCertificate(const char* aCommonName, EVP_PKEY* aKey, X509* aIssuer, EVP_PKEY* aIssuerKey,
                             bool aAuthority, long aNotBeforeSeconds, long aNotAfterSeconds)
{
  TCertificate certificate(X509_new());
  if (!certificate)
    return nullptr;
  X509* raw = certificate.get();
  unsigned char serial[16];
  if (RAND_bytes(serial, sizeof serial) != 1)
    return nullptr;
  // ASN.1 integers are signed and a serial must be positive, so the top bit is cleared: a first
  // byte of 0xFF becomes 0x7F. That leaves 127 random bits.
  serial[0] &= 0x7F;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(raw));
  BN_free(number);
  // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(raw, 2);
  // Both times are offsets in seconds from now; a negative one lies in the past.
  X509_gmtime_adj(X509_getm_notBefore(raw), aNotBeforeSeconds);
  X509_gmtime_adj(X509_getm_notAfter(raw), aNotAfterSeconds);
  X509_set_pubkey(raw, aKey);
  X509_NAME* name = X509_get_subject_name(raw);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Corvanti development"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(aCommonName),
                             -1, -1, 0);
  // A self-signed certificate is its own issuer, so the subject name must be complete before it is
  // copied into the issuer name.
  X509* issuer = aIssuer != nullptr ? aIssuer : raw;
  X509_set_issuer_name(raw, X509_get_subject_name(issuer));
  bool extensionsOk = true;
  if (aAuthority) {
    // The key identifier is a hash of the public key, so the key has to be set before this point.
    // Certificates issued later refer to this identifier.
    extensionsOk = AddExtension(raw, issuer, NID_basic_constraints, "critical,CA:TRUE") &&
                   AddExtension(raw, issuer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                   AddExtension(raw, issuer, NID_subject_key_identifier, "hash");
  } else {
    // Clients match the host name against this entry, for example "DNS:localhost"; the common name
    // alone is not enough for current TLS clients.
    const std::string alternativeName = std::string("DNS:") + aCommonName;
    extensionsOk = AddExtension(raw, issuer, NID_basic_constraints, "critical,CA:FALSE") &&
                   AddExtension(raw, issuer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
                   AddExtension(raw, issuer, NID_ext_key_usage, "serverAuth") &&
                   AddExtension(raw, issuer, NID_subject_alt_name, alternativeName.c_str());
  }
  // "keyid:always" fails when the issuer has no subject key identifier, which is why authorities
  // get one above. Self-signed roots go without this extension.
  if (aIssuer != nullptr)
    extensionsOk = extensionsOk && AddExtension(raw, issuer, NID_authority_key_identifier, "keyid:always");
  // Signing comes last because the signature covers every field and extension set before it.
  if (!extensionsOk || X509_sign(raw, aIssuerKey != nullptr ? aIssuerKey : aKey, EVP_sha256()) <= 0)
    return nullptr;
  return certificate;
}

QByteArray ToPem(X509* aCertificate)
{
  BIO* memory = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(memory, aCertificate);
  char* data = nullptr;
  const long length = BIO_get_mem_data(memory, &data);
  // The data pointer refers to memory inside the BIO, so the bytes are copied before the BIO is
  // freed.
  QByteArray pem(data, static_cast<qsizetype>(length));
  BIO_free(memory);
  return pem;
}

QByteArray KeyToPem(EVP_PKEY* aKey)
{
  BIO* memory = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(memory, aKey, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long length = BIO_get_mem_data(memory, &data);
  QByteArray pem(data, static_cast<qsizetype>(length));
  // Wipes the BIO's plain copy of the private key before its memory is released; the returned
  // array still holds the key.
  OPENSSL_cleanse(data, static_cast<size_t>(length));
  BIO_free(memory);
  return pem;
}

bool WriteFile(const QDir& aFolder, const QString& aName, const QByteArray& aContent, bool aPrivate = false)
{
  QFile file(aFolder.filePath(aName));
  const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  // The permissions given to open apply only when the file is created. An existing file keeps its
  // old ones, so setPermissions repeats them below, before any key byte is written.
  if (!(aPrivate ? file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly)
                 : file.open(QIODevice::WriteOnly | QIODevice::Truncate)))
    return false;
  if (aPrivate && !file.setPermissions(ownerOnly))
    return false;
  return file.write(aContent) == aContent.size();
}

} // namespace

QString TVendorCertificates::Generate(const QString& aFolder)
{
  QDir folder(aFolder);
  // Making the path "." creates the folder itself with any missing parents, and succeeds when it
  // already exists.
  if (!folder.mkpath(QStringLiteral(".")))
    return QStringLiteral("cannot create the folder %1").arg(aFolder);

  // Authorities sign with P-256 keys (quick to make); the leaves carry RSA keys because the
  // clients only offer ECDHE-RSA cipher suites.
  TKey rootKey(EVP_EC_gen("P-256"));
  TKey intermediateKey(EVP_EC_gen("P-256"));
  TKey untrustedRootKey(EVP_EC_gen("P-256"));
  TKey untrustedIntermediateKey(EVP_EC_gen("P-256"));
  TKey leafKey(EVP_RSA_gen(2048));
  if (!rootKey || !intermediateKey || !untrustedRootKey || !untrustedIntermediateKey || !leafKey)
    return QStringLiteral("cannot generate keys");

  const long tenYears = 3650 * Day;
  TCertificate root =
      MakeCertificate("Corvanti Development Root", rootKey.get(), nullptr, nullptr, true, -Day, tenYears);
  TCertificate intermediate = MakeCertificate("Corvanti Development Intermediate", intermediateKey.get(),
                                              root.get(), rootKey.get(), true, -Day, tenYears);
  TCertificate untrustedRoot =
      MakeCertificate("Unpinned Root", untrustedRootKey.get(), nullptr, nullptr, true, -Day, tenYears);
  TCertificate untrustedIntermediate =
      MakeCertificate("Unpinned Intermediate", untrustedIntermediateKey.get(), untrustedRoot.get(),
                      untrustedRootKey.get(), true, -Day, tenYears);
  if (!root || !intermediate || !untrustedRoot || !untrustedIntermediate)
    return QStringLiteral("cannot make the certificate authorities");

  // One leaf to make. The pointers are borrowed from the owners above; Root does no signing and
  // only completes the chain file.
  struct TLeaf
  {
    const char* File;
    const char* CommonName;
    X509* Issuer;
    EVP_PKEY* IssuerKey;
    X509* Root;
    long NotBefore;
    long NotAfter;
  };
  // Times are relative to now: the expired leaf runs from 30 days ago to one day ago, so its
  // 29-day validity has already ended, while the others start yesterday and last 825 days more.
  const std::vector<TLeaf> leaves = {
      {"localhost-chain.pem", "localhost", intermediate.get(), intermediateKey.get(), root.get(), -Day,
       825 * Day},
      {"untrusted-chain.pem", "localhost", untrustedIntermediate.get(), untrustedIntermediateKey.get(),
       untrustedRoot.get(), -Day, 825 * Day},
      {"expired-chain.pem", "localhost", intermediate.get(), intermediateKey.get(), root.get(), -30 * Day,
       -Day},
      {"wildcard-chain.pem", "*.corvanti.localhost", intermediate.get(), intermediateKey.get(), root.get(),
       -Day, 825 * Day},
      {"otherhost-chain.pem", "other.localhost", intermediate.get(), intermediateKey.get(), root.get(), -Day,
       825 * Day},
  };
  for (const TLeaf& leaf : leaves) {
    // All leaves share one key, so the single server-key.pem fits whichever chain a server loads.
    TCertificate certificate = MakeCertificate(leaf.CommonName, leafKey.get(), leaf.Issuer, leaf.IssuerKey,
                                               false, leaf.NotBefore, leaf.NotAfter);
    if (!certificate)
      return QStringLiteral("cannot make the certificate %1").arg(QString::fromLatin1(leaf.File));
    // The leaf comes first and each following certificate certifies the one before it, the order
    // in which a TLS server presents its chain.
    if (!WriteFile(folder, QString::fromLatin1(leaf.File),
                   ToPem(certificate.get()) + ToPem(leaf.Issuer) + ToPem(leaf.Root)))
      return QStringLiteral("cannot write %1").arg(folder.filePath(QString::fromLatin1(leaf.File)));
  }
  // Only the first pair is pinned. The untrusted chain is correctly signed too, so it differs from
  // the good one by its authorities, not by a broken signature.
  const QString pins = TTlsPeerVerifier::Fingerprint(root.get()) + QLatin1Char(',') +
                       TTlsPeerVerifier::Fingerprint(intermediate.get());
  if (!WriteFile(folder, QStringLiteral("root.pem"), ToPem(root.get())) ||
      !WriteFile(folder, QStringLiteral("intermediate.pem"), ToPem(intermediate.get())) ||
      !WriteFile(folder, QStringLiteral("untrusted-root.pem"), ToPem(untrustedRoot.get())) ||
      !WriteFile(folder, QStringLiteral("server-key.pem"), KeyToPem(leafKey.get()), true) ||
      !WriteFile(folder, QStringLiteral("pins.txt"), pins.toLatin1() + '\n'))
    return QStringLiteral("cannot write into %1").arg(aFolder);
  return {};
}
