// Feeds arbitrary bytes to the branding file reader. Besides crashes and sanitizer findings it
// checks that an altered file never changes a value, that the sign-in method never comes from the
// header the file sets, and that whatever "Config" object a file holds, the signing tool's output
// for it passes the check (the check value is computed over the same canonical text whether the
// object was read from a hand-made file or from our writer).
#include "FuzzCheck.h"

#include "localization/BrandingConfig.h"
#include "localization/BrandingValues.h"
#include "json/JsonParser.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

bool SameValues(const TBrandingValues& aLeft, const TBrandingValues& aRight)
{
  return aLeft.Product == aRight.Product && aLeft.SigninMethod == aRight.SigninMethod &&
         aLeft.ProductHeader == aRight.ProductHeader && aLeft.Application == aRight.Application &&
         aLeft.UsernameIdentifier == aRight.UsernameIdentifier &&
         aLeft.WebsiteAddress == aRight.WebsiteAddress && aLeft.ManualExtension == aRight.ManualExtension &&
         aLeft.WebsiteCaption == aRight.WebsiteCaption &&
         aLeft.PasswordEncryption == aRight.PasswordEncryption && aLeft.FontRegular == aRight.FontRegular &&
         aLeft.FontBold == aRight.FontBold;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  const QByteArray bytes(reinterpret_cast<const char*>(aData), static_cast<qsizetype>(aSize));
  const QString text = ReadBrandingText(bytes);
  const QString error = TBrandingConfig::Check(text);
  const TBrandingValues values = BrandingValuesFromText(text);
  if (!error.isEmpty())
    FuzzCheck(SameValues(values, TBrandingValues()), "a refused branding file changed a value");

  const std::optional<TJsonValue> document = ParseJson(text);
  const TJsonValue* config = document && document->IsObject() ? document->Find(u"Config") : nullptr;
  if (config != nullptr && config->IsObject()) {
    const QString signedText = TBrandingConfig::SignedFileText(*config);
    FuzzCheck(TBrandingConfig::Check(signedText).isEmpty(), "a signed branding file fails its own check");
    // Reading the signed file reaches the value readers without a hand-made check value.
    const TBrandingValues signedValues = BrandingValuesFromText(signedText);
    // The sign-in method is the file's own when it has one, else the built-in header: never the
    // header the file sets.
    const TJsonValue* signinMethod = config->Find(u"SigninMethod");
    FuzzCheck(signedValues.SigninMethod == (signinMethod != nullptr && signinMethod->IsString()
                                                ? signinMethod->Text()
                                                : TBrandingValues().SigninMethod),
              "the sign-in method is neither the file's own nor the built-in one");
    if (error.isEmpty())
      FuzzCheck(SameValues(signedValues, values), "signing changed the values");
  }
  return 0;
}
