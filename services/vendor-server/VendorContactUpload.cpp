/*
 * Reads an upload in two independent streaming passes without building a document tree. ReadHeader
 * collects the top-level members and may stop once it reaches the contacts; ReadContacts hands
 * each contact to a callback as its row closes. Both handlers track the nesting depth to tell
 * where a value belongs, and in both the first member of a name wins over later duplicates.
 */
#include "VendorContactUpload.h"

#include "json/JsonTextCache.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <string>

namespace {

// Iterative reading keeps hostile nesting off the call stack; numbers stay text because the
// store never needs their value; invalid UTF-8 is refused.
constexpr unsigned ParseFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
                                rapidjson::kParseValidateEncodingFlag;
// Deepest nesting accepted: opening a 513th level makes the handler return false, which ends the
// parse with an error.
constexpr int MaximumDepth = 512;

std::string_view WithoutByteOrderMark(std::string_view aBody)
{
  return aBody.substr(0, 3) == std::string_view("\xEF\xBB\xBF", 3) ? aBody.substr(3) : aBody;
}

bool IsKey(const char* aText, rapidjson::SizeType aLength, std::string_view aName)
{
  return std::string_view(aText, aLength) == aName;
}

// Shared depth bookkeeping: a handler sees values as (depth, key at depth 1) pairs.
class THeaderReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, THeaderReader>
{
public:
  TVendorContactUpload::THeader Header;
  // Tells a deliberate stop from a real error, since the parser reports both as a failed parse.
  bool StoppedEarly = false;

  bool Default() { return Leaf(); }
  bool Bool(bool aValue)
  {
    // The value must be taken before Leaf runs, because Leaf marks the name as seen; String
    // follows the same order.
    if (mDepth == 1 && mKey == Final && !mSeenFinal) {
      mSeenFinal = true;
      Header.Final = aValue;
    }
    return Leaf();
  }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return Leaf(); }
  bool String(const char* aText, rapidjson::SizeType aLength, bool)
  {
    if (mDepth == 1)
      TakeText(JsonTextFromUtf8(aText, aLength));
    return Leaf();
  }
  bool Key(const char* aText, rapidjson::SizeType aLength, bool)
  {
    // Only names at depth 1 count, so a "Status" inside a contact cannot be mistaken for the
    // header's.
    if (mDepth == 1)
      mKey = IsKey(aText, aLength, "UserGuid")          ? UserGuid
             : IsKey(aText, aLength, "TenantGuid")      ? TenantGuid
             : IsKey(aText, aLength, "IntegrationGuid") ? IntegrationGuid
             : IsKey(aText, aLength, "SyncId")          ? SyncId
             : IsKey(aText, aLength, "Status")          ? Status
             : IsKey(aText, aLength, "Remark")          ? Remark
             : IsKey(aText, aLength, "Final")           ? Final
             : IsKey(aText, aLength, "Contacts")        ? Contacts
                                                        : Other;
    return true;
  }
  bool StartObject()
  {
    if (mDepth == 0)
      mTopIsObject = true;
    return Open();
  }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray()
  {
    // HasContacts is set only when the first "Contacts" is an array; a value of another kind uses
    // up the name.
    if (mDepth == 1 && mKey == Contacts && !mSeenContacts) {
      mSeenContacts = true;
      Header.HasContacts = true;
      // Everything the header needs came before the contacts: no need to read them twice.
      // Status and remark matter only for a final report.
      const unsigned needed = Header.Final ? AllTexts : AllIds;
      // Final must have been seen as well, since it decides which texts are needed. If anything is
      // still missing, reading goes on through the contacts to find it behind them.
      if ((mSeen & needed) == needed && mSeenFinal) {
        StoppedEarly = true;
        return false;
      }
    }
    return Open();
  }
  bool EndArray(rapidjson::SizeType) { return Close(); }
  bool TopIsObject() const { return mTopIsObject; }

private:
  enum TKey { Other, UserGuid, TenantGuid, IntegrationGuid, SyncId, Status, Remark, Final, Contacts };
  // Bit n stands for the TKey of value n: the four ids use bits 1 to 4, which makes 30, and Status
  // and Remark add bits 5 and 6, which makes 126.
  static constexpr unsigned AllIds =
      (1u << UserGuid) | (1u << TenantGuid) | (1u << IntegrationGuid) | (1u << SyncId);
  static constexpr unsigned AllTexts = (1u << UserGuid) | (1u << TenantGuid) | (1u << IntegrationGuid) |
                                       (1u << SyncId) | (1u << Status) | (1u << Remark);

