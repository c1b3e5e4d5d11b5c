/*
 * Encrypts bytes or text into self-describing blobs and opens them again, with keys kept in files.
 * Protect and Unprotect follow the same path: LoadKey fetches the master key of the scope,
 * DeriveKey mixes it with the blob's salt, scope and the caller's entropy, and AES-256-GCM does
 * the rest. Only Protect may create a missing key file. The text methods wrap this pair with
 * UTF-16LE and Base64 conversions. The object holds nothing but the key file paths; salt and nonce
 * travel in the blob, so opening one needs just the same key file and the same entropy.
 */
#include "platform/DataProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char Magic[4] = {'C', 'V', 'D', 'P'};
constexpr unsigned char Version = 1;
constexpr int SaltSize = 16;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
// 4 + 1 + 1 + 16 + 12 = 34 bytes. The scope byte sits at offset 5, the salt at 6 and the nonce at
// 22; both directions rely on these offsets, so a change of layout makes existing blobs
// unreadable.
constexpr int HeaderSize = 4 + 1 + 1 + SaltSize + NonceSize;
constexpr int KeySize = 32;

// These values are stored in the blob and also enter the key derivation, so they must not be
// renumbered.
unsigned char ScopeByte(TProtectionScope aScope)
{
  return aScope == TProtectionScope::eUser ? 1 : 2;
}

// Key material that is wiped when it goes out of scope.
struct TSecretKey
{
  std::array<unsigned char, KeySize> Bytes{};
  // Runs on every way out of a function, early error returns included. OPENSSL_cleanse is used
  // because a plain memset just before the end of an object's life may be optimized away.
  ~TSecretKey() { OPENSSL_cleanse(Bytes.data(), Bytes.size()); }
};

// The reason is taken from errno as it stands at the time of the call.
QString SystemError(const QString& aWhat, const QString& aPath)
{
  return QStringLiteral("%1 \"%2\": %3").arg(aWhat, aPath, QString::fromLocal8Bit(std::strerror(errno)));
}

bool ReadKeyFile(const QString& aPath, TSecretKey& aKey, QString& aError)
{
  const QByteArray path = QFile::encodeName(aPath);
  const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    aError = SystemError(QStringLiteral("Cannot open the key file"), aPath);
    return false;
  }
  size_t total = 0;
  // One read may deliver fewer bytes than asked for, so the loop goes on until 32 bytes are in. An
  // interrupted call is repeated; end of file or another error leaves the total short, which is
  // reported below as a damaged file. Bytes after the first 32 are not looked at.
  while (total < aKey.Bytes.size()) {
    const ssize_t count = ::read(descriptor, aKey.Bytes.data() + total, aKey.Bytes.size() - total);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      break;
    total += size_t(count);
  }
  ::close(descriptor);
  if (total != aKey.Bytes.size()) {
    aError = QStringLiteral("The key file \"%1\" is damaged").arg(aPath);
    return false;
  }
  return true;
}

// Makes a new key file without ever exposing a partly written one: the key is written to a
// private temporary file and linked into place; when another process won the race, its key is used.
bool CreateKeyFile(const QString& aPath, mode_t aMode, QString& aError)
{
  const QString folder = QFileInfo(aPath).absolutePath();
  if (!QDir().mkpath(folder)) {
    aError = QStringLiteral("Cannot create the key folder \"%1\"").arg(folder);
    return false;
  }
  TSecretKey key;
  if (RAND_bytes(key.Bytes.data(), KeySize) != 1) {
    aError = QStringLiteral("The random generator failed");
    return false;
  }
  const QByteArray path = QFile::encodeName(aPath);
  // The process id keeps two processes apart, and the temporary file lies in the same folder
  // because a hard link cannot cross file systems. With O_EXCL a leftover file of that name makes
  // the call fail instead of being reused.
  const QByteArray temporaryPath = path + ".new." + QByteArray::number(::getpid());
  const int descriptor = ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    aError = SystemError(QStringLiteral("Cannot create the key file"), QFile::decodeName(temporaryPath));
    return false;
  }
  // Mode and contents are settled before the file gets its final name. fchmod sets the exact mode,
  // which the umask would otherwise reduce for 0644, and fsync puts the key on disk before
  // anything can be encrypted with it.
  const bool written = ::write(descriptor, key.Bytes.data(), KeySize) == KeySize &&
                       ::fchmod(descriptor, aMode) == 0 && ::fsync(descriptor) == 0;
  ::close(descriptor);
  if (!written) {
    aError = SystemError(QStringLiteral("Cannot write the key file"), aPath);
    ::unlink(temporaryPath.constData());
    return false;
  }
  // link refuses to replace an existing file, where rename would overwrite it and make every blob
  // already protected with that key unreadable. EEXIST therefore counts as success, and the key
  // made here is dropped.
  const bool linked = ::link(temporaryPath.constData(), path.constData()) == 0 || errno == EEXIST;
  if (!linked)
    aError = SystemError(QStringLiteral("Cannot install the key file"), aPath);
  ::unlink(temporaryPath.constData());
  return linked;
}

