/*
 * Answers who runs the process and what the computer is called, asking the system anew on each
 * call; a failed host or user lookup gives an empty string.
 */
#include "platform/linux/LinuxSystemIdentity.h"

#include <climits>
#include <pwd.h>
#include <unistd.h>
#include <vector>

QString TLinuxSystemIdentity::UserSecurityId() const
{
  return SecurityIdOfUid(::getuid());
}

QString TLinuxSystemIdentity::ComputerName() const
{
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof(name) - 1) != 0)
    return QString();
  QString host = QString::fromLocal8Bit(name);
  // First label, upper case, at most 15 characters as in NetBIOS names:
  // "build-server-frankfurt.example.org" becomes "BUILD-SERVER-FR".
  host = host.section(QLatin1Char('.'), 0, 0).toUpper();
  return host.left(15);
}

QString TLinuxSystemIdentity::UserName() const
{
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0)
    size = 16384;
  std::vector<char> buffer(size_t(size), '\0');
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
      result->pw_name == nullptr)
    return QString();
  return QString::fromLocal8Bit(result->pw_name);
}
