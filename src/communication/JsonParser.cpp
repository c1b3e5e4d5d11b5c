/*
 * Turns UTF-8 JSON into a tree of TJsonValue by letting RapidJSON's reader send its events to a
 * builder. An opened container waits on mOpen until its end event, when it is moved into its
 * parent; member names wait on mPendingKeys until their value is complete. A handler that returns
 * false stops the reader, and ParseJson answers that, like a syntax error, with no value.
 */
#include "communication/JsonParser.h"

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <utility>
#include <vector>

namespace {

// SAX handler that builds the ordered document on an explicit stack, so that deep input costs
// heap, not call stack (the reader runs iteratively too).
class TDocumentBuilder
{
public:
  bool Null() { return Add(TJsonValue::Null()); }
  bool Bool(bool aValue) { return Add(TJsonValue::Boolean(aValue)); }
  // With kParseNumbersAsStringsFlag every number arrives through RawNumber.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(int64_t) { return false; }
  bool Uint64(uint64_t) { return false; }
  bool Double(double) { return false; }
  bool RawNumber(const char* aText, rapidjson::SizeType aLength, bool)
  {
    // The number is kept as the text in the input, so long integers and decimals lose no digits
    // here. JSON numbers are plain ASCII, which Latin-1 decodes unchanged.
    return Add(TJsonValue::Number(QString::fromLatin1(aText, static_cast<qsizetype>(aLength))));
  }
  bool String(const char* aText, rapidjson::SizeType aLength, bool)
  {
    return Add(TJsonValue::String(QString::fromUtf8(aText, static_cast<qsizetype>(aLength))));
  }
  bool Key(const char* aText, rapidjson::SizeType aLength, bool)
  {
    // Keys need a stack of their own: in {"a":{"b":1}} both "a" and "b" are pending at once, and
    // "a" is used only when the inner object closes.
    mPendingKeys.push_back(QString::fromUtf8(aText, static_cast<qsizetype>(aLength)));
    return true;
  }
  bool StartObject() { return Open(TJsonValue::Object()); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(TJsonValue::Array()); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

  TJsonValue TakeRoot() { return std::move(mRoot); }

private:
  bool Open(TJsonValue aContainer)
  {
    // Exactly JsonMaximumDepth containers may be open at once; opening one more ends the parse.
    if (static_cast<int>(mOpen.size()) >= JsonMaximumDepth)
      return false;
    mOpen.push_back(std::move(aContainer));
    return true;
  }

  bool Close()
  {
    TJsonValue finished = std::move(mOpen.back());
    // The pop must come before Add, which takes the top of mOpen as the parent.
    mOpen.pop_back();
    return Add(std::move(finished));
  }

  bool Add(TJsonValue aValue)
  {
    // With no container open, the value is the document itself.
    if (mOpen.empty()) {
      mRoot = std::move(aValue);
      return true;
    }
    TJsonValue& parent = mOpen.back();
    if (parent.IsObject()) {
      parent.AppendMember(std::move(mPendingKeys.back()), std::move(aValue));
      mPendingKeys.pop_back();
    } else {
      parent.AppendElement(std::move(aValue));
    }
    return true;
  }

  std::vector<TJsonValue> mOpen;
  std::vector<QString> mPendingKeys;
  TJsonValue mRoot;
};

} // namespace

std::optional<TJsonValue> ParseJson(const QByteArray& aUtf8)
{
  // Encoding validation makes malformed UTF-8 a parse error; otherwise QString::fromUtf8 would
  // quietly put in replacement characters.
  constexpr unsigned flags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
                             rapidjson::kParseValidateEncodingFlag;
  rapidjson::MemoryStream bytes(aUtf8.constData(), static_cast<size_t>(aUtf8.size()));
  // This wrapper skips a leading UTF-8 byte order mark, which the reader would reject as an
  // invalid value.
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(bytes);
  rapidjson::Reader reader;
  TDocumentBuilder builder;
  if (reader.Parse<flags>(input, builder).IsError())
    return std::nullopt;
  return builder.TakeRoot();
}

std::optional<TJsonValue> ParseJson(const QString& aText)
{
  return ParseJson(aText.toUtf8());
}
