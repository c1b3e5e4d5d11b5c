#include "SyncSchedule.h"

#include "communication/CommunicationDateTime.h"

#include <QDateTime>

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
                          double aNowUtc)
{
  if (!aRecognition.Enabled)
    return false;
  if (aRecognition.SynchronizedTimeStamp == DateTimeNotSet &&
      aRecognition.LastUpdateFinished == DateTimeNotSet)
    return true;
  if (aRecognition.NextUpdate != DateTimeNotSet && aRecognition.NextUpdate <= aNowUtc)
    return true;
  const double interval = IntervalDays(aRecognition.AutoUpdateFlags);
  const double last = qMax(aRecognition.LastUpdateFinished, aRecognition.SynchronizedTimeStamp);
  return interval > 0 && last + interval <= aNowUtc;
}

double TSyncSchedule::NowUtc()
{
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QDate date = now.date();
  const QTime time = now.time();
  return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                        time.msec());
}
