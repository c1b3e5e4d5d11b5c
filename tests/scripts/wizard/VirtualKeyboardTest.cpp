/*
 * Tests an on-screen keyboard from mouse click to reported number, and the helpers that turn such
 * numbers into text and chips. A first click on a modifier latches it; the next ordinary key packs
 * its own code into the lowest byte of a command and the latched modifiers above it. Tests split
 * the command into a keystroke record, the form the text helpers take. Layout tests find keys by
 * their top left corner, and fetch them again after a layout change because the frame builds new
 * ones. The chip list is drawn on an image, without a window.
 */
#include "QtPrinters.h"

#include "scripts/wizard/KeystrokeChipList.h"
#include "scripts/wizard/KeystrokeText.h"
#include "scripts/wizard/VirtualKeyboardFrame.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

namespace {

// Windows virtual key codes. They are below 256, so one fits in a byte of the packed command. They
// are unsigned because a modifier in the top byte can exceed the range of a signed int.
constexpr quint32 Alt = 18, WinLeft = 91, ShiftLeft = 160, ShiftRight = 161, CtrlLeft = 162, CtrlRight = 163;

// Keyboard with a recorder of the commands it reports.
struct TKeyboard
{
  TVirtualKeyboardFrame Frame;
  QList<quint32> Commands;

  TKeyboard()
  {
    // The callback writes through this, so the recorder has to stay at its address while the frame
    // can still report commands.
    Frame.OnKeyCommand([this](TVirtualKeyboardFrame*, quint32 aCommand) { Commands.append(aCommand); });
    Frame.show();
  }

  TVirtualKeyboardKey* Key(quint32 aVirtualKey) const { return Frame.FindKey(aVirtualKey); }
  TVirtualKeyboardKey* Modifier(quint32 aModifier, int aIndex = 0) const
  {
    // Modifier keys carry 0 as their virtual key and are found by the second argument. aIndex
    // chooses between keys that share a modifier: Alt with index 0 is the left Alt, with index 1
    // it is Alt Gr.
    return Frame.FindKey(0, aModifier, aIndex);
  }

