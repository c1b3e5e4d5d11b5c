/*
 * Builds values of each JSON kind and reads them back through lookups and number conversions. The
 * factories start from a default value, which is null, and set its kind and any text; containers
 * start empty and grow through the append methods. A lookup that finds no fitting member gives a
 * null pointer or an empty text.
 */
#include "json/JsonValue.h"

#include <utility>

TJsonValue TJsonValue::Null()
{
  return TJsonValue();
}

TJsonValue TJsonValue::Boolean(bool aValue)
{
  TJsonValue value;
  value.mKind = aValue ? TJsonKind::eTrue : TJsonKind::eFalse;
  return value;
}

TJsonValue TJsonValue::Number(QString aLiteral)
{
  TJsonValue value;
  value.mKind = TJsonKind::eNumber;
  value.mText = std::move(aLiteral);
  return value;
}

TJsonValue TJsonValue::String(QString aText)
{
  TJsonValue value;
  value.mKind = TJsonKind::eString;
  value.mText = std::move(aText);
  return value;
}

TJsonValue TJsonValue::Object()
{
  TJsonValue value;
  value.mKind = TJsonKind::eObject;
  return value;
}

TJsonValue TJsonValue::Array()
{
  TJsonValue value;
  value.mKind = TJsonKind::eArray;
  return value;
}

qint64 TJsonValue::ToInt64(bool* aOk) const
{
  bool ok = false;
  // Needs a whole number within qint64: "8080" gives 8080, while "1.50", "1e3" and
  // "9223372036854775808" give 0 with aOk false.
  qint64 result = mKind == TJsonKind::eNumber ? mText.toLongLong(&ok) : 0;
  if (aOk != nullptr)
    *aOk = ok;
  return ok ? result : 0;
}

double TJsonValue::ToDouble(bool* aOk) const
{
  bool ok = false;
  double result = mKind == TJsonKind::eNumber ? mText.toDouble(&ok) : 0.0;
  if (aOk != nullptr)
    *aOk = ok;
  // Qt reports overflow as infinity with ok false, so "1e999" comes back as 0.0.
  return ok ? result : 0.0;
}

const TJsonValue* TJsonValue::Find(QStringView aName) const
{
  // The result points into mMembers, so appending a member can invalidate it.
  for (const TJsonMember& member : mMembers)
    if (member.Name == aName)
      return &member.Value;
  return nullptr;
}

QString TJsonValue::StringMember(QStringView aName) const
{
  const TJsonValue* member = Find(aName);
  return member != nullptr && member->IsString() ? member->mText : QString();
}

const TJsonValue* TJsonValue::ObjectMember(QStringView aName) const
{
  const TJsonValue* member = Find(aName);
  return member != nullptr && member->IsObject() ? member : nullptr;
}

void TJsonValue::AppendMember(QString aName, TJsonValue aValue)
{
  mMembers.push_back(TJsonMember{std::move(aName), std::move(aValue)});
}

void TJsonValue::AppendElement(TJsonValue aValue)
{
  mElements.push_back(std::move(aValue));
}

void TJsonValue::Reserve(size_t aCount)
{
  if (mKind == TJsonKind::eObject)
    mMembers.reserve(aCount);
  else if (mKind == TJsonKind::eArray)
    mElements.reserve(aCount);
}
