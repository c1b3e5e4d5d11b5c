/*
 * Builds the body of a contact upload by appending JSON pieces straight to one byte array. Start
 * copies the head in, then BeginContact, FieldValue and EndContact write one record in that order,
 * and Take closes the array and the object and opens the next batch. The order of calls is not
 * checked, so leaving out EndContact yields text that is not JSON.
 */
#include "SyncContactBatch.h"

#include <utility>

namespace {

// Worst case of one code unit: \uXXXX.
constexpr qsizetype MaximumEscapedUnit = 6;

} // namespace

QByteArray TSyncContactBatch::Quoted(QStringView aText)
{
  QByteArray quoted("\"");
  AppendEscaped(quoted, aText);
  quoted += '"';
  return quoted;
}

void TSyncContactBatch::AppendEscaped(QByteArray& aOutput, QStringView aText)
{
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  const qsizetype start = aOutput.size();
  aOutput.resize(start + aText.size() * MaximumEscapedUnit);
  char* const begin = aOutput.data();
  char* out = begin + start;
  for (const QChar character : aText) {
    const char16_t unit = character.unicode();
    if (unit >= 0x20 && unit <= 0x7F && unit != u'"' && unit != u'\\' && unit != u'/') {
      *out++ = static_cast<char>(unit);
      continue;
    }
    char shortForm = 0;
    switch (unit) {
    case u'"': shortForm = '"'; break;
    case u'\\': shortForm = '\\'; break;
    case u'/': shortForm = '/'; break;
    case u'\b': shortForm = 'b'; break;
    case u'\f': shortForm = 'f'; break;
    case u'\n': shortForm = 'n'; break;
    case u'\r': shortForm = 'r'; break;
    case u'\t': shortForm = 't'; break;
    default: break;
    }
    *out++ = '\\';
    if (shortForm != 0) {
      *out++ = shortForm;
      continue;
    }
    *out++ = 'u';
    *out++ = HexDigits[(unit >> 12) & 0xF];
    *out++ = HexDigits[(unit >> 8) & 0xF];
    *out++ = HexDigits[(unit >> 4) & 0xF];
    *out++ = HexDigits[unit & 0xF];
  }
  aOutput.resize(out - begin);
}

TSyncContactBatch::TSyncContactBatch(QByteArray aHead) : mHead(std::move(aHead))
{
  Start(0);
}

void TSyncContactBatch::Start(qsizetype aCapacity)
{
  mText = QByteArray();
  mText.reserve(qMax(aCapacity, mHead.size()));
  mText += mHead;
  mCount = 0;
}

void TSyncContactBatch::BeginContact(QStringView aNumber, const QByteArray& aQuotedField)
{
  mText += mCount == 0 ? "{\"Number\":\"" : ",{\"Number\":\"";
  AppendEscaped(mText, aNumber);
  mText += "\",\"Field\":";
  mText += aQuotedField;
  mText += ",\"Fields\":{";
  mFirstValue = true;
  ++mCount;
}

void TSyncContactBatch::FieldValue(const QByteArray& aQuotedName, QStringView aValue)
{
  if (!mFirstValue)
    mText += ',';
  mFirstValue = false;
  mText += aQuotedName;
  mText += ":\"";
  AppendEscaped(mText, aValue);
  mText += '"';
}

void TSyncContactBatch::EndContact()
{
  mText += "}}";
}

QByteArray TSyncContactBatch::Take()
{
  mText += "]}";
  // Start has to follow, because it gives the moved-from mText a new value and sets the count back
  // to 0. A text of 800 bytes reserves 900 for the next one.
  QByteArray text = std::move(mText);
  // The next batch is about as large: one allocation instead of a string of growing ones.
  Start(text.size() + text.size() / 8);
  return text;
}
