#pragma once

#include <QString>
#include <QtGlobal>

// The service manager of this computer as the tool asks it: the state of a local service in the
// numbers the tool shows (those of the Windows service manager), and the executable a service
// was registered with, which is what the signer check of a peer process verifies.
class TServiceControl
{
public:
  enum TState : int {
    eUnknown = 0, // not installed, or the service manager cannot be asked
    eStopped = 1,
    eStartPending = 2,
    eStopPending = 3,
    eRunning = 4,
  };

  virtual ~TServiceControl() = default;

  // The state of the service aServiceName; a name that is no plain name is unknown.
  virtual int QueryState(const QString& aServiceName) = 0;
  // The executable registered for the service whose main process is aProcessId; empty when the
  // process is no registered service.
  virtual QString RegisteredExecutable(qint64 aProcessId) = 0;
};