  // A real mouse click in the middle of the key.
  static void Click(TVirtualKeyboardKey* aKey)
  {
    // A fatal assertion leaves only this helper. The calling test runs on, so a missing key shows
    // up here first and then again in the checks that expected its command.
    ASSERT_NE(aKey, nullptr);
    QTest::mouseClick(aKey, Qt::LeftButton, {}, aKey->rect().center());
  }
};

// Needs the exact corner, in the coordinates of the key's parent; a point elsewhere inside a key
// finds nothing. The result is null when no key starts there, and it must not be kept across a
// layout change.
TVirtualKeyboardKey* KeyAt(const TVirtualKeyboardFrame& aFrame, QPoint aTopLeft)
{
  for (auto* key : aFrame.Keys())
    if (key->geometry().topLeft() == aTopLeft)
      return key;
  return nullptr;
}

// Ctrl and Shift are clicked in both orders and must give the same command: (160 * 256 + 162) *
// 256 + 67 = 10527299. The order of the clicks leaves no trace in it.
TEST(VirtualKeyboardTest, CtrlShiftCInEitherOrder)
{
  for (const bool ctrlFirst : {true, false}) {
    TKeyboard keyboard;
    TKeyboard::Click(keyboard.Modifier(ctrlFirst ? CtrlLeft : ShiftLeft));
    TKeyboard::Click(keyboard.Modifier(ctrlFirst ? ShiftLeft : CtrlLeft));
    EXPECT_TRUE(keyboard.Commands.isEmpty()) << "modifiers only latch";
    EXPECT_TRUE(keyboard.Modifier(CtrlLeft)->Clicked());
    TKeyboard::Click(keyboard.Key(67));
    // This must stop the test, since first() on an empty list is not allowed.
    ASSERT_EQ(keyboard.Commands.size(), 1);
    const quint32 command = keyboard.Commands.first();
    EXPECT_EQ(command & 0xFF, 67u);
    EXPECT_EQ((command >> 8) & 0xFF, CtrlLeft) << "Ctrl in the lowest byte of the modifiers";
    EXPECT_EQ((command >> 16) & 0xFF, ShiftLeft);
    EXPECT_EQ(command >> 24, 0u);
    TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord keystroke;
    // Shifting by 8 drops the key and leaves the modifiers packed as before, here 160 * 256 + 162.
    // The text names the lowest byte first, which is why Ctrl comes before Shift.
    keystroke.Modifiers = command >> 8;
    keystroke.VirtualKey = command & 0xFF;
    EXPECT_EQ(KeystrokeActionText(keystroke), QStringLiteral("Ctrl + Shift + C"));
    for (auto* key : keyboard.Frame.Keys())
      EXPECT_FALSE(key->Clicked()) << "an ordinary key clears every latch";
  }
}

// A second click on a latched Alt sends Alt itself as the key: 18 stands in the lowest byte and
// the modifier bytes are 0. With 18 * 256 it would be a modifier without a key.
TEST(VirtualKeyboardTest, AltTwiceIsALoneAlt)
{
  TKeyboard keyboard;
  TKeyboard::Click(keyboard.Modifier(Alt));
  EXPECT_TRUE(keyboard.Commands.isEmpty());
  EXPECT_TRUE(keyboard.Modifier(Alt)->Clicked());
  TKeyboard::Click(keyboard.Modifier(Alt));
  ASSERT_EQ(keyboard.Commands, QList<quint32>{Alt});
  EXPECT_FALSE(keyboard.Modifier(Alt)->Clicked());
  TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord keystroke;
  keystroke.VirtualKey = keyboard.Commands.first() & 0xFF;
  keystroke.Modifiers = keyboard.Commands.first() >> 8;
  EXPECT_EQ(keystroke.Modifiers, 0u);
  EXPECT_EQ(KeystrokeActionText(keystroke), QStringLiteral("Alt"));
}

TEST(VirtualKeyboardTest, AltThenF4)
{
  TKeyboard keyboard;
  TKeyboard::Click(keyboard.Modifier(Alt, 1)); // Alt Gr is an Alt too
  TKeyboard::Click(keyboard.Key(115));
  // 18 * 256 + 115 = 4723. The right-hand Alt reports the same 18 as the left one, so the command
  // does not tell which of the two was clicked.
  ASSERT_EQ(keyboard.Commands, QList<quint32>{Alt * 256 + 115});
  TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord keystroke;
  keystroke.VirtualKey = 115;
  keystroke.Modifiers = Alt;
  EXPECT_EQ(KeystrokeActionText(keystroke), QStringLiteral("Alt + F4"));
}

TEST(VirtualKeyboardTest, LatchedModifiersPackInKeyOrder)
{
  // Key order: left Win, Alt, Alt Gr, right Win, left Shift, right Shift, left Ctrl, right Ctrl;
  // the last latched in that order lands in the lowest byte, whatever order they were clicked in.
  TKeyboard keyboard;
  TKeyboard::Click(keyboard.Modifier(CtrlRight));
  TKeyboard::Click(keyboard.Modifier(ShiftRight));
  TKeyboard::Click(keyboard.Modifier(WinLeft));
  TKeyboard::Click(keyboard.Key(13));
  ASSERT_EQ(keyboard.Commands.size(), 1);
  // From the top byte down: 91, 161, 163, 13. Three modifiers and the key fill the 32 bits
  // completely, so there is no room for a fourth modifier.
  EXPECT_EQ(keyboard.Commands.first(), ((WinLeft * 256 + ShiftRight) * 256 + CtrlRight) * 256 + 13);

  // A modifier clicked twice is released again and does not count.
  TKeyboard::Click(keyboard.Modifier(ShiftLeft));
  TKeyboard::Click(keyboard.Modifier(ShiftLeft));
  TKeyboard::Click(keyboard.Key(65));
  // Looks at the last command only, so the check does not depend on whether the second Shift click
  // reported something of its own. A Shift still latched would make this 160 * 256 + 65.
  EXPECT_EQ(keyboard.Commands.last(), 65u);
}

// What one key must look like and report. In the table one of VirtualKey and Modifier is 0: a key
// is either an ordinary key or a modifier.
struct TLayoutCase
{
  TVirtualKeyboardTypeEnum Type;
  QPoint TopLeft;
  QSize Size;
  TKeyTypeEnum KeyType;
  QString Caption;
  QString Caption2;
  quint32 VirtualKey;
  quint32 Modifier;
};

TEST(VirtualKeyboardTest, KeysSitWhereTheLayoutPutsThem)
{
  const auto US = eVirtualKeyboardTypeUnitedStates;
  const auto DE = eVirtualKeyboardTypeGermanT2;
  // Positions follow a grid of 30 pixel keys with gaps of 2. Rows start at 2 and 42 and then go
  // down by 32, so a key over two rows is 30 + 2 + 30 = 62 high. Captions are compared to the
  // letter, including trailing spaces as in "End ". Rows of one layout stand together, so the
  // keyboard changes its layout only once during the loop.
  const QList<TLayoutCase> cases = {
      {US, {2, 2}, {30, 30}, eKeyTypeSingleText, "Esc", "", 27, 0},
      {US, {450, 2}, {30, 30}, eKeyTypeSingleText, "F12", "", 123, 0},
      {US, {496, 2}, {30, 30}, eKeyTypeDoubleText, "Print", "Scrn", 42, 0},
      {US, {2, 42}, {30, 30}, eKeyTypeTextShiftText, "`", "~", 192, 0},
      {US, {418, 42}, {62, 30}, eKeyTypeSingleIcon, "", "", 8, 0},
      {US, {560, 42}, {30, 30}, eKeyTypeDoubleText, "Page", "Up", 33, 0},
      {US, {2, 74}, {42, 30}, eKeyTypeSingleIcon, "", "", 9, 0},
      {US, {430, 74}, {50, 30}, eKeyTypeTextShiftText, "\\", "|", 220, 0},
      {US, {528, 74}, {30, 30}, eKeyTypeSingleText, "End ", "", 35, 0},
      {US, {638, 74}, {30, 30}, eKeyTypeIconShiftText, "", "8", 104, 0},
      {US, {702, 74}, {30, 62}, eKeyTypeSingleText, "+", "", 107, 0},
      {US, {2, 106}, {60, 30}, eKeyTypeDoubleText, "Caps", "Lock", 20, 0},
      {US, {416, 106}, {64, 30}, eKeyTypeSingleIcon, "", "", 13, 0},
      {US, {2, 138}, {76, 30}, eKeyTypeSingleIcon, "", "", 0, 160},
      {US, {400, 138}, {80, 30}, eKeyTypeSingleIcon, "", "", 0, 161},
      {US, {144, 138}, {30, 30}, eKeyTypeSingleText, "C", "", 67, 0},
      {US, {702, 138}, {30, 62}, eKeyTypeSingleText, "Enter", "", 13, 0},
      {US, {2, 170}, {42, 30}, eKeyTypeSingleTextForceLeft, "Ctrl", "", 0, 162},
      {US, {46, 170}, {36, 30}, eKeyTypeSingleIcon, "", "", 0, 91},
      {US, {84, 170}, {42, 30}, eKeyTypeSingleTextForceLeft, "Alt ", "", 0, 18},
      {US, {128, 170}, {188, 30}, eKeyTypeSingleText, " ", "", 32, 0},
      {US, {318, 170}, {42, 30}, eKeyTypeSingleTextForceLeft, "Alt Gr", "", 0, 18},
      {US, {438, 170}, {42, 30}, eKeyTypeSingleTextForceLeft, "Ctrl", "", 0, 163},
      {US, {400, 170}, {36, 30}, eKeyTypeSingleIcon, "", "", 93, 0}, // the menu key, not a second Alt
      {US, {606, 170}, {62, 30}, eKeyTypeTextShiftText, "Ins", "0", 96, 0},
      {US, {670, 170}, {30, 30}, eKeyTypeTextShiftText, "Del", ".", 46, 0},
      {DE, {496, 2}, {30, 30}, eKeyTypeSingleText, "Druck", "", 42, 0},
      {DE, {528, 2}, {30, 30}, eKeyTypeSingleIcon, "", "", 145, 0},
      {DE, {66, 42}, {30, 30}, eKeyTypeTextShiftText, "2", "\"", 50, 0},
      {DE, {98, 42}, {30, 30}, eKeyTypeTextShiftText, "3", "§", 51, 0},
      {DE, {322, 42}, {30, 30}, eKeyTypeTextShiftText, "0", "=", 48, 0},
      {DE, {528, 42}, {30, 30}, eKeyTypeSingleText, "Pos 1", "", 36, 0},
      {DE, {638, 42}, {30, 30}, eKeyTypeSingleText, "÷", "", 111, 0},
      {DE, {2, 74}, {52, 30}, eKeyTypeSingleIcon, "", "", 9, 0},
      {DE, {216, 74}, {30, 30}, eKeyTypeSingleText, "Z", "", 90, 0},
      {DE, {408, 74}, {30, 30}, eKeyTypeTextShiftText, "+", "*", 187, 0},
      {DE, {440, 74}, {40, 62}, eKeyTypeSingleIcon, "", "", 13, 0},
      {DE, {560, 74}, {30, 30}, eKeyTypeSingleIcon, "", "", 34, 0},
      {DE, {670, 74}, {30, 30}, eKeyTypeIconShiftText, "", "9", 105, 0},
      {DE, {2, 106}, {60, 30}, eKeyTypeSingleIcon, "", "", 20, 0},
      {DE, {416, 106}, {22, 30}, eKeyTypeTextShiftText, "#", "|", 191, 0},
      {DE, {2, 138}, {42, 30}, eKeyTypeSingleIcon, "", "", 0, 160},
      {DE, {78, 138}, {30, 30}, eKeyTypeSingleText, "Y", "", 89, 0},
      {DE, {302, 138}, {30, 30}, eKeyTypeTextShiftText, ",", ";", 188, 0},
      {DE, {398, 138}, {82, 30}, eKeyTypeSingleIcon, "", "", 0, 161},
      {DE, {2, 170}, {42, 30}, eKeyTypeSingleTextForceLeft, "Strg", "", 0, 162},
      {DE, {438, 170}, {42, 30}, eKeyTypeSingleTextForceLeft, "Strg", "", 0, 163},
      {DE, {606, 170}, {62, 30}, eKeyTypeTextShiftText, "Einfg", "0", 96, 0},
      {DE, {670, 170}, {30, 30}, eKeyTypeTextShiftText, "Entf", ".", 46, 0},
  };
  TVirtualKeyboardFrame frame;
  for (const auto& expected : cases) {
    // The enum value doubles as the index in the combo box, so the order of the entries has to
    // match the enum. Choosing the index that is already set changes nothing.
    frame.ComboBox_KeyboardTypes->setCurrentIndex(expected.Type);
    ASSERT_EQ(frame.KeyboardType(), expected.Type);
    SCOPED_TRACE(testing::Message() << "layout " << expected.Type << " key at " << expected.TopLeft.x() << ","
                                    << expected.TopLeft.y());
    // Looked up anew for each case, because a key of the previous layout may be gone by now.
    const TVirtualKeyboardKey* key = KeyAt(frame, expected.TopLeft);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->size(), expected.Size);
    EXPECT_EQ(key->KeyType(), expected.KeyType);
    EXPECT_EQ(key->KeyCaption(), expected.Caption);
    EXPECT_EQ(key->KeyCaption2(), expected.Caption2);
    EXPECT_EQ(key->VirtualKey(), expected.VirtualKey);
    EXPECT_EQ(key->Modifier(), expected.Modifier);
  }
}

