#pragma once

#include "communication/CommunicationDateTime.h"

#include <QString>

// What the local service last reported about one integration it works on.
struct TVESKIntegrationProgressInfoRecord
{
  TDateTime ReceivedTime = 0;         // local time at which this state was stored
  QString TaskStatus;                 // "Pending", "Completed", "Failed", ... or a running state
  QString ProgressInfoStatus;         // status text of the progress information
  qint32 ProgressInfoProgress = -1;   // records processed
  double ProgressInfoPercentage = -1; // percentage done
  QString FailReason;
};
