#pragma once

#include "communication/CommunicationRecords.h"

// When a recognition of this computer is due for a synchronization. The recognition list carries
// its dates as local date-times (days since 1899-12-30), as every date on the wire; they are
// compared as moments, so neither the zone nor a change of daylight-saving time moves a run.
class TSyncSchedule
{
public:
  // The interval of "AutoUpdateFlags": "hour", "day", "week"; empty means manual only (0); any
  // other value counts as "day", as the tool shows it.
  static double IntervalDays(const QString& aAutoUpdateFlags);

  // Due when enabled and: never synchronized, or the server's next update has come (a
  // synchronize-now request sets it to the request time), or the interval since the last
  // finished run has passed. aNow is a local date-time like the recognition's dates.
  static bool IsDue(const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecognition, double aNow);
  static bool IsDueNow(const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecognition);

  // The current UTC date-time, for the token's expiry (the sign-in result gives it in UTC).
  static double NowUtc();
};
