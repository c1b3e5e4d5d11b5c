#include "TemporaryLeftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A listening Unix-domain socket at aPath; closing it leaves the file behind, as a crashed server does.
class TSocketFile
{
public:
  explicit TSocketFile(const QString& aPath) : mSocket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
  {
    const QByteArray path = QFile::encodeName(aPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    mListening = mSocket >= 0 &&
                 ::bind(mSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(mSocket, 4) == 0;
  }
  ~TSocketFile() { Close(); }
  TSocketFile(const TSocketFile&) = delete;
  TSocketFile& operator=(const TSocketFile&) = delete;
  bool Listening() const { return mListening; }
  void Close()
  {
    if (mSocket >= 0)
      ::close(mSocket);
    mSocket = -1;
  }

private:
  int mSocket = -1;
  bool mListening = false;
};

// Sets an environment variable for one scope and puts the earlier value back.
class TScopedVariable
{
public:
  explicit TScopedVariable(const char* aName)
      : mName(aName), mWasSet(qEnvironmentVariableIsSet(aName)), mValue(qgetenv(aName))
  {
  }
  ~TScopedVariable()
  {
    if (mWasSet)
      qputenv(mName, mValue);
    else
      qunsetenv(mName);
  }
  TScopedVariable(const TScopedVariable&) = delete;
  TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
  const char* mName;
  bool mWasSet;
  QByteArray mValue;
};

TEST(TemporaryLeftovers, NamesWhatThisRunLeftAndNothingOfAnotherRun)
{
  QTemporaryDir parent;
  ASSERT_TRUE(parent.isValid());
  auto run = std::make_unique<TTemporaryLeftovers>(parent.path());
  // Another run of the same program at the same time, in the same temporary folder.
  const TTemporaryLeftovers other(parent.path());
  const QString folder = run->Folder();
  ASSERT_FALSE(folder.isEmpty());
  ASSERT_NE(folder, other.Folder());
  EXPECT_TRUE(folder.startsWith(parent.path() + QLatin1Char('/')));
  EXPECT_EQ(run->Left(), QStringList());

  // Empty pipe and runtime folders are the pipe layer's and Qt's, not leftovers; a socket in one
  // whose server is gone is, and so is a file.
  ASSERT_TRUE(QDir().mkpath(run->PipeFolder()));
  ASSERT_TRUE(QDir().mkpath(run->RuntimeFolder()));
  EXPECT_EQ(run->Left(), QStringList());
  QFile runtimeFile(QDir(run->RuntimeFolder()).filePath(QStringLiteral("lock")));
  ASSERT_TRUE(runtimeFile.open(QIODevice::WriteOnly));
  runtimeFile.close();
  const auto path = [&](const char* aName) { return QDir(folder).filePath(QString::fromLatin1(aName)); };
  ASSERT_TRUE(QDir().mkpath(path("probe_test-AbC123/inner")));
  QFile file(path(".probe_test.XyZ789"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TSocketFile stale(QDir(run->PipeFolder()).filePath(QStringLiteral("Stale")));
  ASSERT_TRUE(stale.Listening());
  stale.Close();

  EXPECT_EQ(
      run->Left(),
      QStringList({path(".probe_test.XyZ789"), QDir(run->PipeFolder()).filePath(QStringLiteral("Stale")),
                   path("probe_test-AbC123"), QDir(run->RuntimeFolder()).filePath(QStringLiteral("lock"))}));
  EXPECT_EQ(other.Left(), QStringList());

  // The end of the run takes everything with it.
  run.reset();
  EXPECT_FALSE(QDir(folder).exists());
  EXPECT_TRUE(QDir(other.Folder()).exists());
}

TEST(TemporaryLeftovers, ChildrenAndQtUseTheRunFolder)
{
  const TScopedVariable temporary("TMPDIR");
  const TScopedVariable pipes("CORVANTI_PIPE_DIR");
  QTemporaryDir parent;
  ASSERT_TRUE(parent.isValid());
  const TTemporaryLeftovers run(parent.path());
  qunsetenv("CORVANTI_PIPE_DIR");
  run.UseForThisProcess();
  EXPECT_EQ(QDir::tempPath(), run.Folder());
  EXPECT_EQ(qEnvironmentVariable("CORVANTI_PIPE_DIR"), run.PipeFolder());
  {
    const QTemporaryDir made;
    EXPECT_TRUE(made.path().startsWith(run.Folder() + QLatin1Char('/'))) << made.path().toStdString();
  }
  QProcess child;
  child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo \"$TMPDIR\"")});
  ASSERT_TRUE(child.waitForFinished(10000));
  EXPECT_EQ(QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed(), run.Folder());

  // A pipe folder given to the run stays.
  qputenv("CORVANTI_PIPE_DIR", "/srv/given-pipes");
  run.UseForThisProcess();
  EXPECT_EQ(qEnvironmentVariable("CORVANTI_PIPE_DIR"), QStringLiteral("/srv/given-pipes"));
}

// Run only as a child of the next test: a test that forgets its temporary folder.
TEST(TemporaryLeftovers, DISABLED_LeavesAFolder)
{
  QTemporaryDir forgotten;
  ASSERT_TRUE(forgotten.isValid());
  forgotten.setAutoRemove(false);
}

// The whole program: a run that leaves something fails and names it, one that does not passes,
// and neither leaves its run folder behind.
TEST(TemporaryLeftovers, ProgramFailsOnlyWhenATestLeftSomething)
{
  QTemporaryDir parent;
  ASSERT_TRUE(parent.isValid());
  struct TCase
  {
    const char* Filter;
    int ExitCode;
  };
  for (const TCase& entry : {TCase{"TemporaryLeftovers.DISABLED_LeavesAFolder", 1},
                             TCase{"TemporaryLeftovers.ChildrenAndQtUseTheRunFolder", 0}}) {
    SCOPED_TRACE(entry.Filter);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), parent.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=") + QLatin1String(entry.Filter)});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), entry.ExitCode);
    const QString error = QString::fromLocal8Bit(child.readAllStandardError());
    if (entry.ExitCode != 0) {
      EXPECT_TRUE(error.contains(QStringLiteral("Left behind in the temporary folder:\n  ") + parent.path() +
                                 QStringLiteral("/crv-")))
          << error.toStdString();
    } else {
      EXPECT_FALSE(error.contains(QStringLiteral("Left behind"))) << error.toStdString();
    }
    EXPECT_EQ(
        QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList());
  }
}

} // namespace
