#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QProcess;
class QTemporaryDir;
struct sd_bus;
struct sd_bus_slot;

// A private message bus (dbus-daemon of its own, socket in a temporary folder) with a small
// stand-in for the service manager on it: it owns "org.freedesktop.systemd1" and answers
// Manager.GetUnitByPID and the Unit/Service properties LoadState, ActiveState, MainPID and
// ExecStart (a(sasbttttuii)) for the units it is given. Enough for the tool's service checks to
// run their real sd-bus path. The bus and the thread end with the object.
class TSystemdManagerStandIn
{
public:
  struct TUnit
  {
    QString Name; // "RecognitionUpdateClientService.service"
    QString LoadState = QStringLiteral("loaded");
    QString ActiveState = QStringLiteral("active");
    quint32 MainProcessId = 0;
    QString ExecPath;            // path field of ExecStart
    QStringList ExecArguments;   // argv of ExecStart, argv[0] included
    quint32 ProcessIdOfUnit = 0; // another process of the unit (GetUnitByPID finds the unit for it)
  };

  TSystemdManagerStandIn();
  ~TSystemdManagerStandIn();
  TSystemdManagerStandIn(const TSystemdManagerStandIn&) = delete;
  TSystemdManagerStandIn& operator=(const TSystemdManagerStandIn&) = delete;

  // Starts the bus and the manager; error text, empty on success.
  QString Start(std::vector<TUnit> aUnits);
  QString BusAddress() const { return mAddress; }

  // Used by the bus callbacks.
  const TUnit* UnitByPath(const char* aPath) const;
  const TUnit* UnitByProcess(quint32 aProcessId) const;
  static QByteArray ObjectPath(const QString& aUnitName);

private:
  void Serve();

  std::unique_ptr<QTemporaryDir> mFolder;
  std::unique_ptr<QProcess> mDaemon;
  QString mAddress;
  std::vector<TUnit> mUnits;
  std::vector<QByteArray> mPaths;
  sd_bus* mBus = nullptr;
  std::vector<sd_bus_slot*> mSlots;
  std::atomic<bool> mStop{false};
  std::thread mThread;
};
