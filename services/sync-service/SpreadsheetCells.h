#pragma once

#include <QString>
#include <QStringView>

// The text form of spreadsheet cells, the same for every spreadsheet reader: numbers as written,
// dates and times in ISO form (the form the rest of this service writes dates in), booleans as
// TRUE and FALSE.
class TSpreadsheetCells
{
public:
  enum class TDateKind { eNone, eDate, eTime, eDateTime };

  // Column of a cell reference: "A7" is 0, "C5" is 2, "AA1" is 26; -1 when there is none.
  static int ColumnOfReference(QStringView aReference);
  // Row of a cell reference, 1 for "A1"; -1 when there is none.
  static qint64 RowOfReference(QStringView aReference);

  // What a number format shows a number as. Built-in formats by their number, others by their code.
  static TDateKind DateKindOfBuiltInFormat(int aFormatId);
  static TDateKind DateKindOfFormatCode(QStringView aCode);

  // A serial day number (days since 1899-12-30, or since 1904-01-01 in a workbook of the 1904
  // system) as "yyyy-MM-dd", "hh:mm:ss" or "yyyy-MM-dd hh:mm:ss". Computed without any time zone.
  static QString DateText(double aSerial, bool aDate1904, TDateKind aKind);
  // A number as its cell held it, in plain notation when that is short.
  static QString NumberText(QStringView aLiteral);
  static QString BooleanText(bool aValue)
  {
    return aValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  }
};
