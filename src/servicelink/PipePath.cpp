/*
 * Maps pipe names to socket paths inside one folder. SocketPath relies on PipeName to reject names
 * that could leave the folder, and a server calls EnsurePipeFolder before it binds.
 */
#include "servicelink/PipePath.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <sys/stat.h>
#include <sys/un.h>

// Only an empty argument sets mShared; passing the shared folder's path explicitly does not, so
// EnsurePipeFolder then leaves its mode alone.
TPipePath::TPipePath(QString aFolder) : mShared(aFolder.isEmpty())
{
  mFolder = mShared ? SharedFolder() : std::move(aFolder);
}

TPipePath TPipePath::FromEnvironment(const QProcessEnvironment& aEnvironment)
{
  return TPipePath(aEnvironment.value(QStringLiteral("CORVANTI_PIPE_DIR")));
}

TPipePath TPipePath::FromProcessEnvironment()
{
  return FromEnvironment(QProcessEnvironment::systemEnvironment());
}

QString TPipePath::PipeName(const QString& aPipePath)
{
  QString name = aPipePath;
  // "\\.\pipe\demo" gives "demo"; a bare name has no backslash and is used whole.
  const int separator = name.lastIndexOf(QLatin1Char('\\'));
  if (separator >= 0)
    name = name.mid(separator + 1);
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
    return QString();
  return name;
}

QString TPipePath::SocketPath(const QString& aPipePath, QString* aError) const
{
  const QString name = PipeName(aPipePath);
  if (name.isEmpty()) {
    if (aError != nullptr)
      *aError = QStringLiteral("Invalid pipe name \"%1\"").arg(aPipePath);
    return QString();
  }
  const QString path = mFolder + QLatin1Char('/') + name;
  // The limit applies to encoded bytes, and >= keeps one for the terminating zero: with a 108-byte
  // sun_path, 107 bytes pass and 108 fail.
  if (QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
    if (aError != nullptr)
      *aError = QStringLiteral("The pipe path \"%1\" is too long").arg(path);
    return QString();
  }
  return path;
}

QString TPipePath::EnsurePipeFolder() const
{
  // An existing folder is accepted as it is, mode included.
  if (QDir(mFolder).exists())
    return QString();
  if (!QDir().mkpath(mFolder))
    return QStringLiteral("Cannot create the pipe folder \"%1\"").arg(mFolder);
  // mkpath is subject to the umask, chmod is not, so other accounts get their write access only
  // here.
  if (mShared)
    ::chmod(QFile::encodeName(mFolder).constData(), 01777);
  return QString();
}
