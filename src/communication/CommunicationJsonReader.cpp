/*
 * Turns parsed JSON into the program's communication records, taking members by name and falling
 * back to a default where one is missing or of the wrong kind. Functions that take bytes go
 * through ParseObject and then fill a record with the small Read helpers; the QString forms encode
 * to UTF-8 and join the same path. The list reader works downwards from the reply to its infos and
 * their scripts, and one missing required member below it refuses the whole list. Readers that can
 * refuse fill a local record and move it out at the end. Reading a date-time text also changes
 * program-wide format settings.
 */
#include "communication/CommunicationJsonReader.h"

#include "communication/CommunicationJsonLiterals.h"
#include "communication/ProgramFormatSettings.h"
#include "json/JsonParser.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// A missing member, a non-text member and an empty text all come back as an empty QString, so
// callers cannot tell them apart.
QString ReadText(const TJsonValue& aObject, QStringView aName)
{
  const TJsonValue* value = aObject.Find(aName);
  return value != nullptr && value->IsString() ? value->Text() : QString();
}

// Only the JSON words true and false count. The text "true" or the number 1 gives aDefault, just
// as a missing member does.
bool ReadBoolean(const TJsonValue& aObject, QStringView aName, bool aDefault)
{
  const TJsonValue* value = aObject.Find(aName);
  return value != nullptr && value->IsBoolean() ? value->BooleanValue() : aDefault;
}

// Zero stands for missing, wrong kind and out of range alike. A number sent as a text, such as
// "1.5" in quotes, also gives 0.
double ReadReal(const TJsonValue& aObject, QStringView aName)
{
  const TJsonValue* value = aObject.Find(aName);
  return value != nullptr && value->IsNumber() ? RealFromLiteral(value->Text()) : 0;
}

// A number outside the range is replaced by aDefault, not clamped to the nearest limit. With the
// range 0 to 4294967295 and default 0, the literal 12.7 gives 12, while -1 and 4294967296 both
// give 0.
qint64 ReadWhole(const TJsonValue& aObject, QStringView aName, qint64 aMinimum, qint64 aMaximum,
                 qint64 aDefault)
{
  const TJsonValue* value = aObject.Find(aName);
  if (value == nullptr || !value->IsNumber()) {
    return aDefault;
  }
  return WholeFromLiteral(value->Text(), aMinimum, aMaximum).value_or(aDefault);
}

// The flag must match the form the reply uses: a text member read as numeric gives 0, and so does
// a number read as text. Only the text branch goes through ReadDateTimeText and so touches the
// program-wide formats.
TDateTime ReadDateTime(const TJsonValue& aObject, QStringView aName, bool aNumeric)
{
  return aNumeric ? ReadReal(aObject, aName) : ReadDateTimeText(aObject, aName);
}

// A required identifier/value member: must be an object.
bool ReadRequiredIdentifierValues(const TJsonValue& aObject, QStringView aName,
                                  TCorvanti2014CommunicationIdentifierValueRecordArray& aList)
{
  // When this returns false, aList is left as it was. ReadReplicatorScript depends on that for its
  // two optional lists, which then keep their fresh, empty state.
  const TJsonValue* value = aObject.Find(aName);
  if (value == nullptr || !value->IsObject()) {
    return false;
  }
  aList = ReadIdentifierValues(*value);
  return true;
}

// A required array of objects, each read by aReadElement (which may refuse an element).
template <typename TList, typename TReadElement>
bool ReadRequiredArray(const TJsonValue& aObject, QStringView aName, TList& aList, TReadElement aReadElement)
{
  // A missing array and an empty one differ here: the first refuses, the second succeeds with an
  // empty list.
  const TJsonValue* value = aObject.Find(aName);
  if (value == nullptr || !value->IsArray()) {
    return false;
  }
  aList.clear();
  aList.reserve(static_cast<qsizetype>(value->Elements().size()));
  // The first element that is not an object, or that aReadElement refuses, ends the loop. aList
  // then still holds the elements before it, so callers pass a list inside a local record and drop
  // that record on false.
  for (const TJsonValue& element : value->Elements()) {
    if (!element.IsObject()) {
      return false;
    }
    // A fresh item for each element keeps values of one element from showing up in the next when a
    // member is missing.
    typename TList::value_type item{};
    if (!aReadElement(element, item)) {
      return false;
    }
    aList.append(std::move(item));
  }
  return true;
}

