#pragma once

#include <QObject>

class QEvent;
class TWebapiClient2018Async;

// Receives the worker's notifications on the UI thread and turns them into the client's events.
// Notifications still queued when it is destroyed are dropped with it (Qt discards them).
class TWebapiClient2018AsyncMessageHandler : public QObject
{
public:
  explicit TWebapiClient2018AsyncMessageHandler(TWebapiClient2018Async* aOwner);

protected:
  bool event(QEvent* aEvent) override;

private:
  TWebapiClient2018Async* mOwner;
};
