/*
 * Turns communication records into JSON text by passing one TJsonWriter down through nested Write
 * functions. The Optional helpers leave out a value that the reader would supply anyway for a
 * missing member, which keeps the text short without changing what is read back. Nested objects
 * and arrays are written even when empty, because the reader refuses records that lack most of
 * them. Each ToJson function owns its writer, closes what it opened and then takes the text.
 * Members appear in the order of the calls, and each Key must be followed by exactly one value.
 */
#include "communication/CommunicationJsonWriter.h"

#include "communication/CommunicationVocabulary.h"

namespace {

// Null and empty texts are both left out; ReadText gives an empty text for the missing member, so
// nothing is lost except the difference between the two.
void OptionalText(TJsonWriter& aWriter, QStringView aName, const QString& aText)
{
  if (!aText.isEmpty()) {
    aWriter.Member(aName, aText);
  }
}

// Fits only flags whose missing value reads as false. A flag that defaults to true, such as a
// script's Enabled, would come back as true after being left out as false.
void OptionalTrue(TJsonWriter& aWriter, QStringView aName, bool aValue)
{
  if (aValue) {
    aWriter.MemberBoolean(aName, true);
  }
}

// Zero is left out because the reader's default is 0. Takes quint64 so that values above the
// signed 64-bit maximum keep their size.
void OptionalUnsigned(TJsonWriter& aWriter, QStringView aName, quint64 aValue)
{
  if (aValue != 0) {
    aWriter.Key(aName);
    aWriter.Unsigned(aValue);
  }
}

// Only zero is dropped; negative values are written, so a count of -1 stays distinct from a
// missing one.
void OptionalInteger(TJsonWriter& aWriter, QStringView aName, qint64 aValue)
{
  if (aValue != 0) {
    aWriter.MemberInteger(aName, aValue);
  }
}

// The exact comparison is enough, since only a true zero equals what ReadReal gives for a missing
// member. A tiny value such as 0.000001 is still written.
void OptionalReal(TJsonWriter& aWriter, QStringView aName, double aValue)
{
  if (aValue != 0) {
    aWriter.Key(aName);
    aWriter.Real(aValue);
  }
}

// A date-time of 0 means there is none, and the member is left out in both forms. The reader must
// be given the same flag: a date written as text gives 0 when read as numeric, and the other way
// round.
void OptionalDateTime(TJsonWriter& aWriter, QStringView aName, TDateTime aValue, bool aNumeric)
{
  if (aValue == 0) {
    return;
  }
  if (aNumeric) {
    OptionalReal(aWriter, aName, aValue);
  } else {
    aWriter.Member(aName, FormatDateTimeText(aValue));
  }
}

// The name and brackets are written for an empty list too, giving for example "Scripts":[].
// ReadRequiredArray refuses a missing array, so skipping empty ones would make the whole record
// unreadable. aWriteElement has to write exactly one value per element.
template <typename TList, typename TWriteElement>
void WriteArray(TJsonWriter& aWriter, QStringView aName, const TList& aList, TWriteElement aWriteElement)
{
  aWriter.Key(aName);
  aWriter.BeginArray();
  for (const auto& element : aList) {
    aWriteElement(aWriter, element);
  }
  aWriter.EndArray();
}

// The type held by the variant chooses the JSON form. Unlike a record field, a pair that is left
// out has no default to come back to: an empty text or a zero number removes the identifier from
// the list when it is read again.
void WriteValueMember(TJsonWriter& aWriter, const TCorvanti2014CommunicationIdentifierValueRecord& aPair)
{
  const QVariant& value = aPair.Value;
  // Types do not survive a full round trip. An Int of 8080 is written as a number,
  // ReadIdentifierValues returns it as the text "8080", and the next write sends a text.
  switch (value.typeId()) {
  case QMetaType::QString: OptionalText(aWriter, aPair.Identifier, value.toString()); break;
  // False is written here, not skipped as OptionalTrue would do, so a switched-off setting keeps
  // its entry in the list.
  case QMetaType::Bool: aWriter.MemberBoolean(aPair.Identifier, value.toBool()); break;
  // The signed kinds share one 64-bit path that keeps the sign. A kind missing from these case
  // lists would fall to default and its pair would vanish without notice.
  case QMetaType::Int:
  case QMetaType::Short:
  case QMetaType::Long:
  case QMetaType::LongLong:
  case QMetaType::SChar:
  case QMetaType::Char: OptionalInteger(aWriter, aPair.Identifier, value.toLongLong()); break;
  case QMetaType::UInt:
  case QMetaType::UShort:
  case QMetaType::ULong:
  case QMetaType::ULongLong:
  case QMetaType::UChar: OptionalUnsigned(aWriter, aPair.Identifier, value.toULongLong()); break;
  // A float is widened to double first, so 0.1 held as a float goes out as the nearby double,
  // about 0.100000001.
  case QMetaType::Double:
  case QMetaType::Float: OptionalReal(aWriter, aPair.Identifier, value.toDouble()); break;
  default: break; // empty and every other kind have no JSON form
  }
}

} // namespace

