#include "localization/BrandingCheckValue.h"

#include <QByteArray>

#include <openssl/evp.h>

#include <memory>

#ifndef CORVANTI_BRANDING_PASS_PHRASE_HEX
#error "CORVANTI_BRANDING_PASS_PHRASE_HEX must be given by the build"
#endif

namespace {

// Kept as hexadecimal in the build so that no character of the phrase needs escaping on its way
// through the build tools.
QByteArray PassPhrase()
{
  static const QByteArray phrase = QByteArray::fromHex(QByteArrayLiteral(CORVANTI_BRANDING_PASS_PHRASE_HEX));
  return phrase;
}

} // namespace

QString BrandingCheckValue(QStringView aCanonicalText)
{
  QByteArray bytes = PassPhrase();
  bytes.reserve(bytes.size() + aCanonicalText.size());
  for (const QChar character : aCanonicalText)
    bytes.append(character.unicode() < 0x80 ? static_cast<char>(character.unicode()) : '?');

  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), bytes.constData(), static_cast<size_t>(bytes.size())) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &digestLength) != 1)
    return QString(); // matches no "Hash", so the file is refused rather than trusted
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(digestLength))
          .toHex()
          .toUpper());
}
