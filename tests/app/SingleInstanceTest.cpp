/*
 * Checks that one program instance owns a socket and that later starts hand over to it. The first
 * group of cases turns given environment variables into a socket path, a pipe folder and the
 * signer trust. The next group uses TSingleInstance objects inside the test process, with
 * hand-made sockets and lock files playing a dead, busy or silent owner. The last group starts the
 * real corvanti-config twice on the same socket path. Each fixture object has its own temporary
 * folder, so socket and lock of one test cannot meet those of another.
 */
#include "ProgramRun.h"
#include "QtPrinters.h"

#include "app/ProgramEnvironment.h"
#include "app/SingleInstance.h"
#include "platform/DataProtection.h"
#include "platform/RecognitionToolSettings.h"
#include "platform/linux/FileRegistryStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <ostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using TClaimResult = TSingleInstance::TClaimResult;

// What main() takes from a given environment, and where the instance socket and the pipes end up,
// and whom the signer checks trust. "@runtime" stands for a folder that exists, "@temp" for the
// temporary folder.
struct TStartCase
{
  const char* Name;
  std::vector<std::pair<QString, QString>> Environment;
  QString SocketPath;
  QString PipeFolder;
  QString TrustedRoots;
  QStringList Publishers; // empty: the usual ones
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// bytes of the struct.
void PrintTo(const TStartCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class ProgramEnvironmentTest : public ::testing::TestWithParam<TStartCase>
{
};

TEST_P(ProgramEnvironmentTest, ChoosesTheInstanceSocketAndThePipeFolder)
{
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  // The text is taken by value because replace() changes it in place. For user id 1000,
  // "@temp/demo-%1" becomes "/tmp/demo-1000" if the temporary folder is /tmp; a text without
  // placeholders comes back unchanged.
  const auto place = [&](QString aText) {
    return aText.replace(QStringLiteral("@runtime"), runtime.path())
        .replace(QStringLiteral("@temp"), QDir::tempPath())
        .replace(QStringLiteral("%1"), QString::number(::getuid()));
  };
  // Starts empty, so variables set for the test run itself are not in it.
  QProcessEnvironment given;
  for (const auto& [name, value] : GetParam().Environment)
    given.insert(name, place(value));
  const TProgramEnvironment environment = TProgramEnvironment::FromEnvironment(given);
  // The expected path goes through the same replacement as the environment values, because the
  // runtime folder has a new name in each run.
  EXPECT_EQ(TSingleInstance::SocketPath(TSingleInstance::ServerName(environment.InstanceName),
                                        environment.RuntimeFolder),
            place(GetParam().SocketPath));
  EXPECT_EQ(environment.Pipes.PipeFolder(), GetParam().PipeFolder);
  EXPECT_EQ(environment.CodesignTrust.RootsFolder(), GetParam().TrustedRoots);
  // An empty list in the case stands for the default publishers, so the cases need not repeat
  // them.
  EXPECT_EQ(environment.CodesignTrust.AcceptedPublishers(),
            GetParam().Publishers.isEmpty() ? TCodesignTrust::DefaultPublishers() : GetParam().Publishers);
}

// The socket goes to the runtime folder if that exists and to the temporary folder otherwise:
// "@runtime/gone" with the name demo ends at "@temp/demo". A name that is itself an absolute path
// is used as it is, whatever the runtime folder. The case names become part of the test names, so
// they have to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramEnvironmentTest,
    ::testing::Values(
        TStartCase{"Nothing_set",
                   {},
                   QStringLiteral("@temp/Configuration2014_$$#QZR#$$-%1"),
                   QStringLiteral("/tmp/corvanti-pipes"),
                   QString(),
                   {}},
        TStartCase{"Runtime_folder",
                   {{QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("@runtime")}},
                   QStringLiteral("@runtime/Configuration2014_$$#QZR#$$-%1"),
                   QStringLiteral("/tmp/corvanti-pipes"),
                   QString(),
                   {}},
        TStartCase{"Missing_runtime_folder",
                   {{QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("@runtime/gone")},
                    {QStringLiteral("CORVANTI_INSTANCE_NAME"), QStringLiteral("demo")}},
                   QStringLiteral("@temp/demo"),
                   QStringLiteral("/tmp/corvanti-pipes"),
                   QString(),
                   {}},
        TStartCase{"Instance_and_pipes_of_a_separate_run",
                   {{QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("@runtime")},
                    {QStringLiteral("CORVANTI_INSTANCE_NAME"), QStringLiteral("demo")},
                    {QStringLiteral("CORVANTI_PIPE_DIR"), QStringLiteral("/srv/demo/pipes")},
                    {QStringLiteral("CORVANTI_TRUSTED_ROOTS"), QStringLiteral("/srv/demo/roots")},
                    {QStringLiteral("CORVANTI_ACCEPTED_PUBLISHERS"), QStringLiteral("Demo Publisher")}},
                   QStringLiteral("@runtime/demo"),
                   QStringLiteral("/srv/demo/pipes"),
                   QStringLiteral("/srv/demo/roots"),
                   {QStringLiteral("Demo Publisher")}},
        TStartCase{"Instance_name_that_is_a_path",
                   {{QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("@runtime")},
                    {QStringLiteral("CORVANTI_INSTANCE_NAME"), QStringLiteral("/srv/demo/instance")}},
                   QStringLiteral("/srv/demo/instance"),
                   QStringLiteral("/tmp/corvanti-pipes"),
                   QString(),
                   {}}),
    [](const ::testing::TestParamInfo<TStartCase>& aInfo) { return std::string(aInfo.param.Name); });

// A socket file with nobody behind it, as a killed program leaves it. With aListen the socket
// listens but never accepts (a live instance that is busy); the descriptor is then returned.
int BindSocket(const QString& aPath, bool aListen)
{
  const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
  // Callers get -1 on failure, 0 for a closed socket whose file remains, and the open descriptor
  // for a listening one, which they have to close themselves.
  if (descriptor < 0)
    return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray encoded = QFile::encodeName(aPath);
  std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
  if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      (aListen && listen(descriptor, 4) != 0)) {
    ::close(descriptor);
    return -1;
  }
  // Closing the descriptor does not remove the file that bind() made, and that is exactly the
  // left-over state wanted here.
  if (!aListen) {
    ::close(descriptor);
    return 0;
  }
  return descriptor;
}

