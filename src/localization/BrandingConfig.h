#pragma once

#include "json/JsonValue.h"

#include <QString>
#include <QStringView>

// The branding file ("branding.config") is JSON with the brand's values under "Config" and a keyed
// check value under "Hash", so that an edited file is refused and the built-in values stay.
class TBrandingConfig
{
public:
  // Empty when the text is a valid branding file; otherwise what is wrong with it ("Empty
  // configuration file", "Invalid json", "Could not find Config pair", "Invalid hash", or
  // "Exception: " and the reason).
  static QString Check(const QString& aText);

  // The text the check value is computed over: compact, members in file order, strings with only
  // their double quotes escaped, numbers exactly as written.
  static QString CanonicalText(const TJsonValue& aValue);

  // 32 upper-case hexadecimal digits over the canonical text of aConfig.
  static QString CheckValue(const TJsonValue& aConfig);

  // A complete branding file for the values of aConfig (which must be an object), signed with
  // this build's pass phrase.
  static QString SignedFileText(const TJsonValue& aConfig);
};
