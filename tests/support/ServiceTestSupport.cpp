/*
 * Sets up, starts and stops a signed service in a folder of its own. Prepare comes first: it makes
 * the program copy that Start runs and sets the variables that the child inherits. Start then
 * waits until the pidfile names the new process, and Stop asks it to end and checks how it did.
 * Steps that can fail return an error text, empty on success, and failures of the service carry
 * its log along.
 */
#include "ServiceTestSupport.h"

#include "ChildDiesWithTest.h"

#include <QDir>
#include <QFile>

QString RunSigningKit(const QStringList& aArguments)
{
  QProcess kit;
  // The kit's own error output goes straight to the test's, since the returned text names just the
  // arguments.
  kit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  kit.start(QStringLiteral(CORVANTI_SOURCE_DIR "/scripts/signing-kit"), aArguments);
  // The exit status is checked too, because a crashed process has no meaningful exit code. A kit
  // that cannot start fails at the wait.
  if (!kit.waitForFinished(60000) || kit.exitStatus() != QProcess::NormalExit || kit.exitCode() != 0)
    return QStringLiteral("signing-kit %1 failed").arg(aArguments.join(QLatin1Char(' ')));
  return QString();
}

TSyncServiceUnderTest::TSyncServiceUnderTest(const QString& aFolder, const QString& aPublisher)
    : mFolder(aFolder), mPublisher(aPublisher),
      mProgram(QDir(aFolder).filePath(QStringLiteral("recognition-sync-service"))),
      mLogFile(QDir(aFolder).filePath(QStringLiteral("service.log")))
{
}

TSyncServiceUnderTest::~TSyncServiceUnderTest()
{
  // A test that failed half-way must not leave the service holding the folder's pipes.
  if (mProcess && mProcess->state() != QProcess::NotRunning) {
    mProcess->kill();
    mProcess->waitForFinished(10000);
  }
}

QString TSyncServiceUnderTest::Prepare()
{
  const QDir folder(mFolder);
  const struct
  {
    const char* Name;
    const char* Variable;
  } places[] = {{"pipes", "CORVANTI_PIPE_DIR"},
                {"registry", "CORVANTI_REGISTRY_DIR"},
                {"keys", "CORVANTI_KEY_DIR"},
                {"run", "CORVANTI_SERVICE_RUN_DIR"},
                {"state", "CORVANTI_SYNC_STATE_DIR"}};
  for (const auto& place : places) {
    const QString path = folder.filePath(QString::fromLatin1(place.Name));
    if (!folder.mkpath(path))
      return QStringLiteral("cannot make ") + path;
    // This changes the test program's own environment, so it also holds for services started later
    // and stays set after this object is gone.
    qputenv(place.Variable, path.toLocal8Bit());
  }

  const QString kit = folder.filePath(QStringLiteral("kit"));
  QString error = RunSigningKit({QStringLiteral("init"), kit, QStringLiteral("--common-name"), mPublisher});
  if (error.isEmpty())
    error = RunSigningKit({QStringLiteral("sign"), kit, QCoreApplication::applicationFilePath()});
  if (!error.isEmpty())
    return error;

  const QString built =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("recognition-sync-service"));
  QFile::remove(mProgram);
  QProcess strip;
  strip.start(QStringLiteral("strip"), {QStringLiteral("--strip-debug"), QStringLiteral("-o"), mProgram, built});
  // When strip is missing or fails, the unstripped build is used instead. Any partial output is
  // removed first, because QFile::copy does not overwrite an existing file.
  if (!strip.waitForFinished(60000) || strip.exitStatus() != QProcess::NormalExit || strip.exitCode() != 0 ||
      !QFile::exists(mProgram)) {
    QFile::remove(mProgram);
    if (!QFile::copy(built, mProgram))
      return QStringLiteral("cannot copy ") + built;
  }
  // Signing follows stripping, so that the kit signs the very file that Start runs.
  error = RunSigningKit({QStringLiteral("sign"), kit, mProgram});
  if (!error.isEmpty())
    return error;
  qputenv("CORVANTI_TRUSTED_ROOTS", QDir(kit).filePath(QStringLiteral("trusted-roots")).toLocal8Bit());
  qputenv("CORVANTI_ACCEPTED_PUBLISHERS", mPublisher.toLocal8Bit());
  return {};
}

