/*
 * Answers whether a file or a running process carries a signature from an accepted publisher. A
 * process id is first turned into a path; both kinds of check then meet in CheckSigned, which gets
 * the signer's name and afterwards compares it with the publisher list. The name comes from the
 * shared verdict cache, or from a full OpenSSL verification on a miss. An empty signer name means
 * failure at each level, with the reason carried beside it.
 */
#include "servicelink/CodesignChecker.h"

#include "platform/ServiceControl.h"
#include "servicelink/CodesignTrustStore.h"
#include "servicelink/CodesignVerdictCache.h"
#include "servicelink/ProcessPathCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lets unique_ptr call an OpenSSL free function, so the early returns in VerifySignature release
// what was allocated up to there. A null pointer never reaches Free.
template <typename T, void (*Free)(T*)> struct TOpenSslDeleter
{
  void operator()(T* aObject) const { Free(aObject); }
};
using TBio = std::unique_ptr<BIO, TOpenSslDeleter<BIO, BIO_free_all>>;
using TCms = std::unique_ptr<CMS_ContentInfo, TOpenSslDeleter<CMS_ContentInfo, CMS_ContentInfo_free>>;

// CMS_get1_certs hands over a reference on each certificate, so freeing the stack alone would leak
// them.
void FreeCertificates(STACK_OF(X509) * aCertificates)
{
  sk_X509_pop_free(aCertificates, X509_free);
}
void FreeSignerStack(STACK_OF(X509) * aCertificates)
{
  sk_X509_free(aCertificates); // CMS_get0_signers: the certificates belong to the message
}
using TCertificates = std::unique_ptr<STACK_OF(X509), TOpenSslDeleter<STACK_OF(X509), FreeCertificates>>;
using TSigners = std::unique_ptr<STACK_OF(X509), TOpenSslDeleter<STACK_OF(X509), FreeSignerStack>>;

QString OpenSslErrors()
{
  QStringList texts;
  while (const unsigned long code = ERR_get_error()) {
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof(text));
    texts << QString::fromLatin1(text);
  }
  return texts.join(QStringLiteral("; "));
}

// Takes the first common name of the subject. A missing entry or a failed conversion gives an
// empty text, which VerifySignature refuses.
QString CommonName(X509* aCertificate)
{
  const X509_NAME* subject = X509_get_subject_name(aCertificate);
  const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  if (index < 0)
    return QString();
  const ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, data);
  if (length < 0)
    return QString();
  // The explicit length keeps a zero byte inside the name, so a longer name is not cut to a
  // shorter one that would match.
  const QString name = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
  OPENSSL_free(utf8);
  return name;
}

} // namespace

// Tries the sources in turn and stops at the first that answers. The flag is reset at the start,
// so it is true only for a path read from /proc.
QString TCodesignChecker::ExecutablePath(qint64 aProcessId, TProcessPathCache* aCache,
                                         TServiceControl* aServices, bool* aFromProcessImage)
{
  if (aFromProcessImage != nullptr)
    *aFromProcessImage = false;
  if (aProcessId <= 0)
    return QString();
  if (aCache != nullptr) {
    const QString cached = aCache->Find(aProcessId);
    if (!cached.isEmpty())
      return cached;
  }
  QString path = aServices != nullptr ? aServices->RegisteredExecutable(aProcessId) : QString();
  if (!path.isEmpty()) {
    if (aCache != nullptr)
      aCache->Store(aProcessId, path);
    return path;
  }
  path = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(aProcessId));
  if (!path.isEmpty() && aFromProcessImage != nullptr)
    *aFromProcessImage = true;
  return path;
}

QString TCodesignChecker::SignerName(const TCodesignTrust& aTrust, const QString& aFilePath, QString* aError)
{
  return VerifiedSigner(aTrust, aFilePath, aFilePath + QStringLiteral(".p7s"), aError);
}

