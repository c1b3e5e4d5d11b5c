#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Who and where the tool runs: the account's security identifier in the usual form of a Unix
// user ("S-1-22-1-<uid>"), the computer name as the service and the configuration server know
// it, and the user name of the process. What the computer and the account are is the backend's
// business; the forms of an identifier are the same everywhere.
class TSystemIdentity
{
public:
  virtual ~TSystemIdentity() = default;

  virtual QString UserSecurityId() const = 0;
  // Host name without its domain, upper case, at most 15 characters (a NetBIOS name); empty
  // when it cannot be read.
  virtual QString ComputerName() const = 0;
  // Login name of the process's real user; empty when it cannot be read.
  virtual QString UserName() const = 0;

  static QString SecurityIdOfUid(quint32 aUid);
  // The uid of "S-1-22-1-<uid>", nothing for any other form.
  static std::optional<quint32> UidOfSecurityId(const QString& aSecurityId);
};
