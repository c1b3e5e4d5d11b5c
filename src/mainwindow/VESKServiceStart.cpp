#include "mainwindow/VESKServiceStart.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QStringList VESKServiceStartCommand(bool aRestart, bool aPkexecPresent)
{
  QStringList command{QStringLiteral("systemctl"),
                      aRestart ? QStringLiteral("restart") : QStringLiteral("start"),
                      QStringLiteral("RecognitionUpdateClientService.service")};
  if (aPkexecPresent)
    command.prepend(QStringLiteral("pkexec"));
  return command;
}

QStringList VESKServiceStartCommand(bool aRestart)
{
  return VESKServiceStartCommand(aRestart, !QStandardPaths::findExecutable(QStringLiteral("pkexec")).isEmpty());
}

QString VESKServiceStartFailure(const QStringList& aCommand, bool aStarted, int aExitCode,
                                const QByteArray& aStandardError)
{
  if (!aStarted)
    return QStringLiteral("The service manager of this computer could not be run");
  if (aExitCode == 0)
    return {};
  const bool elevated = !aCommand.isEmpty() && QFileInfo(aCommand.first()).fileName() == QLatin1String("pkexec");
  // pkexec answers 126 when the user closed its dialog and 127 when the rights were not granted.
  if (elevated && aExitCode == 126)
    return QStringLiteral("Administrator rights were refused");
  if (elevated && aExitCode == 127)
    return QStringLiteral("Administrator rights could not be obtained");
  const QString error = QString::fromLocal8Bit(aStandardError);
  if (error.contains(QLatin1String("not been booted with systemd")) ||
      error.contains(QLatin1String("Failed to connect to bus")) ||
      error.contains(QLatin1String("System has not been booted")))
    return QStringLiteral("This computer has no service manager that can start the service");
  if (error.contains(QLatin1String("not found")) || aExitCode == 5)
    return QStringLiteral("The Recognition Synchronization Service is not installed");
  if (error.contains(QLatin1String("Access denied")) || error.contains(QLatin1String("authentication required")) ||
      error.contains(QLatin1String("Interactive authentication")))
    return QStringLiteral("Administrator rights are needed to start the service");
  return QStringLiteral("The service manager reported an error");
}

void RunVESKServiceStart(QObject* aOwner, const QStringList& aCommand, std::function<void(const QString&)> aDone)
{
  if (aCommand.isEmpty()) {
    aDone(VESKServiceStartFailure(aCommand, false, -1, {}));
    return;
  }
  auto* process = new QProcess(aOwner);
  process->setProgram(aCommand.first());
  process->setArguments(aCommand.mid(1));
  process->setStandardOutputFile(QProcess::nullDevice());
  auto done = std::make_shared<std::function<void(const QString&)>>(std::move(aDone));
  QObject::connect(process, &QProcess::errorOccurred, process, [process, aCommand, done](QProcess::ProcessError aError) {
    if (aError != QProcess::FailedToStart)
      return;
    (*done)(VESKServiceStartFailure(aCommand, false, -1, {}));
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::finished, process,
                   [process, aCommand, done](int aExitCode, QProcess::ExitStatus aStatus) {
                     const int exitCode = aStatus == QProcess::NormalExit ? aExitCode : -1;
                     (*done)(VESKServiceStartFailure(aCommand, true, exitCode, process->readAllStandardError()));
                     process->deleteLater();
                   });
  process->start();
}
