#pragma once

#include "platform/ServiceControl.h"

#include <QHash>

// A service manager that knows what the test told it: states by service name (unknown until
// set) and registered executables by process id.
class TFakeServiceControl : public TServiceControl
{
public:
  void SetState(const QString& aServiceName, int aState) { mStates.insert(aServiceName, aState); }
  void Register(qint64 aProcessId, const QString& aExecutable)
  {
    mExecutables.insert(aProcessId, aExecutable);
  }

  int QueryState(const QString& aServiceName) override { return mStates.value(aServiceName, eUnknown); }
  QString RegisteredExecutable(qint64 aProcessId) override { return mExecutables.value(aProcessId); }

private:
  QHash<QString, int> mStates;
  QHash<qint64, QString> mExecutables;
};
