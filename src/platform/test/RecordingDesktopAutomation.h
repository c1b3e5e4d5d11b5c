#pragma once

#include "platform/DesktopAutomation.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A desktop in memory for unit tests: the windows are what the test puts there, and everything
// done to the desktop is written down in Events() as short lines:
//   "down VK", "up VK", "text TEXT", "sleep MS", "restore W", "foreground W", "finish",
//   "start PROGRAM|ARG|ARG...".
class TRecordingDesktopAutomation : public TDesktopAutomation
{
public:
  struct TWindow
  {
    TDesktopWindowHandle Handle = 0;
    QString Title;
    qint64 ProcessId = 0;
    bool Visible = true;
    bool Owned = false;
    bool Minimized = false;
    bool TitleReadable = true;
    bool AcceptsFocus = true;
    TDesktopWindowIcon Icon;
  };

  // Windows in stacking order, the top first.
  void AddWindow(const TWindow& aWindow) { mWindows.append(aWindow); }
  void SetProcessImagePath(qint64 aProcessId, const QString& aPath) { mImagePaths.insert(aProcessId, aPath); }
  void SetHasDesktop(bool aHasDesktop) { mHasDesktop = aHasDesktop; }
  void SetForeground(TDesktopWindowHandle aWindow) { mForeground = aWindow; }
  void SetKeyboardLayout(TDesktopKeyboardLayoutEnum aLayout) { mLayout = aLayout; }
  // What StartProcess answers: a process id (0 = failure); when aWindow is set it appears as
  // that process's window once the process has started.
  void SetNextProcess(qint64 aProcessId, const TWindow& aWindow);
  void SetNextProcess(qint64 aProcessId);

  const QStringList& Events() const { return mEvents; }
  void ClearEvents() { mEvents.clear(); }
  // Sum of all pauses, in milliseconds.
  int SleptMilliseconds() const { return mSlept; }
  int ForegroundAttempts() const { return mForegroundAttempts; }

  bool HasDesktop() const override { return mHasDesktop; }
  QList<TDesktopWindowHandle> TopLevelWindows() override;
  bool IsWindowVisible(TDesktopWindowHandle aWindow) override;
  bool HasOwnerWindow(TDesktopWindowHandle aWindow) override;
  std::optional<QString> WindowTitle(TDesktopWindowHandle aWindow, int aMaxCharacters) override;
  qint64 WindowProcessId(TDesktopWindowHandle aWindow) override;
  TDesktopWindowIcon WindowIcon(TDesktopWindowHandle aWindow, int aPreferredSize) override;
  QString ProcessImagePath(qint64 aProcessId) override { return mImagePaths.value(aProcessId); }
  TDesktopWindowHandle ForegroundWindow() override { return mForeground; }
  bool IsWindowMinimized(TDesktopWindowHandle aWindow) override;
  void RestoreWindow(TDesktopWindowHandle aWindow) override;
  void SetForegroundWindow(TDesktopWindowHandle aWindow, int aAttempt) override;
  void TypeText(const QString& aText) override;
  void KeyDown(quint8 aVirtualKey) override;
  void KeyUp(quint8 aVirtualKey) override;
  void FinishInput() override;
  TDesktopKeyboardLayoutEnum KeyboardLayout() override { return mLayout; }
  void Sleep(int aMilliseconds) override;
  qint64 StartProcess(const QString& aProgram, const QStringList& aArguments, QString& aError) override;
  bool IsProcessRunning(qint64 aProcessId) override { return mStarted.contains(aProcessId); }

private:
  TWindow* Find(TDesktopWindowHandle aWindow);

  QList<TWindow> mWindows;
  QHash<qint64, QString> mImagePaths;
  QList<qint64> mStarted;
  qint64 mNextProcessId = 0;
  TWindow mNextProcessWindow;
  bool mHasDesktop = true;
  TDesktopWindowHandle mForeground = 0;
  TDesktopKeyboardLayoutEnum mLayout = eDesktopKeyboardLayoutUnitedStates;
  QStringList mEvents;
  int mSlept = 0;
  int mForegroundAttempts = 0;
};
