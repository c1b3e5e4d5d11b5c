#include "json/JsonParser.h"

#include "json/JsonTextCache.h"

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// SAX handler that builds the ordered document. Values of open containers wait on one shared
// stack and move into their container when it closes, whose size is known by then: one exact
// allocation per container instead of repeated growth. Deep input costs heap, not call stack
// (the reader runs iteratively too).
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
    return Add(TJsonValue::Number(mTexts.Text(aText, aLength, true)));
  }
  bool String(const char* aText, rapidjson::SizeType aLength, bool)
  {
    return Add(TJsonValue::String(mTexts.Text(aText, aLength, false)));
  }
  bool Key(const char* aText, rapidjson::SizeType aLength, bool)
  {
    mPendingKey = mTexts.Text(aText, aLength, false);
    return true;
  }
  bool StartObject() { return Open(); }
  bool EndObject(rapidjson::SizeType aCount) { return Close(TJsonValue::Object(), aCount); }
  bool StartArray() { return Open(); }
  bool EndArray(rapidjson::SizeType aCount) { return Close(TJsonValue::Array(), aCount); }

  TJsonValue TakeRoot() { return std::move(mRoot); }

private:
  struct TFrame
  {
    size_t Start; // index of the container's first value on mPending
    QString Name; // the container's own member name, when it sits in an object
  };

  bool Open()
  {
    if (static_cast<int>(mFrames.size()) >= JsonMaximumDepth)
      return false;
    mFrames.push_back(TFrame{mPending.size(), std::move(mPendingKey)});
    mPendingKey = QString();
    return true;
  }

  bool Close(TJsonValue aContainer, size_t aCount)
  {
    TFrame frame = std::move(mFrames.back());
    mFrames.pop_back();
    const size_t end = mPending.size();
    if (end - frame.Start != aCount)
      return false;
    aContainer.Reserve(aCount);
    const bool isObject = aContainer.IsObject();
    for (size_t i = frame.Start; i < end; ++i) {
      if (isObject)
        aContainer.AppendMember(std::move(mPending[i].Name), std::move(mPending[i].Value));
      else
        aContainer.AppendElement(std::move(mPending[i].Value));
    }
    mPending.resize(frame.Start);
    mPendingKey = std::move(frame.Name);
    return Add(std::move(aContainer));
  }

  bool Add(TJsonValue aValue)
  {
    if (mFrames.empty()) {
      mRoot = std::move(aValue);
      return true;
    }
    mPending.push_back(TJsonMember{std::move(mPendingKey), std::move(aValue)});
    mPendingKey = QString();
    return true;
  }

  TJsonTextCache mTexts;
  std::vector<TFrame> mFrames;
  std::vector<TJsonMember> mPending;
  QString mPendingKey;
  TJsonValue mRoot;
};

} // namespace

std::optional<TJsonValue> ParseJson(const QByteArray& aUtf8)
{
  constexpr unsigned flags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
                             rapidjson::kParseValidateEncodingFlag;
  rapidjson::MemoryStream bytes(aUtf8.constData(), static_cast<size_t>(aUtf8.size()));
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(bytes);
  rapidjson::Reader reader;
  auto builder = std::make_unique<TDocumentBuilder>();
  if (reader.Parse<flags>(input, *builder).IsError())
    return std::nullopt;
  return builder->TakeRoot();
}

std::optional<TJsonValue> ParseJson(const QString& aText)
{
  return ParseJson(aText.toUtf8());
}