QString TSyncServiceUnderTest::Start(const QProcessEnvironment& aEnvironment)
{
  // Replacing the old QProcess destroys it, and its destructor kills a process that still runs.
  mProcess = std::make_unique<QProcess>();
  ChildDiesWithTest(*mProcess);
  // A given environment replaces the inherited one entirely, so it must itself contain the
  // variables set by Prepare.
  if (!aEnvironment.isEmpty())
    mProcess->setProcessEnvironment(aEnvironment);
  // Both streams share one file; appending keeps them from overwriting each other and preserves
  // the log of earlier starts.
  mProcess->setStandardErrorFile(mLogFile, QIODevice::Append);
  mProcess->setStandardOutputFile(mLogFile, QIODevice::Append);
  // The scheduler stays quiet unless a test asks for a synchronization.
  mProcess->start(mProgram, {QStringLiteral("--foreground"), QStringLiteral("--scheduler-check-seconds"),
                             QStringLiteral("3600")});
  if (!mProcess->waitForStarted(10000))
    return mProcess->errorString();
  // The pidfile is written once the service pipe is served; an earlier run's file names another process.
  const QString pidFile = QDir(mFolder).filePath(QStringLiteral("run/RecognitionUpdateClientService.pid"));
  // If the file still says 4100 from an earlier run and the new process is 4200, the wait goes on.
  const auto served = [&] {
    QFile file(pidFile);
    return file.open(QIODevice::ReadOnly) && file.readLine().trimmed().toLongLong() == mProcess->processId();
  };
  // The wait also ends when the process dies, so a failed start is reported at once; the second
  // state check tells that case from success.
  if (!WaitFor([&] { return served() || mProcess->state() != QProcess::Running; }, StartWaitMs) ||
      mProcess->state() != QProcess::Running)
    return QStringLiteral("the service did not start: ") + Log();
  return {};
}

QString TSyncServiceUnderTest::Stop()
{
  if (!mProcess || mProcess->state() == QProcess::NotRunning)
    return QStringLiteral("the service is not running");
  // On Unix this sends SIGTERM, which the service has to handle by exiting with code 0 to count as
  // cleanly stopped.
  mProcess->terminate();
  if (!mProcess->waitForFinished(20000))
    return QStringLiteral("the service did not stop: ") + Log();
  if (mProcess->exitStatus() != QProcess::NormalExit || mProcess->exitCode() != 0)
    return QStringLiteral("the service ended with %1: ").arg(mProcess->exitCode()) + Log();
  return {};
}

// A log that cannot be opened, as before the first start, reads as empty text.
QString TSyncServiceUnderTest::Log() const
{
  QFile file(mLogFile);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString TSyncServiceUnderTest::LogProblems(const QStringList& aSecrets) const
{
  const QString log = Log();
  // The first two names mark address and leak reports; the undefined behaviour sanitizer writes
  // "runtime error" instead.
  if (log.contains(QLatin1String("AddressSanitizer")) || log.contains(QLatin1String("LeakSanitizer")) ||
      log.contains(QLatin1String("runtime error")))
    return QStringLiteral("sanitizer report in the service log:\n") + log;
  for (const QString& secret : aSecrets) {
    // An empty secret is skipped because every text contains the empty string. The error text
    // leaves out both the secret and the log, so a failing test does not print them.
    if (!secret.isEmpty() && log.contains(secret))
      return QStringLiteral("a secret in the service log");
  }
  return {};
}