  void TakeText(const QString& aText)
  {
    QString* target = mKey == UserGuid          ? &Header.UserGuid
                      : mKey == TenantGuid      ? &Header.TenantGuid
                      : mKey == IntegrationGuid ? &Header.IntegrationGuid
                      : mKey == SyncId          ? &Header.SyncId
                      : mKey == Status          ? &Header.Status
                      : mKey == Remark          ? &Header.Remark
                                                : nullptr;
    if (target == nullptr || (mSeen & (1u << mKey)) != 0)
      return;
    mSeen |= 1u << mKey;
    *target = aText;
  }
  bool Leaf()
  {
    if (mDepth == 1) {
      // A member of the wrong kind still counts as the first of its name.
      if (mKey >= UserGuid && mKey <= Remark)
        mSeen |= 1u << mKey;
      if (mKey == Final)
        mSeenFinal = true;
      if (mKey == Contacts)
        mSeenContacts = true;
    }
    return true;
  }
  bool Open()
  {
    // A container directly under the top object is a member's value, so it uses up that name like
    // a scalar would.
    if (mDepth == 1)
      Leaf();
    return ++mDepth <= MaximumDepth;
  }
  bool Close()
  {
    --mDepth;
    return true;
  }

  int mDepth = 0;
  TKey mKey = Other;
  unsigned mSeen = 0;
  bool mSeenFinal = false, mSeenContacts = false, mTopIsObject = false;
};

// Gathers the rows of the first top-level "Contacts" array. Depth 1 is inside the top object, 2
// inside the array, 3 inside a row and 4 inside its "Fields" object. A row is handed over only
// when it closes, so its members may come in any order.
class TContactReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TContactReader>
{
public:
  TContactReader(const rapidjson::MemoryStream& aStream, std::string_view aBody,
                 const TVendorContactUpload::TContactEvent& aContact)
      : mStream(aStream), mBody(aBody), mContact(aContact)
  {
  }
  bool Stopped = false;

  bool Default() { return Leaf(); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return Leaf(); }
  bool String(const char* aText, rapidjson::SizeType aLength, bool)
  {
    if (InRow() && mRowKey == eNumber && !mHasNumber) {
      mNumber.assign(aText, aLength);
      mHasNumber = true;
    } else if (InRow() && mRowKey == eField && !mHasField) {
      mField.assign(aText, aLength);
      mHasField = true;
    }
    return Leaf();
  }
  bool Key(const char* aText, rapidjson::SizeType aLength, bool)
  {
    if (mDepth == 1) {
      mTopKeyIsContacts = IsKey(aText, aLength, "Contacts");
    } else if (InRow()) {
      mRowKey = IsKey(aText, aLength, "Number")   ? eNumber
                : IsKey(aText, aLength, "Field")  ? eField
                : IsKey(aText, aLength, "Fields") ? eFields
                                                  : eOther;
    }
    return true;
  }
  bool StartObject()
  {
    if (mInContacts && mDepth == 2) {
      // A new row; its buffers keep their capacity from the rows before.
      mNumber.clear();
      mField.clear();
      mHasNumber = mHasField = mHasFields = mFieldsTaken = false;
      mFieldsStart = mFieldsEnd = 0;
      mRowKey = eOther;
    } else if (InRow() && mRowKey == eFields && !mFieldsTaken) {
      // Only the position is noted, so the object can later be cut out of the body as raw text.
      mFieldsStart = mStream.Tell(); // the iterative reader calls before it takes the "{"
      mFieldsOpen = true;
      mFieldsTaken = true;
    } else {
      Leaf();
    }
    return ++mDepth <= MaximumDepth;
  }
  bool EndObject(rapidjson::SizeType)
  {
    --mDepth;
    // Objects nested in "Fields" close at depth 4 or more, so only its own brace matches. For
    // {"a":2} starting at offset 36 the brace is at 42, the end becomes 43 and the slice has 7
    // bytes.
    if (mFieldsOpen && mDepth == 3) {
      mFieldsEnd = mStream.Tell() + 1; // likewise before the "}"
      mFieldsOpen = false;
      mHasFields = true;
    } else if (mInContacts && mDepth == 2) {
      // A row without a usable number is skipped silently. "Number": 5 is such a case: it is no
      // string, so it uses up the name and leaves mNumber empty.
      if (!mNumber.empty()) {
        TVendorContactUpload::TContact contact;
        contact.Number = mNumber;
        contact.Field = mField;
        // "{}" stands in when "Fields" is missing or its first occurrence is not an object.
        contact.Fields =
            mHasFields ? mBody.substr(mFieldsStart, mFieldsEnd - mFieldsStart) : std::string_view("{}");
        if (!mContact(contact)) {
          Stopped = true;
          return false;
        }
      }
    }
    return true;
  }
  bool StartArray()
  {
    // Only the first "Contacts" is read; a later array of that name is parsed but yields no rows.
    if (mDepth == 1 && mTopKeyIsContacts && !mContactsSeen) {
      mInContacts = true;
      mContactsSeen = true;
    } else {
      Leaf();
    }
    return ++mDepth <= MaximumDepth;
  }
  bool EndArray(rapidjson::SizeType)
  {
    --mDepth;
    if (mInContacts && mDepth == 1)
      mInContacts = false;
    return true;
  }

private:
  enum TRowKey { eOther, eNumber, eField, eFields };

