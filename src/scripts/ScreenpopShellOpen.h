#pragma once

#include "platform/DesktopAutomation.h"

#include <QString>
#include <QStringList>

// Opens what a script names, the way the desktop's shell would but never through a shell: a
// program (an executable file, or a program name found on the PATH) starts directly with its
// arguments split as a shell splits them (quotes group, nothing is expanded); addresses and
// documents go to the desktop's opener (xdg-open). On success waits until the new process shows
// its first window or ends, at most 10 seconds.
class TScreenpopShellOpen
{
public:
  struct TResult
  {
    bool Succeeded = false;
    qint64 ProcessId = 0;
    QString Error; // why it failed, for the log
  };

  explicit TScreenpopShellOpen(TDesktopAutomation& aDesktop,
                               QString aOpener = QStringLiteral("xdg-open"));

  TResult Open(const QString& aTarget, const QString& aParameters = QString());

  // The arguments of a parameter text: split at white space, "..." and '...' group, a backslash
  // keeps the next character outside single quotes. Nothing else is interpreted.
  static QStringList SplitArguments(const QString& aParameters);
  // Whether aTarget is an address with a scheme ("https:", "mailto:", ...).
  static bool IsAddress(const QString& aTarget);

private:
  void WaitForFirstWindow(qint64 aProcessId);

  TDesktopAutomation& mDesktop;
  QString mOpener;
};
