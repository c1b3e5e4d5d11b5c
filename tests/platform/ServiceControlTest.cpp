#include "QtPrinters.h"

#include "platform/ServiceControl.h"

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
  void SetUp() override { qputenv("CORVANTI_SERVICE_RUN_DIR", QFile::encodeName(RunFolder())); }
  void TearDown() override { qunsetenv("CORVANTI_SERVICE_RUN_DIR"); }
  QString RunFolder() const { return mFolder.filePath(QStringLiteral("run")); }
  void WritePidFile(const QByteArray& aContent)
  {
    QDir().mkpath(RunFolder());
    QFile file(TServiceControl::PidFilePath(Service));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aContent);
  }
  QTemporaryDir mFolder;
};

TEST_F(ServiceControlTest, StateFromThePidFile)
{
  EXPECT_EQ(TServiceControl::QueryState(Service), TServiceControl::eUnknown); // not installed
  QDir().mkpath(RunFolder());
  EXPECT_EQ(TServiceControl::QueryState(Service), TServiceControl::eStopped);
  WritePidFile("not a number\n");
  EXPECT_EQ(TServiceControl::QueryState(Service), TServiceControl::eStopped);

  QProcess service;
  service.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(service.waitForStarted(5000));
  const qint64 processId = service.processId();
  WritePidFile(QByteArray::number(processId) + "\n\"/opt/corvanti/sync service\" --run\n");
  EXPECT_EQ(TServiceControl::QueryState(Service), TServiceControl::eRunning);
  EXPECT_EQ(TServiceControl::RegisteredCommandLine(processId),
            QStringLiteral("\"/opt/corvanti/sync service\" --run"));
  EXPECT_EQ(TServiceControl::RegisteredCommandLine(::getpid()), QString());
  service.kill();
  ASSERT_TRUE(service.waitForFinished(5000));
  // A pidfile of a process that is gone is a stopped service.
  EXPECT_EQ(TServiceControl::QueryState(Service), TServiceControl::eStopped);
  EXPECT_EQ(TServiceControl::RegisteredCommandLine(processId), QString());
  EXPECT_EQ(TServiceControl::QueryState(QStringLiteral("../etc/passwd")), TServiceControl::eUnknown);
}

} // namespace
