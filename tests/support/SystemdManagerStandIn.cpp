/*
 * Runs a private dbus-daemon and serves a few systemd manager calls on it, so that sd-bus clients
 * can be pointed at made-up units. Start() stores the units, launches the daemon, connects,
 * registers the vtables and claims the bus name, then hands the connection to a thread running
 * Serve(). From there sd-bus calls the free functions, which get the object back through the user
 * data pointer and look up the unit by object path or process id. Units and paths are filled
 * before the thread starts and only read afterwards, so they need no lock.
 */
#include "SystemdManagerStandIn.h"

#include "ChildDiesWithTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <systemd/sd-bus.h>

namespace {

const char* const UnitInterface = "org.freedesktop.systemd1.Unit";
const char* const ServiceInterface = "org.freedesktop.systemd1.Service";

// The user data is the pointer given to sd_bus_add_object_vtable in Start(). The properties are
// declared with offset 0, so sd-bus passes that pointer on unchanged.
TSystemdManagerStandIn* Owner(void* aUserData)
{
  return static_cast<TSystemdManagerStandIn*>(aUserData);
}

// A negative return makes sd-bus answer the caller with an error, so an unknown process id becomes
// a NoUnitForPID reply and does not stop the serving loop.
int GetUnitByPid(sd_bus_message* aMessage, void* aUserData, sd_bus_error* aError)
{
  quint32 processId = 0;
  const int read = sd_bus_message_read(aMessage, "u", &processId);
  if (read < 0)
    return read;
  const TSystemdManagerStandIn::TUnit* unit = Owner(aUserData)->UnitByProcess(processId);
  if (unit == nullptr)
    return sd_bus_error_setf(aError, "org.freedesktop.systemd1.NoUnitForPID",
                             "PID %u does not belong to any loaded unit.", processId);
  const QByteArray path = TSystemdManagerStandIn::ObjectPath(unit->Name);
  return sd_bus_reply_method_return(aMessage, "o", path.constData());
}

int StringProperty(sd_bus*, const char* aPath, const char*, const char* aProperty, sd_bus_message* aReply,
                   void* aUserData, sd_bus_error*)
{
  const TSystemdManagerStandIn::TUnit* unit = Owner(aUserData)->UnitByPath(aPath);
  if (unit == nullptr)
    return -ENOENT;
  // One getter serves both entries of UnitTable. Whatever is not LoadState is answered with
  // ActiveState, so a further string property needs its own branch here.
  const QString value = std::strcmp(aProperty, "LoadState") == 0 ? unit->LoadState : unit->ActiveState;
  return sd_bus_message_append(aReply, "s", value.toUtf8().constData());
}

int MainPidProperty(sd_bus*, const char* aPath, const char*, const char*, sd_bus_message* aReply,
                    void* aUserData, sd_bus_error*)
{
  const TSystemdManagerStandIn::TUnit* unit = Owner(aUserData)->UnitByPath(aPath);
  if (unit == nullptr)
    return -ENOENT;
  return sd_bus_message_append(aReply, "u", unit->MainProcessId);
}

// Builds an array holding exactly one command structure. The first negative result is kept and
// skips the remaining appends, so it is what sd-bus gets back.
int ExecStartProperty(sd_bus*, const char* aPath, const char*, const char*, sd_bus_message* aReply,
                      void* aUserData, sd_bus_error*)
{
  const TSystemdManagerStandIn::TUnit* unit = Owner(aUserData)->UnitByPath(aPath);
  if (unit == nullptr)
    return -ENOENT;
  int result = sd_bus_message_open_container(aReply, 'a', "(sasbttttuii)");
  if (result >= 0)
    result = sd_bus_message_open_container(aReply, 'r', "sasbttttuii");
  if (result >= 0)
    result = sd_bus_message_append(aReply, "s", unit->ExecPath.toUtf8().constData());
  if (result >= 0)
    result = sd_bus_message_open_container(aReply, 'a', "s");
  for (const QString& argument : unit->ExecArguments)
    if (result >= 0)
      result = sd_bus_message_append(aReply, "s", argument.toUtf8().constData());
  if (result >= 0)
    result = sd_bus_message_close_container(aReply);
  // ignore errors, start and exit times, pid, exit code and status of the last run
  if (result >= 0)
    result = sd_bus_message_append(aReply, "bttttuii", 0, quint64(0), quint64(0), quint64(0), quint64(0),
                                   quint32(0), qint32(0), qint32(0));
  // Containers close in the reverse order of opening: the argument array above, then the
  // structure, then the outer array.
  if (result >= 0)
    result = sd_bus_message_close_container(aReply);
  if (result >= 0)
    result = sd_bus_message_close_container(aReply);
  return result;
}

const sd_bus_vtable ManagerTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetUnitByPID", "u", "o", GetUnitByPid, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable UnitTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("LoadState", "s", StringProperty, 0, 0),
    SD_BUS_PROPERTY("ActiveState", "s", StringProperty, 0, 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable ServiceTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MainPID", "u", MainPidProperty, 0, 0),
    SD_BUS_PROPERTY("ExecStart", "a(sasbttttuii)", ExecStartProperty, 0, 0),
    SD_BUS_VTABLE_END,
};

} // namespace

TSystemdManagerStandIn::TSystemdManagerStandIn() = default;