// Folds two failures into one empty result: text that does not parse, and valid JSON such as [1]
// or "a" whose top level is not an object. Callers may therefore use Find and Members on the
// result without checking its kind again.
std::optional<TJsonValue> ParseObject(const QByteArray& aUtf8)
{
  std::optional<TJsonValue> document = ParseJson(aUtf8);
  if (!document || !document->IsObject()) {
    return std::nullopt;
  }
  return document;
}

} // namespace

TDateTime ReadDateTimeText(const TJsonValue& aObject, QStringView aName)
{
  // From the first date-time the web API sends, shown dates take the web API's forms.
  TProgramFormatSettings::UseWebApiForms();
  // The format switch above has already run by now, so it happens even when the member turns out
  // to be missing.
  const TJsonValue* value = aObject.Find(aName);
  TDateTime result = 0;
  if (value != nullptr && value->IsString()) {
    ParseDateTimeText(value->Text(), result);
  }
  return result;
}

// Gives one entry for each member, in document order, and keeps entries with equal names. That
// differs from the readers built on Find, which see one member per name.
TCorvanti2014CommunicationIdentifierValueRecordArray ReadIdentifierValues(const TJsonValue& aObject)
{
  TCorvanti2014CommunicationIdentifierValueRecordArray list;
  list.reserve(static_cast<qsizetype>(aObject.Members().size()));
  for (const TJsonMember& member : aObject.Members()) {
    // Declared inside the loop so that each member starts from an empty variant. Booleans keep
    // their own type, while texts and numbers both become QString, so the difference between 8080
    // and "8080" is lost.
    QVariant value;
    switch (member.Value.Kind()) {
    case TJsonKind::eString:
    case TJsonKind::eNumber: value = member.Value.Text(); break; // numbers as written: "8080" stays "8080"
    case TJsonKind::eTrue: value = true; break;
    case TJsonKind::eFalse: value = false; break;
    // A null, an array or a nested object keeps its name but gets an empty text. WriteValueMember
    // leaves empty texts out, so such an entry disappears when the list is written again.
    default: value = QString(); break;
    }
    list.append({member.Name, std::move(value)});
  }
  return list;
}

// Cannot refuse: without a usable Header or Body those fields just stay empty. Whether the
// template itself must be there is decided by ReadReplicatorInfo.
TCorvanti2014CommunicationNotificationTemplateRecord ReadNotificationTemplate(const TJsonValue& aObject)
{
  TCorvanti2014CommunicationNotificationTemplateRecord result;
  result.Header = ReadText(aObject, u"Header");
  const TJsonValue* body = aObject.Find(u"Body");
  if (body != nullptr && body->IsArray()) {
    result.Body.reserve(static_cast<qsizetype>(body->Elements().size()));
    for (const TJsonValue& line : body->Elements()) {
      // An unusable line becomes an empty one instead of being skipped, which keeps the later
      // lines at their index. The array ["a", null, 5] gives "a", "" and "5".
      result.Body.append(line.IsString() || line.IsNumber() ? line.Text() : QString());
    }
  }
  return result;
}

TCorvanti2014CommunicationReplicatorDatasourceFieldRecord ReadDatasourceField(const TJsonValue& aObject)
{
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecord field;
  field.FieldLabel = ReadText(aObject, u"FieldLabel");
  field.Identifier = ReadText(aObject, u"Identifier");
  field.FieldType = ReadText(aObject, u"FieldType");
  field.FieldDefinition = ReadText(aObject, u"FieldDefinition");
  field.DefaultTestValue = ReadText(aObject, u"DefaultTestValue");
  field.Disabled = ReadBoolean(aObject, u"Disabled", false);
  return field;
}

TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord ReadKeystroke(const TJsonValue& aObject)
{
  // The upper limit is the largest quint32, so both casts below are lossless; anything outside the
  // range has already become 0.
  constexpr qint64 maximum = std::numeric_limits<quint32>::max();
  TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord keystroke;
  keystroke.Modifiers = static_cast<quint32>(ReadWhole(aObject, u"Modifiers", 0, maximum, 0));
  keystroke.VirtualKey = static_cast<quint32>(ReadWhole(aObject, u"VirtualKey", 0, maximum, 0));
  keystroke.ExtraValue = ReadText(aObject, u"ExtraValue");
  return keystroke;
}

// Needs CSDParams as an object and Keystrokes as an array; the other members have defaults.
// aScript is assigned only at the end, so a refusal leaves the caller's record unchanged.
bool ReadReplicatorScript(const TJsonValue& aObject,
                          TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.Name = ReadText(aObject, u"Name");
  script.SubHeader = ReadText(aObject, u"SubHeader");
  script.ScriptType = ScriptTypeFromText(ReadText(aObject, u"ScriptType"));
  script.XmlFile = ReadText(aObject, u"XmlFile");
  // The default is true here, unlike the other flags of a script. WriteReplicatorScript relies on
  // it by writing this member only when it is false.
  script.Enabled = ReadBoolean(aObject, u"Enabled", true);
  script.CSDFileName = ReadText(aObject, u"CSDFileName");
  if (!ReadRequiredIdentifierValues(aObject, u"CSDParams", script.CSDParams)) {
    return false;
  }
  script.ApplicationCaption = ReadText(aObject, u"ApplicationCaption");
  script.ApplicationExePath = ReadText(aObject, u"ApplicationExePath");
  script.ApplicationStartWhenNotActive = ReadBoolean(aObject, u"ApplicationStartWhenNotActive", false);
  script.ApplicationArguments = ReadText(aObject, u"ApplicationArguments");
  script.WebPage = ReadText(aObject, u"WebPage");
  // The JSON name is "Keystrokes" while the field is KeyStrokes; names match exactly, so the
  // spelling has to stay the same as in the writer. The lambda returns true because ReadKeystroke
  // has no way to refuse.
  const bool keystrokesOk = ReadRequiredArray(aObject, u"Keystrokes", script.KeyStrokes,
                                              [](const TJsonValue& aElement, auto& aKeystroke) {
                                                aKeystroke = ReadKeystroke(aElement);
                                                return true;
                                              });
  if (!keystrokesOk) {
    return false;
  }
  script.XmlSkipKeys = ReadBoolean(aObject, u"XmlSkipKeys", false);
  script.IncludeCallFields = ReadBoolean(aObject, u"IncludeCallFields", false);
  script.IncludeRecognitionFields = ReadBoolean(aObject, u"IncludeRecognitionFields", false);
  // Optional: older records have neither; a missing or unusable one is an empty list.
  ReadRequiredIdentifierValues(aObject, u"RecognitionFields", script.RecognitionFields);
  ReadRequiredIdentifierValues(aObject, u"CallFields", script.CallFields);
  script.AutoExecute = ReadBoolean(aObject, u"AutoExecute", false);
  // Read as a JSON number in both date modes, since the aNumericDates flag is not handed down to
  // scripts.
  script.LastModified = ReadReal(aObject, u"LastModified");
  aScript = std::move(script);
  return true;
}

