#include "QtPrinters.h"

#include "SystemdManagerStandIn.h"

#include "platform/linux/SystemServiceControl.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString Service = QStringLiteral("RecognitionUpdateClientService");

class ServiceControlTest : public ::testing::Test
{
protected:
  // The folder is named here but not created, because the tests tell a missing folder from an
  // empty one.
  void SetUp() override { qputenv("CORVANTI_SERVICE_RUN_DIR", QFile::encodeName(RunFolder())); }
  void TearDown() override { qunsetenv("CORVANTI_SERVICE_RUN_DIR"); }
  QString RunFolder() const { return mFolder.filePath(QStringLiteral("run")); }
  // The path comes from a fresh control, which reads the environment at that moment, so call this
  // before a test changes the variable. Opening with WriteOnly drops the former content. A failed
  // ASSERT leaves this helper but not the test that called it.
  void WritePidFile(const QByteArray& aContent)
  {
    QDir().mkpath(RunFolder());
    QFile file(TSystemServiceControl().PidFilePath(Service));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aContent);
  }
  QTemporaryDir mFolder;
};

TEST_F(ServiceControlTest, StateFromThePidFile)
{
  TSystemServiceControl control;
  // With systemd chosen the pidfiles below would have no effect, so the test stops here.
  ASSERT_FALSE(control.Settings().Systemd);
  EXPECT_EQ(control.QueryState(Service), TServiceControl::eUnknown); // not installed
  QDir().mkpath(RunFolder());
  EXPECT_EQ(control.QueryState(Service), TServiceControl::eStopped);
  // The folder exists now, and a pidfile without a usable number counts the same as no pidfile.
  WritePidFile("not a number\n");
  EXPECT_EQ(control.QueryState(Service), TServiceControl::eStopped);

  QProcess service;
  service.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(service.waitForStarted(5000));
  const qint64 processId = service.processId();
  // The first line is the process id, the second the executable. The path differs from /bin/sleep
  // and contains a space, so the answer below must come from the file and from its whole second
  // line.
  WritePidFile(QByteArray::number(processId) + "\n/opt/corvanti/sync service\n");
  EXPECT_EQ(control.QueryState(Service), TServiceControl::eRunning);
  EXPECT_EQ(control.RegisteredExecutable(processId), QStringLiteral("/opt/corvanti/sync service"));
  // This test's own process is alive, but no pidfile names it.
  EXPECT_EQ(control.RegisteredExecutable(::getpid()), QString());
  service.kill();
  // Waiting also reaps the child; until then its process id would still exist as a zombie.
  ASSERT_TRUE(service.waitForFinished(5000));
  // A pidfile of a process that is gone is a stopped service.
  EXPECT_EQ(control.QueryState(Service), TServiceControl::eStopped);
  EXPECT_EQ(control.RegisteredExecutable(processId), QString());
  EXPECT_EQ(control.QueryState(QStringLiteral("../etc/passwd")), TServiceControl::eUnknown);
}

// The choice of pidfiles and their folder is made when the control is made; a later change of
// the environment does not move a running program to another folder.
TEST_F(ServiceControlTest, RunFolderIsTheOneOfTheStart)
{
  TSystemServiceControl control;
  EXPECT_EQ(control.PidFilePath(Service),
            RunFolder() + QStringLiteral("/RecognitionUpdateClientService.pid"));
  QProcess service;
  service.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(service.waitForStarted(5000));
  WritePidFile(QByteArray::number(service.processId()) + "\n");
  qputenv("CORVANTI_SERVICE_RUN_DIR", QFile::encodeName(mFolder.filePath(QStringLiteral("elsewhere"))));
  EXPECT_EQ(control.QueryState(Service), TServiceControl::eRunning);
  // A control made now takes the changed variable, and that folder was never created.
  EXPECT_EQ(TSystemServiceControl().QueryState(Service), TServiceControl::eUnknown);
  service.kill();
  ASSERT_TRUE(service.waitForFinished(5000));
}

// The systemd path, against a service manager stand-in on a bus of the test's own.
class SystemdServiceControlTest : public ::testing::Test
{
protected:
  static TSystemdManagerStandIn::TUnit Unit(const char* aName, const char* aLoadState, const char* aActiveState,
                                            quint32 aMainProcessId = 0)
  {
    // Units carry the ".service" suffix while the queries below use the bare name. A main process
    // id of 0 stands for a unit without a main process.
    TSystemdManagerStandIn::TUnit unit;
    unit.Name = QString::fromLatin1(aName) + QStringLiteral(".service");
    unit.LoadState = QString::fromLatin1(aLoadState);
    unit.ActiveState = QString::fromLatin1(aActiveState);
    unit.MainProcessId = aMainProcessId;
    return unit;
  }
};

TEST_F(SystemdServiceControlTest, StateAndExecutableFromTheServiceManager)
{
  // As installed: the unit starts the program with an option.
  TSystemdManagerStandIn::TUnit installed = Unit("RecognitionUpdateClientService", "loaded", "active", 4242);
  installed.ExecPath = QStringLiteral("/opt/corvanti/recognition-sync-service");
  installed.ExecArguments = {installed.ExecPath, QStringLiteral("--foreground")};
  // A helper process of a unit is found in the unit but is not its main process.
  TSystemdManagerStandIn::TUnit helperOf = Unit("Helper", "loaded", "active", 5000);
  // Looking up 5001 leads to this unit, whose main process is 5000. The lookup must compare the
  // two and give no executable for 5001.
  helperOf.ProcessIdOfUnit = 5001;
  helperOf.ExecPath = QStringLiteral("/usr/bin/helper");
  helperOf.ExecArguments = {QStringLiteral("helper")};
  TSystemdManagerStandIn manager;
  ASSERT_EQ(manager.Start({installed, helperOf, Unit("Starting", "loaded", "activating"),
                           Unit("Stopping", "loaded", "deactivating"), Unit("Stopped", "loaded", "inactive"),
                           Unit("Crashed", "loaded", "failed"), Unit("Missing", "not-found", "inactive"),
                           Unit("Masked", "masked", "inactive")}),
            QString());
  TSystemServiceControl control(TSystemServiceControl::SystemdOnBus(manager.BusAddress()));

  // The load state outranks the active state: "Missing" and "Masked" are inactive just like
  // "Stopped", yet they are unknown. A failed unit counts as stopped.
  const std::pair<const char*, int> states[] = {
      {"RecognitionUpdateClientService", TServiceControl::eRunning},
      {"Starting", TServiceControl::eStartPending},
      {"Stopping", TServiceControl::eStopPending},
      {"Stopped", TServiceControl::eStopped},
      {"Crashed", TServiceControl::eStopped},
      {"Missing", TServiceControl::eUnknown},
      {"Masked", TServiceControl::eUnknown},
      {"NeverHeardOf", TServiceControl::eUnknown},
  };
  for (const auto& [name, state] : states)
    EXPECT_EQ(control.QueryState(QString::fromLatin1(name)), state) << name;

  // The path field of ExecStart, not the program joined with its options.
  EXPECT_EQ(control.RegisteredExecutable(4242), QStringLiteral("/opt/corvanti/recognition-sync-service"));
  EXPECT_EQ(control.RegisteredExecutable(5001), QString());
  EXPECT_EQ(control.RegisteredExecutable(5000), QStringLiteral("/usr/bin/helper"));
  EXPECT_EQ(control.RegisteredExecutable(777), QString());
}

} // namespace
