#include "servicelink/PipePath.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/un.h>

QString TPipePath::PipeFolder()
{
  const QString folder = QString::fromLocal8Bit(qgetenv("CORVANTI_PIPE_DIR"));
  return folder.isEmpty() ? QStringLiteral("/tmp/corvanti-pipes") : folder;
}

QString TPipePath::PipeName(const QString& aPipePath)
{
  QString name = aPipePath;
  const int separator = name.lastIndexOf(QLatin1Char('\\'));
  if (separator >= 0)
    name = name.mid(separator + 1);
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
    return QString();
  return name;
}

QString TPipePath::SocketPath(const QString& aPipePath, QString* aError)
{
  const QString name = PipeName(aPipePath);
  if (name.isEmpty()) {
    if (aError != nullptr)
      *aError = QStringLiteral("Invalid pipe name \"%1\"").arg(aPipePath);
    return QString();
  }
  const QString path = PipeFolder() + QLatin1Char('/') + name;
  if (QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
    if (aError != nullptr)
      *aError = QStringLiteral("The pipe path \"%1\" is too long").arg(path);
    return QString();
  }
  return path;
}

QString TPipePath::EnsurePipeFolder()
{
  const QString folder = PipeFolder();
  if (QDir(folder).exists())
    return QString();
  if (!QDir().mkpath(folder))
    return QStringLiteral("Cannot create the pipe folder \"%1\"").arg(folder);
  if (qEnvironmentVariableIsEmpty("CORVANTI_PIPE_DIR"))
    ::chmod(QFile::encodeName(folder).constData(), 01777);
  return QString();
}