// Checks the geometry of whole layouts, including keys that the position table leaves out.
TEST(VirtualKeyboardTest, LayoutsHaveNoOverlapsAndFitTheFrame)
{
  for (const auto type : {eVirtualKeyboardTypeUnitedStates, eVirtualKeyboardTypeGermanT2}) {
    TVirtualKeyboardFrame frame;
    frame.ComboBox_KeyboardTypes->setCurrentIndex(type);
    const auto& keys = frame.Keys();
    EXPECT_GT(keys.size(), 100);
    for (qsizetype i = 0; i < keys.size(); ++i) {
      // Key geometry is in the parent's coordinates and rect() in the frame's own. The two can be
      // compared only as long as the keys are direct children of the frame.
      EXPECT_TRUE(frame.rect().contains(keys[i]->geometry())) << keys[i]->KeyCaption().toStdString();
      EXPECT_TRUE(keys[i]->VirtualKey() != 0 || keys[i]->Modifier() != 0)
          << "every key reports something: " << keys[i]->KeyCaption().toStdString();
      // Starting at i + 1 compares each pair once and no key with itself. Rectangles that merely
      // touch do not intersect, so this does not demand the gap of 2 pixels.
      for (qsizetype j = i + 1; j < keys.size(); ++j)
        EXPECT_FALSE(keys[i]->geometry().intersects(keys[j]->geometry()))
            << "type " << type << ": " << keys[i]->KeyCaption().toStdString() << " and "
            << keys[j]->KeyCaption().toStdString();
      EXPECT_FALSE(keys[i]->geometry().intersects(frame.ComboBox_KeyboardTypes->geometry()));
    }
  }
}

