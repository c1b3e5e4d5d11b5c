/*
 * Turns what spreadsheet files store for a cell into positions and text. References such as "AB12"
 * are split into a column and a row. A number format, given by its id or its code, is sorted into
 * date, time, both or neither, and that kind decides how DateText writes a serial number of days.
 * Numbers that are no dates go through NumberText, which writes out exponents where it can. The
 * functions keep no state between calls.
 */
#include "SpreadsheetCells.h"

#include <QDate>

#include <cmath>

// Counts the letters in base 26 with A as 1, as there is no letter for zero, and returns a column
// counted from 0: "AB12" gives 1 * 26 + 2 = 28 and so 27. A digit must follow the letters, so
// "AB", "12" and "$A$1" give -1.
int TSpreadsheetCells::ColumnOfReference(QStringView aReference)
{
  qint64 column = 0;
  qsizetype index = 0;
  for (; index < aReference.size(); ++index) {
    const char16_t letter = aReference.at(index).unicode();
    int value = 0;
    if (letter >= u'A' && letter <= u'Z')
      value = letter - u'A' + 1;
    else if (letter >= u'a' && letter <= u'z')
      value = letter - u'a' + 1;
    else
      break;
    column = column * 26 + value;
    // Spreadsheets end at column XFD (16384); anything wider is no reference.
    if (column > 16384)
      return -1;
  }
  if (index == 0 || index == aReference.size() || !aReference.at(index).isDigit())
    return -1;
  return int(column - 1);
}

// Unlike the column, the row counts from 1 as written: "AB12" gives 12. "12" without letters and
// "A0" give -1.
qint64 TSpreadsheetCells::RowOfReference(QStringView aReference)
{
  qsizetype index = 0;
  while (index < aReference.size() && aReference.at(index).isLetter())
    ++index;
  bool ok = false;
  const qint64 row = aReference.mid(index).toLongLong(&ok);
  return ok && index > 0 && row > 0 ? row : -1;
}

// Ids outside these ranges answer eNone, and their cells are then treated as plain numbers.
TSpreadsheetCells::TDateKind TSpreadsheetCells::DateKindOfBuiltInFormat(int aFormatId)
{
  if ((aFormatId >= 14 && aFormatId <= 17) || (aFormatId >= 27 && aFormatId <= 31) ||
      (aFormatId >= 34 && aFormatId <= 36) || (aFormatId >= 50 && aFormatId <= 58))
    return TDateKind::eDate;
  if ((aFormatId >= 18 && aFormatId <= 21) || (aFormatId >= 32 && aFormatId <= 33) ||
      (aFormatId >= 45 && aFormatId <= 47))
    return TDateKind::eTime;
  if (aFormatId == 22)
    return TDateKind::eDateTime;
  return TDateKind::eNone;
}

// Collects which letters occur and decides at the end, since the meaning of "m" depends on letters
// that may come later. "yyyy-mm-dd hh:mm" is a date with time, "mm:ss" a time and "mmm" a date.
TSpreadsheetCells::TDateKind TSpreadsheetCells::DateKindOfFormatCode(QStringView aCode)
{
  bool date = false;
  bool time = false;
  bool month = false;
  // Only the first section counts (positive numbers); quoted text, escaped characters and
  // bracketed colours and locales are no part of the date pattern, elapsed-time brackets are.
  for (qsizetype index = 0; index < aCode.size(); ++index) {
    const char16_t character = aCode.at(index).toLower().unicode();
    if (character == u';')
      break;
    if (character == u'"') {
      const qsizetype end = aCode.indexOf(u'"', index + 1);
      if (end < 0)
        break;
      index = end;
      continue;
    }
    // The character after a backslash is literal, after an underscore it only sets a width, and
    // after a star it fills the cell. Skipping it keeps the "d" in "\d" from making a number a
    // date.
    if (character == u'\\' || character == u'_' || character == u'*') {
      ++index;
      continue;
    }
    if (character == u'[') {
      const qsizetype end = aCode.indexOf(u']', index + 1);
      if (end < 0)
        break;
      const QString inside = aCode.mid(index + 1, end - index - 1).toString().toLower();
      if (inside == QLatin1String("h") || inside == QLatin1String("hh") || inside == QLatin1String("m") ||
          inside == QLatin1String("mm") || inside == QLatin1String("s") || inside == QLatin1String("ss"))
        time = true;
      index = end;
      continue;
    }
    if (character == u'y' || character == u'd')
      date = true;
    else if (character == u'h' || character == u's')
      time = true;
    else if (character == u'm')
      month = true;
  }
  // "m" is minutes beside hours or seconds, a month otherwise.
  if (month && !time)
    date = true;
  if (date && time)
    return TDateKind::eDateTime;
  if (date)
    return TDateKind::eDate;
  if (time)
    return TDateKind::eTime;
  return TDateKind::eNone;
}

QString TSpreadsheetCells::DateText(double aSerial, bool aDate1904, TDateKind aKind)
{
  // Values that cannot be a day are shown as numbers; this also keeps the rounding below within
  // the range of a 64-bit integer.
  if (!std::isfinite(aSerial) || aSerial < 0 || aSerial > 2958466)
    return QString::number(aSerial, 'g', 15);
  // Whole seconds, rounded, so that 0.9999999 of a day is the next midnight and not 23:59:59.
  const qint64 seconds = qint64(std::llround(aSerial * 86400.0));
  // A serial is whole days plus a fraction of a day: 1.75 gives 151200 seconds, so 1 day and 64800
  // seconds, which is 18:00:00.
  qint64 days = seconds / 86400;
  const qint64 secondOfDay = seconds % 86400;
  // With this base serial 61 is 1 March 1900. Serial 59 is raised to 60 below and gives 28
  // February, and serial 1 gives 1 January. Serial 0 is not raised, as it stands for a time
  // without a day.
  QDate base(1899, 12, 30);
  if (aDate1904)
    base = QDate(1904, 1, 1);
  // The 1900 system counts a 29 February 1900 that never was: serials before it are one day off.
  else if (days < 60 && days > 0)
    days += 1;
  const QDate date = base.addDays(days);
  const QString timeText = QStringLiteral("%1:%2:%3")
                               .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
                               .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(secondOfDay % 60, 2, 10, QLatin1Char('0'));
  switch (aKind) {
  case TDateKind::eDate: return date.toString(QStringLiteral("yyyy-MM-dd"));
  // Whole days are dropped here, so 1.5 shows as 12:00:00.
  case TDateKind::eTime: return timeText;
  case TDateKind::eDateTime: return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + timeText;
  case TDateKind::eNone: break;
  }
  return NumberText(QString::number(aSerial, 'g', 17));
}

// A literal without an exponent is returned digit for digit, so no digits are lost by going
// through a double. With one, 4.9E9 becomes 4900000000, while fractions and values from 1e15 up
// are written with at most 15 significant digits and may keep an exponent.
QString TSpreadsheetCells::NumberText(QStringView aLiteral)
{
  if (!aLiteral.contains(u'E') && !aLiteral.contains(u'e'))
    return aLiteral.toString();
  bool ok = false;
  const double value = aLiteral.toDouble(&ok);
  if (!ok)
    return aLiteral.toString();
  // Whole numbers of up to 15 digits (phone numbers kept as numbers) are written out in full.
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    return QString::number(value, 'f', 0);
  return QString::number(value, 'g', 15);
}
