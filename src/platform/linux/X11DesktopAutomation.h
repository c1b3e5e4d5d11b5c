#pragma once

#include "platform/DesktopAutomation.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <memory>

class TProcessLauncher;

// The desktop of an X server: windows from the window manager's stacking list (or, without a
// window manager, the children of the root window), titles, _NET_WM_PID and /proc for the
// process, the active window through _NET_ACTIVE_WINDOW and the input focus, and
// keyboard input through XTest. Keys whose symbol the current keymap lacks are bound for the run
// to spare key codes and given back by FinishInput. Without a display every query answers
// "nothing" and nothing is sent.
class TX11DesktopAutomation : public TDesktopAutomation
{
public:
  // aDisplayName as in $DISPLAY; empty uses $DISPLAY. Programs a script starts go through
  // aLauncher (the system's when empty).
  explicit TX11DesktopAutomation(const QByteArray& aDisplayName = {},
                                 std::shared_ptr<TProcessLauncher> aLauncher = {});
  ~TX11DesktopAutomation() override;
  TX11DesktopAutomation(const TX11DesktopAutomation&) = delete;
  TX11DesktopAutomation& operator=(const TX11DesktopAutomation&) = delete;

  bool HasDesktop() const override;
  QList<TDesktopWindowHandle> TopLevelWindows() override;
  bool IsWindowVisible(TDesktopWindowHandle aWindow) override;
  bool HasOwnerWindow(TDesktopWindowHandle aWindow) override;
  std::optional<QString> WindowTitle(TDesktopWindowHandle aWindow, int aMaxCharacters) override;
  qint64 WindowProcessId(TDesktopWindowHandle aWindow) override;
  TDesktopWindowIcon WindowIcon(TDesktopWindowHandle aWindow, int aPreferredSize) override;
  QString ProcessImagePath(qint64 aProcessId) override;
  TDesktopWindowHandle ForegroundWindow() override;
  bool IsWindowMinimized(TDesktopWindowHandle aWindow) override;
  void RestoreWindow(TDesktopWindowHandle aWindow) override;
  void SetForegroundWindow(TDesktopWindowHandle aWindow, int aAttempt) override;
  void TypeText(const QString& aText) override;
  void KeyDown(quint8 aVirtualKey) override;
  void KeyUp(quint8 aVirtualKey) override;
  void FinishInput() override;
  TDesktopKeyboardLayoutEnum KeyboardLayout() override;
  void Sleep(int aMilliseconds) override;
  qint64 StartProcess(const QString& aProgram, const QStringList& aArguments, QString& aError) override;
  bool IsProcessRunning(qint64 aProcessId) override;

private:
  struct TKey
  {
    unsigned char Code = 0;
    bool NeedsShift = false;
  };

  bool HasWindowManager();
  unsigned long InternAtom(const char* aName);
  QList<unsigned long> WindowListProperty(unsigned long aWindow, const char* aProperty);
  long WmState(TDesktopWindowHandle aWindow);
  // The key that gives aKeysym in the current group: unshifted, shifted, or a spare key bound to it.
  TKey KeyFor(unsigned long aKeysym);
  unsigned char BindSpareKey(unsigned long aKeysym);
  void SendKey(unsigned char aCode, bool aDown);

  struct TState;
  TState* mState = nullptr;
  std::shared_ptr<TProcessLauncher> mLauncher;
};
