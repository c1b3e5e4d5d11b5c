/*
 * Tests the wizard page on which a user clicks together a list of keystrokes. Clicks on the
 * keyboard, on the extra keys and in their menus insert records at a cursor, and the page draws
 * them as chips in an image. The tests read the result back through ScriptRecord and compare it as
 * text. Editing keys work only while Panel_ActionFocus has the focus, so the page must be in an
 * active window. They reach the page through FormKeyUp, called directly or by a window that
 * forwards released keys.
 */
#include "QtPrinters.h"

#include "localization/CorvantiConfiguration2014Translator.h"
#include "localization/WindowsLanguage.h"
#include "scripts/wizard/KeystrokeChipList.h"
#include "scripts/wizard/KeystrokeText.h"
#include "scripts/wizard/VirtualKeyboardFrame.h"
#include "scripts/wizard/WizardStepScriptKeystrokesFrame.h"
#include "widgets/KeyPressPanel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using TKeystroke = TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord;
using TFields = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;

// Windows virtual key codes, as FormKeyUp takes them; Qt::Key values are different numbers.
constexpr int KeyBackspace = 8, KeyLeft = 37, KeyRight = 39, KeyDelete = 46;

// Ctrl + Shift + C, for example, becomes "41122/67/", with 160 * 256 + 162 = 41122. The extra
// value is filled in last, so a % in it cannot be mistaken for a placeholder.
QString KeyText(const TKeystroke& aKey)
{
  return QStringLiteral("%1/%2/%3").arg(aKey.Modifiers).arg(aKey.VirtualKey).arg(aKey.ExtraValue);
}

QStringList KeyTexts(const QList<TKeystroke>& aKeys)
{
  QStringList texts;
  for (const auto& key : aKeys)
    texts << KeyText(key);
  return texts;
}

// Takes the key before the modifiers, the other way round than the record, because most expected
// keystrokes have no modifiers.
QString Stroke(quint32 aVirtualKey, quint32 aModifiers = 0, const char* aExtraValue = "")
{
  return KeyText({aModifiers, aVirtualKey, QString::fromUtf8(aExtraValue)});
}

// The identifier differs from the label in case, "company" for "Company", so a test can tell which
// of the two ends up in a keystroke.
TFields Fields(std::initializer_list<const char*> aLabels)
{
  TFields fields;
  for (const char* label : aLabels) {
    TCorvanti2014CommunicationReplicatorDatasourceFieldRecord field;
    field.FieldLabel = QString::fromUtf8(label);
    field.Identifier = field.FieldLabel.toLower();
    fields.append(field);
  }
  return fields;
}

// The page as a wizard holds it: events assigned, Initialize called, sized, shown and active.
struct TPage
{
  std::unique_ptr<TWizardStepScriptKeystrokesFrame> Page;
  // Counts calls of the state handler, those during the set-up included; tests may only rely on it
  // being above 0.
  int StateChanges = 0;

  explicit TPage(const TFields& aFields, std::function<QString(const QString&)> aTranslate = {})
      : Page(std::make_unique<TWizardStepScriptKeystrokesFrame>(nullptr, aFields))
  {
    // Both handlers are assigned before Initialize, so nothing that Initialize does can miss them.
    // Without a translation the page keeps its English texts.
    if (aTranslate)
      Page->OnTranslate([aTranslate](const QString& aText) { return aTranslate(aText); });
    Page->OnStateChanged([this] { ++StateChanges; });
    Page->Initialize();
    Page->resize(780, 480);
    TCorvanti2014CommunicationReplicatorScriptRecord script;
    script.Name = QStringLiteral("Notepad");
    script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
    Page->SetScriptRecord(script);
    Page->show();
    Page->activateWindow();
    // Qt gives a widget the focus only in the active window, so hasFocus() would fail in the tests
    // without this wait. It is EXPECT because ASSERT returns a value-less result, which a
    // constructor does not allow.
    EXPECT_TRUE(QTest::qWaitForWindowActive(Page.get()));
    Page->InitializeFocus();
  }

  TVirtualKeyboardFrame& Keyboard() const { return *Page->VirtualKeyboardFrame(); }
  // The page's keystrokes as "modifiers/virtual key/extra value" texts.
  QStringList Keys() const { return KeyTexts(Page->ScriptRecord().KeyStrokes); }

