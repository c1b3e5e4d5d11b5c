#pragma once

#include <QObject>

// For start-up measurements: asked for "signin" or "main" (CORVANTI_STARTUP_PROBE), the program
// prints "shown" on standard output the first time the sign-in form or the configuration form is
// painted on the screen, and ends.
class TStartupProbe : public QObject
{
public:
  // Installs itself on the application when aWanted is "signin" or "main"; nullptr otherwise.
  static TStartupProbe* Install(const QByteArray& aWanted, QObject* aParent);

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  explicit TStartupProbe(QByteArray aWanted, QObject* aParent) : QObject(aParent), mWanted(std::move(aWanted))
  {
  }
  QByteArray mWanted;
  bool mReported = false;
};
