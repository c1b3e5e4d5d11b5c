/*
 * Runs a program from the test's own folder, hands it all its input and collects its output,
 * applying the time limit to the start and to the end separately.
 */
#include "ProgramRun.h"

#include <QCoreApplication>
#include <QProcess>

QString ProjectProgramPath(const QString& aName)
{
  return QCoreApplication::applicationDirPath() + QLatin1Char('/') + aName;
}

TProgramRunResult RunProjectProgram(const QString& aName, const QStringList& aArguments,
                                    const QByteArray& aStandardInput, int aTimeoutMs)
{
  QProcess process;
  process.start(ProjectProgramPath(aName), aArguments);
  TProgramRunResult result;
  if (!process.waitForStarted(aTimeoutMs)) {
    result.Error = process.errorString();
    return result;
  }
  process.write(aStandardInput);
  // A program that reads to the end of its input would otherwise wait until the time-out.
  process.closeWriteChannel();
  if (!process.waitForFinished(aTimeoutMs)) {
    process.kill();
    process.waitForFinished(5000);
    // Output collected so far is dropped; Finished stays false and ExitCode -1.
    result.Error = QStringLiteral("timed out");
    return result;
  }
  result.Finished = process.exitStatus() == QProcess::NormalExit;
  result.ExitCode = result.Finished ? process.exitCode() : -1;
  result.Out = QString::fromUtf8(process.readAllStandardOutput());
  result.Error = QString::fromUtf8(process.readAllStandardError());
  return result;
}
