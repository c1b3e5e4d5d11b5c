#pragma once

#include "phone/NumberModule.h"

// The telephony locations read from the machine hive of the registry layer, read only. Install it
// at start with TNumberModule::SetTelephonyRegistryReader before the defaults are first used.
TTelephonyRegistryReader MachineTelephonyRegistryReader();
