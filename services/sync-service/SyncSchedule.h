#pragma once

#include "communication/CommunicationRecords.h"

// When a recognition of this computer is due for a synchronization. Times are UTC, as the
// configuration server keeps them (days since 1899-12-30).
class TSyncSchedule
{
public:
  // The interval of "AutoUpdateFlags": "hour", "day", "week"; empty means manual only (0); any
  // other value counts as "day", as the tool shows it.
  static double IntervalDays(const QString& aAutoUpdateFlags);

  // Due when enabled and: never synchronized, or the server's next update has come (a
  // synchronize-now request sets it to the request time), or the interval since the last
  // finished run has passed.
  static bool IsDue(const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecognition, double aNowUtc);

  static double NowUtc();
};
