#pragma once

#include <QByteArray>
#include <QStringView>

// One batch of a contact upload, written straight into the bytes that go on the wire. The text is
// the one TJsonWriter gives for the same members (pure ASCII: solidus escaped, every code unit
// outside 0x20..0x7F as \uXXXX), but a batch of thousands of rows is written once, without a
// UTF-16 copy that would then be converted again.
//
// The names are known before the rows, so the caller quotes them once (Quoted) and each row only
// escapes its values.
class TSyncContactBatch
{
public:
  // A text as a JSON string, quotes included.
  static QByteArray Quoted(QStringView aText);
  static void AppendEscaped(QByteArray& aOutput, QStringView aText);

  // aHead: the upload's members before the contacts, ending with the array's "[".
  explicit TSyncContactBatch(QByteArray aHead);

  // {"Number":number,"Field":field,"Fields":{ ... }}; aQuotedField is Quoted(field label).
  void BeginContact(QStringView aNumber, const QByteArray& aQuotedField);
  // One member of "Fields"; aQuotedName is Quoted(label).
  void FieldValue(const QByteArray& aQuotedName, QStringView aValue);
  void EndContact();

  int Count() const { return mCount; }
  // The finished text; the writer starts the next batch with the same head.
  QByteArray Take();

private:
  void Start(qsizetype aCapacity);

  QByteArray mHead;
  QByteArray mText;
  int mCount = 0;
  bool mFirstValue = true;
};
