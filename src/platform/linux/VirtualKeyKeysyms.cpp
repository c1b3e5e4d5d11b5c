/*
 * Translates Windows virtual-key codes to X keysyms in three steps: ranges that run in parallel in
 * both numberings are computed, punctuation keys are looked up by layout in OemKeysym, and the
 * rest come from a fixed switch. The result carries no modifier, so Shift has to be pressed
 * separately. OemKeysym returns zero to pass a code on to the switch, where zero finally means
 * that there is no symbol.
 */
#include "platform/linux/VirtualKeyKeysyms.h"

#define XK_MISCELLANY
#define XK_LATIN1
#define XK_XKB_KEYS
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace {

// The keys whose symbol depends on the layout: the punctuation ("OEM") keys of Windows.
unsigned long OemKeysym(quint8 aVirtualKey, TDesktopKeyboardLayoutEnum aLayout)
{
  // Any layout other than German gets the United States symbols.
  const bool german = aLayout == eDesktopKeyboardLayoutGerman;
  switch (aVirtualKey) {
  case 186: return german ? XK_udiaeresis : XK_semicolon;
  case 187: return german ? XK_plus : XK_equal;
  case 188: return XK_comma;
  case 189: return XK_minus;
  case 190: return XK_period;
  case 191: return german ? XK_numbersign : XK_slash;
  case 192: return german ? XK_odiaeresis : XK_grave;
  case 219: return german ? XK_ssharp : XK_bracketleft;
  case 220: return german ? XK_dead_circumflex : XK_backslash;
  case 221: return german ? XK_dead_acute : XK_bracketright;
  case 222: return german ? XK_adiaeresis : XK_apostrophe;
  case 226: return german ? XK_less : XK_backslash; // the key left of Z on 105-key keyboards
  default: return 0;
  }
}

} // namespace

unsigned long VirtualKeyToKeysym(quint8 aVirtualKey, TDesktopKeyboardLayoutEnum aLayout)
{
  const unsigned vk = aVirtualKey;
  if (vk >= '0' && vk <= '9')
    return XK_0 + (vk - '0');
  // The codes equal the capital letters, but the keysym is the small one: 67 ('C') gives XK_c, the
  // symbol on the key's unshifted level.
  if (vk >= 'A' && vk <= 'Z')
    return XK_a + (vk - 'A');
  // Keypad digits, kept apart from the top row: 101 gives XK_KP_5.
  if (vk >= 96 && vk <= 105)
    return XK_KP_0 + (vk - 96);
  // F1 to F24 are consecutive in both numberings: 116 gives XK_F1 + 4, which is XK_F5.
  if (vk >= 112 && vk <= 135)
    return XK_F1 + (vk - 112);
  if (const unsigned long oem = OemKeysym(aVirtualKey, aLayout))
    return oem;
  switch (vk) {
  case 3: return XK_Cancel;
  case 8: return XK_BackSpace;
  case 9: return XK_Tab;
  case 12: return XK_Clear;
  case 13: return XK_Return;
  // Shift, Control and Alt without a side stand for the left key; 160 to 165 name the side.
  case 16: return XK_Shift_L;
  case 17: return XK_Control_L;
  case 18: return XK_Alt_L;
  case 19: return XK_Pause;
  case 20: return XK_Caps_Lock;
  case 27: return XK_Escape;
  case 32: return XK_space;
  case 33: return XK_Prior;
  case 34: return XK_Next;
  case 35: return XK_End;
  case 36: return XK_Home;
  case 37: return XK_Left;
  case 38: return XK_Up;
  case 39: return XK_Right;
  case 40: return XK_Down;
  case 41: return XK_Select;
  case 42: return XK_Print; // the print key of the keystroke editor
  case 43: return XK_Execute;
  case 44: return XK_Print;
  case 45: return XK_Insert;
  case 46: return XK_Delete;
  case 47: return XK_Help;
  case 91: return XK_Super_L;
  case 92: return XK_Super_R;
  case 93: return XK_Menu;
  case 95: return XF86XK_Sleep;
  case 106: return XK_KP_Multiply;
  case 107: return XK_KP_Add;
  case 108: return XK_KP_Separator;
  case 109: return XK_KP_Subtract;
  case 110: return XK_KP_Decimal;
  case 111: return XK_KP_Divide;
  case 144: return XK_Num_Lock;
  case 145: return XK_Scroll_Lock;
  case 160: return XK_Shift_L;
  case 161: return XK_Shift_R;
  case 162: return XK_Control_L;
  case 163: return XK_Control_R;
  case 164: return XK_Alt_L;
  // The right Alt key of a German keyboard is AltGr, which X knows as the third-level shift and
  // not as Alt.
  case 165: return aLayout == eDesktopKeyboardLayoutGerman ? XK_ISO_Level3_Shift : XK_Alt_R;
  case 166: return XF86XK_Back;
  case 167: return XF86XK_Forward;
  case 168: return XF86XK_Refresh;
  case 169: return XF86XK_Stop;
  case 170: return XF86XK_Search;
  case 171: return XF86XK_Favorites;
  case 172: return XF86XK_HomePage;
  case 173: return XF86XK_AudioMute;
  case 174: return XF86XK_AudioLowerVolume;
  case 175: return XF86XK_AudioRaiseVolume;
  case 176: return XF86XK_AudioNext;
  case 177: return XF86XK_AudioPrev;
  case 178: return XF86XK_AudioStop;
  case 179: return XF86XK_AudioPlay;
  case 180: return XF86XK_Mail;
  case 181: return XF86XK_AudioMedia;
  case 182: return XF86XK_Launch0;
  case 183: return XF86XK_Launch1;
  default: return 0;
  }
}
