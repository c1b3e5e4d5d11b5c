#include "TemporaryLeftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The pipe folder of programs started without a private one.
const char* const DefaultPipeFolder = "/tmp/corvanti-pipes";

// A socket file whose server is gone refuses connections; one that accepts is in use.
bool Served(const QString& aPath)
{
  const QByteArray path = QFile::encodeName(aPath);
  sockaddr_un address{};
  if (path.size() >= qsizetype(sizeof address.sun_path))
    return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0)
    return false;
  const bool served = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return served;
}

} // namespace

TTemporaryLeftovers::TTemporaryLeftovers(const QString& aProgram, const QString& aTemporaryFolder,
                                         const QString& aPipeFolder)
    : mProgram(aProgram), mTemporaryFolder(aTemporaryFolder.isEmpty() ? QDir::tempPath() : aTemporaryFolder),
      mPipeFolder(aPipeFolder.isEmpty() ? QString::fromLatin1(DefaultPipeFolder) : aPipeFolder),
      mAtStart(Current(false))
{
}

QSet<QString> TTemporaryLeftovers::Current(bool aOnlyStaleSockets) const
{
  QSet<QString> entries;
  const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  if (!mProgram.isEmpty()) {
    const QDir folder(mTemporaryFolder);
    for (const QString& name : folder.entryList({mProgram + QLatin1String("-*"), mProgram + QLatin1String(".*")}, all))
      entries.insert(folder.filePath(name));
  }
  const QDir pipes(mPipeFolder);
  for (const QString& name : pipes.entryList(all)) {
    const QString path = pipes.filePath(name);
    if (!aOnlyStaleSockets || !Served(path))
      entries.insert(path);
  }
  return entries;
}

QStringList TTemporaryLeftovers::NewSinceStart() const
{
  QStringList left;
  for (const QString& path : Current(true))
    if (!mAtStart.contains(path))
      left << path;
  left.sort();
  return left;
}
