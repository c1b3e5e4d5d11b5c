#pragma once

#include <memory>

class TDesktopAutomation;
class TProcessLauncher;
class TServiceControl;
class TSystemIdentity;

// The platform services the tool works through, chosen once when the program starts and handed
// down to whatever needs them. A test hands in its own backends; the rest are this system's.
struct TPlatform
{
  std::shared_ptr<TProcessLauncher> ProcessLauncher;
  std::shared_ptr<TDesktopAutomation> DesktopAutomation;
  std::shared_ptr<TServiceControl> ServiceControl;
  std::shared_ptr<TSystemIdentity> SystemIdentity;
};

// Fills each service left empty with this system's backend, set up from the environment as it is
// now (the display, the helper programs installed); what is already there stays.
void CompleteWithSystemBackends(TPlatform& aPlatform);