  void Click(TVirtualKeyboardKey* aKey) const
  {
    ASSERT_NE(aKey, nullptr);
    QTest::mouseClick(aKey, Qt::LeftButton, {}, aKey->rect().center());
  }
  void ClickKey(quint32 aVirtualKey) const { Click(Keyboard().FindKey(aVirtualKey)); }
  void ClickModifier(quint32 aModifier, int aIndex = 0) const
  {
    Click(Keyboard().FindKey(0, aModifier, aIndex));
  }
  TVirtualKeyboardKey* ExtraKey(const QString& aText) const
  {
    // Compares with Text(), which stays English: the Dutch test finds its key as "Call field" too.
    // Null means the page has no such key.
    for (auto* key : Page->VirtualKeyboardExtraKeys())
      if (key->Text() == aText)
        return key;
    return nullptr;
  }
  // Clicks an extra key and picks the menu item with aText from the menu it opened.
  void ChooseFromMenu(const QString& aKey, QMenu* aMenu, const QString& aText) const
  {
    // The click has to return while the menu is still open. A menu that ran its own event loop
    // here would hold up the test.
    Click(ExtraKey(aKey));
    ASSERT_TRUE(aMenu->isVisible()) << aKey.toStdString();
    QAction* chosen = nullptr;
    // Compares the raw text of the action, in which a literal & is written as &&.
    for (QAction* item : aMenu->actions())
      if (item->text() == aText)
        chosen = item;
    ASSERT_NE(chosen, nullptr) << aText.toStdString();
    // Return triggers the active item, so the choice takes the same path as a user's key press and
    // also closes the menu.
    aMenu->setActiveAction(chosen);
    QTest::keyClick(aMenu, Qt::Key_Return);
    EXPECT_FALSE(aMenu->isVisible());
  }
  // The result tells whether the page took the key, not whether the list changed.
  bool EditKey(int aKey) const { return Page->FormKeyUp(aKey, Qt::NoModifier); }
};

TEST(WizardStepScriptKeystrokesFrameTest, TextsAndStep)
{
  TPage page(Fields({"Company"}));
  EXPECT_EQ(page.Page->StepType(), eCorvanti2014ConfigurationStepScriptKeystrokes);
  EXPECT_TRUE(page.Page->ReadyToProceed()) << "an empty list is allowed";
  EXPECT_EQ(
      page.Page->Label_Header->text(),
      QStringLiteral("Configure which actions need to be performed after the application is activated"));
  EXPECT_EQ(page.Page->Label_SubHeader->text(),
            QStringLiteral("Use the virtual keyboard below to specify the required actions"));
  EXPECT_EQ(page.Page->GroupBox_PressedKeys->title(),
            QStringLiteral("The actions you have configured so far"));
  EXPECT_EQ(page.Keyboard().pos(), QPoint(12, 80));
  EXPECT_EQ(page.Page->Timer_Cursor->interval(), 500);
  EXPECT_TRUE(page.Page->Timer_Cursor->isActive());
  QStringList sleeps;
  // The number in the data must agree with the label, so both are joined into one text, such as
  // "250ms=250".
  for (QAction* item : page.Page->PopupMenu_Sleep->actions())
    sleeps << item->text() + QLatin1Char('=') + item->data().toString();
  EXPECT_EQ(sleeps,
            QStringList({"10ms=10", "50ms=50", "100ms=100", "250ms=250", "500ms=500", "1000ms=1000"}));
  // The list image follows the group box less 4 and 19 pixels.
  EXPECT_EQ(page.Page->Image_PressedKeys->size(), page.Page->GroupBox_PressedKeys->size() - QSize(4, 19));
  // The extra keys continue the grid of the keyboard, which stands at (12, 80): 12 + 2 = 14 is its
  // left column and 80 + 170 + 32 = 282 the row below its last one. A width of 94 covers three
  // columns, 3 * 30 + 2 * 2.
  const QList<std::tuple<QString, QRect>> extra = {{"Pause", {14, 282, 30, 30}},
                                                   {"Call field", {46, 282, 94, 30}},
                                                   {"Recognition field", {142, 282, 94, 30}}};
  ASSERT_EQ(page.Page->VirtualKeyboardExtraKeys().size(), 3);
  for (const auto& [text, bounds] : extra) {
    ASSERT_NE(page.ExtraKey(text), nullptr) << text.toStdString();
    EXPECT_EQ(page.ExtraKey(text)->geometry(), bounds) << text.toStdString();
    EXPECT_TRUE(page.ExtraKey(text)->SpecialKey());
  }
}

