#pragma once

#include <memory>

class TDataProtection;
class TDesktopAutomation;
class TProcessLauncher;
class TRegistryStore;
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
  // The registry hives of the user and of the machine.
  std::shared_ptr<TRegistryStore> UserRegistry;
  std::shared_ptr<TRegistryStore> MachineRegistry;
  // Protection of stored secrets, with the key files chosen when the program started.
  std::shared_ptr<const TDataProtection> DataProtection;
};

// Fills each service left empty with this system's backend, set up from the environment as it is
// now (the display, the helper programs installed, the registry and key folders); what is
// already there stays.
void CompleteWithSystemBackends(TPlatform& aPlatform);