// Six nested members are required: NumberSettings, NotificationTemplate, DatasourceFields,
// DatasourceSettings, Scripts and WizardSettings. They may be empty but not absent. One refused
// script refuses the whole info, and aInfo then keeps its old content.
bool ReadReplicatorInfo(const TJsonValue& aObject, bool aNumericDates,
                        TCorvanti2014CommunicationEventReplicatorInfoRecord& aInfo)
{
  TCorvanti2014CommunicationEventReplicatorInfoRecord info;
  info.ReplicatorId = ReadText(aObject, u"ReplicatorId");
  // The fallback also applies when ReplicatorId is present but empty or not a text.
  // IntegrationGuid is the name WriteIntegrationBase uses for its identifier.
  if (info.ReplicatorId.isEmpty()) {
    info.ReplicatorId = ReadText(aObject, u"IntegrationGuid");
  }
  info.ApplicationName = ReadText(aObject, u"ApplicationName");
  // A missing flag means disabled here, the opposite of the same member in a script.
  info.Enabled = ReadBoolean(aObject, u"Enabled", false);
  info.AutoUpdateFlags = ReadText(aObject, u"AutoUpdateFlags");
  if (!ReadRequiredIdentifierValues(aObject, u"NumberSettings", info.NumberSettings)) {
    return false;
  }
  const TJsonValue* notificationTemplate = aObject.Find(u"NotificationTemplate");
  if (notificationTemplate == nullptr || !notificationTemplate->IsObject()) {
    return false;
  }
  info.NotificationTemplate = ReadNotificationTemplate(*notificationTemplate);
  info.DatasourceType = ReadText(aObject, u"DatasourceType");
  const bool fieldsOk = ReadRequiredArray(aObject, u"DatasourceFields", info.DatasourceFields,
                                          [](const TJsonValue& aElement, auto& aField) {
                                            aField = ReadDatasourceField(aElement);
                                            return true;
                                          });
  if (!fieldsOk || !ReadRequiredIdentifierValues(aObject, u"DatasourceSettings", info.DatasourceSettings)) {
    return false;
  }
  const bool scriptsOk =
      ReadRequiredArray(aObject, u"Scripts", info.Scripts, [](const TJsonValue& aElement, auto& aScript) {
        return ReadReplicatorScript(aElement, aScript);
      });
  if (!scriptsOk || !ReadRequiredIdentifierValues(aObject, u"WizardSettings", info.WizardSettings)) {
    return false;
  }
  info.LastUpdateRemark = ReadText(aObject, u"LastUpdateRemark");
  info.LastUpdateStarted = ReadDateTime(aObject, u"LastUpdateStarted", aNumericDates);
  info.LastUpdateFinished = ReadDateTime(aObject, u"LastUpdateFinished", aNumericDates);
  info.NextUpdate = ReadDateTime(aObject, u"NextUpdate", aNumericDates);
  info.SynchronizedTimeStamp = ReadDateTime(aObject, u"SynchronizedTimeStamp", aNumericDates);
  // Unlike a fresh record (-1), a reply without a count means 0.
  info.RecordCount = static_cast<qint32>(ReadWhole(
      aObject, u"RecordCount", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), 0));
  info.ProgressUrl = ReadText(aObject, u"ProgressUrl");
  info.CreatorComputerName = ReadText(aObject, u"CreatorComputerName");
  info.CreatorWindowsUserName = ReadText(aObject, u"CreatorWindowsUserName");
  info.AutoUpdateDelta = ReadBoolean(aObject, u"AutoUpdateDelta", false);
  aInfo = std::move(info);
  return true;
}

// Whatever is required or defaulted below this point is also what the streaming readers must
// reproduce, so a change here needs the same change there.
TCorvanti2014CommunicationEventReplicatorListResultRecord
ReadReplicatorListResult(const TJsonValue& aDocument, bool aNumericDates)
{
  TCorvanti2014CommunicationEventReplicatorListResultRecord read;
  if (!aDocument.IsObject()) {
    return read;
  }
  const bool ok = ReadRequiredArray(aDocument, u"InfoRecords", read.InfoRecords,
                                    [aNumericDates](const TJsonValue& aElement, auto& aInfo) {
                                      return ReadReplicatorInfo(aElement, aNumericDates, aInfo);
                                    });
  if (!ok) {
    // Returns a new record because read.InfoRecords may already hold the infos that came before
    // the refused one.
    return {};
  }
  read.ServerTime = ReadDateTime(aDocument, u"ServerTime", aNumericDates);
  return read;
}

