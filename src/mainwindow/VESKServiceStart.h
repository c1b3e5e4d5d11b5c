#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

class QObject;
class TProcessLauncher;

// Starting the local synchronization service from the service state line needs administrator
// rights: the service manager is asked through the launcher's elevation, which asks the user for
// them.
//
// The command that starts (or restarts) the service unit; program first, then its arguments.
// Where the system has no elevation the service manager is asked directly (it refuses unless the
// user may manage units).
QStringList VESKServiceStartCommand(bool aRestart, const TProcessLauncher& aLauncher);

// Why a start command failed, in words for the user (English, to be translated); empty when it
// succeeded. aElevated: the command's program was the elevation; aStarted is false when the
// program itself could not be run.
QString VESKServiceStartFailure(bool aElevated, bool aStarted, int aExitCode,
                                const QByteArray& aStandardError);

// Runs aCommand through aLauncher without waiting; aDone gets VESKServiceStartFailure's answer
// when it has ended. The process belongs to aOwner and goes with it.
void RunVESKServiceStart(QObject* aOwner, TProcessLauncher& aLauncher, const QStringList& aCommand,
                         std::function<void(const QString&)> aDone);
