// The recognition list reply is by far the largest text the program reads (every recognition
// with its fields and scripts, every few seconds). It is read straight from the parser's events
// into the records, without building the ordered document first; the rules are the same as
// those of the document readers in CommunicationJsonReader.cpp (first of two equal names counts,
// wrong kinds count as missing, required nested members), and ReadReplicatorListResult() is the
// reference it is tested against.
#include "communication/CommunicationJsonLiterals.h"
#include "communication/CommunicationJsonReader.h"
#include "communication/ProgramFormatSettings.h"
#include "json/JsonParser.h"
#include "json/JsonTextCache.h"

#include <rapidjson/encodings.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using TInfo = TCorvanti2014CommunicationEventReplicatorInfoRecord;
using TScript = TCorvanti2014CommunicationReplicatorScriptRecord;
using TPairs = TCorvanti2014CommunicationIdentifierValueRecordArray;

// What the innermost open container means to the reader. The context also fixes the type
// TFrame::Target is cast back to: eInfo goes with a TInfo, eValues with a TPairs, eBody with a
// QStringList. A new context therefore needs its place in Key(), Scalar() and StartContainer(),
// and in EndContainer() too if it has required members.
enum class TContext {
  eTop,
  eInfoArray,
  eInfo,
  eValues,
  eTemplate,
  eBody,
  eFields,
  eField,
  eScripts,
  eScript,
  eKeystrokes,
  eKeystroke,
  eSkip
};

// Member names per object context; the position is the member's number below.
constexpr const char* TopNames[] = {"InfoRecords", "ServerTime"};
enum { kTopInfoRecords, kTopServerTime };

// The order must match the enum below name for name, since MemberNumber() returns a position and
// the switches compare it with the enum. A name inserted in one of them alone would file later
// members under the wrong field. The numbers are also bit positions in the 32-bit TFrame::Seen, so
// a context can hold at most 32 names; this one ends at number 21.
constexpr const char* InfoNames[] = {"ReplicatorId",
                                     "IntegrationGuid",
                                     "ApplicationName",
                                     "Enabled",
                                     "AutoUpdateFlags",
                                     "NumberSettings",
                                     "NotificationTemplate",
                                     "DatasourceType",
                                     "DatasourceFields",
                                     "DatasourceSettings",
                                     "Scripts",
                                     "WizardSettings",
                                     "LastUpdateRemark",
                                     "LastUpdateStarted",
                                     "LastUpdateFinished",
                                     "NextUpdate",
                                     "SynchronizedTimeStamp",
                                     "RecordCount",
                                     "ProgressUrl",
                                     "CreatorComputerName",
                                     "CreatorWindowsUserName",
                                     "AutoUpdateDelta"};
enum {
  kInfoReplicatorId,
  kInfoIntegrationGuid,
  kInfoApplicationName,
  kInfoEnabled,
  kInfoAutoUpdateFlags,
  kInfoNumberSettings,
  kInfoNotificationTemplate,
  kInfoDatasourceType,
  kInfoDatasourceFields,
  kInfoDatasourceSettings,
  kInfoScripts,
  kInfoWizardSettings,
  kInfoLastUpdateRemark,
  kInfoLastUpdateStarted,
  kInfoLastUpdateFinished,
  kInfoNextUpdate,
  kInfoSynchronizedTimeStamp,
  kInfoRecordCount,
  kInfoProgressUrl,
  kInfoCreatorComputerName,
  kInfoCreatorWindowsUserName,
  kInfoAutoUpdateDelta
};
// Bits 5, 6, 8, 9, 10 and 11, together 0xF60: the containers a recognition must bring.
// EndContainer() compares them with TFrame::Required.
constexpr uint32_t InfoRequired = (1u << kInfoNumberSettings) | (1u << kInfoNotificationTemplate) |
                                  (1u << kInfoDatasourceFields) | (1u << kInfoDatasourceSettings) |
                                  (1u << kInfoScripts) | (1u << kInfoWizardSettings);

constexpr const char* TemplateNames[] = {"Header", "Body"};
enum { kTemplateHeader, kTemplateBody };

constexpr const char* FieldNames[] = {"FieldLabel",      "Identifier",       "FieldType",
                                      "FieldDefinition", "DefaultTestValue", "Disabled"};
