#include "platform/ProgramProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>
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

QList<qint64> TProgramProcesses::Running(const QString& aProgram)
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
    struct stat status{};
    if (::stat(folder.constData(), &status) != 0 || status.st_uid != self)
      continue;
    // Zombies and processes that ended meanwhile have no executable link any more.
    const QString executable = QFile::symLinkTarget(QString::fromLatin1(folder + "/exe"));
    if (executable == wanted || executable == deleted)
      found.append(processId);
  }
  return found;
}

QString TProgramProcesses::StartDetached(const QString& aProgram, const QStringList& aArguments,
                                         qint64* aProcessId)
{
  QProcess process;
  process.setProgram(aProgram);
  process.setArguments(aArguments);
  qint64 processId = 0;
  // The start reports a program that cannot be run (missing, not executable, wrong format).
  if (!process.startDetached(&processId))
    return QStringLiteral("Unable to start \"%1\": %2").arg(aProgram, process.errorString());
  if (aProcessId != nullptr)
    *aProcessId = processId;
  return {};
}

QString TProgramProcesses::RequestEnd(qint64 aProcessId)
{
  if (aProcessId <= 0)
    return QStringLiteral("No process %1").arg(aProcessId);
  if (::kill(static_cast<pid_t>(aProcessId), SIGTERM) != 0)
    return QStringLiteral("Unable to end process %1: %2").arg(aProcessId).arg(qt_error_string(errno));
  return {};
}