TEST(WizardStepScriptKeystrokesFrameTest, CtrlShiftCIsStoredAsOneKeystroke)
{
  TPage page(Fields({"Company"}));
  page.ClickModifier(162);
  page.ClickModifier(160);
  EXPECT_TRUE(page.Keys().isEmpty());
  page.ClickKey(67);
  // The modifiers go into the one record together with the key; clicking them did not add records
  // of their own.
  ASSERT_EQ(page.Keys(), QStringList{Stroke(67, 160 * 256 + 162)});
  EXPECT_EQ(page.Page->CursorIndex(), 1);
  EXPECT_TRUE(page.Page->Panel_ActionFocus->hasFocus()) << "a key command gives the list the focus";
  EXPECT_GT(page.StateChanges, 0);
}

TEST(WizardStepScriptKeystrokesFrameTest, AltAloneAndAltF4)
{
  // The first two clicks make a lone Alt, which also ends the latch. The third click latches anew
  // and is used up by F4, so two records result from four clicks.
  TPage page({});
  page.ClickModifier(18);
  page.ClickModifier(18);
  page.ClickModifier(18);
  page.ClickKey(115);
  EXPECT_EQ(page.Keys(), QStringList({Stroke(18), Stroke(115, 18)}));
}

TEST(WizardStepScriptKeystrokesFrameTest, EditingKeys)
{
  TPage page({});
  for (const quint32 key : {65u, 66u, 67u})
    page.ClickKey(key);
  ASSERT_EQ(page.Page->CursorIndex(), 3);

  // The steps build on each other: each starts with the list and the cursor the previous one left.
  struct TStep
  {
    int Key;
    QList<quint32> Expected; // virtual keys left in the list
    int Cursor;
  };
  // Backspace removes the chip before the cursor and moves the cursor back; Delete removes the one
  // after it and leaves the cursor alone. From cursor 3, Left gives 2, and Backspace then removes
  // 66 and gives 1. At either end the keys do nothing.
  const TStep steps[] = {
      {KeyLeft, {65, 66, 67}, 2}, {KeyBackspace, {65, 67}, 1}, {KeyLeft, {65, 67}, 0},
      {KeyLeft, {65, 67}, 0},     {KeyBackspace, {65, 67}, 0}, // before the first chip: nothing
      {KeyDelete, {67}, 0},       {KeyRight, {67}, 1},         {KeyRight, {67}, 1},
      {KeyDelete, {67}, 1}, // nothing after the cursor
      {KeyBackspace, {}, 0},
  };
  for (const auto& step : steps) {
    // True even for a key that has nothing to do, such as Left at 0: the page still claims it.
    EXPECT_TRUE(page.EditKey(step.Key));
    QList<quint32> left;
    for (const auto& keystroke : page.Page->ScriptRecord().KeyStrokes)
      left << keystroke.VirtualKey;
    EXPECT_EQ(left, step.Expected) << "after key " << step.Key;
    EXPECT_EQ(page.Page->CursorIndex(), step.Cursor) << "after key " << step.Key;
  }
  // Another key is not the page's; nor are the editing keys while the list lacks the focus.
  page.ClickKey(65);
  EXPECT_FALSE(page.EditKey(13));
  page.Page->Panel_ActionFocus->clearFocus();
  EXPECT_FALSE(page.EditKey(KeyBackspace));
  // The refused Backspace must not have removed the key either.
  EXPECT_EQ(page.Keys().size(), 1);
}