bool LoadKey(const TKeyLocations& aKeys, TProtectionScope aScope, bool aCreate, TSecretKey& aKey,
             QString& aError)
{
  const QString& path = aScope == TProtectionScope::eUser ? aKeys.UserKeyFile : aKeys.MachineKeyFile;
  if (path.isEmpty()) {
    aError = QStringLiteral("No key file is set for this scope");
    return false;
  }
  // Unprotect passes aCreate as false, since a newly made key could not open a blob that already
  // exists.
  if (!QFileInfo::exists(path)) {
    if (!aCreate) {
      aError = QStringLiteral("No key file \"%1\"").arg(path);
      return false;
    }
    if (!CreateKeyFile(path, aScope == TProtectionScope::eUser ? 0600 : 0644, aError))
      return false;
  }
  // The key is read back from the file even right after creating it, because another process may
  // have installed its own key first.
  return ReadKeyFile(path, aKey, aError);
}

// Any change to the salt, scope, entropy or the fixed label gives a different key, so the inputs
// and their order are part of the blob format. The info is 27 label bytes, 1 scope byte and 32
// hash bytes, 60 in all, however long the entropy is.
bool DeriveKey(const TSecretKey& aMaster, const unsigned char* aSalt, unsigned char aScope,
               const QByteArray& aEntropy, TSecretKey& aDerived)
{
  // The entropy is hashed into the context so that any length fits the KDF's info limit.
  unsigned char entropyHash[32];
  unsigned int hashSize = 0;
  if (EVP_Digest(aEntropy.constData(), size_t(aEntropy.size()), entropyHash, &hashSize, EVP_sha256(),
                 nullptr) != 1)
    return false;
  QByteArray info("corvanti data protection v1");
  info.append(char(aScope));
  info.append(reinterpret_cast<const char*>(entropyHash), int(hashSize));

  std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr),
                                                        EVP_KDF_free);
  if (!kdf)
    return false;
  std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> context(EVP_KDF_CTX_new(kdf.get()),
                                                                    EVP_KDF_CTX_free);
  if (!context)
    return false;
  char digest[] = "SHA256";
  // The parameters hold pointers, not copies, so digest and info must live until the derive call
  // returns. Size 0 for the digest name lets OpenSSL measure the string itself.
  OSSL_PARAM parameters[] = {
      OSSL_PARAM_construct_utf8_string("digest", digest, 0),
      OSSL_PARAM_construct_octet_string("key", const_cast<unsigned char*>(aMaster.Bytes.data()), KeySize),
      OSSL_PARAM_construct_octet_string("salt", const_cast<unsigned char*>(aSalt), SaltSize),
      OSSL_PARAM_construct_octet_string("info", info.data(), size_t(info.size())),
      OSSL_PARAM_construct_end()};
  return EVP_KDF_derive(context.get(), aDerived.Bytes.data(), KeySize, parameters) == 1;
}

using TCipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

TKeyLocations TKeyLocations::FromEnvironment(const QProcessEnvironment& aEnvironment, uid_t aUid,
                                             const QString& aHomePath)
{
  const QString folder = aEnvironment.value(QStringLiteral("CORVANTI_KEY_DIR"));
  if (!folder.isEmpty())
    return InFolder(folder, aUid);
  QString dataHome = aEnvironment.value(QStringLiteral("XDG_DATA_HOME"));
  // An unset variable comes back empty and fails this test as well, so it also leads to the home
  // folder.
  if (!dataHome.startsWith(QLatin1Char('/')))
    dataHome = aHomePath + QStringLiteral("/.local/share");
  return TKeyLocations{dataHome + QStringLiteral("/corvanti/keys/user.key"),
                       QStringLiteral("/var/lib/corvanti/keys/machine.key")};
}

TKeyLocations TKeyLocations::FromProcessEnvironment()
{
  return FromEnvironment(QProcessEnvironment::systemEnvironment(), ::getuid(), QDir::homePath());
}