// Builds the cache key from fstat on the two open files, not from their paths. Failures are
// remembered like successes: a refused file gives the same error text from the cache for as long
// as its key is found there.
QString TCodesignChecker::VerifiedSigner(const TCodesignTrust& aTrust, const QString& aContentPath,
                                         const QString& aSignaturePath, QString* aError, bool* aFromCache)
{
  if (aFromCache != nullptr)
    *aFromCache = false;
  auto fail = [&](const QString& aText) {
    if (aError != nullptr)
      *aError = aText;
    return QString();
  };
  QFile signatureFile(aSignaturePath);
  if (!signatureFile.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("no signature \"%1\"").arg(aSignaturePath));
  // The bytes checked are those of this open file, whatever happens to the path meanwhile.
  const int content = ::open(QFile::encodeName(aContentPath).constData(), O_RDONLY | O_CLOEXEC);
  if (content < 0)
    return fail(QStringLiteral("cannot read \"%1\"").arg(aContentPath));
  struct stat contentStatus
  {
  };
  struct stat signatureStatus
  {
  };
  // Without both identities there is no usable key, so the cache is neither asked nor filled and
  // the signature is verified anew.
  const bool identified =
      ::fstat(content, &contentStatus) == 0 && ::fstat(signatureFile.handle(), &signatureStatus) == 0;
  const TCodesignVerdictCache::TKey key{TCodesignVerdictCache::TFileIdentity::Of(contentStatus),
                                        TCodesignVerdictCache::TFileIdentity::Of(signatureStatus),
                                        aTrust.RootsFolder()};
  TCodesignVerdictCache& cache = TCodesignVerdictCache::Shared();
  if (identified) {
    if (const std::optional<TCodesignVerdictCache::TVerdict> verdict = cache.Find(key)) {
      ::close(content);
      if (aFromCache != nullptr)
        *aFromCache = true;
      return verdict->SignerName.isEmpty() ? fail(verdict->Error) : verdict->SignerName;
    }
  }
  TCodesignVerdictCache::TVerdict verdict;
  verdict.SignerName = VerifySignature(aTrust, content, signatureFile.read(4 * 1024 * 1024), aContentPath,
                                       aSignaturePath, &verdict.Error);
  // Kept only when the file was the same from start to end of the check.
  struct stat after
  {
  };
  if (identified && ::fstat(content, &after) == 0 &&
      TCodesignVerdictCache::TFileIdentity::Of(after) == key.Content)
    cache.Store(key, verdict);
  ::close(content);
  return verdict.SignerName.isEmpty() ? fail(verdict.Error) : verdict.SignerName;
}

// Goes from the form of the message to its single certificate and signer, then to digest and
// chain, and last to usage and name. The caller keeps ownership of aContent, which is read from
// its current offset and so must stand at 0.
QString TCodesignChecker::VerifySignature(const TCodesignTrust& aTrust, int aContent, QByteArray aSignature,
                                          const QString& aContentPath, const QString& aSignaturePath,
                                          QString* aError)
{
  auto fail = [&](const QString& aText) {
    if (aError != nullptr)
      *aError = aText;
    // Keeps errors of this check out of the text of a later one on the same thread. OpenSslErrors,
    // evaluated as an argument, has already read the queue by then.
    ERR_clear_error();
    return QString();
  };
  if (aSignature.startsWith("-----BEGIN")) {
    // PEM form: the Base64 lines between the armour lines.
    QByteArray body;
    // The body lines "MIIB" and "AgMB" join to "MIIBAgMB", which decodes to 6 bytes. Trimming also
    // drops the carriage return of CRLF line ends.
    for (const QByteArray& line : aSignature.split('\n'))
      if (!line.startsWith("-----"))
        body += line.trimmed();
    aSignature = QByteArray::fromBase64(body);
  }
  // The memory BIO reads aSignature in place, so the array must stay unchanged until the parse is
  // done.
  TBio signatureBio(BIO_new_mem_buf(aSignature.constData(), int(aSignature.size())));
  TCms cms(d2i_CMS_bio(signatureBio.get(), nullptr));
  if (!cms)
    return fail(QStringLiteral("\"%1\" is not a CMS signature").arg(aSignaturePath));
  if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
    return fail(QStringLiteral("\"%1\" is not a signed-data signature").arg(aSignaturePath));
  const TCertificates certificates(CMS_get1_certs(cms.get()));
  const int certificateCount = certificates ? sk_X509_num(certificates.get()) : 0;
  // With one certificate allowed, no intermediate can travel in the signature; the rest of the
  // chain has to come from the store.
  if (certificateCount != 1)
    return fail(
        QStringLiteral("the signature holds %1 certificates; exactly one is expected").arg(certificateCount));
  if (sk_CMS_SignerInfo_num(CMS_get0_SignerInfos(cms.get())) != 1)
    return fail(QStringLiteral("the signature must have exactly one signer"));

  X509_STORE* store = TCodesignTrustStore::ForFolder(aTrust.RootsFolder());
  if (store == nullptr)
    return fail(QStringLiteral("cannot set up the trusted roots"));
  // BIO_NOCLOSE leaves the descriptor open, because VerifiedSigner still calls fstat on it
  // afterwards.
  TBio content(BIO_new_fd(aContent, BIO_NOCLOSE));
  if (!content)
    return fail(QStringLiteral("cannot read \"%1\"").arg(aContentPath));
  // Checks digest, signature and chain in one call. Without CMS_BINARY the content would be
  // treated as text and its line ends translated, so the digest of an executable could differ.
  if (CMS_verify(cms.get(), nullptr, store, content.get(), nullptr, CMS_BINARY) != 1)
    return fail(QStringLiteral("the signature does not verify: %1").arg(OpenSslErrors()));
  // The signers are known only after a successful CMS_verify, so this cannot move above it.
  const TSigners signers(CMS_get0_signers(cms.get()));
  if (!signers || sk_X509_num(signers.get()) != 1)
    return fail(QStringLiteral("the signer's certificate is missing"));
  X509* signer = sk_X509_value(signers.get(), 0);
  // A certificate without the extended key usage extension passes, since it states no limit; one
  // that has the extension must list code signing.
  if ((X509_get_extension_flags(signer) & EXFLAG_XKUSAGE) != 0 &&
      (X509_get_extended_key_usage(signer) & XKU_CODE_SIGN) == 0)
    return fail(QStringLiteral("the signer's certificate is not for code signing"));
  const QString name = CommonName(signer);
  if (name.isEmpty())
    return fail(QStringLiteral("the signer's certificate has no common name"));
  return name;
}

