/*
 * Loads the brand's texts from a file over built-in defaults and keeps one set in force for the
 * whole program. A load reads the bytes, decodes them by their byte order mark, has
 * TBrandingConfig check the text and then copies the known string members. A file that cannot be
 * opened or fails the check yields the defaults. LoadBrandingConfig replaces the set that
 * BrandingValues refers to.
 */
#include "localization/BrandingValues.h"

#include "localization/BrandingConfig.h"
#include "json/JsonParser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#ifndef CORVANTI_BRANDING_WEBSITE
#error "CORVANTI_BRANDING_WEBSITE must be given by the build"
#endif

namespace {

TBrandingValues& ValuesInForce()
{
  static TBrandingValues values;
  return values;
}

void ReadString(const TJsonValue& aConfig, const char16_t* aKey, QString& aValue)
{
  const TJsonValue* value = aConfig.Find(aKey);
  // A missing member or one of another kind keeps the default, while an empty string in the file
  // replaces it.
  if (value != nullptr && value->IsString())
    aValue = value->Text();
}

} // namespace

QString TBrandingValues::DefaultWebsiteAddress()
{
  return QStringLiteral(CORVANTI_BRANDING_WEBSITE);
}

const TBrandingValues& BrandingValues()
{
  return ValuesInForce();
}

QString ReadBrandingText(const QByteArray& aBytes)
{
  if (aBytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(aBytes.mid(3));
  if (aBytes.startsWith("\xFF\xFE") || aBytes.startsWith("\xFE\xFF")) {
    // The mark gives the byte order and is cut off before decoding: FF FE 7B 00 is little-endian
    // and yields "{".
    QStringDecoder decoder(aBytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                         : QStringConverter::Utf16BE);
    return decoder.decode(aBytes.mid(2));
  }
  // Without a mark the bytes are taken in the system's encoding.
  QStringDecoder decoder(QStringConverter::System);
  return decoder.decode(aBytes);
}

TBrandingValues BrandingValuesFromText(const QString& aText)
{
  TBrandingValues values;
  if (!TBrandingConfig::Check(aText).isEmpty())
    return values;
  // Parsed a second time because Check hands back just a message, not the document.
  const std::optional<TJsonValue> document = ParseJson(aText);
  const TJsonValue* config = document ? document->Find(u"Config") : nullptr;
  if (config == nullptr)
    return values;
  // In this order: "SigninMethod" is read before "ProductHeader", so its default is the built-in
  // header and never one the file sets.
  ReadString(*config, u"Product", values.Product);
  ReadString(*config, u"SigninMethod", values.SigninMethod);
  ReadString(*config, u"ProductHeader", values.ProductHeader);
  ReadString(*config, u"Application", values.Application);
  ReadString(*config, u"UsernameIdentifier", values.UsernameIdentifier);
  ReadString(*config, u"WebsiteAddress", values.WebsiteAddress);
  ReadString(*config, u"ManualExtension", values.ManualExtension);
  ReadString(*config, u"WebsiteCaption", values.WebsiteCaption);
  ReadString(*config, u"PasswordEncryption", values.PasswordEncryption);
  ReadString(*config, u"FontRegular", values.FontRegular);
  ReadString(*config, u"FontBold", values.FontBold);
  return values;
}

TBrandingValues ReadBrandingConfig(const QString& aFilePath)
{
  QFile file(aFilePath);
  if (!file.exists() || !file.open(QIODevice::ReadOnly))
    return TBrandingValues();
  return BrandingValuesFromText(ReadBrandingText(file.readAll()));
}

void LoadBrandingConfig(const QString& aFilePath)
{
  // Assigns the whole set, so nothing from an earlier load survives, even when the new file is
  // refused.
  ValuesInForce() = ReadBrandingConfig(aFilePath);
}

void LoadBrandingConfig()
{
  // Looks beside the executable, not in the working directory; Qt needs the application object to
  // exist for this.
  LoadBrandingConfig(
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("branding.config")));
}
