#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// One value of a parsed JSON text. Objects keep their members in file order, duplicates included
// (a lookup takes the first); numbers keep the literal text they were written with, so that a
// reader can hand "8080" or "1.50" on exactly as the sender wrote it.
enum class TJsonKind { eNull, eFalse, eTrue, eNumber, eString, eObject, eArray };

struct TJsonMember;

class TJsonValue
{
public:
  TJsonValue() = default;
  static TJsonValue Null();
  static TJsonValue Boolean(bool aValue);
  static TJsonValue Number(QString aLiteral);
  static TJsonValue String(QString aText);
  static TJsonValue Object();
  static TJsonValue Array();

  TJsonKind Kind() const { return mKind; }
  bool IsNull() const { return mKind == TJsonKind::eNull; }
  bool IsBoolean() const { return mKind == TJsonKind::eTrue || mKind == TJsonKind::eFalse; }
  bool IsNumber() const { return mKind == TJsonKind::eNumber; }
  bool IsString() const { return mKind == TJsonKind::eString; }
  bool IsObject() const { return mKind == TJsonKind::eObject; }
  bool IsArray() const { return mKind == TJsonKind::eArray; }

  // The content of a string, or the literal text of a number; empty for every other kind.
  const QString& Text() const { return mText; }
  bool BooleanValue() const { return mKind == TJsonKind::eTrue; }

  // Number conversions of the literal; aOk (when given) tells whether the literal fit the type.
  qint64 ToInt64(bool* aOk = nullptr) const;
  double ToDouble(bool* aOk = nullptr) const;

  const std::vector<TJsonMember>& Members() const { return mMembers; }
  const std::vector<TJsonValue>& Elements() const { return mElements; }

  // First member of that exact (case-sensitive) name, or nullptr; also nullptr when this is no object.
  const TJsonValue* Find(QStringView aName) const;
  // The text of the first member of that name when it is a string; empty otherwise.
  QString StringMember(QStringView aName) const;
  // The first member of that name when it is an object; nullptr otherwise.
  const TJsonValue* ObjectMember(QStringView aName) const;

  void AppendMember(QString aName, TJsonValue aValue);
  void AppendElement(TJsonValue aValue);
  // Room for that many members (object) or elements (array), so appending does not reallocate.
  void Reserve(size_t aCount);

private:
  TJsonKind mKind = TJsonKind::eNull;
  QString mText;
  std::vector<TJsonMember> mMembers;
  std::vector<TJsonValue> mElements;
};

struct TJsonMember
{
  QString Name;
  TJsonValue Value;
};
