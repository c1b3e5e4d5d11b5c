/*
 * Keeps one set of date and time patterns for the whole process and formats TDateTime values with
 * it. The set is created from the system locale on first use, after FromLocalePattern has
 * translated Qt's tokens into the letters Format understands. Current and Set reach it only under
 * the mutex. The three shorter formatting functions take a copy through Current and pass it to
 * Format, which works on its arguments alone and holds no lock.
 */
#include "communication/ProgramFormatSettings.h"

#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& SettingsMutex()
{
  static QMutex mutex;
  return mutex;
}

TDateTimeFormats& SettingsStorage()
{
  // The first caller runs LocaleForms while holding SettingsMutex. LocaleForms must therefore not
  // call Current or Set, because QMutex is not recursive and the thread would block itself.
  static TDateTimeFormats formats = TProgramFormatSettings::LocaleForms();
  return formats;
}

// Counts equal letters from aPosition on, ignoring case, so "yyyy-mm" at 0 gives 4. aPosition must
// lie inside the text.
qsizetype RunLength(const QString& aText, qsizetype aPosition)
{
  const QChar first = aText.at(aPosition).toLower();
  qsizetype end = aPosition;
  while (end < aText.size() && aText.at(end).toLower() == first) {
    ++end;
  }
  return end - aPosition;
}

QString TwoDigits(int aValue)
{
  // Two is a minimum width: 7 becomes "07", and a longer number is not cut.
  return QStringLiteral("%1").arg(aValue, 2, 10, QLatin1Char('0'));
}

// Turns a locale pattern (Qt tokens) into ours: M -> m (month), m -> n (minute), H -> h,
// AP/ap -> am/pm, and the first separator into "/" or ":".
QString FromLocalePattern(const QString& aPattern, bool aIsDate, QChar& aSeparator)
{
  QString result;
  aSeparator = aIsDate ? QLatin1Char('/') : QLatin1Char(':');
  bool separatorFound = false;
  for (qsizetype i = 0; i < aPattern.size(); ++i) {
    const QChar c = aPattern.at(i);
    if (c == QLatin1Char('\'')) {
      // Quoted text is copied with its quotes, so that Format later treats it as literal. If the
      // closing quote is missing, the rest of the pattern counts as quoted and a quote is added.
      const qsizetype end = aPattern.indexOf(QLatin1Char('\''), i + 1);
      const qsizetype stop = end < 0 ? aPattern.size() : end;
      result += QLatin1Char('\'') + aPattern.mid(i + 1, stop - i - 1) + QLatin1Char('\'');
      i = stop;
      continue;
    }
    if (c == QLatin1Char('M')) {
      result += QLatin1Char('m');
    } else if (c == QLatin1Char('m')) {
      result += QLatin1Char('n');
    } else if (c == QLatin1Char('H')) {
      result += QLatin1Char('h');
    } else if (c == QLatin1Char('y') || c == QLatin1Char('d') || c == QLatin1Char('h') ||
               c == QLatin1Char('s')) {
      result += c;
    } else if (c.toLower() == QLatin1Char('a')) {
      // "AP", "ap" and a lone "a" all become one "am/pm"; the second letter is skipped here.
      if (i + 1 < aPattern.size() && aPattern.at(i + 1).toLower() == QLatin1Char('p')) {
        ++i;
      }
      result += QStringLiteral("am/pm");
    } else if (!c.isLetter() && !c.isSpace() && (!separatorFound || c == aSeparator)) {
      // The first punctuation mark becomes the separator, and its repeats are replaced as well;
      // other marks stay literal. "dd.MM.yyyy" gives "dd/mm/yyyy" with '.' as the separator.
      aSeparator = c;
      separatorFound = true;
      result += aIsDate ? QLatin1Char('/') : QLatin1Char(':');
    } else if (c.isLetter()) {
      continue; // tokens we do not show (weekday names, zones)
    } else {
      result += c;
    }
  }
  // A dropped token leaves its space behind: "HH:mm:ss t" becomes "hh:nn:ss " before trimming.
  return result.trimmed();
}

} // namespace

TDateTimeFormats TProgramFormatSettings::LocaleForms()
{
  const QLocale locale = QLocale::system();
  TDateTimeFormats formats;
  formats.ShortDateFormat =
      FromLocalePattern(locale.dateFormat(QLocale::ShortFormat), true, formats.DateSeparator);
  formats.ShortTimeFormat =
      FromLocalePattern(locale.timeFormat(QLocale::LongFormat), false, formats.TimeSeparator);
  if (formats.ShortDateFormat.isEmpty()) {
    formats.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
  }
  if (formats.ShortTimeFormat.isEmpty()) {
    formats.ShortTimeFormat = QStringLiteral("hh:nn:ss");
  }
  return formats;
}

