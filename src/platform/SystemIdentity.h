#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Who and where the tool runs: the account's security identifier in the usual form of a Unix
// user ("S-1-22-1-<uid>"), the computer name as the service and the configuration server know
// it, and the user name of the process.
class TSystemIdentity
{
public:
  static QString UserSecurityId();
  static QString SecurityIdOfUid(quint32 aUid);
  // The uid of "S-1-22-1-<uid>", nothing for any other form.
  static std::optional<quint32> UidOfSecurityId(const QString& aSecurityId);
  // Host name without its domain, upper case, at most 15 characters (a NetBIOS name); empty
  // when it cannot be read.
  static QString ComputerName();
  // Login name of the process's real user; empty when it cannot be read.
  static QString UserName();
};
