#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

// Waits for aCondition while the event loop delivers pipe messages and process output; false at
// the deadline.
template <typename TCondition> bool WaitFor(TCondition aCondition, int aTimeoutMs = 30000)
{
  const QDeadlineTimer deadline(aTimeoutMs);
  while (!aCondition()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

// Runs scripts/signing-kit with aArguments (the development signing kit that signs the test
// programs and the service); an error text, empty on success.
QString RunSigningKit(const QStringList& aArguments);