TDateTimeFormats TProgramFormatSettings::Current()
{
  QMutexLocker lock(&SettingsMutex());
  return SettingsStorage();
}

void TProgramFormatSettings::Set(const TDateTimeFormats& aFormats)
{
  QMutexLocker lock(&SettingsMutex());
  SettingsStorage() = aFormats;
}

void TProgramFormatSettings::UseWebApiForms()
{
  Set({QStringLiteral("yyyy-mm-dd"), QLatin1Char('-'), QStringLiteral("hh:nn:ss"), QLatin1Char(':')});
}

QString TProgramFormatSettings::FormatDate(TDateTime aDateTime)
{
  // One copy for the whole call keeps pattern and separators from the same set, even if another
  // thread calls Set meanwhile.
  const TDateTimeFormats formats = Current();
  return Format(aDateTime, formats.ShortDateFormat, formats.DateSeparator, formats.TimeSeparator);
}

QString TProgramFormatSettings::FormatTime(TDateTime aDateTime)
{
  const TDateTimeFormats formats = Current();
  return Format(aDateTime, formats.ShortTimeFormat, formats.DateSeparator, formats.TimeSeparator);
}

QString TProgramFormatSettings::FormatDateTime(TDateTime aDateTime)
{
  const TDateTimeFormats formats = Current();
  return Format(aDateTime, formats.ShortDateFormat + QLatin1Char(' ') + formats.ShortTimeFormat,
                formats.DateSeparator, formats.TimeSeparator);
}

QString TProgramFormatSettings::Format(TDateTime aDateTime, const QString& aPattern, QChar aDateSeparator,
                                       QChar aTimeSeparator)
{
  // The date-time's own wall clock, not a local QDateTime's, which moves an hour the clocks skip.
  QDate date(1899, 12, 30);
  QTime time(0, 0);
  DateTimeParts(aDateTime, date, time);
  // Has to be known before the loop, because the hour usually stands before the marker: 13:05 with
  // "h:nn am/pm" gives "1:05 pm".
  const bool twelveHours = aPattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
  QString result;
  for (qsizetype i = 0; i < aPattern.size();) {
    const QChar c = aPattern.at(i);
    const QChar lower = c.toLower();
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      // Only the same kind of quote closes the text, so an apostrophe may stand inside double
      // quotes. Without a closing quote the rest is copied and the loop ends.
      const qsizetype end = aPattern.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? aPattern.size() : end;
      result += aPattern.mid(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    // Must come before the single letters, or the "/" would turn into the date separator and the
    // last "m" into the month.
    if (aPattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
      result += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
      i += 5;
      continue;
    }
    // Characters other than letters are taken one at a time, so that each "/" or ":" is replaced
    // separately.
    const qsizetype run = lower.isLetter() ? RunLength(aPattern, i) : 1;
    if (lower == QLatin1Char('y')) {
      // Three or more letters give the four-digit year, fewer give two digits: 2024 becomes "2024"
      // or "24".
      result += run >= 3 ? QString::number(date.year()).rightJustified(4, QLatin1Char('0'))
                         : TwoDigits(date.year() % 100);
    } else if (lower == QLatin1Char('m')) {
      result += run >= 2 ? TwoDigits(date.month()) : QString::number(date.month());
    } else if (lower == QLatin1Char('d')) {
      result += run >= 2 ? TwoDigits(date.day()) : QString::number(date.day());
    } else if (lower == QLatin1Char('h')) {
      int hour = time.hour();
      if (twelveHours) {
        // Midnight and noon both show as 12, and 13 becomes 1.
        hour = hour % 12 == 0 ? 12 : hour % 12;
      }
      result += run >= 2 ? TwoDigits(hour) : QString::number(hour);
    } else if (lower == QLatin1Char('n')) {
      result += run >= 2 ? TwoDigits(time.minute()) : QString::number(time.minute());
    } else if (lower == QLatin1Char('s')) {
      result += run >= 2 ? TwoDigits(time.second()) : QString::number(time.second());
    } else if (c == QLatin1Char('/')) {
      result += aDateSeparator;
    } else if (c == QLatin1Char(':')) {
      result += aTimeSeparator;
    } else {
      result += aPattern.mid(i, run);
    }
    i += run;
  }
  return result;
}
