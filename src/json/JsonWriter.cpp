/*
 * Appends JSON to one text while a stack of flags, one per open container, decides where commas
 * go. Keys and values pass through BeforeValue first, so callers write no separators themselves.
 * They must pair each Begin with its End and follow a key with one value, since the nesting is not
 * checked. TakeText hands over the result and leaves the writer ready for another text.
 */
#include "json/JsonWriter.h"

#include "json/JsonValue.h"

#include <cmath>
#include <utility>

// For {"a":1,"b":2}, Key("a") finds the flag false, writes no comma and sets it; the value 1 just
// clears mAfterKey. Key("b") then finds the flag true and writes the comma. At the top level the
// stack is empty and no comma is written.
void TJsonWriter::BeforeValue()
{
  if (mAfterKey) {
    mAfterKey = false;
    return;
  }
  if (!mHasValue.empty()) {
    if (mHasValue.back())
      mText += QLatin1Char(',');
    mHasValue.back() = true;
  }
}

void TJsonWriter::BeginObject()
{
  // Must run before the push: the comma belongs to the enclosing container, whose flag is still on
  // top.
  BeforeValue();
  mText += QLatin1Char('{');
  mHasValue.push_back(false);
}

void TJsonWriter::EndObject()
{
  mText += QLatin1Char('}');
  // pop_back on an empty vector is undefined, so a surplus End adds its bracket but leaves the
  // stack alone.
  if (!mHasValue.empty())
    mHasValue.pop_back();
}

void TJsonWriter::BeginArray()
{
  BeforeValue();
  mText += QLatin1Char('[');
  mHasValue.push_back(false);
}

void TJsonWriter::EndArray()
{
  mText += QLatin1Char(']');
  if (!mHasValue.empty())
    mHasValue.pop_back();
}

void TJsonWriter::Key(QStringView aName)
{
  BeforeValue();
  mText += QLatin1Char('"');
  AppendEscaped(mText, aName);
  mText += QLatin1String("\":");
  mAfterKey = true;
}

void TJsonWriter::String(QStringView aText)
{
  BeforeValue();
  mText += QLatin1Char('"');
  AppendEscaped(mText, aText);
  mText += QLatin1Char('"');
}

void TJsonWriter::Integer(qint64 aValue)
{
  BeforeValue();
  mText += QString::number(aValue);
}

void TJsonWriter::Unsigned(quint64 aValue)
{
  BeforeValue();
  mText += QString::number(aValue);
}

void TJsonWriter::Real(double aValue)
{
  BeforeValue();
  mText += FormatReal(aValue);
}

void TJsonWriter::Boolean(bool aValue)
{
  BeforeValue();
  mText += aValue ? QLatin1String("true") : QLatin1String("false");
}

void TJsonWriter::Null()
{
  BeforeValue();
  mText += QLatin1String("null");
}

void TJsonWriter::RawNumber(QStringView aLiteral)
{
  BeforeValue();
  mText += aLiteral;
}

void TJsonWriter::Value(const TJsonValue& aValue)
{
  switch (aValue.Kind()) {
  case TJsonKind::eNull: Null(); break;
  case TJsonKind::eFalse:
  case TJsonKind::eTrue: Boolean(aValue.BooleanValue()); break;
  case TJsonKind::eNumber: RawNumber(aValue.Text()); break;
  case TJsonKind::eString: String(aValue.Text()); break;
  case TJsonKind::eObject:
    BeginObject();
    // Duplicate names are written again as often as they occur, in their stored order.
    for (const TJsonMember& member : aValue.Members()) {
      Key(member.Name);
      Value(member.Value);
    }
    EndObject();
    break;
  case TJsonKind::eArray:
    BeginArray();
    for (const TJsonValue& element : aValue.Elements())
      Value(element);
    EndArray();
    break;
  }
}

QString TJsonWriter::TakeText()
{
  mHasValue.clear();
  mAfterKey = false;
  return std::exchange(mText, QString());
}

void TJsonWriter::AppendEscaped(QString& aOutput, QStringView aText)
{
  static const char hexDigits[] = "0123456789ABCDEF";
  for (QChar character : aText) {
    const char16_t unit = character.unicode();
    switch (unit) {
    case u'"': aOutput += QLatin1String("\\\""); continue;
    case u'\\': aOutput += QLatin1String("\\\\"); continue;
    case u'/': aOutput += QLatin1String("\\/"); continue;
    case u'\b': aOutput += QLatin1String("\\b"); continue;
    case u'\f': aOutput += QLatin1String("\\f"); continue;
    case u'\n': aOutput += QLatin1String("\\n"); continue;
    case u'\r': aOutput += QLatin1String("\\r"); continue;
    case u'\t': aOutput += QLatin1String("\\t"); continue;
    default: break;
    }
    if (unit < 0x20 || unit > 0x7F) {
      const char escape[6] = {'\\',
                              'u',
                              hexDigits[(unit >> 12) & 0xF],
                              hexDigits[(unit >> 8) & 0xF],
                              hexDigits[(unit >> 4) & 0xF],
                              hexDigits[unit & 0xF]};
      // The explicit length is needed because the array has no terminating zero.
      aOutput += QLatin1String(escape, 6);
    } else {
      aOutput += character;
    }
  }
}

// With 15 digits, 0.1 + 0.2 is written as 0.3 and not 0.30000000000000004; 1e20 becomes 1e+20.
QString TJsonWriter::FormatReal(double aValue)
{
  if (!std::isfinite(aValue))
    return QStringLiteral("0"); // JSON has no NaN or infinity; 0 is the "not set" value
  // 'g' with 15 digits is the general format: shortest of fixed and exponent form, no trailing zeros.
  return QString::number(aValue, 'g', 15);
}