// Writes the pairs without braces, so the caller must already have an object open and may add
// members of its own around them. Equal identifiers are written as often as they occur.
void WriteIdentifierValueMembers(TJsonWriter& aWriter,
                                 const TCorvanti2014CommunicationIdentifierValueRecordArray& aList)
{
  for (const auto& pair : aList) {
    WriteValueMember(aWriter, pair);
  }
}

// An empty list gives {}, and so does a list whose values are all left out.
// ReadRequiredIdentifierValues accepts that form but refuses a missing member.
void WriteIdentifierValues(TJsonWriter& aWriter,
                           const TCorvanti2014CommunicationIdentifierValueRecordArray& aList)
{
  aWriter.BeginObject();
  WriteIdentifierValueMembers(aWriter, aList);
  aWriter.EndObject();
}

void WriteNotificationTemplate(TJsonWriter& aWriter,
                               const TCorvanti2014CommunicationNotificationTemplateRecord& aTemplate)
{
  aWriter.BeginObject();
  OptionalText(aWriter, u"Header", aTemplate.Header);
  // Lines go straight to String, without the empty check that Header gets. Dropping an empty line
  // would move the later ones up, while ReadNotificationTemplate keeps one entry per element.
  WriteArray(aWriter, u"Body", aTemplate.Body,
             [](TJsonWriter& aOut, const QString& aLine) { aOut.String(aLine); });
  aWriter.EndObject();
}

// A field with nothing set becomes {}, which still counts as an element, so the number of fields
// in the array is kept.
void WriteDatasourceField(TJsonWriter& aWriter,
                          const TCorvanti2014CommunicationReplicatorDatasourceFieldRecord& aField)
{
  aWriter.BeginObject();
  OptionalText(aWriter, u"FieldLabel", aField.FieldLabel);
  OptionalText(aWriter, u"Identifier", aField.Identifier);
  OptionalText(aWriter, u"FieldType", aField.FieldType);
  OptionalText(aWriter, u"FieldDefinition", aField.FieldDefinition);
  OptionalText(aWriter, u"DefaultTestValue", aField.DefaultTestValue);
  OptionalTrue(aWriter, u"Disabled", aField.Disabled);
  aWriter.EndObject();
}

// Zero codes are left out and read back as 0. A keystroke with Modifiers 0 and VirtualKey 13
// carries only the VirtualKey member.
void WriteKeystroke(TJsonWriter& aWriter,
                    const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord& aKeystroke)
{
  aWriter.BeginObject();
  OptionalUnsigned(aWriter, u"Modifiers", aKeystroke.Modifiers);
  OptionalUnsigned(aWriter, u"VirtualKey", aKeystroke.VirtualKey);
  OptionalText(aWriter, u"ExtraValue", aKeystroke.ExtraValue);
  aWriter.EndObject();
}

