#pragma once

#include "platform/DesktopAutomation.h"

#include <QString>

// What a window search looks for and what it found.
struct TApplicationSearchRecord
{
  QString SearchByCaption; // lower case; part of a window title
  QString SearchByExeFile; // lower case with "\" separators; part of an executable's path
  TDesktopWindowHandle FirstMatch = 0;
  TDesktopWindowHandle PerfectMatch = 0;
};

// Goes through the shown top-level windows without an owner, the top of the stack first. With
// both texts set, the first window matching both is the perfect match and the first matching one
// of them the first match; with one text set, the first window matching it is the perfect match.
// With neither set nothing matches. Failures count as "no match".
void SearchApplicationWindows(TDesktopAutomation& aDesktop, TApplicationSearchRecord& aSearch);

// The executable path of a process as the search compares it: lower case, "\" separators.
QString SearchableImagePath(TDesktopAutomation& aDesktop, qint64 aProcessId);

// Makes aWindow the foreground window: restores it when minimized; at most three attempts.
bool ForceForegroundWindow(TDesktopAutomation& aDesktop, TDesktopWindowHandle aWindow);

// Brings the first top-level window without an owner of a process to the front, unless one of
// that process's windows is already there. Failures are ignored.
void ActivateProcessWindow(TDesktopAutomation& aDesktop, qint64 aProcessId);
