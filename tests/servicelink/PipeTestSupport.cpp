/*
 * Gives the pipe tests a bounded wait that keeps Qt events flowing, a bounded run of a helper
 * program, and an environment object that directs pipes, keys and limits through process-wide
 * variables. Child processes inherit those variables, so the object has to exist before a helper
 * is started or a limit is first read. Its destructor unsets the folder variables but leaves the
 * three limits set.
 */
#include "PipeTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

bool WaitUntil(const std::function<bool()>& aDone, int aMilliseconds)
{
  QDeadlineTimer deadline(aMilliseconds);
  while (!aDone() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  // Asks once more, because the last round of events may have met the condition just as the
  // deadline passed.
  return aDone();
}

int RunProgram(const QString& aProgram, const QStringList& aArguments, QByteArray* aOutput)
{
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(aProgram, aArguments);
  if (!process.waitForFinished(60000)) {
    // The second wait lets the killed process be reaped before QProcess is destroyed.
    process.kill();
    process.waitForFinished(5000);
    return -1;
  }
  if (aOutput != nullptr)
    *aOutput = process.readAllStandardOutput();
  // A crashed program has no meaningful exit code, so it answers -1 like one that ran out of time.
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TPipeTestEnvironment::TPipeTestEnvironment()
{
  for (const char* name : {"pipes", "run"})
    QDir().mkpath(mFolder.filePath(QString::fromLatin1(name)));
  qputenv("CORVANTI_PIPE_DIR", QFile::encodeName(mFolder.filePath(QStringLiteral("pipes"))));
  qputenv("CORVANTI_SERVICE_RUN_DIR", QFile::encodeName(mFolder.filePath(QStringLiteral("run"))));
  qputenv("CORVANTI_KEY_DIR", QFile::encodeName(mFolder.filePath(QStringLiteral("keys"))));
  qputenv("CORVANTI_REGISTRY_DIR", QFile::encodeName(mFolder.filePath(QStringLiteral("registry"))));
  // Short bounds, so the tests of stalled and overlong writers are quick; read once per process.
  qputenv("CORVANTI_PIPE_TIMEOUT_MS", QByteArray::number(PipeTimeoutMs));
  qputenv("CORVANTI_PIPE_MAX_MESSAGE_SIZE", QByteArray::number(PipeMaxMessageBytes));
  qputenv("CORVANTI_PIPE_MAX_WRITERS", QByteArray::number(PipeMaxWriters));
}

TPipeTestEnvironment::~TPipeTestEnvironment()
{
  for (const char* name :
       {"CORVANTI_PIPE_DIR", "CORVANTI_SERVICE_RUN_DIR", "CORVANTI_KEY_DIR", "CORVANTI_REGISTRY_DIR"})
    qunsetenv(name);
}
