/*
 * Checks and produces branding files whose "Hash" is computed from the "Config" value. Both
 * directions go through CheckValue, which turns the parsed value into canonical text and hashes
 * that, not the bytes of the file. White space and the choice of escapes in a file therefore do
 * not affect the result, but member order and the spelling of numbers do.
 */
#include "localization/BrandingConfig.h"

#include "localization/BrandingCheckValue.h"
#include "json/JsonParser.h"
#include "json/JsonWriter.h"

namespace {

// Backslashes and control characters go in unchanged. This text is input for the hash and need not
// parse as JSON; changing the escaping would invalidate the hashes of existing files that contain
// such characters.
void AppendCanonicalString(QString& aOutput, const QString& aText)
{
  aOutput += u'"';
  for (const QChar character : aText) {
    if (character == u'"')
      aOutput += u'\\';
    aOutput += character;
  }
  aOutput += u'"';
}

void AppendCanonical(QString& aOutput, const TJsonValue& aValue)
{
  switch (aValue.Kind()) {
  case TJsonKind::eNull: aOutput += QLatin1String("null"); break;
  case TJsonKind::eFalse: aOutput += QLatin1String("false"); break;
  case TJsonKind::eTrue: aOutput += QLatin1String("true"); break;
  // The literal is kept, so 1.50 and 1.5 give different check values.
  case TJsonKind::eNumber: aOutput += aValue.Text(); break;
  case TJsonKind::eString: AppendCanonicalString(aOutput, aValue.Text()); break;
  case TJsonKind::eObject: {
    aOutput += u'{';
    bool first = true;
    for (const TJsonMember& member : aValue.Members()) {
      if (!first)
        aOutput += u',';
      first = false;
      AppendCanonicalString(aOutput, member.Name);
      aOutput += u':';
      AppendCanonical(aOutput, member.Value);
    }
    aOutput += u'}';
    break;
  }
  case TJsonKind::eArray: {
    aOutput += u'[';
    bool first = true;
    for (const TJsonValue& element : aValue.Elements()) {
      if (!first)
        aOutput += u',';
      first = false;
      AppendCanonical(aOutput, element);
    }
    aOutput += u']';
    break;
  }
  }
}

} // namespace

QString TBrandingConfig::CanonicalText(const TJsonValue& aValue)
{
  QString text;
  AppendCanonical(text, aValue);
  return text;
}

QString TBrandingConfig::CheckValue(const TJsonValue& aConfig)
{
  return BrandingCheckValue(CanonicalText(aConfig));
}

QString TBrandingConfig::Check(const QString& aText)
{
  // Tested ahead of the parser, which would report an empty text as "Invalid json".
  if (aText.isEmpty())
    return QStringLiteral("Empty configuration file");
  const std::optional<TJsonValue> document = ParseJson(aText);
  if (!document)
    return QStringLiteral("Invalid json");
  if (!document->IsObject())
    return QStringLiteral("Exception: the branding file holds no JSON object");
  // With duplicate names Find takes the first "Config", and BrandingValuesFromText reads that same
  // one.
  const TJsonValue* config = document->Find(u"Config");
  if (config == nullptr)
    return QStringLiteral("Could not find Config pair");
  if (!config->IsObject())
    return QStringLiteral("Exception: \"Config\" is not a JSON object");
  QString hash;
  if (const TJsonValue* hashValue = document->Find(u"Hash")) {
    if (!hashValue->IsString())
      return QStringLiteral("Exception: \"Hash\" is not a JSON string");
    hash = hashValue->Text();
  }
  // Exact comparison: the check value is written in upper case, and anything else was not made
  // by our signing tool.
  if (CheckValue(*config) != hash)
    return QStringLiteral("Invalid hash");
  return QString();
}

QString TBrandingConfig::SignedFileText(const TJsonValue& aConfig)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Key(u"Config");
  writer.Value(aConfig);
  // Hashing the value and not the written text works because parsing undoes the writer's escapes:
  // "/" is written as \/ and read back as "/".
  writer.Member(u"Hash", CheckValue(aConfig));
  writer.EndObject();
  return writer.TakeText();
}
