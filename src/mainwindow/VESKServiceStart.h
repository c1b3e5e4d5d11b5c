#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

class QObject;

// Starting the local synchronization service from the service state line needs administrator
// rights: the service manager is asked through pkexec, which asks the user for them.
//
// The command that starts (or restarts) the service unit; program first, then its arguments.
// Without pkexec the service manager is asked directly (it refuses unless the user may manage
// units).
QStringList VESKServiceStartCommand(bool aRestart, bool aPkexecPresent);
// The command for this system: with pkexec in front when it is installed.
QStringList VESKServiceStartCommand(bool aRestart);

// Why a start command failed, in words for the user (English, to be translated); empty when it
// succeeded. aStarted is false when the program itself could not be run.
QString VESKServiceStartFailure(const QStringList& aCommand, bool aStarted, int aExitCode,
                                const QByteArray& aStandardError);

// Runs aCommand without waiting; aDone gets VESKServiceStartFailure's answer when it has ended.
// The process belongs to aOwner and goes with it.
void RunVESKServiceStart(QObject* aOwner, const QStringList& aCommand, std::function<void(const QString&)> aDone);