// The sixth key of the row shows the change. With the US Tab of 42 pixels it starts at 2 + 42 + 2
// + 5 * 32 = 206; the German Tab is 52 wide and moves it to 216.
TEST(VirtualKeyboardTest, ChangingTheLayoutRebuildsTheKeys)
{
  TKeyboard keyboard;
  EXPECT_EQ(keyboard.Frame.ComboBox_KeyboardTypes->currentText(), QStringLiteral("United States"));
  EXPECT_EQ(keyboard.Frame.ComboBox_KeyboardTypes->count(), 2);
  ASSERT_NE(KeyAt(keyboard.Frame, {206, 74}), nullptr);
  EXPECT_EQ(KeyAt(keyboard.Frame, {206, 74})->VirtualKey(), 89u); // Y
  // Leaves a modifier latched across the change. If the latch survived, the click on Ü below would
  // report 162 * 256 + 186 = 41658 instead of 186.
  TKeyboard::Click(keyboard.Modifier(CtrlLeft));
  keyboard.Frame.ComboBox_KeyboardTypes->setCurrentIndex(eVirtualKeyboardTypeGermanT2);
  EXPECT_EQ(keyboard.Frame.KeyboardType(), eVirtualKeyboardTypeGermanT2);
  // Nothing may start at the old corner any more, which shows that the old keys were replaced and
  // not just joined by new ones.
  EXPECT_EQ(KeyAt(keyboard.Frame, {206, 74}), nullptr);
  ASSERT_NE(KeyAt(keyboard.Frame, {216, 74}), nullptr);
  EXPECT_EQ(KeyAt(keyboard.Frame, {216, 74})->VirtualKey(), 90u); // Z
  for (auto* key : keyboard.Frame.Keys())
    EXPECT_FALSE(key->Clicked());
  EXPECT_TRUE(keyboard.Frame.ComboBox_KeyboardTypes->isEnabled());
  // The new keys report commands (their events are wired) and start unlatched.
  TKeyboard::Click(KeyAt(keyboard.Frame, {376, 74})); // Ü
  // Exactly one command also means that neither latching Ctrl nor changing the layout reported
  // anything.
  ASSERT_EQ(keyboard.Commands.size(), 1);
  EXPECT_EQ(keyboard.Commands.first(), 186u);
}

