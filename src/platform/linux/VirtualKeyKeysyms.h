#pragma once

#include "platform/DesktopAutomation.h"

// The X keysym a Windows virtual-key code stands for in a keyboard layout: the key's unshifted
// symbol (letters in lower case, the keypad keys as keypad symbols). 0 for codes that name no key.
unsigned long VirtualKeyToKeysym(quint8 aVirtualKey, TDesktopKeyboardLayoutEnum aLayout);