// The tests compare this number before and after a claim to see whether the socket file was
// replaced. If the file cannot be examined the result is 0.
ino_t Inode(const QString& aPath)
{
  struct stat status{};
  return ::stat(QFile::encodeName(aPath).constData(), &status) == 0 ? status.st_ino : 0;
}

class SingleInstanceTest : public ::testing::Test
{
protected:
  // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can rely on
  // the folder.
  void SetUp() override { ASSERT_TRUE(mFolder.isValid()); }
  // Nothing exists at this path at first; the file appears when an instance claims it or
  // BindSocket() binds it.
  QString SocketPath() const { return mFolder.filePath(QStringLiteral("instance")); }
  QTemporaryDir mFolder;
};

TEST_F(SingleInstanceTest, ASecondStartHandsOverToTheFirst)
{
  int activations = 0; // outlives the instance that counts into it
  TSingleInstance first(SocketPath());
  QString error;
  ASSERT_EQ(first.Claim(error), TClaimResult::eClaimed);
  EXPECT_EQ(error, QString());
  first.OnActivate([&] { ++activations; });

  TSingleInstance second(SocketPath());
  EXPECT_EQ(second.Claim(error), TClaimResult::eHandedOver);
  // qWaitFor processes events while it waits, so the first instance can react to the request
  // although it lives in this same thread.
  EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 5000));
  // The first one keeps its socket and answers the next start as well.
  TSingleInstance third(SocketPath());
  EXPECT_EQ(third.Claim(error), TClaimResult::eHandedOver);
  EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 2; }, 5000));
}

TEST_F(SingleInstanceTest, ARequestBeforeTheMainFormExistsIsKept)
{
  TSingleInstance first(SocketPath());
  QString error;
  ASSERT_EQ(first.Claim(error), TClaimResult::eClaimed);
  // The second instance is a temporary that is gone at the end of this statement, so the request
  // has to outlast its sender.
  EXPECT_EQ(TSingleInstance(SocketPath()).Claim(error), TClaimResult::eHandedOver);
  // The request is read while nobody has asked for it yet (the main form is still starting).
  QTest::qWait(300);
  int activations = 0;
  // The counter is declared after the instance and is therefore destroyed before it. The guard is
  // declared later still, so it runs first and takes the callback away while the counter exists.
  auto unbind = qScopeGuard([&] { first.OnActivate(nullptr); });
  first.OnActivate([&] { ++activations; });
  // There is no waiting here: OnActivate() itself has to deliver the kept request, and only once.
  EXPECT_EQ(activations, 1);
}