// The member names and the values left out have to stay in step with ReadReplicatorScript; a
// renamed member would silently read as its default or, for CSDParams and Keystrokes, make the
// script unreadable.
void WriteReplicatorScript(TJsonWriter& aWriter,
                           const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  aWriter.BeginObject();
  OptionalText(aWriter, u"Name", aScript.Name);
  OptionalText(aWriter, u"SubHeader", aScript.SubHeader);
  // If ScriptTypeText gives an empty text, the member is left out and the reader passes an empty
  // text to ScriptTypeFromText.
  OptionalText(aWriter, u"ScriptType", ScriptTypeText(aScript.ScriptType));
  OptionalText(aWriter, u"XmlFile", aScript.XmlFile);
  // The reverse of OptionalTrue: a missing member reads as true, so only false has to be sent.
  if (!aScript.Enabled) {
    aWriter.MemberBoolean(u"Enabled", false);
  }
  OptionalText(aWriter, u"CSDFileName", aScript.CSDFileName);
  // Key and object are written together without a condition, because a script lacking CSDParams is
  // refused on reading.
  aWriter.Key(u"CSDParams");
  WriteIdentifierValues(aWriter, aScript.CSDParams);
  OptionalText(aWriter, u"ApplicationCaption", aScript.ApplicationCaption);
  OptionalText(aWriter, u"ApplicationExePath", aScript.ApplicationExePath);
  OptionalTrue(aWriter, u"ApplicationStartWhenNotActive", aScript.ApplicationStartWhenNotActive);
  OptionalText(aWriter, u"ApplicationArguments", aScript.ApplicationArguments);
  OptionalText(aWriter, u"WebPage", aScript.WebPage);
  WriteArray(aWriter, u"Keystrokes", aScript.KeyStrokes, WriteKeystroke);
  OptionalTrue(aWriter, u"XmlSkipKeys", aScript.XmlSkipKeys);
  OptionalTrue(aWriter, u"IncludeCallFields", aScript.IncludeCallFields);
  OptionalTrue(aWriter, u"IncludeRecognitionFields", aScript.IncludeRecognitionFields);
  // The reader can do without this member and CallFields, but they are written even when empty, as
  // {}.
  aWriter.Key(u"RecognitionFields");
  WriteIdentifierValues(aWriter, aScript.RecognitionFields);
  aWriter.Key(u"CallFields");
  WriteIdentifierValues(aWriter, aScript.CallFields);
  OptionalTrue(aWriter, u"AutoExecute", aScript.AutoExecute);
  // Goes out as a number whichever date form the surrounding info uses; the reader expects a
  // number here in both modes.
  OptionalReal(aWriter, u"LastModified", aScript.LastModified);
  aWriter.EndObject();
}

// Shares most members with WriteReplicatorInfo but names the identifier IntegrationGuid instead of
// ReplicatorId, and carries no update state such as dates, progress or record count. A nested
// member added to one of the two may be needed in the other.
void WriteIntegrationBase(TJsonWriter& aWriter,
                          const TCorvanti2014CommunicationIntegrationBaseRecord& aSettings)
{
  aWriter.BeginObject();
  OptionalText(aWriter, u"IntegrationGuid", aSettings.IntegrationGuid);
  OptionalText(aWriter, u"ApplicationName", aSettings.ApplicationName);
  aWriter.Key(u"NumberSettings");
  WriteIdentifierValues(aWriter, aSettings.NumberSettings);
  aWriter.Key(u"NotificationTemplate");
  WriteNotificationTemplate(aWriter, aSettings.NotificationTemplate);
  OptionalText(aWriter, u"DatasourceType", aSettings.DatasourceType);
  WriteArray(aWriter, u"DatasourceFields", aSettings.DatasourceFields, WriteDatasourceField);
  aWriter.Key(u"DatasourceSettings");
  WriteIdentifierValues(aWriter, aSettings.DatasourceSettings);
  WriteArray(aWriter, u"Scripts", aSettings.Scripts, WriteReplicatorScript);
  aWriter.Key(u"WizardSettings");
  WriteIdentifierValues(aWriter, aSettings.WizardSettings);
  OptionalText(aWriter, u"AutoUpdateFlags", aSettings.AutoUpdateFlags);
  OptionalTrue(aWriter, u"Enabled", aSettings.Enabled);
  aWriter.EndObject();
}

// aNumericDates reaches only the four date-time members written here; the scripts are written the
// same way in both modes. The six nested members that ReadReplicatorInfo requires are written
// without a condition.
void WriteReplicatorInfo(TJsonWriter& aWriter,
                         const TCorvanti2014CommunicationEventReplicatorInfoRecord& aInfo, bool aNumericDates)
{
  aWriter.BeginObject();
  OptionalText(aWriter, u"ReplicatorId", aInfo.ReplicatorId);
  OptionalText(aWriter, u"ApplicationName", aInfo.ApplicationName);
  OptionalTrue(aWriter, u"Enabled", aInfo.Enabled);
  OptionalText(aWriter, u"AutoUpdateFlags", aInfo.AutoUpdateFlags);
  aWriter.Key(u"NumberSettings");
  WriteIdentifierValues(aWriter, aInfo.NumberSettings);
  aWriter.Key(u"NotificationTemplate");
  WriteNotificationTemplate(aWriter, aInfo.NotificationTemplate);
  OptionalText(aWriter, u"DatasourceType", aInfo.DatasourceType);
  WriteArray(aWriter, u"DatasourceFields", aInfo.DatasourceFields, WriteDatasourceField);
  aWriter.Key(u"DatasourceSettings");
  WriteIdentifierValues(aWriter, aInfo.DatasourceSettings);
  WriteArray(aWriter, u"Scripts", aInfo.Scripts, WriteReplicatorScript);
  aWriter.Key(u"WizardSettings");
  WriteIdentifierValues(aWriter, aInfo.WizardSettings);
  OptionalText(aWriter, u"LastUpdateRemark", aInfo.LastUpdateRemark);
  OptionalDateTime(aWriter, u"LastUpdateStarted", aInfo.LastUpdateStarted, aNumericDates);
  OptionalDateTime(aWriter, u"LastUpdateFinished", aInfo.LastUpdateFinished, aNumericDates);
  OptionalDateTime(aWriter, u"NextUpdate", aInfo.NextUpdate, aNumericDates);
  OptionalDateTime(aWriter, u"SynchronizedTimeStamp", aInfo.SynchronizedTimeStamp, aNumericDates);
  // A missing count reads back as 0, so 0 is the value left out (and -1 is written).
  OptionalInteger(aWriter, u"RecordCount", aInfo.RecordCount);
  OptionalText(aWriter, u"ProgressUrl", aInfo.ProgressUrl);
  OptionalText(aWriter, u"CreatorComputerName", aInfo.CreatorComputerName);
  OptionalText(aWriter, u"CreatorWindowsUserName", aInfo.CreatorWindowsUserName);
  OptionalTrue(aWriter, u"AutoUpdateDelta", aInfo.AutoUpdateDelta);
  aWriter.EndObject();
}

