#pragma once

#include <QString>

// Taking on the rights of a local user for good: supplementary groups, group and user of that
// account, with no way back. Used by a reader process before it touches any data.
class TUserRights
{
public:
  // Error text, empty when the process now runs as aUid (only its groups and gid besides). A
  // process that is not root can only stay itself.
  static QString DropTo(quint32 aUid);
};