TEST(WizardStepScriptKeystrokesFrameTest, NewKeysGoWhereTheCursorIs)
{
  TPage page({});
  // Starts from the page's own record so that only the keystrokes change and the name and type
  // stay.
  TCorvanti2014CommunicationReplicatorScriptRecord script = page.Page->ScriptRecord();
  script.KeyStrokes = {{0, 65, {}}, {0, 66, {}}};
  page.Page->SetScriptRecord(script);
  ASSERT_EQ(page.Page->PressedKeySpacePositions().size(), 3);
  // A click next to the cursor position between the two chips puts the cursor there.
  const QPoint between = page.Page->PressedKeySpacePositions()[1] + QPoint(1, 6);
  // Takes the focus away first; otherwise the check below could not show that the click brings it
  // back.
  page.Page->Panel_ActionFocus->clearFocus();
  QTest::mouseClick(page.Page->Image_PressedKeys, Qt::LeftButton, {}, between);
  EXPECT_EQ(page.Page->CursorIndex(), 1);
  EXPECT_TRUE(page.Page->Panel_ActionFocus->hasFocus());
  page.ClickKey(13);
  // Enter went in at cursor 1, between the two chips, and the cursor moved behind it to 2, so
  // further keys follow in typing order.
  EXPECT_EQ(page.Keys(), QStringList({Stroke(65), Stroke(13), Stroke(66)}));
  EXPECT_EQ(page.Page->CursorIndex(), 2);
  // The top six pixels mean the very beginning.
  QTest::mouseClick(page.Page->Image_PressedKeys, Qt::LeftButton, {}, QPoint(200, 3));
  EXPECT_EQ(page.Page->CursorIndex(), 0);
  // Resizing the page redraws the list and puts the cursor back at the start.
  page.ClickKey(9);
  EXPECT_EQ(page.Page->CursorIndex(), 1);
  // The page is visible, so Qt delivers the resize at once and the results can be checked without
  // waiting.
  page.Page->resize(800, 500);
  EXPECT_EQ(page.Page->CursorIndex(), 0);
  EXPECT_EQ(page.Page->Image_PressedKeys->size(), page.Page->GroupBox_PressedKeys->size() - QSize(4, 19));
  EXPECT_EQ(page.Keys(), QStringList({Stroke(9), Stroke(65), Stroke(13), Stroke(66)}));
}

TEST(WizardStepScriptKeystrokesFrameTest, PauseMenu)
{
  TPage page({});
  page.ChooseFromMenu("Pause", page.Page->PopupMenu_Sleep, "250ms");
  // The keystroke keeps the label "250ms", not the bare number in the item's data.
  ASSERT_EQ(page.Keys(), QStringList{Stroke(184, 0, "250ms")});
  EXPECT_EQ(page.Page->CursorIndex(), 1);
  EXPECT_FALSE(page.ExtraKey("Pause")->Clicked()) << "the extra key does not stay latched";
  EXPECT_EQ(KeystrokeActionText(page.Page->ScriptRecord().KeyStrokes.first()), QStringLiteral("Pause 250ms"));
}

TEST(WizardStepScriptKeystrokesFrameTest, CallFieldMenuInDutchInsertsEnglishIdentifiers)
{
  // Declared before the page because the lambda refers to it: the page is then destroyed first and
  // cannot call a translator that is gone.
  TCorvantiConfiguration2014Translator translator;
  translator.SetLanguageId(TWindowsLanguage::Dutch);
  TPage page(Fields({"Company"}),
             [&translator](const QString& aText) { return translator.Translate(aText); });
  QStringList items;
  for (QAction* item : page.Page->PopupMenu_CallFields->actions())
    items << item->text();
  EXPECT_EQ(items,
            QStringList({"Nummer beller", "Naam beller", "Toestelnummer", "Naam toestel", "Doorkiesnummer",
                         "Naam doorkiesnummer", "Begintijd", "Naam van de toepassing"}));
  EXPECT_EQ(page.Page->Label_SubHeader->text(),
            QStringLiteral("Geef met het virtuele toetsenbord hieronder de gewenste acties op"));
  // Items are picked by their Dutch text while the record gets the English name. A stored script
  // therefore does not depend on the language it was made in.
  page.ChooseFromMenu("Call field", page.Page->PopupMenu_CallFields, "Naam beller");
  page.ChooseFromMenu("Call field", page.Page->PopupMenu_CallFields, "Naam van de toepassing");
  EXPECT_EQ(page.Keys(),
            QStringList({Stroke(193, 0, "#(Caller name)"), Stroke(193, 0, "#(Application name)")}));
}

