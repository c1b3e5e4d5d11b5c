/*
 * Answers two questions about services: what state one is in, and which executable belongs to a
 * process id. Each public query checks its argument and then takes one of two paths, sd-bus calls
 * to systemd or pidfiles in the run folder, as mSettings.Systemd says. The settings are fixed at
 * construction, while the answers are read anew, with a bus connection opened and closed per
 * query. Failures come back as eUnknown or an empty string, without a reason.
 */
#include "platform/linux/SystemServiceControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <memory>
#include <systemd/sd-bus.h>
#include <systemd/sd-daemon.h>

namespace {

const char* const SystemdService = "org.freedesktop.systemd1";
const char* const UnitPathPrefix = "/org/freedesktop/systemd1/unit";

// Flushes and closes the connection besides dropping the reference, so a query leaves none open
// whichever return it takes.
struct TBusDeleter
{
  void operator()(sd_bus* aBus) const { sd_bus_flush_close_unref(aBus); }
};
using TBus = std::unique_ptr<sd_bus, TBusDeleter>;

struct TMessageDeleter
{
  void operator()(sd_bus_message* aMessage) const { sd_bus_message_unref(aMessage); }
};
using TMessage = std::unique_ptr<sd_bus_message, TMessageDeleter>;

TBus OpenSystemBus(const QString& aAddress)
{
  sd_bus* bus = nullptr;
  const QByteArray address = aAddress.toUtf8();
  if (address.isEmpty()) {
    if (sd_bus_open_system(&bus) < 0)
      return TBus();
    return TBus(bus);
  }
  if (sd_bus_new(&bus) < 0)
    return TBus();
  // Owned from here on, so a failing return below also releases the half-made connection.
  TBus owned(bus);
  // Address and client flag have to be set before the start; the flag makes sd-bus say Hello,
  // which a message bus demands before other calls.
  if (sd_bus_set_address(bus, address.constData()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
      sd_bus_start(bus) < 0)
    return TBus();
  return owned;
}

// Empty both for a failed call and for an empty value; callers cannot tell the two apart.
QString UnitStringProperty(sd_bus* aBus, const QByteArray& aUnitPath, const char* aProperty)
{
  sd_bus_error error = SD_BUS_ERROR_NULL;
  char* value = nullptr;
  const int result = sd_bus_get_property_string(aBus, SystemdService, aUnitPath.constData(),
                                                "org.freedesktop.systemd1.Unit", aProperty, &error, &value);
  sd_bus_error_free(&error);
  if (result < 0 || value == nullptr)
    return QString();
  const QString text = QString::fromUtf8(value);
  free(value);
  return text;
}

bool ProcessAlive(qint64 aProcessId)
{
  // The upper bound keeps the cast to pid_t from turning a large number negative, which kill would
  // take for a process group.
  if (aProcessId <= 0 || aProcessId > 0x7FFFFFFF)
    return false;
  // Signal 0 delivers nothing and only tests the target. EPERM means the process exists but
  // belongs to another account, as services often do.
  return ::kill(pid_t(aProcessId), 0) == 0 || errno == EPERM;
}

struct TPidFile
{
  qint64 ProcessId = 0;
  QString Executable;
};

// False when the file cannot be opened or its first line is no number. A missing second line is
// accepted and leaves Executable empty.
bool ReadPidFile(const QString& aPath, TPidFile& aPidFile)
{
  QFile file(aPath);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
  bool ok = false;
  aPidFile.ProcessId = lines.value(0).trimmed().toLongLong(&ok);
  if (!ok)
    return false;
  aPidFile.Executable = QString::fromUtf8(lines.value(1).trimmed());
  return true;
}

} // namespace

TSystemServiceControl::TSettings TSystemServiceControl::SettingsFromEnvironment()
{
  TSettings settings;
  const QString folder = QString::fromLocal8Bit(qgetenv("CORVANTI_SERVICE_RUN_DIR"));
  if (!folder.isEmpty())
    settings.RunFolder = folder;
  // A named run folder wins over systemd, even on a computer booted with it.
  settings.Systemd = SystemdRuns() && folder.isEmpty();
  return settings;
}

// Takes the run folder from the environment as well, but it plays no part in the queries because
// Systemd is forced on.
TSystemServiceControl::TSettings TSystemServiceControl::SystemdOnBus(const QString& aAddress)
{
  TSettings settings = SettingsFromEnvironment();
  settings.Systemd = true;
  settings.BusAddress = aAddress;
  return settings;
}

bool TSystemServiceControl::SystemdRuns()
{
  return sd_booted() > 0;
}

TSystemServiceControl::TSystemServiceControl(TSettings aSettings) : mSettings(std::move(aSettings)) {}

QString TSystemServiceControl::PidFilePath(const QString& aServiceName) const
{
  return mSettings.RunFolder + QLatin1Char('/') + aServiceName + QStringLiteral(".pid");
}

int TSystemServiceControl::QueryState(const QString& aServiceName)
{
  // The name becomes part of a file name or unit name; a slash would lead the pidfile path out of
  // the run folder.
  if (aServiceName.isEmpty() || aServiceName.contains(QLatin1Char('/')))
    return eUnknown;
  if (mSettings.Systemd)
    return QuerySystemdState(aServiceName);
  return QueryPidFileState(aServiceName);
}

QString TSystemServiceControl::RegisteredExecutable(qint64 aProcessId)
{
  // The bus call passes the id as an unsigned 32-bit number, so a larger one would be cut to some
  // other process's id.
  if (aProcessId <= 0 || aProcessId > 0xFFFFFFFF)
    return QString();
  if (mSettings.Systemd)
    return SystemdExecutable(aProcessId);
  return PidFileExecutable(aProcessId);
}

int TSystemServiceControl::QueryPidFileState(const QString& aServiceName) const
{
  if (!QFileInfo(mSettings.RunFolder).isDir())
    return eUnknown;
  TPidFile pidFile;
  if (!ReadPidFile(PidFilePath(aServiceName), pidFile))
    return eStopped;
  return ProcessAlive(pidFile.ProcessId) ? eRunning : eStopped;
}

// Searches from the process id back to its pidfile, reading each one in turn until a live match is
// found.
QString TSystemServiceControl::PidFileExecutable(qint64 aProcessId) const
{
  const QDir folder(mSettings.RunFolder);
  for (const QString& name : folder.entryList({QStringLiteral("*.pid")}, QDir::Files)) {
    TPidFile pidFile;
    if (ReadPidFile(folder.filePath(name), pidFile) && pidFile.ProcessId == aProcessId &&
        ProcessAlive(pidFile.ProcessId))
      return pidFile.Executable;
  }
  return QString();
}

int TSystemServiceControl::QuerySystemdState(const QString& aServiceName) const
{
  TBus bus = OpenSystemBus(mSettings.BusAddress);
  if (!bus)
    return eUnknown;
  char* path = nullptr;
  const QByteArray unit = (aServiceName + QStringLiteral(".service")).toUtf8();
  // Object paths allow only letters, digits and underscores between slashes, so other characters
  // are escaped: "my-app.service" becomes ".../unit/my_2dapp_2eservice".
  if (sd_bus_path_encode(UnitPathPrefix, unit.constData(), &path) < 0)
    return eUnknown;
  const QByteArray unitPath(path);
  free(path);
  // systemd answers for any unit name; "not-found" is how it says the service is not installed.
  const QString loadState = UnitStringProperty(bus.get(), unitPath, "LoadState");
  if (loadState.isEmpty() || loadState == QLatin1String("not-found") || loadState == QLatin1String("masked"))
    return eUnknown;
  const QString activeState = UnitStringProperty(bus.get(), unitPath, "ActiveState");
  if (activeState == QLatin1String("active") || activeState == QLatin1String("reloading"))
    return eRunning;
  if (activeState == QLatin1String("activating"))
    return eStartPending;
  if (activeState == QLatin1String("deactivating"))
    return eStopPending;
  if (activeState == QLatin1String("inactive") || activeState == QLatin1String("failed"))
    return eStopped;
  // Also reached when ActiveState could not be read, since an empty text matches none of the names
  // above.
  return eUnknown;
}

QString TSystemServiceControl::SystemdExecutable(qint64 aProcessId) const
{
  TBus bus = OpenSystemBus(mSettings.BusAddress);
  if (!bus)
    return QString();
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* rawReply = nullptr;
  int result = sd_bus_call_method(bus.get(), SystemdService, "/org/freedesktop/systemd1",
                                  "org.freedesktop.systemd1.Manager", "GetUnitByPID", &error, &rawReply, "u",
                                  quint32(aProcessId));
  // Freeing also resets the error to its empty state, which lets the calls below use the same
  // variable again.
  sd_bus_error_free(&error);
  TMessage reply(rawReply);
  const char* unitPath = nullptr;
  if (result < 0 || sd_bus_message_read(reply.get(), "o", &unitPath) < 0 || unitPath == nullptr)
    return QString();
  const QByteArray unit(unitPath);
  // Only a service's main process counts; a helper it started is not the service.
  sd_bus_message* rawProperty = nullptr;
  result = sd_bus_get_property(bus.get(), SystemdService, unit.constData(),
                               "org.freedesktop.systemd1.Service", "MainPID", &error, &rawProperty, "u");
  sd_bus_error_free(&error);
  TMessage mainPid(rawProperty);
  quint32 mainProcessId = 0;
  // GetUnitByPID finds the unit for any process in it, so the id has to be compared with MainPID.
  if (result < 0 || sd_bus_message_read(mainPid.get(), "u", &mainProcessId) < 0 ||
      mainProcessId != aProcessId)
    return QString();
  rawProperty = nullptr;
  result =
      sd_bus_get_property(bus.get(), SystemdService, unit.constData(), "org.freedesktop.systemd1.Service",
                          "ExecStart", &error, &rawProperty, "a(sasbttttuii)");
  sd_bus_error_free(&error);
  TMessage execStart(rawProperty);
  // Steps into the array and then into its first entry. An empty array yields 0 here, so a unit
  // without a start command ends with an empty string.
  if (result < 0 || sd_bus_message_enter_container(execStart.get(), 'a', "(sasbttttuii)") <= 0 ||
      sd_bus_message_enter_container(execStart.get(), 'r', "sasbttttuii") <= 0)
    return QString();
  // The first command's path field: the file systemd runs. Its arguments (argv, with argv[0]
  // naming the program again) are no part of it.
  const char* program = nullptr;
  // The text belongs to the message; the return below copies it before execStart is released.
  if (sd_bus_message_read(execStart.get(), "s", &program) < 0 || program == nullptr || program[0] != '/')
    return QString();
  return QString::fromUtf8(program);
}
