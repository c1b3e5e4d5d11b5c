#pragma once

#include <QString>
#include <QtGlobal>

// State of a local service in the numbers the tool shows (those of the Windows service
// manager): 0 unknown / not installed, 1 stopped, 2 start pending, 3 stop pending, 4 running.
//
// Where systemd runs, the unit "<name>.service" is asked over the system bus. Elsewhere the
// service announces itself with a pidfile "<run dir>/<name>.pid" (run dir: CORVANTI_SERVICE_RUN_DIR,
// else /run/corvanti): first line the process id, optional second line the executable the
// service was registered with. No run dir means the service is not installed (0); a missing or
// stale pidfile means stopped (1); a live process means running (4).
//
// The executable of a registered service is what the signer check verifies. Under systemd it is
// the path field of the unit's ExecStart, never the program joined with its arguments (a unit
// started with options would otherwise name a file that does not exist); in the pidfile it is the
// second line, which the service writes with its own executable path.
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
  // The executable registered for the service whose main process is aProcessId; empty when the
  // process is no registered service.
  static QString RegisteredExecutable(qint64 aProcessId);

  // Asks the service manager on the bus at aAddress instead of the system bus, whether or not
  // this computer was booted with systemd; an empty address goes back to the normal choice.
  // Meant for a program's start and for tests with a bus of their own.
  static void UseSystemdBus(const QString& aAddress);

  static bool SystemdRuns();
  static QString RunFolder();
  static QString PidFilePath(const QString& aServiceName);

  // Exposed for the pidfile-based backend and its tests.
  static int QueryPidFileState(const QString& aServiceName);
  static QString PidFileExecutable(qint64 aProcessId);

private:
  static bool UseSystemd();
  static int QuerySystemdState(const QString& aServiceName);
  static QString SystemdExecutable(qint64 aProcessId);
};
