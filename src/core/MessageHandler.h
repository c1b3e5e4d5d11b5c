#pragma once

#include <QEvent>
#include <QObject>

class TCorvantiConfiguration2014;

// The application object's hidden message window: the configuration form posts the sign-out
// message to it and a running macro calls back through it.
class TCorvantiConfiguration2014MessageHandler : public QObject
{
public:
  explicit TCorvantiConfiguration2014MessageHandler(TCorvantiConfiguration2014& aApplication)
      : mApplication(aApplication)
  {
  }

  // Posts aMessage (4024, 4224) to the handler; it runs once the event loop gets to it.
  void Post(int aMessage);

protected:
  bool event(QEvent* aEvent) override;

private:
  TCorvantiConfiguration2014& mApplication;
};
