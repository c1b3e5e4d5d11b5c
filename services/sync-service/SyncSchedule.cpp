/*
 * Decides from the enabled flag, the stored dates and the update interval whether a recognition
 * should run now. Dates are day numbers and are turned into epoch seconds before an interval is
 * added or two moments are compared.
 */
#include "SyncSchedule.h"

#include "communication/CommunicationDateTime.h"

#include <QDateTime>

namespace {

// A local date-time as seconds since the epoch.
double Moment(double aLocalDateTime)
{
  return double(DateTimeToQDateTime(aLocalDateTime).toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

double TSyncSchedule::IntervalDays(const QString& aAutoUpdateFlags)
{
  if (aAutoUpdateFlags.isEmpty())
    return 0;
  if (aAutoUpdateFlags == QLatin1String("hour"))
    return 1.0 / 24.0;
  if (aAutoUpdateFlags == QLatin1String("week"))
    return 7;
  return 1;
}

bool TSyncSchedule::IsDue(const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecognition,
                          double aNow)
{
  if (!aRecognition.Enabled)
    return false;
  if (aRecognition.SynchronizedTimeStamp == DateTimeNotSet &&
      aRecognition.LastUpdateFinished == DateTimeNotSet)
    return true;
  const double now = Moment(aNow);
  // Tested before the interval, so a recognition with empty update flags, whose interval is 0,
  // still runs when its next update time has come.
  if (aRecognition.NextUpdate != DateTimeNotSet && Moment(aRecognition.NextUpdate) <= now)
    return true;
  const double interval = IntervalDays(aRecognition.AutoUpdateFlags) * 86400.0;
  // The later stamp counts as the last run. With "hour" the interval is 3600 seconds, so a run
  // stamped 10:00 is due again from 11:00.
  const double last = qMax(aRecognition.LastUpdateFinished, aRecognition.SynchronizedTimeStamp);
  return interval > 0 && Moment(last) + interval <= now;
}

bool TSyncSchedule::IsDueNow(const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecognition)
{
  return IsDue(aRecognition, NowDateTime());
}

double TSyncSchedule::NowUtc()
{
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QDate date = now.date();
  const QTime time = now.time();
  return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                        time.msec());
}