TEST_F(SingleInstanceTest, ALeftOverSocketDoesNotBlockTheNextStart)
{
  // A program that was killed leaves its socket file behind, with nobody listening on it.
  ASSERT_EQ(BindSocket(SocketPath(), false), 0);
  ASSERT_TRUE(QFileInfo::exists(SocketPath()));

  TSingleInstance next(SocketPath());
  QString error;
  EXPECT_EQ(next.Claim(error), TClaimResult::eClaimed);
  EXPECT_EQ(error, QString());
  // Shows that the new owner really listens on the path, and does not merely report a successful
  // claim.
  EXPECT_TRUE(TSingleInstance(SocketPath()).ActivateRunningInstance());
}

TEST_F(SingleInstanceTest, ALiveInstancesSocketIsNeverRemoved)
{
  // Another live instance holds the lock and listens, but is busy and accepts nothing yet.
  QLockFile lock(SocketPath() + QStringLiteral(".lock"));
  // The lock sits beside the socket under the same path with ".lock" added. The object has to live
  // until the end of the test, because its destructor releases the lock.
  ASSERT_TRUE(lock.tryLock(0));
  const int busy = BindSocket(SocketPath(), true);
  ASSERT_GT(busy, 0);
  const ino_t before = Inode(SocketPath());

  TSingleInstance second(SocketPath());
  QString error;
  // The kernel completes a connection to a listening socket before accept() is called, so handing
  // over can succeed while the owner is busy.
  EXPECT_EQ(second.Claim(error), TClaimResult::eHandedOver);
  EXPECT_EQ(Inode(SocketPath()), before);
  // The request waits in the busy instance's socket.
  const int accepted = accept(busy, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  char request[16] = {};
  // "4025" and the line end make 5 bytes. At most 15 are read into the zeroed array of 16, so a
  // null byte follows the text for the string comparison below.
  EXPECT_EQ(read(accepted, request, sizeof request - 1), 5);
  EXPECT_STREQ(request, "4025\n");
  ::close(accepted);
  ::close(busy);
}

TEST_F(SingleInstanceTest, AnInstanceThatHoldsTheLockButNeverAnswersIsLeftAlone)
{
  QLockFile lock(SocketPath() + QStringLiteral(".lock"));
  ASSERT_TRUE(lock.tryLock(0));
  // The socket file looks like the left-over one in the earlier test, but here the lock is held.
  // That alone must turn the result from claimed to failed.
  ASSERT_EQ(BindSocket(SocketPath(), false), 0); // nobody listens behind it
  const ino_t before = Inode(SocketPath());

  TSingleInstance second(SocketPath());
  QString error;
  EXPECT_EQ(second.Claim(error, 500), TClaimResult::eFailed);
  // The error text has to name the socket path, so that the user can tell which instance is meant.
  EXPECT_TRUE(error.contains(SocketPath())) << error.toStdString();
  EXPECT_EQ(Inode(SocketPath()), before) << "the holder's socket stays";
}

TEST_F(SingleInstanceTest, EndlessOrIdleClientsAreDropped)
{
  int activations = 0;
  TSingleInstance first(SocketPath());
  QString error;
  ASSERT_EQ(first.Claim(error), TClaimResult::eClaimed);
  first.OnActivate([&] { ++activations; });
  QLocalSocket endless;
  endless.connectToServer(SocketPath());
  ASSERT_TRUE(endless.waitForConnected(2000));
  // This is far longer than the 5-byte request and has no line end, so the instance has to drop
  // the client instead of collecting more input.
  endless.write(QByteArray(4096, 'x'));
  EXPECT_TRUE(QTest::qWaitFor([&] { return endless.state() == QLocalSocket::UnconnectedState; }, 5000));
  QLocalSocket idle;
  idle.connectToServer(SocketPath());
  ASSERT_TRUE(idle.waitForConnected(2000));
  // This client sends nothing at all and must still be disconnected within 10 seconds. The wait
  // keeps events running for both ends of the connection.
  EXPECT_TRUE(QTest::qWaitFor([&] { return idle.state() == QLocalSocket::UnconnectedState; }, 10000));
  // Still serving.
  EXPECT_EQ(TSingleInstance(SocketPath()).Claim(error), TClaimResult::eHandedOver);
  // The count has to be exactly 1, so neither the endless nor the idle client may have counted as
  // an activation.
  EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 5000));
}

// --- The program itself ---------------------------------------------------------------------------