TCodesignChecker::TResult TCodesignChecker::CheckSigned(const TCodesignTrust& aTrust,
                                                        const QString& aContentPath,
                                                        const QString& aExecutablePath)
{
  TResult result;
  result.ExecutablePath = aExecutablePath;
  QString error;
  result.SignerName = VerifiedSigner(aTrust, aContentPath, aExecutablePath + QStringLiteral(".p7s"), &error,
                                     &result.FromCache);
  if (result.SignerName.isEmpty()) {
    result.Reason = error;
    return result;
  }
  // Asked for cached verdicts too, since the cache key leaves the publishers out. SignerName stays
  // set on refusal, so the caller can see who signed.
  if (!aTrust.Accepts(result.SignerName)) {
    result.Reason = QStringLiteral("signer \"%1\" is not an accepted publisher").arg(result.SignerName);
    return result;
  }
  result.Accepted = true;
  return result;
}

TCodesignChecker::TResult TCodesignChecker::CheckFile(const TCodesignTrust& aTrust, const QString& aFilePath)
{
  if (aFilePath.isEmpty()) {
    TResult result;
    result.Reason = QStringLiteral("no executable path");
    return result;
  }
  return CheckSigned(aTrust, aFilePath, aFilePath);
}

TCodesignChecker::TResult TCodesignChecker::CheckProcess(const TCodesignTrust& aTrust, qint64 aProcessId,
                                                         TProcessPathCache* aCache,
                                                         TServiceControl* aServices)
{
  TResult result;
  if (aProcessId <= 0) {
    result.Reason = QStringLiteral("process id 0");
    return result;
  }
  bool fromProcessImage = false;
  // If process 412 links to /opt/peer, the content is /proc/412/exe and the signature is
  // /opt/peer.p7s.
  const QString path = ExecutablePath(aProcessId, aCache, aServices, &fromProcessImage);
  if (path.isEmpty()) {
    result.Reason = QStringLiteral("no executable path for process %1").arg(aProcessId);
    return result;
  }
  // For a process found through /proc the bytes checked are those of its running image, so a
  // file swapped in after the start cannot stand in for it.
  return CheckSigned(aTrust, fromProcessImage ? QStringLiteral("/proc/%1/exe").arg(aProcessId) : path, path);
}
