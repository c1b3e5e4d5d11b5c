/*
 * Builds the systemctl command, runs it and turns the outcome into a sentence for the user. The
 * list from VESKServiceStartCommand is meant for RunVESKServiceStart, which passes the launcher's
 * result through VESKServiceStartFailure to the callback. The checks there run from the most
 * certain sign to the least, and the first match wins.
 */
#include "mainwindow/VESKServiceStart.h"

#include "platform/ProcessLauncher.h"

QStringList VESKServiceStartCommand(bool aRestart, const TProcessLauncher& aLauncher)
{
  return aLauncher.Elevated({QStringLiteral("systemctl"),
                             aRestart ? QStringLiteral("restart") : QStringLiteral("start"),
                             QStringLiteral("RecognitionUpdateClientService.service")});
}

QString VESKServiceStartFailure(bool aElevated, bool aStarted, int aExitCode,
                                const QByteArray& aStandardError)
{
  // Comes first because an exit code says nothing about a program that did not run.
  if (!aStarted)
    return QStringLiteral("The service manager of this computer could not be run");
  if (aExitCode == 0)
    return {};
  // pkexec answers 126 when the user closed its dialog and 127 when the rights were not granted.
  if (aElevated && aExitCode == 126)
    return QStringLiteral("Administrator rights were refused");
  // Without elevation, 126 and 127 do not carry these meanings and go on to the text checks below.
  if (aElevated && aExitCode == 127)
    return QStringLiteral("Administrator rights could not be obtained");
  const QString error = QString::fromLocal8Bit(aStandardError);
  if (error.contains(QLatin1String("not been booted with systemd")) ||
      error.contains(QLatin1String("Failed to connect to bus")) ||
      error.contains(QLatin1String("System has not been booted")))
    return QStringLiteral("This computer has no service manager that can start the service");
  // Exit code 5 is enough even when the text is not recognised, so code 5 together with "Access
  // denied" still gives this answer.
  if (error.contains(QLatin1String("not found")) || aExitCode == 5)
    return QStringLiteral("The Recognition Synchronization Service is not installed");
  if (error.contains(QLatin1String("Access denied")) || error.contains(QLatin1String("authentication required")) ||
      error.contains(QLatin1String("Interactive authentication")))
    return QStringLiteral("Administrator rights are needed to start the service");
  return QStringLiteral("The service manager reported an error");
}

void RunVESKServiceStart(QObject* aOwner, TProcessLauncher& aLauncher, const QStringList& aCommand,
                         std::function<void(const QString&)> aDone)
{
  // Worked out before the run and captured by value, since the callback must not depend on
  // aCommand still existing. The empty check guards first(), which needs at least one element.
  const bool elevated = !aCommand.isEmpty() && aLauncher.IsElevation(aCommand.first());
  aLauncher.Run(
      aOwner, aCommand, TProcessLauncher::TStandardError::eRead,
      [elevated, done = std::move(aDone)](bool aStarted, int aExitCode, const QByteArray& aStandardError) {
        done(VESKServiceStartFailure(elevated, aStarted, aExitCode, aStandardError));
      });
}