TEST(WizardStepScriptKeystrokesFrameTest, RecognitionFieldsOnlyWithDatasourceFields)
{
  {
    // The inner block destroys this page before the next one is shown, so the two do not compete
    // for the active window. Without fields the call field menu has 7 items instead of 8: the
    // application name is missing.
    TPage page({});
    EXPECT_EQ(page.ExtraKey("Recognition field"), nullptr);
    EXPECT_EQ(page.Page->VirtualKeyboardExtraKeys().size(), 2);
    EXPECT_EQ(page.Page->PopupMenu_CallFields->actions().size(), 7);
    EXPECT_EQ(page.Page->PopupMenu_CallFields->actions().last()->text(), QStringLiteral("Start time"));
  }
  TPage page(Fields({"Company", "R&D contact"}));
  // Qt reads a single & in a menu text as a shortcut mark, so the label has it doubled there. The
  // keystroke must get the single & back, or it would not match the field label.
  page.ChooseFromMenu("Recognition field", page.Page->PopupMenu_RecognitionFields, "R&&D contact");
  QStringList items;
  for (QAction* item : page.Page->PopupMenu_RecognitionFields->actions())
    items << item->text();
  EXPECT_EQ(items, QStringList({"Company", "R&&D contact"}));
  // EditKey is refused without the focus on the list, so it is set before moving the cursor. Left
  // then puts the cursor before the first chip, and Company lands in front.
  page.Page->Panel_ActionFocus->setFocus();
  EXPECT_TRUE(page.EditKey(KeyLeft));
  page.ChooseFromMenu("Recognition field", page.Page->PopupMenu_RecognitionFields, "Company");
  EXPECT_EQ(page.Keys(), QStringList({Stroke(185, 0, "$(Company)"), Stroke(185, 0, "$(R&D contact)")}));
}

// Pixels of clearly red text in the list image.
int RedPixels(const QImage& aImage)
{
  int red = 0;
  for (int y = 0; y < aImage.height(); ++y)
    for (int x = 0; x < aImage.width(); ++x) {
      // White text has high green and blue values and is not counted; nor are dim reddish pixels.
      const QColor colour = aImage.pixelColor(x, y);
      red += colour.red() > 200 && colour.green() < 120 && colour.blue() < 120 ? 1 : 0;
    }
  return red;
}

TEST(WizardStepScriptKeystrokesFrameTest, UnknownRecognitionFieldIsRed)
{
  TPage page(Fields({"Company"}));
  TCorvanti2014CommunicationReplicatorScriptRecord script = page.Page->ScriptRecord();
  // Neither may turn red: "company" matches its label in spite of the case, and the call field is
  // not looked up among the labels at all.
  script.KeyStrokes = {{0, 185, "$(company)"}, {0, 193, "#(Phone)"}};
  page.Page->SetScriptRecord(script);
  EXPECT_EQ(RedPixels(page.Page->Image_PressedKeys->pixmap().toImage()), 0);
  script.KeyStrokes.append({0, 185, "$(Phone)"});
  page.Page->SetScriptRecord(script);
  const QImage image = page.Page->Image_PressedKeys->pixmap().toImage();
  EXPECT_GT(RedPixels(image), 10);
  // ... and only on the third chip.
  const QList<QPoint>& positions = page.Page->PressedKeySpacePositions();
  ASSERT_EQ(positions.size(), 4);
  // Cuts off everything left of the third chip. This holds while the three chips share one row; a
  // wrapped third chip would start at the left and fall into the strip.
  EXPECT_EQ(RedPixels(image.copy(0, 0, positions[2].x(), image.height())), 0);
}

TEST(WizardStepScriptKeystrokesFrameTest, ScriptRecordRoundTripAndCursorBlink)
{
  TPage page(Fields({"Company"}));
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.Name = QStringLiteral("Open CRM");
  script.ApplicationExePath = QStringLiteral("/usr/bin/crm");
  script.KeyStrokes = {{0, 65, {}}, {0, 184, "50ms"}};
  page.Page->SetScriptRecord(script);
  // Loading a record leaves the cursor at the start, so Enter is expected in front of the two
  // loaded keystrokes.
  page.ClickKey(13);
  const auto stored = page.Page->ScriptRecord();
  EXPECT_EQ(stored.Name, script.Name);
  EXPECT_EQ(stored.ApplicationExePath, script.ApplicationExePath);
  EXPECT_EQ(KeyTexts(stored.KeyStrokes), QStringList({Stroke(13), Stroke(65), Stroke(184, 0, "50ms")}));
  // The cursor blinks while the list has keys and the focus.
  ASSERT_TRUE(page.Page->Panel_ActionFocus->hasFocus());
  bool seenOn = false, seenOff = false;
  // A sample every 260 ms cannot skip a whole phase of 500 ms. Six samples take about 1.5 seconds,
  // enough for both states, and the loop ends early once both were seen.
  for (int tick = 0; tick < 6 && !(seenOn && seenOff); ++tick) {
    QTest::qWait(260);
    (page.Page->CursorVisible() ? seenOn : seenOff) = true;
  }
  EXPECT_TRUE(seenOn);
  EXPECT_TRUE(seenOff);
  page.Page->Panel_ActionFocus->clearFocus();
  // Longer than one interval of the cursor timer, so at least one tick comes after the focus was
  // lost.
  QTest::qWait(600);
  EXPECT_FALSE(page.Page->CursorVisible());
}

