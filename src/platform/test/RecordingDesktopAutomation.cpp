/*
 * Plays a desktop from a list of windows in memory. Queries look a handle up in that list and give
 * false, zero or an empty value when it is missing. Actions append a line to one shared event list
 * before they check any state, so attempts that fail are recorded too, in call order. A process
 * start uses up the id set beforehand and may add a window that later queries find.
 */
#include "platform/test/RecordingDesktopAutomation.h"

void TRecordingDesktopAutomation::SetNextProcess(qint64 aProcessId, const TWindow& aWindow)
{
  mNextProcessId = aProcessId;
  mNextProcessWindow = aWindow;
}

// Clears the window of an earlier call, which would otherwise appear under the new process id.
void TRecordingDesktopAutomation::SetNextProcess(qint64 aProcessId)
{
  mNextProcessId = aProcessId;
  mNextProcessWindow = TWindow();
}

// The pointer leads into mWindows, so use it before a window is added. With duplicate handles the
// topmost window wins.
TRecordingDesktopAutomation::TWindow* TRecordingDesktopAutomation::Find(TDesktopWindowHandle aWindow)
{
  for (TWindow& window : mWindows)
    if (window.Handle == aWindow)
      return &window;
  return nullptr;
}

QList<TDesktopWindowHandle> TRecordingDesktopAutomation::TopLevelWindows()
{
  QList<TDesktopWindowHandle> handles;
  // Only the list goes empty without a desktop; lookups by handle still answer.
  if (!mHasDesktop)
    return handles;
  for (const TWindow& window : mWindows)
    handles.append(window.Handle);
  return handles;
}

bool TRecordingDesktopAutomation::IsWindowVisible(TDesktopWindowHandle aWindow)
{
  const TWindow* window = Find(aWindow);
  return window != nullptr && window->Visible;
}

bool TRecordingDesktopAutomation::HasOwnerWindow(TDesktopWindowHandle aWindow)
{
  const TWindow* window = Find(aWindow);
  return window != nullptr && window->Owned;
}

std::optional<QString> TRecordingDesktopAutomation::WindowTitle(TDesktopWindowHandle aWindow,
                                                                int aMaxCharacters)
{
  const TWindow* window = Find(aWindow);
  if (window == nullptr || !window->TitleReadable)
    return std::nullopt;
  // An empty title is still a value, unlike an unreadable one. "Editor" with a limit of 4 gives
  // "Edit".
  return window->Title.left(aMaxCharacters);
}

TDesktopWindowIcon TRecordingDesktopAutomation::WindowIcon(TDesktopWindowHandle aWindow, int)
{
  const TWindow* window = Find(aWindow);
  return window != nullptr ? window->Icon : TDesktopWindowIcon{};
}

qint64 TRecordingDesktopAutomation::WindowProcessId(TDesktopWindowHandle aWindow)
{
  const TWindow* window = Find(aWindow);
  return window != nullptr ? window->ProcessId : 0;
}

bool TRecordingDesktopAutomation::IsWindowMinimized(TDesktopWindowHandle aWindow)
{
  const TWindow* window = Find(aWindow);
  return window != nullptr && window->Minimized;
}

void TRecordingDesktopAutomation::RestoreWindow(TDesktopWindowHandle aWindow)
{
  mEvents.append(QStringLiteral("restore %1").arg(aWindow));
  if (TWindow* window = Find(aWindow))
    window->Minimized = false;
}

void TRecordingDesktopAutomation::SetForegroundWindow(TDesktopWindowHandle aWindow, int aAttempt)
{
  (void)aAttempt;
  ++mForegroundAttempts;
  mEvents.append(QStringLiteral("foreground %1").arg(aWindow));
  const TWindow* window = Find(aWindow);
  // A refused attempt leaves the previous foreground window in place.
  if (window != nullptr && window->AcceptsFocus && mHasDesktop)
    mForeground = aWindow;
}

void TRecordingDesktopAutomation::TypeText(const QString& aText)
{
  mEvents.append(QStringLiteral("text ") + aText);
}

void TRecordingDesktopAutomation::KeyDown(quint8 aVirtualKey)
{
  mEvents.append(QStringLiteral("down %1").arg(aVirtualKey));
}

void TRecordingDesktopAutomation::KeyUp(quint8 aVirtualKey)
{
  mEvents.append(QStringLiteral("up %1").arg(aVirtualKey));
}

void TRecordingDesktopAutomation::FinishInput()
{
  mEvents.append(QStringLiteral("finish"));
}

void TRecordingDesktopAutomation::Sleep(int aMilliseconds)
{
  // Only adds up the time and returns at once, so long pauses cost a test nothing.
  mSlept += aMilliseconds;
  mEvents.append(QStringLiteral("sleep %1").arg(aMilliseconds));
}

qint64 TRecordingDesktopAutomation::StartProcess(const QString& aProgram, const QStringList& aArguments,
                                                 QString& aError)
{
  // Program "a" with arguments "b" and "c" gives "start a|b|c".
  mEvents.append(QStringLiteral("start ") + (QStringList{aProgram} + aArguments).join(QLatin1Char('|')));
  const qint64 processId = mNextProcessId;
  // Each id serves one start; another start without a new SetNextProcess fails.
  mNextProcessId = 0;
  if (processId == 0) {
    aError = QStringLiteral("the program could not be started");
    return 0;
  }
  // IsProcessRunning reads this list, and no id is ever removed from it.
  mStarted.append(processId);
  if (mNextProcessWindow.Handle != 0) {
    TWindow window = mNextProcessWindow;
    // Replaces whatever process id the test gave the window.
    window.ProcessId = processId;
    // Goes in front because the list runs from the top down; the foreground window stays as it
    // was.
    mWindows.prepend(window);
    mNextProcessWindow = {};
  }
  return processId;
}