// No member is required, so an object with none of these names gives a record of empty texts and a
// zero expiration time.
TCorvanti2014CommunicationEventGetTokenResultRecord EventGetTokenResultFromJson(const QByteArray& aUtf8)
{
  TCorvanti2014CommunicationEventGetTokenResultRecord result;
  const std::optional<TJsonValue> document = ParseObject(aUtf8);
  if (!document) {
    return result;
  }
  const TJsonValue& object = *document;
  result.Exception = ReadText(object, u"Exception");
  result.ImportantMessage = ReadText(object, u"ImportantMessage");
  result.SecurityToken = ReadText(object, u"SecurityToken");
  result.SigninMethod = ReadText(object, u"SigninMethod");
  result.SessionCookie = ReadText(object, u"SessionCookie");
  // This reply has no numeric date form. Reading it switches the shown date formats, even if the
  // member is absent.
  result.SecurityTokenExpirationTime = ReadDateTimeText(object, u"SecurityTokenExpirationTime");
  result.Email = ReadText(object, u"Email");
  result.UserName = ReadText(object, u"UserName");
  result.UserGuid = ReadText(object, u"UserGuid");
  result.TenantName = ReadText(object, u"TenantName");
  result.TenantGuid = ReadText(object, u"TenantGuid");
  result.BrandName = ReadText(object, u"BrandName");
  result.BrandLogoUrl = ReadText(object, u"BrandLogoUrl");
  result.BrandWebsiteUrl = ReadText(object, u"BrandWebsiteUrl");
  result.BrandSupportUrl = ReadText(object, u"BrandSupportUrl");
  result.CurrentVersion = ReadText(object, u"CurrentVersion");
  result.CurrentVersionUpdateLink = ReadText(object, u"CurrentVersionUpdateLink");
  result.BetaVersions = ReadText(object, u"BetaVersions");
  result.ApiSettings = ReadText(object, u"ApiSettings");
  result.UserSettings = ReadText(object, u"UserSettings");
  result.Host = ReadText(object, u"Host");
  result.BrisolHost = ReadText(object, u"BrisolHost");
  return result;
}

// The text is encoded because ParseObject takes UTF-8 bytes; keeping one parsing path gives both
// overloads the same result.
TCorvanti2014CommunicationEventGetTokenResultRecord EventGetTokenResultFromJson(const QString& aText)
{
  return EventGetTokenResultFromJson(aText.toUtf8());
}

TCorvanti2014CommunicationEventProductResultRecord EventProductResultFromJson(const QByteArray& aUtf8)
{
  TCorvanti2014CommunicationEventProductResultRecord result;
  const std::optional<TJsonValue> document = ParseObject(aUtf8);
  if (!document) {
    return result;
  }
  result.Product = ReadText(*document, u"Product");
  result.Application = ReadText(*document, u"Application");
  result.CurrentVersion = ReadText(*document, u"CurrentVersion");
  result.CurrentVersionUpdateLink = ReadText(*document, u"CurrentVersionUpdateLink");
  result.BetaVersions = ReadText(*document, u"BetaVersions");
  return result;
}

TCorvanti2014CommunicationEventProductResultRecord EventProductResultFromJson(const QString& aText)
{
  return EventProductResultFromJson(aText.toUtf8());
}

TCorvanti2014CommunicationReplicatorScriptRecord ReplicatorScriptFromJson(const QByteArray& aUtf8)
{
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  const std::optional<TJsonValue> document = ParseObject(aUtf8);
  if (document) {
    ReadReplicatorScript(*document, script); // leaves the initial script when it refuses
  }
  return script;
}

TCorvanti2014CommunicationReplicatorScriptRecord ReplicatorScriptFromJson(const QString& aText)
{
  return ReplicatorScriptFromJson(aText.toUtf8());
}

TCorvanti2014CommunicationIdentifierValueRecordArray IdentifierValuesFromJson(const QByteArray& aUtf8)
{
  // A successful parse with no members and a failed parse both end as an empty list, so the caller
  // cannot tell an empty object from bad input.
  const std::optional<TJsonValue> document = ParseObject(aUtf8);
  return document ? ReadIdentifierValues(*document) : TCorvanti2014CommunicationIdentifierValueRecordArray();
}

TCorvanti2014CommunicationIdentifierValueRecordArray IdentifierValuesFromJson(const QString& aText)
{
  return IdentifierValuesFromJson(aText.toUtf8());
}
