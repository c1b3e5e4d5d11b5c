/*
 * Copies the program's environment variables into one struct, leaving pipes and signatures to
 * their own types.
 */
#include "app/ProgramEnvironment.h"

#include <QProcessEnvironment>

TProgramEnvironment TProgramEnvironment::FromEnvironment(const QProcessEnvironment& aEnvironment)
{
  TProgramEnvironment environment;
  // value() gives an empty string for an unset variable, so unset and empty look the same.
  environment.InstanceName = aEnvironment.value(QStringLiteral("CORVANTI_INSTANCE_NAME"));
  environment.RuntimeFolder = aEnvironment.value(QStringLiteral("XDG_RUNTIME_DIR"));
  environment.StartupProbe = aEnvironment.value(QStringLiteral("CORVANTI_STARTUP_PROBE")).toLocal8Bit();
  environment.Pipes = TPipePath::FromEnvironment(aEnvironment);
  environment.CodesignTrust = TCodesignTrust::FromEnvironment(aEnvironment);
  return environment;
}