enum { kFieldLabel, kFieldIdentifier, kFieldType, kFieldDefinition, kFieldDefaultTestValue, kFieldDisabled };

constexpr const char* ScriptNames[] = {"Name",
                                       "SubHeader",
                                       "ScriptType",
                                       "XmlFile",
                                       "Enabled",
                                       "CSDFileName",
                                       "CSDParams",
                                       "ApplicationCaption",
                                       "ApplicationExePath",
                                       "ApplicationStartWhenNotActive",
                                       "ApplicationArguments",
                                       "WebPage",
                                       "Keystrokes",
                                       "XmlSkipKeys",
                                       "IncludeCallFields",
                                       "IncludeRecognitionFields",
                                       "RecognitionFields",
                                       "CallFields",
                                       "AutoExecute",
                                       "LastModified"};
enum {
  kScriptName,
  kScriptSubHeader,
  kScriptType,
  kScriptXmlFile,
  kScriptEnabled,
  kScriptCSDFileName,
  kScriptCSDParams,
  kScriptApplicationCaption,
  kScriptApplicationExePath,
  kScriptApplicationStartWhenNotActive,
  kScriptApplicationArguments,
  kScriptWebPage,
  kScriptKeystrokes,
  kScriptXmlSkipKeys,
  kScriptIncludeCallFields,
  kScriptIncludeRecognitionFields,
  kScriptRecognitionFields,
  kScriptCallFields,
  kScriptAutoExecute,
  kScriptLastModified
};
// Bits 6 and 12, together 0x1040. RecognitionFields and CallFields are not among them, so a script
// without these is accepted.
constexpr uint32_t ScriptRequired = (1u << kScriptCSDParams) | (1u << kScriptKeystrokes);

constexpr const char* KeystrokeNames[] = {"Modifiers", "VirtualKey", "ExtraValue"};
enum { kKeystrokeModifiers, kKeystrokeVirtualKey, kKeystrokeExtraValue };

