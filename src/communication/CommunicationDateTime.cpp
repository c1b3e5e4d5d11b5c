#include "communication/CommunicationDateTime.h"

#include <cmath>

namespace {

const QDate& DayZero()
{
  static const QDate day(1899, 12, 30);
  return day;
}

constexpr qint64 MillisecondsPerDay = 24LL * 60 * 60 * 1000;

bool ReadNumber(QStringView aText, qsizetype& aPosition, int aMinDigits, int aMaxDigits, int& aValue)
{
  int digits = 0;
  int value = 0;
  while (aPosition < aText.size() && digits < aMaxDigits && aText[aPosition].isDigit() &&
         aText[aPosition].unicode() < 128) {
    value = value * 10 + (aText[aPosition].unicode() - '0');
    ++aPosition;
    ++digits;
  }
  aValue = value;
  return digits >= aMinDigits;
}

bool ReadSeparator(QStringView aText, qsizetype& aPosition, char16_t aSeparator)
{
  if (aPosition < aText.size() && aText[aPosition] == aSeparator) {
    ++aPosition;
    return true;
  }
  return false;
}

} // namespace

TDateTime EncodeDateTime(int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond,
                         int aMillisecond, bool* aOk)
{
  const QDate date(aYear, aMonth, aDay);
  const bool timeOk = aHour >= 0 && aHour < 24 && aMinute >= 0 && aMinute < 60 && aSecond >= 0 &&
                      aSecond < 60 && aMillisecond >= 0 && aMillisecond < 1000;
  if (aOk != nullptr) {
    *aOk = date.isValid() && timeOk;
  }
  if (!date.isValid() || !timeOk) {
    return 0;
  }
  const double days = static_cast<double>(DayZero().daysTo(date));
  const double fraction =
      static_cast<double>(((aHour * 60LL + aMinute) * 60 + aSecond) * 1000 + aMillisecond) /
      MillisecondsPerDay;
  // Before day zero the fraction still counts forward into the day, so it is subtracted.
  return days >= 0 ? days + fraction : days - fraction;
}

TDateTime DateTimeFromQDateTime(const QDateTime& aDateTime)
{
  if (!aDateTime.isValid()) {
    return 0;
  }
  const QDateTime local = aDateTime.toLocalTime();
  const QDate date = local.date();
  const QTime time = local.time();
  return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                        time.msec());
}

bool DateTimeParts(TDateTime aDateTime, QDate& aDate, QTime& aTime)
{
  if (aDateTime == 0 || !std::isfinite(aDateTime) || std::fabs(aDateTime) > 3.0e6) {
    return false;
  }
  const double wholeDays = std::trunc(aDateTime);
  qint64 milliseconds = std::llround(std::fabs(aDateTime - wholeDays) * MillisecondsPerDay);
  qint64 days = static_cast<qint64>(wholeDays);
  if (milliseconds >= MillisecondsPerDay) { // rounding reached the next day
    milliseconds -= MillisecondsPerDay;
    days += aDateTime >= 0 ? 1 : -1;
  }
  // A number closer to 0 than a millisecond is 0, the empty date, not day zero at midnight;
  // otherwise it would turn into a date that comes back as the empty one.
  if (days == 0 && milliseconds == 0) {
    return false;
  }
  aDate = DayZero().addDays(days);
  aTime = QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds));
  return true;
}

QDateTime DateTimeToQDateTime(TDateTime aDateTime)
{
  QDate date;
  QTime time;
  if (!DateTimeParts(aDateTime, date, time)) {
    return QDateTime();
  }
  return QDateTime(date, time);
}

QString FormatDateTimeText(TDateTime aDateTime)
{
  // 0 is day zero at midnight; it still has a text form. The text is the date-time's own wall
  // clock: through a local QDateTime an hour the clocks skip would come out an hour later.
  QDate date = DayZero();
  QTime time(0, 0);
  DateTimeParts(aDateTime, date, time);
  return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
         time.toString(QStringLiteral("HH:mm:ss"));
}

bool ParseDateTimeText(QStringView aText, TDateTime& aDateTime)
{
  qsizetype position = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadNumber(aText, position, 4, 4, year) || !ReadSeparator(aText, position, u'-') ||
      !ReadNumber(aText, position, 1, 2, month) || !ReadSeparator(aText, position, u'-') ||
      !ReadNumber(aText, position, 1, 2, day)) {
    return false;
  }
  if (position < aText.size()) {
    if (!ReadSeparator(aText, position, u' ') || !ReadNumber(aText, position, 1, 2, hour) ||
        !ReadSeparator(aText, position, u':') || !ReadNumber(aText, position, 1, 2, minute)) {
      return false;
    }
    if (position < aText.size() &&
        (!ReadSeparator(aText, position, u':') || !ReadNumber(aText, position, 1, 2, second))) {
      return false;
    }
    if (position != aText.size()) {
      return false;
    }
  }
  bool ok = false;
  const TDateTime value = EncodeDateTime(year, month, day, hour, minute, second, 0, &ok);
  if (!ok) {
    return false;
  }
  aDateTime = value;
  return true;
}

TDateTime NowDateTime()
{
  return DateTimeFromQDateTime(QDateTime::currentDateTime());
}
