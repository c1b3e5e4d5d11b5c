// What the tool asks of the desktop for the user: starting the local service, opening the manual
// and the web site. Each runs a program without waiting and reports why it failed.
#include "core/CorvantiConfiguration2014.h"

#include "core/MessageHandler.h"
#include "mainwindow/VESKServiceStart.h"
#include "platform/ProcessLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

void TCorvantiConfiguration2014::StartVESKService(bool aRestart)
{
  TProcessLauncher& launcher = *mSettings.Platform.ProcessLauncher;
  const QStringList command = mSettings.VESKStartCommand ? mSettings.VESKStartCommand(aRestart)
                                                         : VESKServiceStartCommand(aRestart, launcher);
  RunVESKServiceStart(mMessageHandler.get(), launcher, command, [this, aRestart](const QString& aReason) {
    if (aReason.isEmpty())
      return;
    const QString what =
        aRestart ? QStringLiteral("The Recognition Synchronization Service could not be restarted")
                 : QStringLiteral("The Recognition Synchronization Service could not be started");
    ShowMessageBox(QMessageBox::Warning, Translate(what) + QLatin1Char('\n') + Translate(aReason),
                   QMessageBox::Ok);
  });
}

void TCorvantiConfiguration2014::ShellOpen(const QString& aTarget)
{
  const QUrl url(aTarget);
  const bool isFile = url.scheme().isEmpty() || url.isLocalFile() || QFileInfo(aTarget).isAbsolute();
  const QString what = isFile ? QStringLiteral("The manual could not be opened")
                              : QStringLiteral("The website could not be opened");
  const QString shown = isFile ? QDir::toNativeSeparators(aTarget) : aTarget;
  auto report = [this, what, shown](const QString& aReason) {
    ShowMessageBox(QMessageBox::Warning,
                   Translate(what) + QLatin1Char('\n') + Translate(aReason) + QLatin1Char('\n') + shown,
                   QMessageBox::Ok);
  };
  if (isFile && !QFileInfo::exists(aTarget)) {
    report(QStringLiteral("The file does not exist:"));
    return;
  }
  // The opener ends once it has handed the address to a program, or with an error when none
  // takes it; the program itself is not waited for.
  mSettings.Platform.ProcessLauncher->Run(
      mMessageHandler.get(), {mSettings.ShellOpenProgram, aTarget},
      TProcessLauncher::TStandardError::eDiscard, [report](bool aStarted, int aExitCode, const QByteArray&) {
        if (!aStarted || aExitCode != 0)
          report(QStringLiteral("No program on this computer can open it:"));
      });
}
