#pragma once

#include "platform/ServiceControl.h"

// The services of this computer. Where systemd runs, the unit "<name>.service" is asked over the
// system bus. Elsewhere the service announces itself with a pidfile "<run dir>/<name>.pid": first
// line the process id, optional second line the executable the service was registered with. No
// run dir means the service is not installed (0); a missing or stale pidfile means stopped (1); a
// live process means running (4).
//
// The executable of a registered service: under systemd the path field of the unit's ExecStart,
// never the program joined with its arguments (a unit started with options would otherwise name
// a file that does not exist); in the pidfile the second line, which the service writes with its
// own executable path.
class TSystemServiceControl : public TServiceControl
{
public:
  struct TSettings
  {
    bool Systemd = false; // ask systemd; otherwise read pidfiles
    QString BusAddress;   // the bus systemd is asked on; empty: the system bus
    QString RunFolder = QStringLiteral("/run/corvanti");
  };
  // This computer's choice, from the environment as it is now: systemd where it was booted with
  // it, unless CORVANTI_SERVICE_RUN_DIR names a folder of pidfiles (systems without systemd, tests).
  static TSettings SettingsFromEnvironment();
  // Asks the service manager on the bus at aAddress, whether or not this computer was booted
  // with systemd (a test's own bus).
  static TSettings SystemdOnBus(const QString& aAddress);
  static bool SystemdRuns();

  explicit TSystemServiceControl(TSettings aSettings = SettingsFromEnvironment());

  int QueryState(const QString& aServiceName) override;
  QString RegisteredExecutable(qint64 aProcessId) override;

  const TSettings& Settings() const { return mSettings; }
  // Where the service aServiceName writes its pidfile.
  QString PidFilePath(const QString& aServiceName) const;

private:
  int QueryPidFileState(const QString& aServiceName) const;
  QString PidFileExecutable(qint64 aProcessId) const;
  int QuerySystemdState(const QString& aServiceName) const;
  QString SystemdExecutable(qint64 aProcessId) const;

  TSettings mSettings;
};