TEST(VirtualKeyboardTest, GermanKeysTypeTheirOwnCharacters)
{
  // Keys of the German layout that the US layout does not have report the codes German Windows
  // gives them, all distinct, so none of them types another key's character.
  TVirtualKeyboardFrame frame;
  frame.ComboBox_KeyboardTypes->setCurrentIndex(eVirtualKeyboardTypeGermanT2);
  const QList<std::pair<QPoint, quint32>> cases = {{{376, 74}, 186},  {{352, 106}, 192}, {{384, 106}, 222},
                                                   {{416, 106}, 191}, {{46, 138}, 226},  {{354, 42}, 219},
                                                   {{386, 42}, 221},  {{2, 42}, 220}};
  // Holds the codes the keys really report, for comparison with the rest of the keyboard below.
  QSet<quint32> codes;
  for (const auto& [topLeft, code] : cases) {
    const TVirtualKeyboardKey* key = KeyAt(frame, topLeft);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->VirtualKey(), code) << key->KeyCaption().toStdString();
    codes.insert(key->VirtualKey());
  }
  for (auto* key : frame.Keys()) {
    if (key->Modifier() != 0 || key->VirtualKey() == 13 || key->VirtualKey() == 46 ||
        key->VirtualKey() == 35 || key->VirtualKey() == 36 || key->VirtualKey() == 45)
      continue; // keys that exist twice on purpose (Enter, and the keypad's Del, End, Home, Ins)
    // A listed key finds its own code in the set, so the pair of position and code excuses it. The
    // same code at another position has no such pair and fails.
    EXPECT_TRUE(!codes.contains(key->VirtualKey()) ||
                cases.contains({key->geometry().topLeft(), key->VirtualKey()}))
        << "code " << key->VirtualKey() << " also on " << key->KeyCaption().toStdString();
  }
}

