#pragma once

#include "scripts/wizard/VirtualKeyboardKey.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

enum TVirtualKeyboardTypeEnum { eVirtualKeyboardTypeUnitedStates, eVirtualKeyboardTypeGermanT2 };

// The symbols we draw on keys ourselves.
enum TVirtualKeySymbolEnum {
  eVirtualKeySymbolNone,
  eVirtualKeySymbolBackspace,
  eVirtualKeySymbolTab,
  eVirtualKeySymbolEnter,
  eVirtualKeySymbolShift,
  eVirtualKeySymbolUp,
  eVirtualKeySymbolDown,
  eVirtualKeySymbolLeft,
  eVirtualKeySymbolRight,
  eVirtualKeySymbolMenu,
  eVirtualKeySymbolWindows,
  eVirtualKeySymbolCapsLock,
  eVirtualKeySymbolNumLock,    // "Num" and a lock arrow
  eVirtualKeySymbolScrollLock, // "Rollen" and a lock arrow
  eVirtualKeySymbolPageUp,     // "Bild" and an arrow up
  eVirtualKeySymbolPageDown    // "Bild" and an arrow down
};

// One key of a layout: where it sits, what its face shows and what it reports.
struct TVirtualKeyboardKeyLayout
{
  TKeyTypeEnum KeyType = eKeyTypeSingleText;
  QString KeyCaption;
  QString KeyCaption2;
  QRect Bounds;
  quint32 VirtualKey = 0;
  quint32 Modifier = 0;
  TVirtualKeySymbolEnum Symbol = eVirtualKeySymbolNone;
};

// Names of the layouts in the order of the enumeration: "United States", "German T2".
const QStringList& VirtualKeyboardTypeNames();

// The keys of a layout in the keyboard's key order. The modifier keys come in the order left
// Windows, Alt, Alt Gr, right Windows, left Shift, right Shift, left Ctrl, right Ctrl, so that the
// modifier latched last in this order ends in the lowest byte of a key command.
const QList<TVirtualKeyboardKeyLayout>& VirtualKeyboardLayout(TVirtualKeyboardTypeEnum aType);

// Draws a symbol in aArea with the painter's pen colour.
void DrawVirtualKeySymbol(QPainter& aPainter, TVirtualKeySymbolEnum aSymbol, const QRect& aArea);
