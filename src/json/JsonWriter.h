#pragma once

#include <QString>
#include <QStringView>

class TJsonValue;

#include <vector>

// Writes compact JSON the way every peer of this program expects it: no white space, members in
// the order they are written, and pure ASCII output (solidus escaped as \/, every code unit
// outside 0x20..0x7F as \uXXXX with upper-case hex digits).
class TJsonWriter
{
public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();

  // Inside an object: the next value's member name.
  void Key(QStringView aName);

  void String(QStringView aText);
  void Integer(qint64 aValue);
  void Unsigned(quint64 aValue);
  void Real(double aValue); // general format, up to 15 significant digits
  void Boolean(bool aValue);
  void Null();
  void RawNumber(QStringView aLiteral); // a number literal passed on as it was read
  void Value(const TJsonValue& aValue); // a parsed value, written back member by member

  // Member shorthands.
  void Member(QStringView aName, QStringView aText)
  {
    Key(aName);
    String(aText);
  }
  void MemberInteger(QStringView aName, qint64 aValue)
  {
    Key(aName);
    Integer(aValue);
  }
  void MemberBoolean(QStringView aName, bool aValue)
  {
    Key(aName);
    Boolean(aValue);
  }

  const QString& Text() const { return mText; }
  QString TakeText();

  static void AppendEscaped(QString& aOutput, QStringView aText);
  static QString FormatReal(double aValue);

private:
  void BeforeValue();

  QString mText;
  // One entry per open container: true once it holds a value (so the next needs a comma).
  std::vector<bool> mHasValue;
  bool mAfterKey = false;
};