// Walks one key through idle, latched, hovered and renamed. Colours are read at x = 3, halfway
// down, which is left of the centred letter and so gives the background.
TEST(VirtualKeyboardTest, FacesFollowTheKeyState)
{
  TKeyboard keyboard;
  TVirtualKeyboardKey* key = keyboard.Key(65);
  ASSERT_NE(key, nullptr);
  const QImage idle = key->Face().toImage();
  // Idle faces are dark with white text; a latched key is white with black text.
  const QColor idleCentre = idle.pixelColor(3, idle.height() / 2);
  EXPECT_LT(idleCentre.lightness(), 110);
  key->SetClicked(true);
  const QImage pressed = key->Face().toImage();
  EXPECT_GT(pressed.pixelColor(3, pressed.height() / 2).lightness(), 240);
  // Edges of smooth text are shades of grey, so the scan asks for at least one pixel darker than
  // 60 instead of exact black.
  bool blackText = false;
  for (int y = 0; y < pressed.height(); ++y)
    for (int x = 0; x < pressed.width(); ++x)
      blackText = blackText || pressed.pixelColor(x, y).lightness() < 60;
  EXPECT_TRUE(blackText);
  // Unlatched first, since the hover face must be compared with the idle one; a latched face is
  // light already.
  key->SetClicked(false);
  QTest::mouseMove(key, key->rect().center());
  // The enter event is sent directly, so the hover state does not depend on the window system
  // reporting the mouse move. sendEvent returns after delivery, which lets the event live on the
  // stack.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(key, &enter);
  EXPECT_TRUE(key->MouseOver());
  EXPECT_GT(key->Face().toImage().pixelColor(3, idle.height() / 2).lightness(), idleCentre.lightness());
  // A new caption drops the cached faces.
  const QImage before = key->Face().toImage();
  // The key is still hovered here, so only the caption differs between the two faces. A face kept
  // from before would be equal and fail.
  key->SetKeyCaption(QStringLiteral("W"));
  EXPECT_NE(key->Face().toImage(), before);
}

