#include "ProgramRun.h"
#include "QtPrinters.h"

#include "app/SingleInstance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString UniqueName()
{
  return QStringLiteral("corvanti-instance-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

TEST(SingleInstanceTest, ASecondStartAsksTheFirstToComeToTheFront)
{
  const QString name = UniqueName();
  TSingleInstance first(name);
  EXPECT_FALSE(TSingleInstance(name).ActivateRunningInstance(200)) << "nobody listens yet";
  ASSERT_EQ(first.Listen(), QString());
  int activations = 0;
  first.OnActivate([&] { ++activations; });
  TSingleInstance second(name);
  EXPECT_TRUE(second.ActivateRunningInstance());
  QTRY_COMPARE_WITH_TIMEOUT(activations, 1, 5000);
}

TEST(SingleInstanceTest, ALeftOverSocketDoesNotBlockTheNextStart)
{
  // A program that was killed leaves its socket file behind, with nobody listening on it.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("instance"));
  const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(stale, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray encoded = QFile::encodeName(path);
  std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(stale);
  ASSERT_TRUE(QFileInfo::exists(path));

  EXPECT_FALSE(TSingleInstance(path).ActivateRunningInstance(200));
  TSingleInstance next(path);
  EXPECT_EQ(next.Listen(), QString());
  EXPECT_TRUE(TSingleInstance(path).ActivateRunningInstance());
}

TEST(SingleInstanceTest, TheProgramRunsOnce)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString name = UniqueName();
  environment.insert(QStringLiteral("CORVANTI_INSTANCE_NAME"), name);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("CORVANTI_SIGNIN_URL"),
                     QStringLiteral("https://127.0.0.1:1/signin/api/"));
  for (const char* variable : {"CORVANTI_REGISTRY_DIR", "CORVANTI_KEY_DIR", "CORVANTI_PIPE_DIR",
                               "CORVANTI_SERVICE_RUN_DIR", "XDG_DATA_HOME"})
    environment.insert(QLatin1String(variable), folder.path());
  QProcess first;
  first.setProcessEnvironment(environment);
  first.setProcessChannelMode(QProcess::ForwardedChannels);
  first.start(ProjectProgramPath(QStringLiteral("corvanti-config")), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // The first instance is up once it answers on its socket.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        QLocalSocket probe;
        probe.connectToServer(name);
        return probe.waitForConnected(100);
      }(),
      30000);

  QProcess second;
  second.setProcessEnvironment(environment);
  second.start(ProjectProgramPath(QStringLiteral("corvanti-config")), {});
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.terminate();
  EXPECT_TRUE(first.waitForFinished(10000));
}

} // namespace
