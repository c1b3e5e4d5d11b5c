/*
 * Finds windows by title or executable path and brings windows to the front, all through the
 * desktop object and without state of its own. The search writes its result into the caller's
 * record, while ActivateProcessWindow picks one window of a process and leaves the focus change to
 * ForceForegroundWindow.
 */
#include "scripts/ScreenpopWindowSearch.h"

namespace {

constexpr int TitleMaxCharacters = 128;
constexpr int ForegroundAttempts = 3;

} // namespace

QString SearchableImagePath(TDesktopAutomation& aDesktop, qint64 aProcessId)
{
  QString path = aDesktop.ProcessImagePath(aProcessId).toLower();
  path.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return path;
}

// Only the window's side is lowered here, so the search texts must arrive in lower case. Earlier
// matches in the record are not cleared; start with a fresh one. With both texts set and windows
// matching by caption, by path and by both, in that order, FirstMatch is the first window and
// PerfectMatch the third.
void SearchApplicationWindows(TDesktopAutomation& aDesktop, TApplicationSearchRecord& aSearch)
{
  const bool byCaption = !aSearch.SearchByCaption.isEmpty();
  const bool byExeFile = !aSearch.SearchByExeFile.isEmpty();
  if (!byCaption && !byExeFile)
    return;
  for (const TDesktopWindowHandle window : aDesktop.TopLevelWindows()) {
    if (aDesktop.HasOwnerWindow(window) || !aDesktop.IsWindowVisible(window))
      continue;
    bool captionMatches = false;
    if (byCaption) {
      const std::optional<QString> title = aDesktop.WindowTitle(window, TitleMaxCharacters);
      captionMatches = title && title->toLower().contains(aSearch.SearchByCaption);
    }
    bool exeFileMatches = false;
    if (byExeFile)
      exeFileMatches =
          SearchableImagePath(aDesktop, aDesktop.WindowProcessId(window)).contains(aSearch.SearchByExeFile);
    if (byCaption && byExeFile) {
      if (captionMatches && exeFileMatches) {
        aSearch.PerfectMatch = window;
        return;
      }
      // The zero test keeps the topmost partial match; the loop goes on, since a window further
      // down may still match both.
      if ((captionMatches || exeFileMatches) && aSearch.FirstMatch == 0)
        aSearch.FirstMatch = window;
    } else if (captionMatches || exeFileMatches) {
      aSearch.PerfectMatch = window;
      return;
    }
  }
}

bool ForceForegroundWindow(TDesktopAutomation& aDesktop, TDesktopWindowHandle aWindow)
{
  // Each attempt looks at the minimized state again and passes its number, 1 to 3, to
  // SetForegroundWindow. Success is judged by asking which window is in front, not by the call
  // itself.
  for (int attempt = 1; attempt <= ForegroundAttempts; ++attempt) {
    if (aDesktop.IsWindowMinimized(aWindow))
      aDesktop.RestoreWindow(aWindow);
    if (aDesktop.ForegroundWindow() == aWindow)
      return true;
    aDesktop.SetForegroundWindow(aWindow, attempt);
    if (aDesktop.ForegroundWindow() == aWindow)
      return true;
  }
  return false;
}

void ActivateProcessWindow(TDesktopAutomation& aDesktop, qint64 aProcessId)
{
  if (aProcessId <= 0)
    return;
  QList<TDesktopWindowHandle> windows;
  for (const TDesktopWindowHandle window : aDesktop.TopLevelWindows())
    if (!aDesktop.HasOwnerWindow(window) && aDesktop.WindowProcessId(window) == aProcessId)
      windows.append(window);
  // The list still includes hidden windows here; it is empty when the process has no window
  // without an owner.
  if (windows.isEmpty() || windows.contains(aDesktop.ForegroundWindow()))
    return;
  // Programs keep hidden helper windows that can never take the focus; a shown one goes first.
  for (const TDesktopWindowHandle window : windows)
    if (aDesktop.IsWindowVisible(window)) {
      ForceForegroundWindow(aDesktop, window);
      return;
    }
  ForceForegroundWindow(aDesktop, windows.first());
}