TEST(VirtualKeyboardTest, SymbolKeysAreDrawn)
{
  // The symbol keys (arrows, Windows logo, Shift) draw something in the caption colour.
  for (const auto type : {eVirtualKeyboardTypeUnitedStates, eVirtualKeyboardTypeGermanT2}) {
    TVirtualKeyboardFrame frame;
    frame.ComboBox_KeyboardTypes->setCurrentIndex(type);
    for (auto* key : frame.Keys()) {
      if (key->KeyType() != eKeyTypeSingleIcon)
        continue;
      const QImage face = key->Face().toImage();
      // Counts light pixels at least 4 away from the edge, so that a border cannot pass for a
      // symbol. On a face of 30 by 30 that leaves 22 by 22 pixels, of which 9 must be light.
      int light = 0;
      for (int y = 4; y < face.height() - 4; ++y)
        for (int x = 4; x < face.width() - 4; ++x)
          light += face.pixelColor(x, y).lightness() > 160 ? 1 : 0;
      EXPECT_GT(light, 8) << "type " << type << " key " << key->VirtualKey() << "/" << key->Modifier();
    }
  }
}

TEST(KeystrokeTextTest, ActionTexts)
{
  struct TCase
  {
    quint32 Modifiers;
    quint32 VirtualKey;
    const char* ExtraValue;
    const char* Text;
  };
  // The extra value matters for 184, 185 and 193. Modifiers are named from the lowest byte up, so
  // 162 * 256 + 160 begins with Shift. The same number can read differently by place: 91 is Win as
  // a modifier but [ as a key. A code without a name, such as 250, gives an empty text.
  const TCase cases[] = {
      {0, 184, "250ms", "Pause 250ms"},
      {0, 185, "$(Company)", "Recognition Company"},
      {0, 185, "Company", "Recognition Company"},
      {0, 193, "#(Caller number)", "Callfield Nummer beller"},
      {162 * 256 + 160, 46, "", "Shift + Ctrl + Delete"},
      {91, 82, "", "Win + R"},
      {0, 192, "", "`"},
      {0, 96, "", "NumPad0"},
      {0, 123, "", "F12"},
      {0, 91, "", "["},
      {0, 93, "", "Menu"},
      {0, 226, "", "<"},
      {0, 250, "", ""},
  };
  // Knows a single text and returns others unchanged. It compares with the bare name, so the call
  // field must reach it without its #( and ).
  const auto dutch = [](const QString& aText) {
    return aText == QStringLiteral("Caller number") ? QStringLiteral("Nummer beller") : aText;
  };
  for (const auto& item : cases) {
    // The record is filled in order, modifiers before virtual key. Both are quint32, so swapping
    // them would compile without complaint.
    TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord keystroke{item.Modifiers, item.VirtualKey,
                                                                        QString::fromUtf8(item.ExtraValue)};
    EXPECT_EQ(KeystrokeActionText(keystroke, dutch), QString::fromUtf8(item.Text));
  }
}

TEST(KeystrokeTextTest, UnknownRecognitionFields)
{
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray fields(2);
  fields[0].FieldLabel = QStringLiteral("Company");
  fields[1].FieldLabel = QStringLiteral("Mobile");
  // A field counts as known when the name inside $( ) matches a label, whatever its case. A bare
  // name is unknown even if a label matches, and with no fields at all every recognition field
  // here is unknown.
  const auto unknown = [&](quint32 aKey, const char* aValue) {
    return KeystrokeRecognitionFieldUnknown({0, aKey, QString::fromUtf8(aValue)}, fields);
  };
  EXPECT_FALSE(unknown(185, "$(Company)"));
  EXPECT_FALSE(unknown(185, "$(mobile)"));
  EXPECT_TRUE(unknown(185, "$(Phone)"));
  EXPECT_TRUE(unknown(185, "Company"));
  EXPECT_FALSE(unknown(193, "#(Phone)")) << "call fields are never unknown";
  EXPECT_TRUE(KeystrokeRecognitionFieldUnknown({0, 185, QStringLiteral("$(Company)")}, {}));
}