// The text is taken only after EndObject, when the JSON is complete. The other ToJson functions
// keep the same order.
QString CommandGetTokenToJson(const TCorvanti2014CommunicationCommandGetTokenRecord& aRecord)
{
  TJsonWriter writer;
  writer.BeginObject();
  OptionalText(writer, u"ApplicationType", ApplicationText(aRecord.ApplicationType));
  OptionalText(writer, u"SigninMethod", aRecord.SigninMethod);
  OptionalText(writer, u"SigninMethodUrl", aRecord.SigninMethodUrl);
  OptionalText(writer, u"ProductName", aRecord.ProductName);
  OptionalText(writer, u"ComputerDescription", aRecord.ComputerDescription);
  OptionalText(writer, u"SessionCookie", aRecord.SessionCookie);
  writer.EndObject();
  return writer.TakeText();
}

QString
CommandIntegrationCreateToJson(const TCorvanti2014CommunicationCommandIntegrationCreateRecord& aRecord)
{
  TJsonWriter writer;
  writer.BeginObject();
  OptionalText(writer, u"UserGuid", aRecord.UserGuid);
  OptionalText(writer, u"TenantGuid", aRecord.TenantGuid);
  // The settings follow as a nested object even when nothing in them is set, so the command has
  // this member in every case.
  writer.Key(u"IntegrationSettings");
  WriteIntegrationBase(writer, aRecord.IntegrationSettings);
  OptionalText(writer, u"ComputerName", aRecord.ComputerName);
  OptionalText(writer, u"WindowsUserName", aRecord.WindowsUserName);
  writer.EndObject();
  return writer.TakeText();
}

// Matches the create command apart from UpdateType, which is written with Member instead of
// OptionalText and therefore does not depend on the text being non-empty.
QString
CommandIntegrationUpdateToJson(const TCorvanti2014CommunicationCommandIntegrationUpdateRecord& aRecord)
{
  TJsonWriter writer;
  writer.BeginObject();
  OptionalText(writer, u"UserGuid", aRecord.UserGuid);
  OptionalText(writer, u"TenantGuid", aRecord.TenantGuid);
  writer.Key(u"IntegrationSettings");
  WriteIntegrationBase(writer, aRecord.IntegrationSettings);
  writer.Member(u"UpdateType", UpdateTypeText(aRecord.UpdateType)); // always sent, "All" included
  OptionalText(writer, u"ComputerName", aRecord.ComputerName);
  OptionalText(writer, u"WindowsUserName", aRecord.WindowsUserName);
  writer.EndObject();
  return writer.TakeText();
}

QString CommandLogToJson(const TCorvanti2014CommunicationCommandLogRecord& aRecord)
{
  TJsonWriter writer;
  writer.BeginObject();
  OptionalText(writer, u"UserGuid", aRecord.UserGuid);
  // ClientTime is already a text in the record and is sent unchanged, without the date formatting
  // that OptionalDateTime applies.
  OptionalText(writer, u"ClientTime", aRecord.ClientTime);
  OptionalText(writer, u"Email", aRecord.Email);
  OptionalText(writer, u"TenantGuid", aRecord.TenantGuid);
  OptionalText(writer, u"Message", aRecord.Message);
  OptionalText(writer, u"MessageType", LogTypeTag(aRecord.MessageType));
  writer.EndObject();
  return writer.TakeText();
}

