/*
 * Turns integer messages into queued Qt events for this object and hands the two it knows to the
 * application, leaving other events to QObject.
 */
#include "core/MessageHandler.h"

#include "core/CorvantiConfiguration2014.h"

#include <QCoreApplication>

void TCorvantiConfiguration2014MessageHandler::Post(int aMessage)
{
  // The event queue takes ownership of the event and deletes it.
  QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(aMessage)));
}

bool TCorvantiConfiguration2014MessageHandler::event(QEvent* aEvent)
{
  const int type = static_cast<int>(aEvent->type());
  if (type == MessageSignOut || type == MessageMacroCallback) {
    mApplication.HandleMessage(type);
    return true;
  }
  return QObject::event(aEvent);
}
