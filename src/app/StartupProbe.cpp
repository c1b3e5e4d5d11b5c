/*
 * Filters the application's events and, when the wanted window is first painted, reports it on
 * standard output and ends the program.
 */
#include "app/StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

TStartupProbe* TStartupProbe::Install(const QByteArray& aWanted, QObject* aParent)
{
  if (aWanted != "signin" && aWanted != "main")
    return nullptr;
  auto* probe = new TStartupProbe(aWanted, aParent);
  QCoreApplication::instance()->installEventFilter(probe);
  return probe;
}

bool TStartupProbe::eventFilter(QObject* aWatched, QEvent* aEvent)
{
  if (!mReported && aEvent->type() == QEvent::Paint) {
    const auto* widget = qobject_cast<QWidget*>(aWatched);
    const bool match =
        widget != nullptr && widget->isWindow() && widget->isVisible() &&
        (mWanted == "signin" ? widget->objectName() == QLatin1String("CorvantiConfiguration2014LoginForm")
                             : widget->inherits("TCorvantiConfiguration2014ConfigurationForm"));
    if (match) {
      // Set before quitting, because more paints can arrive until the loop ends.
      mReported = true;
      std::fputs("shown\n", stdout);
      // Output to a pipe is buffered; flushing delivers the line at once.
      std::fflush(stdout);
      // The filter runs before the widget paints, so quitting waits for the event loop.
      QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    }
  }
  return QObject::eventFilter(aWatched, aEvent);
}