  bool InRow() const { return mInContacts && mDepth == 3 && !mFieldsOpen; }
  bool Leaf()
  {
    // Any value at the top level under "Contacts" that is not an array uses up the name.
    if (mDepth == 1 && mTopKeyIsContacts)
      mContactsSeen = true;
    // A member of the wrong kind still counts as the first of its name.
    if (InRow()) {
      if (mRowKey == eNumber)
        mHasNumber = true;
      else if (mRowKey == eField)
        mHasField = true;
      else if (mRowKey == eFields)
        mFieldsTaken = true;
    }
    return true;
  }

  // Held by reference because the reader advances this very stream; a copy would not follow its
  // position. The body and the callback must outlive the handler too.
  const rapidjson::MemoryStream& mStream;
  std::string_view mBody;
  const TVendorContactUpload::TContactEvent& mContact;
  int mDepth = 0;
  bool mTopKeyIsContacts = false, mInContacts = false, mContactsSeen = false;
  TRowKey mRowKey = eOther;
  std::string mNumber, mField;
  bool mHasNumber = false, mHasField = false, mHasFields = false, mFieldsOpen = false, mFieldsTaken = false;
  size_t mFieldsStart = 0, mFieldsEnd = 0;
};

} // namespace

std::optional<TVendorContactUpload::THeader> TVendorContactUpload::ReadHeader(std::string_view aBody)
{
  const std::string_view body = WithoutByteOrderMark(aBody);
  rapidjson::MemoryStream stream(body.data(), body.size());
  rapidjson::Reader reader;
  THeaderReader handler;
  const rapidjson::ParseResult result = reader.Parse<ParseFlags>(stream, handler);
  // After an early stop the rest of the body is unchecked here; errors behind that point show up
  // only in ReadContacts.
  if ((result.IsError() && !handler.StoppedEarly) || !handler.TopIsObject())
    return std::nullopt;
  return handler.Header;
}

// Contacts are delivered while the body is still being parsed, so an error text can follow
// contacts the callback has already received.
QString TVendorContactUpload::ReadContacts(std::string_view aBody, const TContactEvent& aContact)
{
  const std::string_view body = WithoutByteOrderMark(aBody);
  rapidjson::MemoryStream stream(body.data(), body.size());
  rapidjson::Reader reader;
  // The stream and the handler need the same view without the byte order mark, because stream
  // positions serve as offsets into it.
  TContactReader handler(stream, body, aContact);
  const rapidjson::ParseResult result = reader.Parse<ParseFlags>(stream, handler);
  // Checked first, because a stop by the callback also leaves a parse error in the result.
  if (handler.Stopped)
    return QStringLiteral("stopped");
  if (result.IsError())
    return QStringLiteral("the upload is not well-formed JSON (at byte %1)").arg(result.Offset());
  return QString();
}