// Also works after a Start() that failed halfway, since each step checks whether its part exists.
TSystemdManagerStandIn::~TSystemdManagerStandIn()
{
  // The thread has to be gone before the connection is touched, as a bus connection must not be
  // used from two threads at once. An idle loop notices the flag within about 100 ms.
  mStop = true;
  if (mThread.joinable())
    mThread.join();
  for (sd_bus_slot* slot : mSlots)
    sd_bus_slot_unref(slot);
  if (mBus != nullptr)
    sd_bus_flush_close_unref(mBus);
  if (mDaemon) {
    mDaemon->terminate();
    if (!mDaemon->waitForFinished(5000)) {
      mDaemon->kill();
      mDaemon->waitForFinished(5000);
    }
  }
}

// Escapes characters that an object path may not hold: "a.service" ends as "a_2eservice". The
// encoded string is allocated by sd-bus and must be freed here.
QByteArray TSystemdManagerStandIn::ObjectPath(const QString& aUnitName)
{
  char* path = nullptr;
  if (sd_bus_path_encode("/org/freedesktop/systemd1/unit", aUnitName.toUtf8().constData(), &path) < 0)
    return QByteArray();
  const QByteArray result(path);
  free(path);
  return result;
}

const TSystemdManagerStandIn::TUnit* TSystemdManagerStandIn::UnitByPath(const char* aPath) const
{
  // mPaths runs parallel to mUnits: entry i is the path of unit i. The comparison is by content,
  // not by pointer.
  for (std::size_t index = 0; index < mUnits.size(); ++index)
    if (mPaths[index] == aPath)
      return &mUnits[index];
  return nullptr;
}

const TSystemdManagerStandIn::TUnit* TSystemdManagerStandIn::UnitByProcess(quint32 aProcessId) const
{
  // Zero is the default of both process id fields, so without the check a query for 0 would match
  // a unit that has none set. If several units match, the first wins.
  for (const TUnit& unit : mUnits)
    if (aProcessId != 0 && (unit.ProcessIdOfUnit == aProcessId || unit.MainProcessId == aProcessId))
      return &unit;
  return nullptr;
}

QString TSystemdManagerStandIn::Start(std::vector<TUnit> aUnits)
{
  mUnits = std::move(aUnits);
  for (const TUnit& unit : mUnits)
    mPaths.push_back(ObjectPath(unit.Name));

  mFolder = std::make_unique<QTemporaryDir>();
  if (!mFolder->isValid())
    return QStringLiteral("no temporary folder for the bus");
  const QString socket = mFolder->filePath(QStringLiteral("bus"));
  mAddress = QStringLiteral("unix:path=") + socket;
  mDaemon = std::make_unique<QProcess>();
  mDaemon->setProgram(QStringLiteral("dbus-daemon"));
  ChildDiesWithTest(*mDaemon);
  // With --nofork the daemon stays the direct child, so the destructor can end it through
  // QProcess. The address argument puts its socket into the temporary folder.
  mDaemon->setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                         QStringLiteral("--nopidfile"), QStringLiteral("--address=") + mAddress});
  mDaemon->start();
  if (!mDaemon->waitForStarted(10000))
    return QStringLiteral("dbus-daemon did not start: ") + mDaemon->errorString();
  QElapsedTimer waited;
  waited.start();
  // A started process does not yet listen, so the socket file is polled every 20 ms for up to 10 s
  // before connecting.
  while (!QFileInfo::exists(socket) && waited.elapsed() < 10000 && mDaemon->state() == QProcess::Running)
    QThread::msleep(20);
  if (!QFileInfo::exists(socket))
    return QStringLiteral("dbus-daemon made no socket: ") +
           QString::fromUtf8(mDaemon->readAllStandardError());

  const QByteArray address = mAddress.toUtf8();
  int result = sd_bus_new(&mBus);
  if (result >= 0)
    result = sd_bus_set_address(mBus, address.constData());
  // Makes the connection greet the daemon and get a unique name, which is needed before it can
  // request a well-known one.
  if (result >= 0)
    result = sd_bus_set_bus_client(mBus, 1);
  if (result >= 0)
    result = sd_bus_start(mBus);
  if (result < 0)
    return QStringLiteral("cannot connect to the private bus: %1")
        .arg(QString::fromUtf8(std::strerror(-result)));

  sd_bus_slot* slot = nullptr;
  result = sd_bus_add_object_vtable(mBus, &slot, "/org/freedesktop/systemd1",
                                    "org.freedesktop.systemd1.Manager", ManagerTable, this);
  mSlots.push_back(slot);
  // Each unit path carries two interfaces, as clients read LoadState and ActiveState from Unit but
  // MainPID and ExecStart from Service.
  for (const QByteArray& path : mPaths) {
    if (result >= 0) {
      result = sd_bus_add_object_vtable(mBus, &slot, path.constData(), UnitInterface, UnitTable, this);
      mSlots.push_back(slot);
    }
    if (result >= 0) {
      result = sd_bus_add_object_vtable(mBus, &slot, path.constData(), ServiceInterface, ServiceTable, this);
      mSlots.push_back(slot);
    }
  }
  // The name is requested after all objects are registered, so a client that sees it can already
  // reach the units.
  if (result >= 0)
    result = sd_bus_request_name(mBus, "org.freedesktop.systemd1", 0);
  if (result < 0)
    return QStringLiteral("cannot serve the manager: %1").arg(QString::fromUtf8(std::strerror(-result)));
  // Last step: from here on the connection belongs to the thread until the destructor has joined
  // it.
  mThread = std::thread([this] { Serve(); });
  return QString();
}

void TSystemdManagerStandIn::Serve()
{
  while (!mStop) {
    const int processed = sd_bus_process(mBus, nullptr);
    if (processed < 0)
      break;
    // One call handles at most one message, so the loop drains the queue before it waits.
    if (processed > 0)
      continue;
    sd_bus_wait(mBus, 100 * 1000); // µs; lets the loop see mStop
  }
}
