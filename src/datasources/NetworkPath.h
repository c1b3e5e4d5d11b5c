#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The file pages read only from local disks: the synchronization service runs on this computer
// and must find the file at every scheduled run, also when the user is not signed in to the share.
// On this system a "network form" of a path is the file system it lives on, so a path is on the
// network when the file system holding it is one of the network file systems below.

// The f_type of statfs() for a path, or nothing when the path cannot be examined.
using TFileSystemTypeProbe = std::function<std::optional<std::uint64_t>(const QString& aPath)>;

// The statfs() probe of the running system.
std::optional<std::uint64_t> FileSystemTypeOfPath(const QString& aPath);

// The name of a network file system type ("NFS", "CIFS", ...), or empty for any other type.
QString NetworkFileSystemName(std::uint64_t aFileSystemType);

// True when aPath lies on a network file system, or is written as a share path beginning with two
// backslashes (as a path typed for another system would be). A path that does not exist yet is judged
// by its nearest existing parent folder. A path whose file system cannot be determined at all is
// not refused: the service reports a missing file itself when it reads.
bool IsNetworkPath(const QString& aPath, const TFileSystemTypeProbe& aProbe = FileSystemTypeOfPath);
