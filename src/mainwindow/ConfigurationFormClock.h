#pragma once

#include "communication/CommunicationDateTime.h"

#include <QtGlobal>

#include <functional>

// Where the configuration form and its pages read the time from. The defaults read the system
// clocks; tests and the application object may put their own in.
struct TConfigurationFormClock
{
  // Milliseconds since system start (wraps like a 32-bit tick count).
  std::function<quint32()> TickCount;
  // The current local date-time and the current UTC date-time.
  std::function<TDateTime()> LocalNow;
  std::function<TDateTime()> UtcNow;

  static TConfigurationFormClock System();
  // aClock with the system's clock in place of every one it leaves unset.
  static TConfigurationFormClock Completed(TConfigurationFormClock aClock);
};