// Finds the position of a name by exact, case-sensitive comparison, or gives -1 for an unknown
// one. An empty name can be passed: the in-place parse ends its strings with a NUL, so aText[0] is
// readable and matches no name in the tables.
template <size_t N> int MemberNumber(const char* const (&aNames)[N], const char* aText, size_t aLength)
{
  for (size_t i = 0; i < N; ++i) {
    if (aNames[i][0] == aText[0] && std::strlen(aNames[i]) == aLength &&
        std::memcmp(aNames[i], aText, aLength) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The parser runs without its own encoding check (the slowest part of it); the texts are checked
// here instead. Only strings and names can hold bytes above 0x7F (elsewhere they are a syntax
// error), and escapes always decode to well-formed UTF-8, so checking what the parser hands over
// accepts and refuses exactly the inputs its own check would.
bool IsWellFormedUtf8(const char* aText, size_t aLength)
{
  const auto* bytes = reinterpret_cast<const unsigned char*>(aText);
  size_t i = 0;
  while (i < aLength) {
    // Takes eight ASCII bytes in one step: the mask keeps the top bit of each byte, so zero means
    // that none is above 0x7F. memcpy() is used because the text may start at any address. A word
    // with a high bit set falls through and is examined from its first byte.
    if (i + 8 <= aLength) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    // Limits for the second byte, narrowed below for certain lead bytes; later bytes take 80 to
    // BF. So E0 80 80 is refused because 80 is below A0, and ED A0 80 because A0 is above 9F.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) {
        low = 0xA0; // no overlong forms
      } else if (lead == 0xED) {
        high = 0x9F; // no surrogates
      }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) {
        low = 0x90;
      } else if (lead == 0xF4) {
        high = 0x8F; // nothing above U+10FFFF
      }
    } else {
      // Reached by 80 to C1, which are continuation bytes without a lead or leads of overlong
      // two-byte forms, and by F5 to FF.
      return false;
    }
    // The length is tested first, so a sequence cut off at the end is refused before a byte past
    // the text is read.
    if (i + length > aLength || bytes[i + 1] < low || bytes[i + 1] > high) {
      return false;
    }
    for (size_t k = 2; k < length; ++k) {
      if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

// The kind of a value, passed along with its text so that one path serves the parser's different
// calls. For null, false and true the text pointer is null, so the kind must be looked at before
// the text.
enum class TScalar { eNull, eFalse, eTrue, eNumber, eString };

// Receives the parser's events and fills the result record as they come. mFrames mirrors the open
// containers; Key() notes what the next value is for, and the value or container that follows uses
// the note up. Returning false from an event makes the parser stop with an error, which is how a
// reply of the wrong shape is refused as a whole. An object serves one parse, since mTopRead and
// mResult are not reset.
class TListReplyHandler
{
public:
  explicit TListReplyHandler(bool aNumericDates) : mNumericDates(aNumericDates) {}

  bool Null() { return Scalar(TScalar::eNull, nullptr, 0); }
  bool Bool(bool aValue) { return Scalar(aValue ? TScalar::eTrue : TScalar::eFalse, nullptr, 0); }
  // Under kParseNumbersAsStringsFlag numbers arrive through RawNumber(). The parser's handler
  // interface still asks for these overloads.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(int64_t) { return false; }
  bool Uint64(uint64_t) { return false; }
  bool Double(double) { return false; }
  bool RawNumber(const char* aText, rapidjson::SizeType aLength, bool)
  {
    return Scalar(TScalar::eNumber, aText, aLength);
  }
  bool String(const char* aText, rapidjson::SizeType aLength, bool)
  {
    // The encoding is checked before the context is looked at, so a malformed text refuses the
    // reply even inside a member that is skipped.
    return IsWellFormedUtf8(aText, aLength) && Scalar(TScalar::eString, aText, aLength);
  }
  bool Key(const char* aText, rapidjson::SizeType aLength, bool);
  bool StartObject() { return StartContainer(true); }
  bool EndObject(rapidjson::SizeType) { return EndContainer(); }
  bool StartArray() { return StartContainer(false); }
  bool EndArray(rapidjson::SizeType) { return EndContainer(); }

  // The result once the whole text was read; only valid when Succeeded().
  bool Succeeded() const { return mTopRead; }
  TCorvanti2014CommunicationEventReplicatorListResultRecord TakeResult() { return std::move(mResult); }

private:
  // One open container. Target points into mResult, often at an element of a list there. It stays
  // valid although appending may move a list's elements: a list grows only while its own frame is
  // on top, and by then the frame of the previous element has been popped.
  struct TFrame
  {
    TContext Context;
    void* Target = nullptr; // the record or list the context fills
    uint32_t Seen = 0;      // members met (the first occurrence counts, later ones are skipped)
    uint32_t Required = 0;  // required containers met with the right kind
  };

  TFrame& Top() { return mFrames.back(); }
  // Skipped containers are pushed too, so the limit covers the nesting of the whole text and
  // EndContainer() finds a frame for each start. push_back() may move the frames, so a reference
  // obtained from Top() must not be used after a Push().
  bool Push(TContext aContext, void* aTarget = nullptr)
  {
    if (static_cast<int>(mFrames.size()) >= JsonMaximumDepth) {
      return false;
    }
    mFrames.push_back(TFrame{aContext, aTarget});
    return true;
  }

  QString Text(const char* aText, size_t aLength) { return mTexts.Text(aText, aLength); }
  QString Literal(const char* aText, size_t aLength) { return mTexts.Text(aText, aLength, true); }
  TDateTime DateTime(TScalar aKind, const char* aText, size_t aLength);

  bool Scalar(TScalar aKind, const char* aText, size_t aLength);
  bool ScalarInObject(TScalar aKind, const char* aText, size_t aLength);
  bool StartContainer(bool aObject);
  bool StartContainerInObject(bool aObject);
  bool EndContainer();

  bool mNumericDates;
  bool mTopRead = false;
  int mMember = -1;    // member number of the pending value in an object context, -1 = skip it
  QString mIdentifier; // pending identifier in an identifier/value context
  // Held aside until EndContainer() knows whether the recognition had a ReplicatorId, as the
  // members can come in either order. One is enough because recognitions do not nest.
  QString mIntegrationGuid;
  std::vector<TFrame> mFrames;
  TJsonTextCache mTexts;
  TCorvanti2014CommunicationEventReplicatorListResultRecord mResult;
};

// A value of the wrong kind, or a text that ParseDateTimeText() refuses, gives 0, a date-time that
// is not set. In text mode "1900-01-01 12:00:00" gives 2.5, two and a half days after 1899-12-30.
// In numeric mode the number 2.5 means the same moment, and a text gives 0.
TDateTime TListReplyHandler::DateTime(TScalar aKind, const char* aText, size_t aLength)
{
  TDateTime value = 0;
  if (mNumericDates) {
    if (aKind == TScalar::eNumber) {
      value = RealFromLiteral(Literal(aText, aLength));
    }
  } else if (aKind == TScalar::eString) {
    ParseDateTimeText(Text(aText, aLength), value);
  }
  return value;
}

bool TListReplyHandler::Key(const char* aText, rapidjson::SizeType aLength, bool)
{
  if (!IsWellFormedUtf8(aText, aLength)) {
    return false;
  }
  TFrame& frame = Top();
  int number = -1;
  switch (frame.Context) {
  // Names are data here, not known members, so Seen is not consulted and a repeated identifier
  // yields two pairs.
  case TContext::eValues: mIdentifier = Text(aText, aLength); return true;
  case TContext::eSkip: return true;
  case TContext::eTop: number = MemberNumber(TopNames, aText, aLength); break;
  case TContext::eInfo: number = MemberNumber(InfoNames, aText, aLength); break;
  case TContext::eTemplate: number = MemberNumber(TemplateNames, aText, aLength); break;
  case TContext::eField: number = MemberNumber(FieldNames, aText, aLength); break;
  case TContext::eScript: number = MemberNumber(ScriptNames, aText, aLength); break;
  case TContext::eKeystroke: number = MemberNumber(KeystrokeNames, aText, aLength); break;
  default: return false; // keys only occur in objects
  }
  // In a script with "Name":"a","Name":"b" the first name sets bit 0 and the second finds it set,
  // so b is dropped. The bit is set before the value is seen: a first occurrence of the wrong kind
  // uses the name up as well.
  if (number >= 0 && (frame.Seen & (1u << number)) == 0) {
    frame.Seen |= 1u << number;
    mMember = number;
  } else {
    mMember = -1;
  }
  return true;
}

// Handles a value that is no container. Lists of pairs and body lines take it directly, while
// members of known objects go on to ScalarInObject(), which relies on the number Key() left in
// mMember.
bool TListReplyHandler::Scalar(TScalar aKind, const char* aText, size_t aLength)
{
  if (mFrames.empty()) {
    return false; // top level is no object
  }
  TFrame& frame = Top();
  switch (frame.Context) {
  case TContext::eSkip: return true;
  case TContext::eValues: {
    auto& list = *static_cast<TPairs*>(frame.Target);
    QVariant value;
    switch (aKind) {
    case TScalar::eString: value = Text(aText, aLength); break;
    // The number is stored as its literal text, not converted to a double, so no digits are lost
    // to rounding.
    case TScalar::eNumber: value = Literal(aText, aLength); break;
    case TScalar::eTrue: value = true; break;
    case TScalar::eFalse: value = false; break;
    case TScalar::eNull: value = QString(); break;
    }
    list.append({std::move(mIdentifier), std::move(value)});
    // A moved-from QString has no promised content, so it is emptied explicitly before the next
    // pair.
    mIdentifier = QString();
    return true;
  }
  case TContext::eBody: {
    auto& body = *static_cast<QStringList*>(frame.Target);
    // true, false and null add an empty line instead of none, so the lines after them keep their
    // positions.
    body.append(aKind == TScalar::eString   ? Text(aText, aLength)
                : aKind == TScalar::eNumber ? Literal(aText, aLength)
                                            : QString());
    return true;
  }
  case TContext::eInfoArray:
  case TContext::eFields:
  case TContext::eScripts:
  case TContext::eKeystrokes: return false; // their elements must be objects
  default: return ScalarInObject(aKind, aText, aLength);
  }
}

// Stores a scalar in the member that Key() announced. For plain members a wrong kind is tolerated
// and gives an empty text, false or 0; a scalar where a required container belongs returns false
// and ends the parse.
bool TListReplyHandler::ScalarInObject(TScalar aKind, const char* aText, size_t aLength)
{
  TFrame& frame = Top();
  const int member = mMember;
  // Cleared as soon as it is taken, so a number cannot be applied to a later value. Key() sets it
  // afresh for the next member.
  mMember = -1;
  if (member < 0) {
    return true;
  }
  const bool isString = aKind == TScalar::eString;
  const QString text = isString ? Text(aText, aLength) : QString();
  const bool isBoolean = aKind == TScalar::eTrue || aKind == TScalar::eFalse;
  const bool boolean = aKind == TScalar::eTrue;
  switch (frame.Context) {
  case TContext::eTop:
    if (member == kTopServerTime) {
      mResult.ServerTime = DateTime(aKind, aText, aLength);
      return true;
    }
    return false; // "InfoRecords" must be an array
  case TContext::eInfo: {
    TInfo& info = *static_cast<TInfo*>(frame.Target);
    switch (member) {
    case kInfoReplicatorId: info.ReplicatorId = text; return true;
    // Not written to the record yet: it is a fallback for ReplicatorId, which may still follow.
    case kInfoIntegrationGuid: mIntegrationGuid = text; return true;
    case kInfoApplicationName: info.ApplicationName = text; return true;
    // Anything but a JSON true disables the recognition, including the text "true" and the number
    // 1. A script's Enabled below is read the other way round.
    case kInfoEnabled: info.Enabled = isBoolean && boolean; return true;
    case kInfoAutoUpdateFlags: info.AutoUpdateFlags = text; return true;
    case kInfoDatasourceType: info.DatasourceType = text; return true;
    case kInfoLastUpdateRemark: info.LastUpdateRemark = text; return true;
    case kInfoLastUpdateStarted: info.LastUpdateStarted = DateTime(aKind, aText, aLength); return true;
    case kInfoLastUpdateFinished: info.LastUpdateFinished = DateTime(aKind, aText, aLength); return true;
    case kInfoNextUpdate: info.NextUpdate = DateTime(aKind, aText, aLength); return true;
    case kInfoSynchronizedTimeStamp:
      info.SynchronizedTimeStamp = DateTime(aKind, aText, aLength);
      return true;
    case kInfoRecordCount:
      // The bounds passed are those of qint32 because the result is narrowed to that type. A
      // literal that yields no value gives 0, and a value that is no number leaves the 0 set when
      // the recognition was started.
      if (aKind == TScalar::eNumber) {
        info.RecordCount =
            static_cast<qint32>(WholeFromLiteral(Literal(aText, aLength), std::numeric_limits<qint32>::min(),
                                                 std::numeric_limits<qint32>::max())
                                    .value_or(0));
      }
      return true;
    case kInfoProgressUrl: info.ProgressUrl = text; return true;
    case kInfoCreatorComputerName: info.CreatorComputerName = text; return true;
    case kInfoCreatorWindowsUserName: info.CreatorWindowsUserName = text; return true;
    case kInfoAutoUpdateDelta: info.AutoUpdateDelta = isBoolean && boolean; return true;
    // null ends up here as well, so "Scripts":null refuses the whole reply, whereas "Scripts":[]
    // is accepted.
    default: return false; // a required container given as a scalar
    }
  }
  case TContext::eTemplate: {
    auto& notificationTemplate =
        *static_cast<TCorvanti2014CommunicationNotificationTemplateRecord*>(frame.Target);
    if (member == kTemplateHeader) {
      notificationTemplate.Header = text;
    }
    return true; // a "Body" that is no array leaves the body empty
  }
  case TContext::eField: {
    auto& field = *static_cast<TCorvanti2014CommunicationReplicatorDatasourceFieldRecord*>(frame.Target);
    switch (member) {
    case kFieldLabel: field.FieldLabel = text; break;
    case kFieldIdentifier: field.Identifier = text; break;
    case kFieldType: field.FieldType = text; break;
    case kFieldDefinition: field.FieldDefinition = text; break;
    case kFieldDefaultTestValue: field.DefaultTestValue = text; break;
    case kFieldDisabled: field.Disabled = isBoolean && boolean; break;
    default: break;
    }
    return true;
  }
  case TContext::eScript: {
    TScript& script = *static_cast<TScript*>(frame.Target);
    switch (member) {
    case kScriptName: script.Name = text; return true;
    case kScriptSubHeader: script.SubHeader = text; return true;
    case kScriptType: script.ScriptType = ScriptTypeFromText(text); return true;
    case kScriptXmlFile: script.XmlFile = text; return true;
    // Only a JSON false disables a script. null, 0 or the text "false" leave it enabled, and so
    // does an object or array, which StartContainerInObject() handles.
    case kScriptEnabled: script.Enabled = isBoolean ? boolean : true; return true;
    case kScriptCSDFileName: script.CSDFileName = text; return true;
    case kScriptApplicationCaption: script.ApplicationCaption = text; return true;
    case kScriptApplicationExePath: script.ApplicationExePath = text; return true;
    case kScriptApplicationStartWhenNotActive:
      script.ApplicationStartWhenNotActive = isBoolean && boolean;
      return true;
    case kScriptApplicationArguments: script.ApplicationArguments = text; return true;
    case kScriptWebPage: script.WebPage = text; return true;
    case kScriptXmlSkipKeys: script.XmlSkipKeys = isBoolean && boolean; return true;
    case kScriptIncludeCallFields: script.IncludeCallFields = isBoolean && boolean; return true;
    case kScriptIncludeRecognitionFields: script.IncludeRecognitionFields = isBoolean && boolean; return true;
    case kScriptRecognitionFields:
    case kScriptCallFields: return true; // optional lists: unusable ones stay empty
    case kScriptAutoExecute: script.AutoExecute = isBoolean && boolean; return true;
    case kScriptLastModified:
      // Read as a number in both date modes, without DateTime(): mNumericDates has no say here,
      // and a date text gives 0.
      script.LastModified = aKind == TScalar::eNumber ? RealFromLiteral(Literal(aText, aLength)) : 0;
      return true;
    default: return false; // "CSDParams" or "Keystrokes" given as a scalar
    }
  }
  case TContext::eKeystroke: {
    auto& keystroke = *static_cast<TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord*>(frame.Target);
    constexpr qint64 maximum = std::numeric_limits<quint32>::max();
    // Shared by both number members. The upper bound is 4294967295, the largest quint32, so the
    // cast has room for the full range; a value that is no number, or a literal without a result,
    // gives 0.
    const auto whole = [&]() {
      return aKind == TScalar::eNumber
                 ? static_cast<quint32>(WholeFromLiteral(Literal(aText, aLength), 0, maximum).value_or(0))
                 : 0u;
    };
    switch (member) {
    case kKeystrokeModifiers: keystroke.Modifiers = whole(); break;
    case kKeystrokeVirtualKey: keystroke.VirtualKey = whole(); break;
    case kKeystrokeExtraValue: keystroke.ExtraValue = text; break;
    default: break;
    }
    return true;
  }
  default: return false;
  }
}

// Opens an object or array according to the context around it. Elements of record lists are
// appended first and then filled in place through the new frame's Target. Containers of no use are
// still pushed, as eSkip, so that their contents are consumed and their end is matched.
bool TListReplyHandler::StartContainer(bool aObject)
{
  if (mFrames.empty()) {
    return aObject && Push(TContext::eTop);
  }
  TFrame& frame = Top();
  switch (frame.Context) {
  case TContext::eSkip: return Push(TContext::eSkip);
  case TContext::eValues: {
    // Objects and arrays as values give an empty text.
    auto& list = *static_cast<TPairs*>(frame.Target);
    // The pair is added at once, as nothing inside the container will contribute to it.
    list.append({std::move(mIdentifier), QVariant(QString())});
    mIdentifier = QString();
    return Push(TContext::eSkip);
  }
  case TContext::eBody:
    static_cast<QStringList*>(frame.Target)->append(QString());
    return Push(TContext::eSkip);
  case TContext::eInfoArray: {
    if (!aObject) {
      return false;
    }
    auto& list = *static_cast<TCorvanti2014CommunicationEventReplicatorInfoRecordArray*>(frame.Target);
    // The record goes into the list before its members are read, so a recognition found incomplete
    // at its end is already there. That does no harm because the failed parse makes
    // ReadListReply() return an empty result.
    list.append(TInfo{});
    list.last().RecordCount = 0; // unlike a fresh record, a reply without a count means 0
    // Without this, a recognition lacking both identifiers would take over the one of the
    // recognition before it.
    mIntegrationGuid = QString();
    return Push(TContext::eInfo, &list.last());
  }
  case TContext::eFields: {
    if (!aObject) {
      return false;
    }
    auto& list = *static_cast<TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray*>(frame.Target);
    list.append(TCorvanti2014CommunicationReplicatorDatasourceFieldRecord{});
    return Push(TContext::eField, &list.last());
  }
  case TContext::eScripts: {
    if (!aObject) {
      return false;
    }
    auto& list = *static_cast<TCorvanti2014CommunicationReplicatorScriptRecordArray*>(frame.Target);
    list.append(TScript{});
    return Push(TContext::eScript, &list.last());
  }
  case TContext::eKeystrokes: {
    if (!aObject) {
      return false;
    }
    auto& list = *static_cast<TCorvanti2014CommunicationReplicatorScriptKeystrokeRecordArray*>(frame.Target);
    list.append(TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord{});
    return Push(TContext::eKeystroke, &list.last());
  }
  default: return StartContainerInObject(aObject);
  }
}

// Opens a container that is the value of a named member. Required ones go through the lambda
// below, which insists on the right kind; other containers of the wrong kind are skipped, so that
// member counts as missing and the rest of the reply is still read.
bool TListReplyHandler::StartContainerInObject(bool aObject)
{
  TFrame& frame = Top();
  const int member = mMember;
  mMember = -1;
  if (member < 0) {
    return Push(TContext::eSkip);
  }
  // A required container of the right kind counts; of the wrong kind the reply is unusable.
  const auto required = [&](bool aWanted, TContext aContext, void* aTarget) {
    if (aObject != aWanted) {
      return false;
    }
    // Must happen before Push(), which may move the frames and leave this reference dangling. An
    // empty container counts as met too, since the bit is set at its start.
    frame.Required |= 1u << member;
    void* target = aTarget;
    return Push(aContext, target);
  };
  switch (frame.Context) {
  case TContext::eTop:
    if (member == kTopInfoRecords) {
      return required(false, TContext::eInfoArray, &mResult.InfoRecords);
    }
    return Push(TContext::eSkip); // "ServerTime" as a container: 0
  case TContext::eInfo: {
    TInfo& info = *static_cast<TInfo*>(frame.Target);
    switch (member) {
    case kInfoNumberSettings: return required(true, TContext::eValues, &info.NumberSettings);
    case kInfoNotificationTemplate: return required(true, TContext::eTemplate, &info.NotificationTemplate);
    case kInfoDatasourceFields: return required(false, TContext::eFields, &info.DatasourceFields);
    case kInfoDatasourceSettings: return required(true, TContext::eValues, &info.DatasourceSettings);
    case kInfoScripts: return required(false, TContext::eScripts, &info.Scripts);
    case kInfoWizardSettings: return required(true, TContext::eValues, &info.WizardSettings);
    default: return Push(TContext::eSkip); // a scalar member given as a container counts as missing
    }
  }
  case TContext::eTemplate:
    // Body is not required: an object in its place is skipped, and the body stays empty.
    if (member == kTemplateBody && !aObject) {
      return Push(TContext::eBody,
                  &static_cast<TCorvanti2014CommunicationNotificationTemplateRecord*>(frame.Target)->Body);
    }
    return Push(TContext::eSkip);
  case TContext::eScript: {
    TScript& script = *static_cast<TScript*>(frame.Target);
    switch (member) {
    case kScriptCSDParams: return required(true, TContext::eValues, &script.CSDParams);
    case kScriptKeystrokes: return required(false, TContext::eKeystrokes, &script.KeyStrokes);
    case kScriptRecognitionFields:
      // These lists are optional, so an array given for one is skipped instead of refusing the
      // reply. eSkip ignores the target passed with it.
      return Push(aObject ? TContext::eValues : TContext::eSkip, &script.RecognitionFields);
    case kScriptCallFields: return Push(aObject ? TContext::eValues : TContext::eSkip, &script.CallFields);
    // Matches the scalar case, where a value that is no boolean also leaves the script enabled.
    case kScriptEnabled: script.Enabled = true; return Push(TContext::eSkip);
    default: return Push(TContext::eSkip);
    }
  }
  default: return Push(TContext::eSkip);
  }
}

// Closes the innermost container and checks that what had to be in it was met. Waiting until the
// end is necessary because members may come in any order.
bool TListReplyHandler::EndContainer()
{
  // Copied, not referenced, because the next line removes the frame from the stack.
  const TFrame frame = Top();
  mFrames.pop_back();
  switch (frame.Context) {
  case TContext::eTop:
    // A reply without "InfoRecords" is refused, while one with an empty array succeeds with no
    // recognitions.
    if ((frame.Required & (1u << kTopInfoRecords)) == 0) {
      return false;
    }
    mTopRead = true;
    return true;
  case TContext::eInfo: {
    // If "Scripts" is left out, bit 10 stays clear and the mask gives 0xB60 instead of 0xF60. One
    // such recognition refuses the whole reply, not just its own record.
    if ((frame.Required & InfoRequired) != InfoRequired) {
      return false;
    }
    TInfo& info = *static_cast<TInfo*>(frame.Target);
    // Also true when ReplicatorId was given as something other than a text, since that is stored
    // as an empty one.
    if (info.ReplicatorId.isEmpty()) {
      info.ReplicatorId = mIntegrationGuid;
    }
    return true;
  }
  case TContext::eScript: return (frame.Required & ScriptRequired) == ScriptRequired;
  default: return true;
  }
}

// Parses one reply into a record. A failure of any kind gives a default-constructed result, which
// callers cannot tell from a reply that has no recognitions and no server time.
TCorvanti2014CommunicationEventReplicatorListResultRecord ReadListReply(const QByteArray& aUtf8,
                                                                        bool aNumericDates)
{
  // A JSON text never holds a raw NUL byte; refusing it here also keeps the in-place parse below,
  // which stops at the first NUL, from reading a cut-off text as a whole one.
  if (std::memchr(aUtf8.constData(), 0, static_cast<size_t>(aUtf8.size())) != nullptr) {
    return {};
  }
  // Parsing in place (on a private copy) saves the parser copying every string aside.
  QByteArray buffer(aUtf8.constData(), aUtf8.size());
  // Numbers as strings hand over the literals unchanged, so the handler decides how to convert
  // them. The iterative parser keeps its state on the heap, so deep nesting does not use up the
  // call stack before JsonMaximumDepth stops it.
  constexpr unsigned flags =
      rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag;
  // The stream has no length and reads up to a NUL, which QByteArray keeps behind its data. The
  // parser writes decoded strings back into this buffer, so it must outlive the parse.
  rapidjson::InsituStringStream input(buffer.data());
  rapidjson::Reader reader;
  auto handler = std::make_unique<TListReplyHandler>(aNumericDates);
  // Records filled before an error are dropped with the handler, so no partial list gets out. Text
  // after the closing brace is a parse error too.
  if (reader.Parse<flags>(input, *handler).IsError() || !handler->Succeeded()) {
    return {};
  }
  // Placed after the error check, so a refused reply does not change the program's format
  // settings.
  if (!aNumericDates) {
    // The reply carried its date-times as texts: shown dates take the web API's forms.
    TProgramFormatSettings::UseWebApiForms();
  }
  return handler->TakeResult();
}

} // namespace

// Expects date-times as texts; a number in such a member is read as 0. A successful read also
// switches the format settings, which the numeric variants leave alone.
TCorvanti2014CommunicationEventReplicatorListResultRecord
EventReplicatorListResultFromJson(const QByteArray& aUtf8)
{
  return ReadListReply(aUtf8, false);
}

// Converts to UTF-8 first, which costs an extra copy of the text; a caller that already holds the
// bytes does better with the other overload.
TCorvanti2014CommunicationEventReplicatorListResultRecord
EventReplicatorListResultFromJson(const QString& aText)
{
  return ReadListReply(aText.toUtf8(), false);
}

// Expects date-times as TDateTime numbers, days with the time of day as the fraction. A date text
// is not refused but read as 0, so choosing the wrong variant loses the dates without an error.
TCorvanti2014CommunicationEventReplicatorListResultRecord
EventReplicatorListResultFromJsonNumericDates(const QByteArray& aUtf8)
{
  return ReadListReply(aUtf8, true);
}

TCorvanti2014CommunicationEventReplicatorListResultRecord
EventReplicatorListResultFromJsonNumericDates(const QString& aText)
{
  return ReadListReply(aText.toUtf8(), true);
}
