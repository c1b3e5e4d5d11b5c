#include "mainwindow/VESKServiceStart.h"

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

bool StartVESKServiceElevated(bool aRestart)
{
  const bool pkexec = !QStandardPaths::findExecutable(QStringLiteral("pkexec")).isEmpty();
  QStringList command = VESKServiceStartCommand(aRestart, pkexec);
  const QString program = command.takeFirst();
  return QProcess::startDetached(program, command);
}
