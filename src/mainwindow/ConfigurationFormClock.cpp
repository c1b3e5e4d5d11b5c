/*
 * Supplies three time sources from Qt's clocks and fills the unset ones of a partly set clock, so
 * a caller can replace just one.
 */
#include "mainwindow/ConfigurationFormClock.h"

#include <QDateTime>
#include <QElapsedTimer>

TConfigurationFormClock TConfigurationFormClock::System()
{
  TConfigurationFormClock clock;
  clock.TickCount = [] {
    // Started only to read its reference clock; the cast keeps the low 32 bits, so 4294967296 ms
    // becomes 0.
    QElapsedTimer timer;
    timer.start();
    return static_cast<quint32>(timer.msecsSinceReference());
  };
  clock.LocalNow = [] { return DateTimeFromQDateTime(QDateTime::currentDateTime()); };
  clock.UtcNow = [] {
    // The UTC wall-clock time, written as a date-time without zone like every other one.
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    return DateTimeFromQDateTime(QDateTime(utc.date(), utc.time()));
  };
  return clock;
}

TConfigurationFormClock TConfigurationFormClock::Completed(TConfigurationFormClock aClock)
{
  const TConfigurationFormClock system = System();
  // An empty std::function tests false, and calling it would throw.
  if (!aClock.TickCount)
    aClock.TickCount = system.TickCount;
  if (!aClock.LocalNow)
    aClock.LocalNow = system.LocalNow;
  if (!aClock.UtcNow)
    aClock.UtcNow = system.UtcNow;
  return aClock;
}
