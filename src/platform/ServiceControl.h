#pragma once

#include <QString>
#include <QtGlobal>

// State of a local service in the numbers the tool shows (those of the Windows service
// manager): 0 unknown / not installed, 1 stopped, 2 start pending, 3 stop pending, 4 running.
//
// Where systemd runs, the unit "<name>.service" is asked over the system bus. Elsewhere the
// service announces itself with a pidfile "<run dir>/<name>.pid" (run dir: CORVANTI_SERVICE_RUN_DIR,
// else /run/corvanti): first line the process id, optional second line the command line the
// service was registered with. No run dir means the service is not installed (0); a missing or
// stale pidfile means stopped (1); a live process means running (4).
class TServiceControl
{
public:
  enum TState : int {
    eUnknown = 0,
    eStopped = 1,
    eStartPending = 2,
    eStopPending = 3,
    eRunning = 4,
  };

  static int QueryState(const QString& aServiceName);
  // The command line registered for the service whose main process is aProcessId; empty when
  // the process is no registered service.
  static QString RegisteredCommandLine(qint64 aProcessId);

  static bool SystemdRuns();
  static QString RunFolder();
  static QString PidFilePath(const QString& aServiceName);

  // Exposed for the pidfile-based backend and its tests.
  static int QueryPidFileState(const QString& aServiceName);
  static QString PidFileCommandLine(qint64 aProcessId);

private:
  static int QuerySystemdState(const QString& aServiceName);
  static QString SystemdCommandLine(qint64 aProcessId);
};
