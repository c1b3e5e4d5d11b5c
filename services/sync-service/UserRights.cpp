#include "UserRights.h"

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr gid_t NoGroup = 65534; // for a uid without an account

} // namespace

QString TUserRights::DropTo(quint32 aUid)
{
  const uid_t uid = uid_t(aUid);
  if (::geteuid() != 0) {
    if (::getuid() == uid && ::geteuid() == uid)
      return QString();
    return QStringLiteral("the service cannot take on the rights of user %1").arg(aUid);
  }
  const passwd* account = ::getpwuid(uid);
  const gid_t gid = account != nullptr ? account->pw_gid : NoGroup;
  std::vector<gid_t> groups(64);
  int count = int(groups.size());
  if (account != nullptr && ::getgrouplist(account->pw_name, gid, groups.data(), &count) < 0) {
    groups.resize(size_t(count));
    if (::getgrouplist(account->pw_name, gid, groups.data(), &count) < 0)
      count = 0;
  }
  if (account == nullptr || count <= 0) {
    groups.assign(1, gid);
    count = 1;
  }
  // Groups first, then the group, then the user: after setuid the others can no longer change.
  if (::setgroups(size_t(count), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
    return QStringLiteral("cannot take on the rights of user %1").arg(aUid);
  if (::getuid() != uid || ::geteuid() != uid || ::getgid() != gid || ::getegid() != gid)
    return QStringLiteral("cannot take on the rights of user %1").arg(aUid);
  if (uid != 0 && ::setuid(0) == 0)
    return QStringLiteral("the rights of user %1 could be left again").arg(aUid);
  // The process now holds nothing but this user's own data; let the user (and the sanitizers'
  // leak check) look into it as into any of his processes.
  ::prctl(PR_SET_DUMPABLE, 1);
  return QString();
}