// For folder "/k" and user 1000 this gives "/k/user-1000.key" and "/k/machine.key": accounts
// sharing the folder have separate user keys but one machine key.
TKeyLocations TKeyLocations::InFolder(const QString& aFolder, uid_t aUid)
{
  return TKeyLocations{aFolder + QStringLiteral("/user-%1.key").arg(aUid),
                       aFolder + QStringLiteral("/machine.key")};
}

// The result is always 50 bytes longer than aPlain (34 header, 16 tag), so even empty input gives
// a non-empty blob and an empty result means failure. aError is written only on failure.
QByteArray TDataProtection::Protect(const QByteArray& aPlain, TProtectionScope aScope,
                                    const QByteArray& aEntropy, QString* aError) const
{
  QString error;
  TSecretKey master;
  if (!LoadKey(mKeys, aScope, true, master, error)) {
    if (aError != nullptr)
      *aError = error;
    return QByteArray();
  }
  QByteArray blob(HeaderSize, '\0');
  std::memcpy(blob.data(), Magic, 4);
  blob[4] = char(Version);
  blob[5] = char(ScopeByte(aScope));
  auto* salt = reinterpret_cast<unsigned char*>(blob.data() + 6);
  auto* nonce = salt + SaltSize;
  // Salt and nonce lie next to each other in the header, so one call fills all 28 bytes. This must
  // come before DeriveKey, which reads the salt from there.
  if (RAND_bytes(salt, SaltSize + NonceSize) != 1) {
    if (aError != nullptr)
      *aError = QStringLiteral("The random generator failed");
    return QByteArray();
  }
  TSecretKey key;
  if (!DeriveKey(master, salt, ScopeByte(aScope), aEntropy, key)) {
    if (aError != nullptr)
      *aError = QStringLiteral("Key derivation failed");
    return QByteArray();
  }
  TCipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  QByteArray cipherText(aPlain.size() + TagSize, '\0');
  int length = 0;
  int finalLength = 0;
  // The order is fixed by GCM: key and nonce first, then the header with a null output, which
  // authenticates it without encrypting it, then the plain text. The tag exists only after the
  // final call and is written behind the cipher text, which is as long as the plain text.
  const bool ok =
      context &&
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.Bytes.data(), nonce) == 1 &&
      EVP_EncryptUpdate(context.get(), nullptr, &length,
                        reinterpret_cast<const unsigned char*>(blob.constData()), HeaderSize) == 1 &&
      EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(cipherText.data()), &length,
                        reinterpret_cast<const unsigned char*>(aPlain.constData()),
                        int(aPlain.size())) == 1 &&
      EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(cipherText.data()) + length,
                          &finalLength) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagSize, cipherText.data() + aPlain.size()) ==
          1;
  if (!ok) {
    if (aError != nullptr)
      *aError = QStringLiteral("Encryption failed");
    return QByteArray();
  }
  return blob + cipherText;
}

QByteArray TDataProtection::Unprotect(const QByteArray& aBlob, const QByteArray& aEntropy,
                                      QString* aError) const
{
  auto fail = [&](const QString& aText) {
    if (aError != nullptr)
      *aError = aText;
    return QByteArray();
  };
  // The size is tested first, so that the reads at fixed offsets below stay inside the blob. The
  // minimum is 34 + 16 = 50 bytes, a blob with empty contents; opening that one gives an empty
  // result without an error text.
  if (aBlob.size() < HeaderSize + TagSize || std::memcmp(aBlob.constData(), Magic, 4) != 0)
    return fail(QStringLiteral("Not a protected value"));
  if (static_cast<unsigned char>(aBlob[4]) != Version)
    return fail(
        QStringLiteral("Unknown protected value version %1").arg(static_cast<unsigned char>(aBlob[4])));
  const unsigned char scopeByte = static_cast<unsigned char>(aBlob[5]);
  if (scopeByte != 1 && scopeByte != 2)
    return fail(QStringLiteral("Unknown protection scope"));
  const TProtectionScope scope = scopeByte == 1 ? TProtectionScope::eUser : TProtectionScope::eMachine;
  QString error;
  TSecretKey master;
  if (!LoadKey(mKeys, scope, false, master, error))
    return fail(error);
  const auto* salt = reinterpret_cast<const unsigned char*>(aBlob.constData() + 6);
  const auto* nonce = salt + SaltSize;
  TSecretKey key;
  if (!DeriveKey(master, salt, scopeByte, aEntropy, key))
    return fail(QStringLiteral("Key derivation failed"));
  const int cipherSize = int(aBlob.size()) - HeaderSize - TagSize;
  QByteArray plain(cipherSize, '\0');
  QByteArray tag = aBlob.right(TagSize);
  TCipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int length = 0;
  int finalLength = 0;
  // Mirrors Protect, with the tag set before the final call, because that call does the
  // comparison. Until it succeeds, the bytes in plain are unverified and must not leave this
  // function.
  const bool ok =
      context &&
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.Bytes.data(), nonce) == 1 &&
      EVP_DecryptUpdate(context.get(), nullptr, &length,
                        reinterpret_cast<const unsigned char*>(aBlob.constData()), HeaderSize) == 1 &&
      EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                        reinterpret_cast<const unsigned char*>(aBlob.constData()) + HeaderSize,
                        cipherSize) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1 &&
      EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length,
                          &finalLength) == 1;
  if (!ok) {
    // The decrypting step may already have written output here although the tag did not match.
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    return fail(
        QStringLiteral("The protected value does not authenticate (wrong key, wrong entropy or damaged)"));
  }
  return plain;
}

