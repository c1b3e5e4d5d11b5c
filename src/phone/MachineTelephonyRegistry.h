#pragma once

#include "phone/NumberModule.h"

#include <memory>

class TRegistryStore;

// The telephony locations read from the machine hive of the platform, read only. Install it at
// start with TNumberModule::SetTelephonyRegistryReader before the defaults are first used.
TTelephonyRegistryReader MachineTelephonyRegistryReader(std::shared_ptr<const TRegistryStore> aMachineHive);