TEST(KeystrokeChipListTest, ChipsWrapAndRedMarksUnknownFields)
{
  const QFont font(QStringLiteral("DejaVu Sans"), 9);
  QList<TKeystrokeChip> chips;
  // Twelve chips give 13 cursor positions: one before each chip and one after the last. Chip 5
  // therefore lies between positions 5 and 6.
  for (int i = 0; i < 12; ++i)
    chips.append({QStringLiteral("Ctrl + Shift + %1").arg(i), false});
  chips[5].Unknown = true;
  QImage image(300, 200, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels. Draw has to paint the whole background, or leftovers
  // could be counted as red below.
  const QList<QPoint> positions = KeystrokeChipList::Draw(image, chips, Qt::white, font);
  ASSERT_EQ(positions.size(), chips.size() + 1);
  EXPECT_EQ(positions.first(), QPoint(4, 8));
  EXPECT_EQ(positions, KeystrokeChipList::Positions(image.width(), chips, font));
  int rows = 1;
  for (qsizetype i = 1; i < positions.size(); ++i) {
    EXPECT_LT(positions[i].x(), image.width()) << "chip " << i << " passes the right edge";
    // A larger y means the list wrapped. It may go down by exactly one row, so that no empty row
    // appears between chips.
    if (positions[i].y() > positions[i - 1].y()) {
      EXPECT_EQ(positions[i].y() - positions[i - 1].y(), KeystrokeChipList::RowHeight);
      ++rows;
    }
  }
  EXPECT_GT(rows, 2);
  // Red text only on the unknown chip's row; white text elsewhere.
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      if (colour.red() > 200 && colour.green() < 120 && colour.blue() < 120) {
        ++red;
        EXPECT_NEAR(y, positions[6].y() + 8, 12);
        EXPECT_LT(x, positions[6].x());
        // If chip 5 was the one to wrap, position 5 is still at the end of the row above and says
        // nothing about the left edge of the chip. Position 6 is on the chip's own row in both
        // cases.
        EXPECT_GT(x, positions[5].y() == positions[6].y() ? positions[5].x() : 0);
      }
    }
  EXPECT_GT(red, 10);
}

TEST(KeystrokeChipListTest, ClickPlacesTheCursor)
{
  // Positions of three chips on row 0 and two on row 1.
  const QList<QPoint> positions = {{4, 8}, {60, 8}, {120, 8}, {180, 8}, {50, 32}, {110, 32}};
  struct TCase
  {
    QPoint Click;
    int Index;
  };
  // The row is chosen first, then the position nearest in x on that row. At (100, 50) the
  // distances on row 1 are 50 and 10, which gives index 5. At (170, 5) position 3 would be
  // nearest, but the top strip wins and gives 0. On a tie the earlier position stays, so a later
  // one must be strictly nearer.
  const TCase cases[] = {
      {{170, 5}, 0},  // top 6 pixels
      {{0, 10}, 0},   // row 0, left of everything
      {{62, 15}, 1},  // nearest on row 0
      {{90, 15}, 1},  // equal distance 30 to 60 and 120: the first
      {{300, 20}, 3}, // row 0, right of everything
      {{10, 35}, 4},  // row 1
      {{100, 50}, 5}, // row 1, lower half of the row
      {{100, 60}, 5}, // row 2 has no position: the last one
      {{40, 400}, 5},
  };
  for (const auto& item : cases)
    EXPECT_EQ(KeystrokeChipList::PositionAt(positions, item.Click), item.Index)
        << item.Click.x() << "," << item.Click.y();
}

} // namespace