// A window that does with released keys what the script wizard does: the editing keys go to the
// visible keystrokes page.
class TKeyForwardingWindow : public QWidget
{
public:
  TWizardStepScriptKeystrokesFrame* Page = nullptr;
  int Forwarded = 0;

protected:
  void keyReleaseEvent(QKeyEvent* aEvent) override
  {
    // Translates the Qt key into a virtual key and gives 0 for a key that does not edit the list.
    const int key = KeystrokeEditingVirtualKey(aEvent->key());
    if (key != 0 && Page != nullptr && Page->FormKeyUp(key, aEvent->modifiers())) {
      ++Forwarded;
      // Returning without the base class keeps the event accepted, so it goes no further. The base
      // class ignores it and lets it travel on to a parent.
      return;
    }
    QWidget::keyReleaseEvent(aEvent);
  }
};

TEST(WizardStepScriptKeystrokesFrameTest, ReleasedEditingKeysReachTheWindow)
{
  TKeyForwardingWindow window;
  // The window is the parent and deletes the page, so the test must not.
  auto* page = new TWizardStepScriptKeystrokesFrame(&window, {});
  window.Page = page;
  page->Initialize();
  page->setGeometry(0, 0, 780, 460);
  window.resize(780, 460);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const quint32 key : {65u, 66u, 67u})
    QTest::mouseClick(page->VirtualKeyboardFrame()->FindKey(key), Qt::LeftButton);
  ASSERT_TRUE(page->Panel_ActionFocus->hasFocus());
  // Real key presses and releases on the focused list: the page leaves them to the window.
  QTest::keyClick(page->Panel_ActionFocus, Qt::Key_Left);
  // From cursor 3, Left gives 2, Backspace removes 66 and gives 1, and Right ends at 2, behind the
  // last chip. Three of the four keys are forwarded, counted on release only.
  QTest::keyClick(page->Panel_ActionFocus, Qt::Key_Backspace);
  QTest::keyClick(page->Panel_ActionFocus, Qt::Key_Right);
  QTest::keyClick(page->Panel_ActionFocus, Qt::Key_A); // not an editing key
  EXPECT_EQ(window.Forwarded, 3);
  EXPECT_EQ(KeyTexts(page->ScriptRecord().KeyStrokes), QStringList({Stroke(65), Stroke(67)}));
  EXPECT_EQ(page->CursorIndex(), 2);
  EXPECT_TRUE(page->Panel_ActionFocus->hasFocus()) << "arrow keys do not move the focus away";
}

TEST(WizardStepScriptKeystrokesFrameTest, ChoosingALayoutGivesUpTheFocus)
{
  TPage page({});
  QComboBox* layouts = page.Keyboard().ComboBox_KeyboardTypes;
  // The combo box must hold the focus first, or the later check that it gave it up would prove
  // nothing.
  layouts->setFocus();
  ASSERT_TRUE(layouts->hasFocus());
  QTest::keyClick(layouts, Qt::Key_Down); // the keyboard way of choosing the next entry
  EXPECT_EQ(page.Keyboard().KeyboardType(), eVirtualKeyboardTypeGermanT2);
  EXPECT_FALSE(layouts->hasFocus());
  EXPECT_TRUE(layouts->isEnabled());
  // The new keys work on the page: Z of the German layout.
  page.ClickKey(90);
  EXPECT_EQ(page.Keys(), QStringList{Stroke(90)});
  EXPECT_EQ(page.Keyboard().FindKey(90)->geometry().topLeft(), QPoint(216, 74));
}

} // namespace
