/*
 * Serialises a loaded preset by walking its record from top to bottom with one shared TJsonWriter.
 * ConfigurationApplicationToJson() opens the root object and runs WriteDatasource() per entry,
 * which passes its lists on to the two array helpers. The order of the writer calls is the order
 * of the output, so every Begin call needs its matching End call.
 */
#include "wizard/ConfigurationApplicationJson.h"

#include "communication/CommunicationVocabulary.h"
#include "json/JsonWriter.h"

namespace {

// Writes key and array together, so the caller must have an object open. An empty list still
// leaves its key, with an empty array.
void WriteStringArray(TJsonWriter& aWriter, QStringView aName, const QStringList& aTexts)
{
  aWriter.Key(aName);
  aWriter.BeginArray();
  for (const QString& text : aTexts)
    aWriter.String(text);
  aWriter.EndArray();
}

// Steps go out by name, not by number; a header whose step is Undefined gets an empty "Step" text.
void WriteStepHeaders(TJsonWriter& aWriter, QStringView aName, const TStepHeaderRecordArray& aHeaders)
{
  aWriter.Key(aName);
  aWriter.BeginArray();
  for (const TStepHeaderRecord& header : aHeaders) {
    aWriter.BeginObject();
    aWriter.Member(u"Step", ConfigurationStepName(header.Step));
    aWriter.Member(u"Header", header.Header);
    aWriter.EndObject();
  }
  aWriter.EndArray();
}

void WriteDatasource(TJsonWriter& aWriter,
                     const TCorvanti2014ConfigurationApplicationDatasourceRecord& aEntry)
{
  aWriter.BeginObject();
  aWriter.Member(u"Id", aEntry.Id);
  aWriter.Member(u"Description", aEntry.Description);
  aWriter.Member(u"DatasourceType", aEntry.DatasourceType);
  // Base settings read from a preset are always non-empty texts.
  aWriter.Key(u"BaseSettings");
  aWriter.BeginObject();
  for (const auto& setting : aEntry.BaseSettings)
    aWriter.Member(setting.Identifier, setting.Value.toString());
  aWriter.EndObject();
  aWriter.Key(u"FieldTypes");
  aWriter.BeginObject();
  // The array is indexed by the field type enumeration, so the position is cast back to find the
  // key. Its size is the CustomField ordinal plus one, which makes CustomField the last type
  // written.
  for (size_t type = 0; type < aEntry.FieldTypes.size(); ++type)
    WriteStringArray(
        aWriter, FieldTypeStoredName(static_cast<TCorvanti2014CommunicationDatasourceFieldTypeEnum>(type)),
        aEntry.FieldTypes[type]);
  aWriter.EndObject();
  WriteStringArray(aWriter, u"EnabledScripts", aEntry.EnabledScripts);
  WriteStringArray(aWriter, u"DisabledScripts", aEntry.DisabledScripts);
  aWriter.Member(u"OpenScript", aEntry.OpenScript);
  aWriter.MemberBoolean(u"OpenScriptKeys", aEntry.OpenScriptKeys);
  // The steps are turned into names first because WriteStringArray() takes texts only.
  QStringList skipSteps;
  for (const TCorvanti2014ConfigurationStepEnum step : aEntry.SkipSteps)
    skipSteps.append(ConfigurationStepName(step));
  WriteStringArray(aWriter, u"SkipSteps", skipSteps);
  WriteStepHeaders(aWriter, u"StepHeaders", aEntry.StepHeaders);
  WriteStepHeaders(aWriter, u"StepSubHeaders", aEntry.StepSubHeaders);
  WriteStringArray(aWriter, u"DefaultClientNotification", aEntry.DefaultClientNotification);
  WriteStringArray(aWriter, u"DefaultClientNotificationRequiredFields",
                   aEntry.DefaultClientNotificationRequiredFields);
  aWriter.EndObject();
}

} // namespace

QString ConfigurationApplicationToJson(const TCorvanti2014ConfigurationApplicationRecord& aRecord)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"DisplayName", aRecord.DisplayName);
  writer.Key(u"Datasources");
  writer.BeginArray();
  for (const auto& entry : aRecord.Datasources)
    WriteDatasource(writer, entry);
  writer.EndArray();
  writer.EndObject();
  return writer.TakeText();
}
