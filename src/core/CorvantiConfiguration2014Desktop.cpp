// What the tool asks of the desktop for the user: starting the local service, opening the manual
// and the web site. Each runs a program without waiting and reports why it failed.
#include "core/CorvantiConfiguration2014.h"

#include "core/MessageHandler.h"
#include "mainwindow/VESKServiceStart.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

void TCorvantiConfiguration2014::StartVESKService(bool aRestart)
{
  const QStringList command =
      mSettings.VESKStartCommand ? mSettings.VESKStartCommand(aRestart) : VESKServiceStartCommand(aRestart);
  RunVESKServiceStart(mMessageHandler.get(), command, [this, aRestart](const QString& aReason) {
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
  auto* process = new QProcess(mMessageHandler.get());
  process->setProgram(mSettings.ShellOpenProgram);
  process->setArguments({aTarget});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  const QString noProgram = QStringLiteral("No program on this computer can open it:");
  QObject::connect(process, &QProcess::errorOccurred, process, [process, report, noProgram](QProcess::ProcessError aError) {
    if (aError != QProcess::FailedToStart)
      return;
    report(noProgram);
    process->deleteLater();
  });
  // The opener ends once it has handed the address to a program, or with an error when none
  // takes it; the program itself is not waited for.
  QObject::connect(process, &QProcess::finished, process,
                   [process, report, noProgram](int aExitCode, QProcess::ExitStatus aStatus) {
                     if (aStatus != QProcess::NormalExit || aExitCode != 0)
                       report(noProgram);
                     process->deleteLater();
                   });
  process->start();
}
