#pragma once

#include "servicelink/CodesignTrust.h"
#include "servicelink/PipePath.h"

#include <QByteArray>
#include <QString>

class QProcessEnvironment;

// What the tool takes from its environment, read once by main() when it starts and handed to
// whatever needs it, so nothing later depends on when it looks.
struct TProgramEnvironment
{
  // CORVANTI_INSTANCE_NAME: keeps a separate run (a demo, a test) apart from the user's own.
  QString InstanceName;
  // XDG_RUNTIME_DIR: the user's private runtime folder, when the session has one.
  QString RuntimeFolder;
  // CORVANTI_STARTUP_PROBE: "signin" or "main" for start-up measurements, else nothing.
  QByteArray StartupProbe;
  // CORVANTI_PIPE_DIR: the folder of the pipes to the local service.
  TPipePath Pipes{QString()};
  // CORVANTI_TRUSTED_ROOTS, CORVANTI_ACCEPTED_PUBLISHERS: whose signatures the pipe peers and the
  // downloaded macros must carry.
  TCodesignTrust CodesignTrust{QString(), TCodesignTrust::DefaultPublishers()};

  static TProgramEnvironment FromEnvironment(const QProcessEnvironment& aEnvironment);
};
