/*
 * Builds JSON text for script records and availability rules with TJsonWriter. The script object
 * itself comes finished from ReplicatorScriptToJson, so the parameter definitions are written by a
 * separate writer and spliced into that text. The two name functions and the small helpers supply
 * the values on the way.
 */
#include "scripts/ScriptJson.h"

#include "communication/CommunicationJsonWriter.h"
#include "communication/CommunicationVocabulary.h"
#include "json/JsonWriter.h"

// The switch has no default, which lets a compiler warn when an enumerator is added without a
// name. A value outside the enumeration gives an empty text.
QString CSDParamValueTypeName(TCorvanti2014CommunicationCSDParamValueTypeEnum aType)
{
  switch (aType) {
  case eCorvanti2014CommunicationCSDParamValueTypeBoolean: return QStringLiteral("Boolean");
  case eCorvanti2014CommunicationCSDParamValueTypeInteger: return QStringLiteral("Integer");
  case eCorvanti2014CommunicationCSDParamValueTypeString: return QStringLiteral("String");
  }
  return QString();
}

QString CSDParamPresentationTypeName(TCorvanti2014CommunicationCSDParamPresentationTypeEnum aType)
{
  switch (aType) {
  case eCorvanti2014CommunicationCSDParamPresentationTypeCheckbox: return QStringLiteral("Checkbox");
  case eCorvanti2014CommunicationCSDParamPresentationTypeEdit: return QStringLiteral("Edit");
  case eCorvanti2014CommunicationCSDParamPresentationTypeEditPassword: return QStringLiteral("EditPassword");
  case eCorvanti2014CommunicationCSDParamPresentationTypeListbox: return QStringLiteral("Listbox");
  case eCorvanti2014CommunicationCSDParamPresentationTypeListboxFixed: return QStringLiteral("ListboxFixed");
  }
  return QString();
}

namespace {

// Writes just the value, so inside an object its key must have been written first. The stored type
// decides the form: the number 5 is written as an integer, the text "5" as a string. Types not
// listed, an invalid QVariant among them, become null, which keeps the key paired with a value.
void WriteVariant(TJsonWriter& aWriter, const QVariant& aValue)
{
  switch (aValue.typeId()) {
  case QMetaType::Bool: aWriter.Boolean(aValue.toBool()); break;
  case QMetaType::Int:
  case QMetaType::LongLong: aWriter.Integer(aValue.toLongLong()); break;
  case QMetaType::Double: aWriter.Real(aValue.toDouble()); break;
  case QMetaType::QString: aWriter.String(aValue.toString()); break;
  default: aWriter.Null(); break;
  }
}

// An empty list still gives an array, so readers find the same kind of value each time.
void WriteStringArray(TJsonWriter& aWriter, const QStringList& aTexts)
{
  aWriter.BeginArray();
  for (const QString& text : aTexts)
    aWriter.String(text);
  aWriter.EndArray();
}

} // namespace

QString ScriptWithDefinitionsToJson(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  TJsonWriter definitions;
  definitions.BeginArray();
  for (const TCorvanti2014CommunicationScriptCSDFieldRecord& definition : aScript.CSDParamDefinitions) {
    definitions.BeginObject();
    definitions.Member(u"Identifier", definition.Identifier);
    definitions.Key(u"DefaultValue");
    WriteVariant(definitions, definition.DefaultValue);
    definitions.Member(u"ValueType", CSDParamValueTypeName(definition.ValueType));
    definitions.Member(u"PresentationType", CSDParamPresentationTypeName(definition.PresentationType));
    definitions.Key(u"Options");
    WriteStringArray(definitions, definition.Options);
    definitions.EndObject();
  }
  definitions.EndArray();

  // The script object always holds members ("CSDParams", "Keystrokes", ...), so the definitions
  // join it as one more member before its closing brace.
  QString text = ReplicatorScriptToJson(aScript);
  // The splice needs the closing brace as the last character. A text such as {"A":1} loses it and
  // becomes {"A":1,"CSDParamDefinitions":[]} when there are no definitions; a text that ends
  // otherwise is returned unchanged, without the extra member.
  if (!text.endsWith(QLatin1Char('}')))
    return text;
  text.chop(1);
  text += QStringLiteral(",\"CSDParamDefinitions\":") + definitions.Text() + QLatin1Char('}');
  return text;
}

// Members appear in the order of these calls, and each Key call must be followed by exactly one
// value, here an array.
QString ScriptAvailabilityToJson(const TScriptAvailabilityRecord& aAvailability)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Caption", aAvailability.Caption);
  writer.MemberBoolean(u"UnlinkedScript", aAvailability.UnlinkedScript);
  writer.Key(u"RequiredRecognitionFields");
  WriteStringArray(writer, aAvailability.RequiredRecognitionFields);
  writer.Key(u"RequiredRecognitionTypes");
  writer.BeginArray();
  for (const TCorvanti2014CommunicationDatasourceFieldTypeEnum type : aAvailability.RequiredRecognitionTypes)
    writer.String(FieldTypeStoredName(type));
  writer.EndArray();
  writer.EndObject();
  return writer.TakeText();
}