// Writes the low byte first whatever the byte order of the machine: U+20AC becomes AC 20. The full
// size is reserved up front so that the buffer need not move while it grows, which would leave
// text behind that ProtectText cannot wipe.
QByteArray TDataProtection::Utf16LeBytes(const QString& aText, bool aWithTerminator)
{
  QByteArray bytes;
  bytes.reserve(aText.size() * 2 + 2);
  for (const QChar character : aText) {
    bytes.append(char(character.unicode() & 0xFF));
    bytes.append(char(character.unicode() >> 8));
  }
  if (aWithTerminator)
    bytes.append(2, '\0');
  return bytes;
}

QString TDataProtection::TextFromUtf16Le(const QByteArray& aBytes)
{
  QString text;
  // An odd last byte is ignored. The casts to unsigned char matter where char is signed: AC would
  // otherwise be widened to a negative number and spoil the high byte of 0x20AC.
  for (qsizetype index = 0; index + 1 < aBytes.size(); index += 2) {
    const char16_t unit = char16_t(static_cast<unsigned char>(aBytes[index]) |
                                   (static_cast<unsigned char>(aBytes[index + 1]) << 8));
    if (unit == 0)
      break;
    text.append(QChar(unit));
  }
  return text;
}

QString TDataProtection::EncodeBase64Lines(const QByteArray& aBytes)
{
  const QByteArray encoded = aBytes.toBase64();
  QString text;
  text.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
  for (qsizetype start = 0; start < encoded.size(); start += 76) {
    const QByteArray line = encoded.mid(start, 76);
    text += QString::fromLatin1(line);
    // Only full lines get a line end, the last one included when it is full. 56 bytes encode to
    // exactly 76 characters and give 78 with CR LF; 100 bytes encode to 136 and give lines of 76
    // and 60, with nothing after the second.
    if (line.size() == 76)
      text += QStringLiteral("\r\n");
  }
  return text;
}

QByteArray TDataProtection::DecodeBase64Loose(QStringView aText)
{
  QByteArray compact;
  compact.reserve(aText.size());
  for (const QChar character : aText) {
    const char16_t unit = character.unicode();
    if ((unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z') || (unit >= '0' && unit <= '9') ||
        unit == '+' || unit == '/' || unit == '=')
      compact.append(char(unit));
  }
  // Filtering comes first because the strict decoder would reject line breaks. "QU JD" is reduced
  // to "QUJD" and gives "ABC", while misplaced padding still fails.
  const QByteArray::FromBase64Result result =
      QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
  return result ? result.decoded : QByteArray();
}

QString TDataProtection::ProtectText(const QString& aText, TProtectionScope aScope,
                                     const QByteArray& aEntropy) const
{
  QByteArray plain = Utf16LeBytes(aText, true);
  const QByteArray blob = Protect(plain, aScope, aEntropy);
  // Wiped before the result is checked, so it happens on failure too. The caller's aText is not
  // touched.
  OPENSSL_cleanse(plain.data(), size_t(plain.size()));
  if (blob.isEmpty())
    return QString();
  return EncodeBase64Lines(blob);
}

// The reason for a failure is not passed on, and a protected empty text also comes back empty, so
// callers who must tell these apart need Unprotect with aError.
QString TDataProtection::UnprotectText(QStringView aBase64, const QByteArray& aEntropy) const
{
  const QByteArray blob = DecodeBase64Loose(aBase64);
  if (blob.isEmpty())
    return QString();
  QByteArray plain = Unprotect(blob, aEntropy);
  const QString text = TextFromUtf16Le(plain);
  // Only the byte buffer is wiped; the returned text is the caller's to look after. After a
  // failure the buffer is empty and this does nothing.
  OPENSSL_cleanse(plain.data(), size_t(plain.size()));
  return text;
}