// The pairs form the top-level object itself, with no wrapping member, which is the shape
// IdentifierValuesFromJson reads.
QString IdentifierValuesToJson(const TCorvanti2014CommunicationIdentifierValueRecordArray& aList)
{
  TJsonWriter writer;
  WriteIdentifierValues(writer, aList);
  return writer.TakeText();
}

QString ReplicatorScriptToJson(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  TJsonWriter writer;
  WriteReplicatorScript(writer, aScript);
  return writer.TakeText();
}

// The counterpart of EventGetTokenResultFromJson, with the same member names. An initial record
// gives an object without most or all members, which reads back the same.
QString EventGetTokenResultToJson(const TCorvanti2014CommunicationEventGetTokenResultRecord& aRecord)
{
  TJsonWriter writer;
  writer.BeginObject();
  OptionalText(writer, u"Exception", aRecord.Exception);
  OptionalText(writer, u"ImportantMessage", aRecord.ImportantMessage);
  OptionalText(writer, u"SecurityToken", aRecord.SecurityToken);
  OptionalText(writer, u"SigninMethod", aRecord.SigninMethod);
  OptionalText(writer, u"SessionCookie", aRecord.SessionCookie);
  // The fixed false selects the text form, the only one the reader accepts for this member; a
  // number would read back as 0.
  OptionalDateTime(writer, u"SecurityTokenExpirationTime", aRecord.SecurityTokenExpirationTime, false);
  OptionalText(writer, u"Email", aRecord.Email);
  OptionalText(writer, u"UserName", aRecord.UserName);
  OptionalText(writer, u"UserGuid", aRecord.UserGuid);
  OptionalText(writer, u"TenantName", aRecord.TenantName);
  OptionalText(writer, u"TenantGuid", aRecord.TenantGuid);
  OptionalText(writer, u"BrandName", aRecord.BrandName);
  OptionalText(writer, u"BrandLogoUrl", aRecord.BrandLogoUrl);
  OptionalText(writer, u"BrandWebsiteUrl", aRecord.BrandWebsiteUrl);
  OptionalText(writer, u"BrandSupportUrl", aRecord.BrandSupportUrl);
  OptionalText(writer, u"CurrentVersion", aRecord.CurrentVersion);
  OptionalText(writer, u"CurrentVersionUpdateLink", aRecord.CurrentVersionUpdateLink);
  OptionalText(writer, u"BetaVersions", aRecord.BetaVersions);
  OptionalText(writer, u"ApiSettings", aRecord.ApiSettings);
  OptionalText(writer, u"UserSettings", aRecord.UserSettings);
  OptionalText(writer, u"Host", aRecord.Host);
  OptionalText(writer, u"BrisolHost", aRecord.BrisolHost);
  writer.EndObject();
  return writer.TakeText();
}

QString EventProductResultToJson(const TCorvanti2014CommunicationEventProductResultRecord& aRecord)
{
  TJsonWriter writer;
  writer.BeginObject();
  OptionalText(writer, u"Product", aRecord.Product);
  OptionalText(writer, u"Application", aRecord.Application);
  OptionalText(writer, u"CurrentVersion", aRecord.CurrentVersion);
  OptionalText(writer, u"CurrentVersionUpdateLink", aRecord.CurrentVersionUpdateLink);
  OptionalText(writer, u"BetaVersions", aRecord.BetaVersions);
  writer.EndObject();
  return writer.TakeText();
}

QString
EventReplicatorListResultToJson(const TCorvanti2014CommunicationEventReplicatorListResultRecord& aRecord,
                                bool aNumericDates)
{
  TJsonWriter writer;
  writer.BeginObject();
  // Written even when there are no infos. The reader treats a reply without InfoRecords as refused
  // and would then drop ServerTime as well.
  writer.Key(u"InfoRecords");
  writer.BeginArray();
  // Loops by hand because WriteReplicatorInfo also needs aNumericDates, while WriteArray calls its
  // element writer with just the writer and the element.
  for (const auto& info : aRecord.InfoRecords) {
    WriteReplicatorInfo(writer, info, aNumericDates);
  }
  writer.EndArray();
  // Uses the same form as the dates inside the infos, since the reader applies one flag to the
  // whole reply.
  OptionalDateTime(writer, u"ServerTime", aRecord.ServerTime, aNumericDates);
  writer.EndObject();
  return writer.TakeText();
}
