#include "platform/linux/LinuxProcessLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a path names, links resolved; the cleaned absolute path when it does not exist.
QString ResolvedPath(const QString& aPath)
{
  const QFileInfo info(aPath);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

TLinuxProcessLauncher::TLinuxProcessLauncher()
    : TLinuxProcessLauncher(QStandardPaths::findExecutable(QStringLiteral("pkexec")))
{
}

TLinuxProcessLauncher::TLinuxProcessLauncher(QString aElevationProgram)
    : mElevationProgram(std::move(aElevationProgram))
{
}

QString TLinuxProcessLauncher::StartDetached(const QString& aProgram, const QStringList& aArguments,
                                             qint64* aProcessId)
{
  QProcess process;
  process.setProgram(aProgram);
  process.setArguments(aArguments);
  qint64 processId = 0;
  // The start reports a program that cannot be run (missing, not executable, wrong format).
  if (!process.startDetached(&processId) || processId <= 0)
    return QStringLiteral("Unable to start \"%1\": %2").arg(aProgram, process.errorString());
  if (aProcessId != nullptr)
    *aProcessId = processId;
  return {};
}

void TLinuxProcessLauncher::Run(QObject* aOwner, const QStringList& aCommand, TStandardError aStandardError,
                                TFinishedEvent aDone)
{
  if (aCommand.isEmpty()) {
    aDone(false, -1, {});
    return;
  }
  auto* process = new QProcess(aOwner);
  process->setProgram(aCommand.first());
  process->setArguments(aCommand.mid(1));
  process->setStandardOutputFile(QProcess::nullDevice());
  if (aStandardError == TStandardError::eDiscard)
    process->setStandardErrorFile(QProcess::nullDevice());
  auto done = std::make_shared<TFinishedEvent>(std::move(aDone));
  // The owner takes the process with it and a process destroyed while running is killed and
  // reports its end; that report must not reach an owner that is half gone.
  if (aOwner != nullptr)
    QObject::connect(aOwner, &QObject::destroyed, process, [process] { process->disconnect(); });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, done](QProcess::ProcessError aError) {
                     if (aError != QProcess::FailedToStart)
                       return;
                     (*done)(false, -1, {});
                     process->deleteLater();
                   });
  QObject::connect(process, &QProcess::finished, process,
                   [process, done](int aExitCode, QProcess::ExitStatus aStatus) {
                     const int exitCode = aStatus == QProcess::NormalExit ? aExitCode : -1;
                     (*done)(true, exitCode, process->readAllStandardError());
                     process->deleteLater();
                   });
  process->start();
}

QStringList TLinuxProcessLauncher::Elevated(const QStringList& aCommand) const
{
  if (mElevationProgram.isEmpty() || aCommand.isEmpty())
    return aCommand;
  return QStringList{mElevationProgram} + aCommand;
}

bool TLinuxProcessLauncher::IsElevation(const QString& aProgram) const
{
  // Named by its path or, as in a command written by hand, by its file name alone.
  return !aProgram.isEmpty() && QFileInfo(aProgram).fileName() == QLatin1String("pkexec");
}

QList<qint64> TLinuxProcessLauncher::Running(const QString& aProgram)
{
  QList<qint64> found;
  if (aProgram.isEmpty())
    return found;
  const QString wanted = ResolvedPath(aProgram);
  const QString deleted = wanted + QStringLiteral(" (deleted)");
  const uid_t self = getuid();
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool number = false;
    const qint64 processId = entry.toLongLong(&number);
    if (!number || processId <= 0)
      continue;
    const QByteArray folder = "/proc/" + entry.toLatin1();
    struct stat status
    {
    };
    if (::stat(folder.constData(), &status) != 0 || status.st_uid != self)
      continue;
    // Zombies and processes that ended meanwhile have no executable link any more.
    const QString executable = QFile::symLinkTarget(QString::fromLatin1(folder + "/exe"));
    if (executable == wanted || executable == deleted)
      found.append(processId);
  }
  return found;
}

bool TLinuxProcessLauncher::IsRunning(qint64 aProcessId)
{
  if (aProcessId <= 0)
    return false;
  QFile status(QStringLiteral("/proc/%1/stat").arg(aProcessId));
  if (!status.open(QIODevice::ReadOnly))
    return false;
  // "pid (name) S ...": the state follows the last closing parenthesis.
  const QByteArray line = status.readAll();
  const qsizetype close = line.lastIndexOf(')');
  return close >= 0 && line.size() > close + 2 && line.at(close + 2) != 'Z' && line.at(close + 2) != 'X';
}

QString TLinuxProcessLauncher::RequestEnd(qint64 aProcessId)
{
  if (aProcessId <= 0 || aProcessId > 0x7FFFFFFF)
    return QStringLiteral("No process %1").arg(aProcessId);
  if (::kill(static_cast<pid_t>(aProcessId), SIGTERM) != 0)
    return QStringLiteral("Unable to end process %1: %2").arg(aProcessId).arg(qt_error_string(errno));
  return {};
}
