#include "datasources/NetworkPath.h"

#include <QDir>
#include <QFileInfo>

#include <sys/vfs.h>

#include <cerrno>

namespace {

struct TNetworkFileSystem
{
  std::uint64_t Magic;
  const char* Name;
};

// Magic numbers as the kernel reports them in f_type; spelled out here because not every
// header set carries all of them.
constexpr TNetworkFileSystem NetworkFileSystems[] = {
    {0x6969, "NFS"},      {0x517B, "SMB"},      {0xFF534D42, "CIFS"},     {0xFE534D42, "SMB2"},
    {0x564C, "NCP"},      {0x5346414F, "AFS"},  {0x6B414653, "AFS"},      {0x73757245, "Coda"},
    {0x01021997, "9P"},   {0x00C36400, "Ceph"}, {0x20030528, "OrangeFS"}, {0x0BD00BD0, "Lustre"},
    {0x47504653, "GPFS"},
};

} // namespace

std::optional<std::uint64_t> FileSystemTypeOfPath(const QString& aPath)
{
  const QByteArray encoded = QFile::encodeName(aPath);
  struct statfs info
  {
  };
  int result;
  do {
    result = ::statfs(encoded.constData(), &info);
  } while (result != 0 && errno == EINTR);
  if (result != 0)
    return std::nullopt;
  // f_type is a signed word on some architectures; the magic numbers are 32-bit patterns.
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(info.f_type));
}

QString NetworkFileSystemName(std::uint64_t aFileSystemType)
{
  for (const TNetworkFileSystem& fileSystem : NetworkFileSystems) {
    if (fileSystem.Magic == aFileSystemType)
      return QString::fromLatin1(fileSystem.Name);
  }
  return {};
}

bool IsNetworkPath(const QString& aPath, const TFileSystemTypeProbe& aProbe)
{
  if (aPath.startsWith(QLatin1String("\\\\")))
    return true;
  if (aPath.isEmpty() || !aProbe)
    return false;
  // Walk up to the first folder that exists, so a file about to be created is judged by the
  // file system it would land on.
  QString candidate = QDir::cleanPath(QFileInfo(aPath).absoluteFilePath());
  while (true) {
    if (const std::optional<std::uint64_t> type = aProbe(candidate))
      return !NetworkFileSystemName(*type).isEmpty();
    const QString parent = QFileInfo(candidate).absolutePath();
    if (parent == candidate || candidate == QDir::rootPath())
      return false;
    candidate = parent;
  }
}
