/*
 * Fills the empty slots of a TPlatform with the Linux backends and leaves those already set as
 * they are, so a caller can supply its own parts beforehand.
 */
#include "platform/DataProtection.h"
#include "platform/Platform.h"
#include "platform/linux/FileRegistryStore.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/linux/LinuxSystemIdentity.h"
#include "platform/linux/SystemServiceControl.h"
#include "platform/linux/X11DesktopAutomation.h"

void CompleteWithSystemBackends(TPlatform& aPlatform)
{
  if (!aPlatform.ProcessLauncher)
    aPlatform.ProcessLauncher = std::make_shared<TLinuxProcessLauncher>();
  // Must come after the launcher slot is filled: the automation is given that same launcher, which
  // may be one the caller supplied.
  if (!aPlatform.DesktopAutomation)
    aPlatform.DesktopAutomation =
        std::make_shared<TX11DesktopAutomation>(QByteArray(), aPlatform.ProcessLauncher);
  if (!aPlatform.ServiceControl)
    aPlatform.ServiceControl = std::make_shared<TSystemServiceControl>();
  if (!aPlatform.SystemIdentity)
    aPlatform.SystemIdentity = std::make_shared<TLinuxSystemIdentity>();
  // Read once for both hives, so the user's and the machine's store work from the same locations.
  const TRegistryLocations registry = TRegistryLocations::FromProcessEnvironment();
  if (!aPlatform.UserRegistry)
    aPlatform.UserRegistry = std::make_shared<TFileRegistryStore>(registry, TRegistryHive::eCurrentUser);
  if (!aPlatform.MachineRegistry)
    aPlatform.MachineRegistry = std::make_shared<TFileRegistryStore>(registry, TRegistryHive::eLocalMachine);
  if (!aPlatform.DataProtection)
    aPlatform.DataProtection =
        std::make_shared<const TDataProtection>(TKeyLocations::FromProcessEnvironment());
}
