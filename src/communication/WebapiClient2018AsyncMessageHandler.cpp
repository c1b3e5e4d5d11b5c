/*
 * Unpacks the worker's posted notifications and calls the owning client with their contents. The
 * event type alone decides whether an event is treated as a notification; the rest goes to
 * QObject.
 */
#include "communication/WebapiClient2018AsyncMessageHandler.h"

#include "communication/PostedEventHandOff.h"
#include "communication/WebapiClient2018Async.h"
#include "communication/WebapiClient2018AsyncEvents.h"

TWebapiClient2018AsyncMessageHandler::TWebapiClient2018AsyncMessageHandler(TWebapiClient2018Async* aOwner)
    : mOwner(aOwner)
{
}

bool TWebapiClient2018AsyncMessageHandler::event(QEvent* aEvent)
{
  // Done for every event, before the type is looked at.
  MarkEventTaken(aEvent);
  const QEvent::Type type = aEvent->type();
  if (type != WebapiAsyncResponseReady && type != WebapiAsyncRequestStarted &&
      type != WebapiAsyncRequestEnded)
    return QObject::event(aEvent);
  // The cast is unchecked, so these three type numbers must be used for TWebapiAsyncNotification
  // only.
  const auto* notification = static_cast<const TWebapiAsyncNotification*>(aEvent);
  if (type == WebapiAsyncResponseReady) {
    // The record is freed with the notification, whatever the handler does.
    try {
      // An exception from the listener ends here, since Qt does not support exceptions passing
      // through its event dispatch.
      if (notification->Response() != nullptr)
        mOwner->DeliverResponse(notification->Identifier(), notification->Response()->Response);
    } catch (...) {
    }
  } else {
    mOwner->DeliverDebugLog((type == WebapiAsyncRequestStarted ? QStringLiteral("Start async http request ")
                                                               : QStringLiteral("End async http request ")) +
                            QString::number(notification->Identifier()));
  }
  return true;
}
