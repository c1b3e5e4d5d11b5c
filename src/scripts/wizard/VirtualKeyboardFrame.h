#pragma once

#include "scripts/wizard/VirtualKeyboardLayout.h"

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;

// The on-screen keyboard of the keystroke editor. Modifier keys latch; an ordinary key reports one
// command: its virtual-key code in the lowest byte and the latched modifiers' codes above it, one
// per byte (command = modifiers * 256 + key). Alt pressed and released alone reports 18.
class TVirtualKeyboardFrame : public QWidget
{
  Q_OBJECT

public:
  using TCardinalEvent = std::function<void(TVirtualKeyboardFrame* aSender, quint32 aCardinal)>;

  explicit TVirtualKeyboardFrame(QWidget* aParent = nullptr);

  TVirtualKeyboardTypeEnum KeyboardType() const { return mKeyboardType; }
  void OnKeyCommand(TCardinalEvent aEvent) { mKeyCommandEvent = std::move(aEvent); }

  // The keys in the keyboard's key order (owned by the frame as its children).
  const QList<TVirtualKeyboardKey*>& Keys() const { return mKeys; }
  // The first key with this virtual key, or with this modifier when aVirtualKey is 0 (and, for
  // the two keys sharing a modifier, the aIndex-th of them); nullptr when there is none.
  TVirtualKeyboardKey* FindKey(quint32 aVirtualKey, quint32 aModifier = 0, int aIndex = 0) const;

  QComboBox* ComboBox_KeyboardTypes = nullptr;

  // Size the keyboard needs.
  static QSize KeyboardSize();

private:
  void ComboBox_KeyboardTypesChange(int aIndex);
  void BuildKeys();
  void KeyPressed(TVirtualKeyboardKey* aKey);

  QList<TVirtualKeyboardKey*> mKeys;
  TVirtualKeyboardTypeEnum mKeyboardType = eVirtualKeyboardTypeUnitedStates;
  TCardinalEvent mKeyCommandEvent;
};
