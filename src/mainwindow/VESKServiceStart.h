#pragma once

#include <QStringList>

// Starting the local synchronization service from the service state line needs administrator
// rights: the service manager is asked through pkexec, which asks the user for them.
//
// The command that starts (or restarts) the service unit; program first, then its arguments.
// Without pkexec the service manager is asked directly (it refuses unless the user may manage
// units, and says so in its own dialog or message).
QStringList VESKServiceStartCommand(bool aRestart, bool aPkexecPresent);

// Runs that command detached; false when it could not be started. Meant to be bound to the
// configuration form's OnStartVESKService.
bool StartVESKServiceElevated(bool aRestart);
