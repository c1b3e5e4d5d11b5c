/*
 * Holds a hand-written key table for each of the two keyboard types and hands out the one asked
 * for. Small builder functions each fix a face type and leave unused fields empty or zero, so a
 * table row carries only what differs from key to key. Symbols are stored as enumeration values,
 * not drawn here. The public functions build their data once and return references to it. The
 * order of a table matters: the modifier keys must stay in their sequence at its end.
 */
#include "scripts/wizard/VirtualKeyboardLayout.h"

namespace {

// Rows of the keyboard (top of each key).
constexpr int Row0 = 2, Row1 = 42, Row2 = 74, Row3 = 106, Row4 = 138, Row5 = 170;

// Modifier key codes.
constexpr quint32 ModAlt = 18, ModWinLeft = 91, ModWinRight = 92, ModShiftLeft = 160, ModShiftRight = 161,
                  ModCtrlLeft = 162, ModCtrlRight = 163;

// A centred caption without a modifier code. The height serves keypad keys that span two rows: the
// + key at Row2 with height 62 runs from 74 to 136, which is two 30 pixel keys and the 2 pixel gap
// between them.
TVirtualKeyboardKeyLayout Text(const char* aCaption, int aX, int aY, quint32 aVirtualKey, int aWidth = 30,
                               int aHeight = 30)
{
  // The values fill TVirtualKeyboardKeyLayout by position, in its declaration order. VirtualKey
  // and Modifier have the same type, so swapping them would still compile. Captions such as Ü are
  // decoded as UTF-8, so the literals must be compiled in that encoding.
  return {
      eKeyTypeSingleText,   QString::fromUtf8(aCaption), {}, QRect(aX, aY, aWidth, aHeight), aVirtualKey, 0,
      eVirtualKeySymbolNone};
}

// Used for the Alt and Ctrl keys, which pass 0 as virtual key and carry their code in Modifier
// instead.
TVirtualKeyboardKeyLayout Left(const char* aCaption, int aX, int aY, quint32 aVirtualKey, quint32 aModifier,
                               int aWidth)
{
  return {eKeyTypeSingleTextForceLeft,
          QString::fromUtf8(aCaption),
          {},
          QRect(aX, aY, aWidth, 30),
          aVirtualKey,
          aModifier,
          eVirtualKeySymbolNone};
}

// Only the width can vary: Caps Lock at 2 with width 60 ends at 62, 2 pixels before the A key at
// 64.
TVirtualKeyboardKeyLayout Lines(const char* aCaption, const char* aCaption2, int aX, int aY,
                                quint32 aVirtualKey, int aWidth = 30)
{
  return {eKeyTypeDoubleText,
          QString::fromUtf8(aCaption),
          QString::fromUtf8(aCaption2),
          QRect(aX, aY, aWidth, 30),
          aVirtualKey,
          0,
          eVirtualKeySymbolNone};
}

// "main/shifted": the main character at the bottom right, the shifted one at the top left.
TVirtualKeyboardKeyLayout Shift(const char* aCaption, const char* aShifted, int aX, int aY,
                                quint32 aVirtualKey, int aWidth = 30)
{
  // KeyCaption takes the plain text and KeyCaption2 the shifted one. Keypad keys use the same pair
  // for their two functions: with "Home" and "7", the 7 stands at the top left and Home at the
  // bottom right.
  return {eKeyTypeTextShiftText,
          QString::fromUtf8(aCaption),
          QString::fromUtf8(aShifted),
          QRect(aX, aY, aWidth, 30),
          aVirtualKey,
          0,
          eVirtualKeySymbolNone};
}

// The modifier comes before the width, so a wide ordinary key has to pass 0 for it: Backspace with
// 8, 0, 62 has key code 8, no modifier and runs from 418 to 480. Without the 0, 62 would become
// the modifier and the key would be 30 wide.
TVirtualKeyboardKeyLayout Icon(TVirtualKeySymbolEnum aSymbol, int aX, int aY, quint32 aVirtualKey,
                               quint32 aModifier = 0, int aWidth = 30, int aHeight = 30)
{
  return {eKeyTypeSingleIcon, {}, {}, QRect(aX, aY, aWidth, aHeight), aVirtualKey, aModifier, aSymbol};
}

// The digit goes into KeyCaption2 and KeyCaption stays empty, so code that looks for a label in
// KeyCaption finds none on these keypad keys.
TVirtualKeyboardKeyLayout IconShift(TVirtualKeySymbolEnum aSymbol, const char* aShifted, int aX, int aY,
                                    quint32 aVirtualKey)
{
  return {
      eKeyTypeIconShiftText, {}, QString::fromUtf8(aShifted), QRect(aX, aY, 30, 30), aVirtualKey, 0, aSymbol};
}

// Below the function keys, neighbours in the main block stand 2 pixels apart and the rows end at
// 480, for example 418 + 62 for Backspace and 400 + 80 for the right Shift. The cursor block
// starts at 496 and the keypad at 606. Nothing adjusts positions, so a changed width means moving
// the neighbours by hand.
QList<TVirtualKeyboardKeyLayout> UnitedStates()
{
  // Codes are not unique: 13 stands on both Enter keys, and Alt and Alt Gr share ModAlt. A key
  // cannot be identified by its code alone.
  return {
      // Function key row.
      Text("Esc", 2, Row0, 27), Text("F1", 66, Row0, 112), Text("F2", 98, Row0, 113),
      Text("F3", 130, Row0, 114), Text("F4", 162, Row0, 115), Text("F5", 210, Row0, 116),
      Text("F6", 242, Row0, 117), Text("F7", 274, Row0, 118), Text("F8", 306, Row0, 119),
      Text("F9", 354, Row0, 120), Text("F10", 386, Row0, 121), Text("F11", 418, Row0, 122),
      Text("F12", 450, Row0, 123), Lines("Print", "Scrn", 496, Row0, 42),
      Lines("Scroll", "Lock", 528, Row0, 145), Text("Pause", 560, Row0, 19),
      // Digit row.
      Shift("`", "~", 2, Row1, 192), Shift("1", "!", 34, Row1, 49), Shift("2", "@", 66, Row1, 50),
      Shift("3", "#", 98, Row1, 51), Shift("4", "$", 130, Row1, 52), Shift("5", "%", 162, Row1, 53),
      Shift("6", "^", 194, Row1, 54), Shift("7", "&", 226, Row1, 55), Shift("8", "*", 258, Row1, 56),
      Shift("9", "(", 290, Row1, 57), Shift("0", ")", 322, Row1, 48), Shift("-", "_", 354, Row1, 189),
      Shift("=", "+", 386, Row1, 187), Icon(eVirtualKeySymbolBackspace, 418, Row1, 8, 0, 62),
      Text("Insert", 496, Row1, 45), Text("Home", 528, Row1, 36), Lines("Page", "Up", 560, Row1, 33),
      Lines("Num", "Lock", 606, Row1, 144), Text("/", 638, Row1, 111), Text("*", 670, Row1, 106),
      Text("-", 702, Row1, 109),
      // Upper letter row.
      Icon(eVirtualKeySymbolTab, 2, Row2, 9, 0, 42), Text("Q", 46, Row2, 81), Text("W", 78, Row2, 87),
      Text("E", 110, Row2, 69), Text("R", 142, Row2, 82), Text("T", 174, Row2, 84), Text("Y", 206, Row2, 89),
      Text("U", 238, Row2, 85), Text("I", 270, Row2, 73), Text("O", 302, Row2, 79), Text("P", 334, Row2, 80),
      Shift("[", "{", 366, Row2, 219), Shift("]", "}", 398, Row2, 221), Shift("\\", "|", 430, Row2, 220, 50),
      Text("Delete", 496, Row2, 46), Text("End ", 528, Row2, 35), Lines("Page", "Down", 560, Row2, 34),
      Shift("Home", "7", 606, Row2, 103), IconShift(eVirtualKeySymbolUp, "8", 638, Row2, 104),
      Shift("Pg Up", "9", 670, Row2, 105), Text("+", 702, Row2, 107, 30, 62),
      // Home row.
      Lines("Caps", "Lock", 2, Row3, 20, 60), Text("A", 64, Row3, 65), Text("S", 96, Row3, 83),
      Text("D", 128, Row3, 68), Text("F", 160, Row3, 70), Text("G", 192, Row3, 71), Text("H", 224, Row3, 72),
      Text("J", 256, Row3, 74), Text("K", 288, Row3, 75), Text("L", 320, Row3, 76),
      Shift(";", ":", 352, Row3, 186), Shift("'", "\"", 384, Row3, 222),
      Icon(eVirtualKeySymbolEnter, 416, Row3, 13, 0, 64),
      IconShift(eVirtualKeySymbolLeft, "4", 606, Row3, 100), Text("5", 638, Row3, 101),
      IconShift(eVirtualKeySymbolRight, "6", 670, Row3, 102),
      // Lower letter row.
      Text("Z", 80, Row4, 90), Text("X", 112, Row4, 88), Text("C", 144, Row4, 67), Text("V", 176, Row4, 86),
      Text("B", 208, Row4, 66), Text("N", 240, Row4, 78), Text("M", 272, Row4, 77),
      Shift(",", "<", 304, Row4, 188), Shift(".", ">", 336, Row4, 190), Shift("/", "?", 368, Row4, 191),
      Icon(eVirtualKeySymbolUp, 528, Row4, 38), Shift("End", "1", 606, Row4, 97),
      IconShift(eVirtualKeySymbolDown, "2", 638, Row4, 98), Shift("Pg Dn", "3", 670, Row4, 99),
      Text("Enter", 702, Row4, 13, 30, 62),
      // Bottom row; the menu key reports the menu key's own code (93), not Alt.
      Text(" ", 128, Row5, 32, 188), Icon(eVirtualKeySymbolMenu, 400, Row5, 93, 0, 36),
      Icon(eVirtualKeySymbolLeft, 496, Row5, 37), Icon(eVirtualKeySymbolDown, 528, Row5, 40),
      Icon(eVirtualKeySymbolRight, 560, Row5, 39), Shift("Ins", "0", 606, Row5, 96, 62),
      Shift("Del", ".", 670, Row5, 46),
      // Modifier keys, in the order that decides their bytes in a key command.
      Icon(eVirtualKeySymbolWindows, 46, Row5, 0, ModWinLeft, 36), Left("Alt ", 84, Row5, 0, ModAlt, 42),
      Left("Alt Gr", 318, Row5, 0, ModAlt, 42), Icon(eVirtualKeySymbolWindows, 362, Row5, 0, ModWinRight, 36),
      Icon(eVirtualKeySymbolShift, 2, Row4, 0, ModShiftLeft, 76),
      Icon(eVirtualKeySymbolShift, 400, Row4, 0, ModShiftRight, 80),
      Left("Ctrl", 2, Row5, 0, ModCtrlLeft, 42), Left("Ctrl", 438, Row5, 0, ModCtrlRight, 42)};
}

// German T2. The # key is narrower than the others: the tall Enter key beside it starts at 440.
// The keys the US layout lacks get the codes German Windows gives them (Ü 186, Ö 192,
// Ä 222, # 191, < 226, ß 219, accent 221, ^ 220), so that they type their own characters.
QList<TVirtualKeyboardKeyLayout> GermanT2()
{
  // Codes follow the letter on the key, not its place: Z carries 90 here in the upper letter row
  // and Y carries 89 in the lower one, the reverse of the US positions. The left Shift is 42 wide
  // instead of 76 and ends at 44, which makes room for the < key at 46.
  return {
      // Function key row.
      Text("Esc", 2, Row0, 27), Text("F1", 66, Row0, 112), Text("F2", 98, Row0, 113),
      Text("F3", 130, Row0, 114), Text("F4", 162, Row0, 115), Text("F5", 210, Row0, 116),
      Text("F6", 242, Row0, 117), Text("F7", 274, Row0, 118), Text("F8", 306, Row0, 119),
      Text("F9", 354, Row0, 120), Text("F10", 386, Row0, 121), Text("F11", 418, Row0, 122),
      Text("F12", 450, Row0, 123), Text("Druck", 496, Row0, 42),
      Icon(eVirtualKeySymbolScrollLock, 528, Row0, 145), Text("Pause", 560, Row0, 19),
      // Digit row.
      Shift("^", "°", 2, Row1, 220), Shift("1", "!", 34, Row1, 49), Shift("2", "\"", 66, Row1, 50),
      Shift("3", "§", 98, Row1, 51), Shift("4", "$", 130, Row1, 52), Shift("5", "%", 162, Row1, 53),
      Shift("6", "&", 194, Row1, 54), Shift("7", "/", 226, Row1, 55), Shift("8", "(", 258, Row1, 56),
      Shift("9", ")", 290, Row1, 57), Shift("0", "=", 322, Row1, 48), Shift("ß", "?", 354, Row1, 219),
      Shift("'", "`", 386, Row1, 221), Icon(eVirtualKeySymbolBackspace, 418, Row1, 8, 0, 62),
      Text("Einfg", 496, Row1, 45), Text("Pos 1", 528, Row1, 36),
      Icon(eVirtualKeySymbolPageUp, 560, Row1, 33), Icon(eVirtualKeySymbolNumLock, 606, Row1, 144),
      Text("÷", 638, Row1, 111), Text("x", 670, Row1, 106), Text("-", 702, Row1, 109),
      // Upper letter row; Enter reaches down into the home row.
      Icon(eVirtualKeySymbolTab, 2, Row2, 9, 0, 52), Text("Q", 56, Row2, 81), Text("W", 88, Row2, 87),
      Text("E", 120, Row2, 69), Text("R", 152, Row2, 82), Text("T", 184, Row2, 84), Text("Z", 216, Row2, 90),
      Text("U", 248, Row2, 85), Text("I", 280, Row2, 73), Text("O", 312, Row2, 79), Text("P", 344, Row2, 80),
      Text("Ü", 376, Row2, 186), Shift("+", "*", 408, Row2, 187),
      Icon(eVirtualKeySymbolEnter, 440, Row2, 13, 0, 40, 62), Text("Entf", 496, Row2, 46),
      Text("Ende", 528, Row2, 35), Icon(eVirtualKeySymbolPageDown, 560, Row2, 34),
      Shift("Pos 1", "7", 606, Row2, 103), IconShift(eVirtualKeySymbolUp, "8", 638, Row2, 104),
      IconShift(eVirtualKeySymbolPageUp, "9", 670, Row2, 105), Text("+", 702, Row2, 107, 30, 62),
      // Home row.
      Icon(eVirtualKeySymbolCapsLock, 2, Row3, 20, 0, 60), Text("A", 64, Row3, 65), Text("S", 96, Row3, 83),
      Text("D", 128, Row3, 68), Text("F", 160, Row3, 70), Text("G", 192, Row3, 71), Text("H", 224, Row3, 72),
      Text("J", 256, Row3, 74), Text("K", 288, Row3, 75), Text("L", 320, Row3, 76), Text("Ö", 352, Row3, 192),
      Text("Ä", 384, Row3, 222), Shift("#", "|", 416, Row3, 191, 22),
      IconShift(eVirtualKeySymbolLeft, "4", 606, Row3, 100), Text("5", 638, Row3, 101),
      IconShift(eVirtualKeySymbolRight, "6", 670, Row3, 102),
      // Lower letter row.
      Shift("<", ">", 46, Row4, 226), Text("Y", 78, Row4, 89), Text("X", 110, Row4, 88),
      Text("C", 142, Row4, 67), Text("V", 174, Row4, 86), Text("B", 206, Row4, 66), Text("N", 238, Row4, 78),
      Text("M", 270, Row4, 77), Shift(",", ";", 302, Row4, 188), Shift(".", ":", 334, Row4, 190),
      Shift("-", "_", 366, Row4, 189), Icon(eVirtualKeySymbolUp, 528, Row4, 38),
      Shift("Ende", "1", 606, Row4, 97), IconShift(eVirtualKeySymbolDown, "2", 638, Row4, 98),
      IconShift(eVirtualKeySymbolPageDown, "3", 670, Row4, 99), Text("Enter", 702, Row4, 13, 30, 62),
      // Bottom row.
      Text(" ", 128, Row5, 32, 188), Icon(eVirtualKeySymbolMenu, 400, Row5, 93, 0, 36),
      Icon(eVirtualKeySymbolLeft, 496, Row5, 37), Icon(eVirtualKeySymbolDown, 528, Row5, 40),
      Icon(eVirtualKeySymbolRight, 560, Row5, 39), Shift("Einfg", "0", 606, Row5, 96, 62),
      Shift("Entf", ".", 670, Row5, 46),
      // Modifier keys, in the order that decides their bytes in a key command.
      Icon(eVirtualKeySymbolWindows, 46, Row5, 0, ModWinLeft, 36), Left("Alt ", 84, Row5, 0, ModAlt, 42),
      Left("Alt Gr", 318, Row5, 0, ModAlt, 42), Icon(eVirtualKeySymbolWindows, 362, Row5, 0, ModWinRight, 36),
      Icon(eVirtualKeySymbolShift, 2, Row4, 0, ModShiftLeft, 42),
      Icon(eVirtualKeySymbolShift, 398, Row4, 0, ModShiftRight, 82),
      Left("Strg", 2, Row5, 0, ModCtrlLeft, 42), Left("Strg", 438, Row5, 0, ModCtrlRight, 42)};
}

} // namespace

// The index of a name is the value of its enumerator, so "German T2" at 1 matches
// eVirtualKeyboardTypeGermanT2. A new keyboard type needs its name at the matching place and a
// branch in VirtualKeyboardLayout, which otherwise answers with the US keys.
const QStringList& VirtualKeyboardTypeNames()
{
  static const QStringList names = {QStringLiteral("United States"), QStringLiteral("German T2")};
  return names;
}

const QList<TVirtualKeyboardKeyLayout>& VirtualKeyboardLayout(TVirtualKeyboardTypeEnum aType)
{
  // The first call builds both tables, whichever type is asked for; later calls only choose
  // between them. The tables last until the program ends, so a caller may keep the reference.
  static const QList<TVirtualKeyboardKeyLayout> unitedStates = UnitedStates();
  static const QList<TVirtualKeyboardKeyLayout> germanT2 = GermanT2();
  // Any value other than German T2 gives the US table, so an out-of-range number cast to the
  // enumeration still yields a keyboard.
  return aType == eVirtualKeyboardTypeGermanT2 ? germanT2 : unitedStates;
}
