#pragma once

#include "communication/CommunicationRecords.h"

#include <array>

// Which of the first six call fields ("Caller number", "Caller name", "Device number", "Device
// name", "Ddi number", "Ddi name", in this order) a script uses: a field is used when "#(" + its
// name + ")" appears, ignoring case, in the program path, the arguments, the web page or the
// extra value of a keystroke. A macro may read any call field, so it uses all of them.
std::array<bool, 6> ScriptUsedCallFields(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript);
