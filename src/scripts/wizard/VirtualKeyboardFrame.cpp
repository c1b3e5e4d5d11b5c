#include "scripts/wizard/VirtualKeyboardFrame.h"

#include <QComboBox>

namespace {

constexpr quint32 AltModifier = 18;

} // namespace

TVirtualKeyboardFrame::TVirtualKeyboardFrame(QWidget* aParent) : QWidget(aParent)
{
  setObjectName(QStringLiteral("VirtualKeyboardFrame"));
  setFocusPolicy(Qt::NoFocus);
  ComboBox_KeyboardTypes = new QComboBox(this);
  ComboBox_KeyboardTypes->setObjectName(QStringLiteral("ComboBox_KeyboardTypes"));
  ComboBox_KeyboardTypes->addItems(VirtualKeyboardTypeNames());
  ComboBox_KeyboardTypes->setCurrentIndex(eVirtualKeyboardTypeUnitedStates);
  // Above the keypad, where a real keyboard has its lights.
  ComboBox_KeyboardTypes->setGeometry(606, 4, 126, 24);
  connect(ComboBox_KeyboardTypes, &QComboBox::currentIndexChanged, this,
          &TVirtualKeyboardFrame::ComboBox_KeyboardTypesChange);
  BuildKeys();
  resize(KeyboardSize());
}

QSize TVirtualKeyboardFrame::KeyboardSize()
{
  return {734, 202};
}

void TVirtualKeyboardFrame::ComboBox_KeyboardTypesChange(int aIndex)
{
  if (aIndex < 0 || aIndex >= VirtualKeyboardTypeNames().size())
    return;
  qDeleteAll(mKeys);
  mKeys.clear();
  mKeyboardType = static_cast<TVirtualKeyboardTypeEnum>(aIndex);
  BuildKeys();
  // Disabled and enabled again, so the list gives the keyboard focus back.
  ComboBox_KeyboardTypes->setEnabled(false);
  ComboBox_KeyboardTypes->setEnabled(true);
}

void TVirtualKeyboardFrame::BuildKeys()
{
  for (const auto& layout : VirtualKeyboardLayout(mKeyboardType)) {
    auto* key = new TVirtualKeyboardKey(this);
    key->setGeometry(layout.Bounds);
    key->SetKeyType(layout.KeyType);
    key->SetKeyCaption(layout.KeyCaption);
    key->SetKeyCaption2(layout.KeyCaption2);
    key->SetVirtualKey(layout.VirtualKey);
    key->SetModifier(layout.Modifier);
    if (layout.Symbol != eVirtualKeySymbolNone) {
      const TVirtualKeySymbolEnum symbol = layout.Symbol;
      key->OnPaintKey([symbol](TVirtualKeyboardKey* aSender, QPainter& aBitmap, const QRect& aArea) {
        // Beside a shifted character the symbol takes the lower right part of the key.
        const QRect area =
            aSender->KeyType() == eKeyTypeIconShiftText ? aArea.adjusted(6, 11, -1, -1) : aArea;
        DrawVirtualKeySymbol(aBitmap, symbol, area);
      });
    }
    key->OnKeyPressed([this](TVirtualKeyboardKey* aKey) { KeyPressed(aKey); });
    key->show();
    mKeys.append(key);
  }
}

TVirtualKeyboardKey* TVirtualKeyboardFrame::FindKey(quint32 aVirtualKey, quint32 aModifier, int aIndex) const
{
  int seen = 0;
  for (auto* key : mKeys)
    if (key->VirtualKey() == aVirtualKey && key->Modifier() == aModifier && seen++ == aIndex)
      return key;
  return nullptr;
}

void TVirtualKeyboardFrame::KeyPressed(TVirtualKeyboardKey* aKey)
{
  if (aKey->Modifier() != 0) {
    // Modifiers only latch; Alt released on its own is a key press of its own (it reaches the
    // menu bar of the application).
    if (aKey->Modifier() == AltModifier && !aKey->Clicked() && mKeyCommandEvent)
      mKeyCommandEvent(this, AltModifier);
    return;
  }
  quint32 modifiers = 0;
  for (const auto* key : mKeys)
    if (key->Clicked() && key->Modifier() != 0)
      modifiers = modifiers * 256 + key->Modifier();
  for (auto* key : mKeys)
    key->SetClicked(false);
  if (mKeyCommandEvent)
    mKeyCommandEvent(this, modifiers * 256 + aKey->VirtualKey());
}
