#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A top-level window of the desktop; 0 is no window.
using TDesktopWindowHandle = quint64;

// The keyboard layouts a script's Windows virtual-key codes are read in. The OEM keys (186-192,
// 219-222, 226) stand for other characters in each.
// A window's icon as 32-bit ARGB pixels, row by row; empty when the window has none.
struct TDesktopWindowIcon
{
  int Width = 0;
  int Height = 0;
  QList<quint32> Argb;
};

enum TDesktopKeyboardLayoutEnum { eDesktopKeyboardLayoutUnitedStates, eDesktopKeyboardLayoutGerman };

// What the screen-pop executor needs of the user's desktop: the top-level windows, their titles
// and processes, the foreground window, keyboard input and starting programs. One backend per
// system (linux/: X11) and a recording one for tests (test/). The program picks its backend once
// at start and hands it down; nothing here reads the environment per call.
class TDesktopAutomation
{
public:
  virtual ~TDesktopAutomation() = default;

  // False when there is no desktop to work on (no display); every query then answers "nothing".
  virtual bool HasDesktop() const = 0;

  // Top-level windows, the top of the stack first, visible or not, owned pop-ups included.
  virtual QList<TDesktopWindowHandle> TopLevelWindows() = 0;
  // A window that is shown (a minimized window counts as shown).
  virtual bool IsWindowVisible(TDesktopWindowHandle aWindow) = 0;
  // A window that belongs to another one (a dialog or pop-up of it).
  virtual bool HasOwnerWindow(TDesktopWindowHandle aWindow) = 0;
  // The title, cut at aMaxCharacters; std::nullopt when it cannot be read.
  virtual std::optional<QString> WindowTitle(TDesktopWindowHandle aWindow, int aMaxCharacters) = 0;
  // The icon the window shows, the one nearest to aPreferredSize pixels when it has several;
  // an empty icon when it has none or the backend cannot read icons.
  virtual TDesktopWindowIcon WindowIcon(TDesktopWindowHandle aWindow, int aPreferredSize)
  {
    (void)aWindow;
    (void)aPreferredSize;
    return {};
  }
  // Process id of the window's program; 0 when unknown.
  virtual qint64 WindowProcessId(TDesktopWindowHandle aWindow) = 0;
  // Full path of a process's executable; empty when it cannot be read.
  virtual QString ProcessImagePath(qint64 aProcessId) = 0;

  virtual TDesktopWindowHandle ForegroundWindow() = 0;
  virtual bool IsWindowMinimized(TDesktopWindowHandle aWindow) = 0;
  virtual void RestoreWindow(TDesktopWindowHandle aWindow) = 0;
  // One attempt to make aWindow the foreground window (raised, with the keyboard focus);
  // aAttempt counts from 1 and later attempts may use stronger means. The caller checks the
  // outcome with ForegroundWindow.
  virtual void SetForegroundWindow(TDesktopWindowHandle aWindow, int aAttempt) = 0;

  // Types aText as characters into the focused window, whatever the keyboard layout.
  virtual void TypeText(const QString& aText) = 0;
  // Presses or releases the key of a Windows virtual-key code, read in the active layout.
  virtual void KeyDown(quint8 aVirtualKey) = 0;
  virtual void KeyUp(quint8 aVirtualKey) = 0;
  // Ends a run of input: temporary key bindings made for it are given back.
  virtual void FinishInput() = 0;
  virtual TDesktopKeyboardLayoutEnum KeyboardLayout() = 0;

  virtual void Sleep(int aMilliseconds) = 0;

  // Starts aProgram with aArguments, no shell in between; the new process id, or 0 with aError.
  virtual qint64 StartProcess(const QString& aProgram, const QStringList& aArguments, QString& aError) = 0;
  // Whether the process still runs.
  virtual bool IsProcessRunning(qint64 aProcessId) = 0;
};

// The backend of this system, for the display named by the environment at start (none when there
// is no display).
std::unique_ptr<TDesktopAutomation> NewSystemDesktopAutomation();
