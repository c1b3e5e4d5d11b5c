#pragma once

#include <QObject>

// For start-up measurements: with CORVANTI_STARTUP_PROBE set to "signin" or "main", the program
// prints "shown" on standard output the first time the sign-in form or the configuration form is
// painted on the screen, and ends.
class TStartupProbe : public QObject
{
public:
  // Installs itself on the application when the variable is set; nullptr otherwise.
  static TStartupProbe* InstallFromEnvironment(QObject* aParent);

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  explicit TStartupProbe(QByteArray aWanted, QObject* aParent) : QObject(aParent), mWanted(std::move(aWanted))
  {
  }
  QByteArray mWanted;
  bool mReported = false;
};