class ProgramInstanceTest : public SingleInstanceTest
{
protected:
  void SetUp() override
  {
    SingleInstanceTest::SetUp();
    mEnvironment = QProcessEnvironment::systemEnvironment();
    // The absolute path serves as the socket path itself, as the path case above shows. The test
    // therefore knows where to connect, and the program does not meet an instance the user has
    // running.
    mEnvironment.insert(QStringLiteral("CORVANTI_INSTANCE_NAME"), SocketPath());
    mEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // This loopback address keeps the sign-in away from a real server. A test that needs a server
    // replaces the value before it calls Start().
    mEnvironment.insert(QStringLiteral("CORVANTI_SIGNIN_URL"), QStringLiteral("https://127.0.0.1:1/signin/api/"));
    for (const char* variable : {"CORVANTI_REGISTRY_DIR", "CORVANTI_KEY_DIR", "CORVANTI_PIPE_DIR",
                                 "CORVANTI_SERVICE_RUN_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
      mEnvironment.insert(QLatin1String(variable), mFolder.path());
  }
  void TearDown() override
  {
    // The processes have to be gone before the fixture is destroyed, because its temporary folder
    // holds the socket, keys and settings they use.
    for (QProcess* process : {&mFirst, &mSecond})
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(10000);
      }
  }
  void Start(QProcess& aProcess)
  {
    // The environment is copied into the process here, so later changes to mEnvironment have no
    // effect on a process already started.
    aProcess.setProcessEnvironment(mEnvironment);
    aProcess.setProcessChannelMode(QProcess::ForwardedChannels);
    aProcess.start(ProjectProgramPath(QStringLiteral("corvanti-config")), {});
  }
  // Only connects and sends no request, so asking does not count as an activation. One try waits
  // at most 100 ms, which suits repeated calls from qWaitFor.
  bool Answers() const
  {
    QLocalSocket probe;
    probe.connectToServer(SocketPath());
    return probe.waitForConnected(100);
  }

  QProcessEnvironment mEnvironment;
  QProcess mFirst;
  QProcess mSecond;
};

TEST_F(ProgramInstanceTest, TheProgramRunsOnce)
{
  Start(mFirst);
  ASSERT_TRUE(mFirst.waitForStarted(10000));
  // The second start must find a listening owner. Without this wait the two programs would race
  // for the claim and either one could win.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Answers(); }, 30000));

  Start(mSecond);
  ASSERT_TRUE(mSecond.waitForFinished(30000));
  // The exit code means something only after a normal exit, so a crash is ruled out first.
  EXPECT_EQ(mSecond.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(mSecond.exitCode(), 0);
  EXPECT_EQ(mFirst.state(), QProcess::Running);
}

TEST_F(ProgramInstanceTest, ASecondStartDuringTheAutomaticSignInHandsOver)
{
  // Stored credentials with remember-me: the first start signs in at once, against a sign-in
  // server that takes the connection and never answers, so the first one stays in its sign-in.
  qputenv("CORVANTI_REGISTRY_DIR", QFile::encodeName(mFolder.path()));
  // The store is created in this process, hence the variable set just above. The program gets the
  // same folder for registry and keys through mEnvironment, so it can read back what is saved
  // here.
  TRecognitionToolSettings(
      std::make_shared<TFileRegistryStore>(TRegistryHive::eCurrentUser),
      std::make_shared<TFileRegistryStore>(TRegistryHive::eLocalMachine),
      std::make_shared<const TDataProtection>(TKeyLocations::InFolder(mFolder.path(), ::getuid())))
      .SaveCredentials(true, QStringLiteral("ann@example.com"), QStringLiteral("pw"));
  qunsetenv("CORVANTI_REGISTRY_DIR");
  QTcpServer silent;
  // No port is given, so the system picks a free one, and the address below has to be built after
  // this call. The test sends nothing on an accepted connection.
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  mEnvironment.insert(QStringLiteral("CORVANTI_SIGNIN_URL"),
                      QStringLiteral("https://127.0.0.1:%1/signin/api/").arg(silent.serverPort()));

  Start(mFirst);
  ASSERT_TRUE(mFirst.waitForStarted(10000));
  // The incoming connection proves that the first program has reached its sign-in. The socket is
  // then probed once without polling, so it must have been listening already.
  ASSERT_TRUE(silent.waitForNewConnection(30000)) << "the first start did not begin to sign in";
  ASSERT_TRUE(Answers()) << "the first start must listen before it signs in";

  // The token request waits up to 10 s; the second start is done long before that.
  Start(mSecond);
  // The limit lies below the 10 seconds of the token request, so the second start has to be served
  // during the first one's sign-in and not after it.
  ASSERT_TRUE(mSecond.waitForFinished(8000)) << "the second start kept running";
  EXPECT_EQ(mSecond.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(mSecond.exitCode(), 0);
  EXPECT_EQ(mFirst.state(), QProcess::Running);
  EXPECT_TRUE(Answers()) << "the first one's socket must survive";
}

} // namespace
