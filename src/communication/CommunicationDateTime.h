#pragma once

#include <QDateTime>
#include <QString>

// A local date-time as every record carries it: days since 1899-12-30 in the integer part, the
// time of day as the fraction. 0 means "not set". Negative values (dates before 1899-12-30)
// follow the usual convention: the integer part counts days back, the fraction still counts
// forward into the day.
using TDateTime = double;

inline constexpr TDateTime DateTimeNotSet = 0.0;

// Local QDateTime <-> TDateTime. An invalid QDateTime gives 0; 0 gives an invalid QDateTime.
// Times are kept to the millisecond.
TDateTime DateTimeFromQDateTime(const QDateTime& aDateTime);
QDateTime DateTimeToQDateTime(TDateTime aDateTime);

// Builds a date-time from its parts; aOk says whether the parts form a real date and time.
TDateTime EncodeDateTime(int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond,
                         int aMillisecond = 0, bool* aOk = nullptr);

// The calendar date and the time of day of a date-time, by arithmetic alone: no time zone takes
// part, so a time the local clocks skip (the hour of the change to summer time) keeps its hour.
// False (and the parts left alone) for 0 and for numbers too far out to be a date.
bool DateTimeParts(TDateTime aDateTime, QDate& aDate, QTime& aTime);

// "yyyy-mm-dd hh:nn:ss", the form every peer of this program exchanges date-times in.
QString FormatDateTimeText(TDateTime aDateTime);

// Parses exactly "yyyy-mm-dd hh:nn:ss" (one or two digit month, day, hour, minute and second are
// accepted, as are a missing seconds part or a date without time). Returns false and leaves
// aDateTime alone when the text is not such a date-time.
bool ParseDateTimeText(QStringView aText, TDateTime& aDateTime);

// The current local date-time.
TDateTime NowDateTime();
