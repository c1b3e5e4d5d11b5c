/*
 * Edits mScriptRecord.KeyStrokes through an insertion cursor and shows the result as a row of
 * chips. Keys from the virtual keyboard and picks from the three popup menus end in InsertAction,
 * while FormKeyUp removes entries or moves the cursor. After each change DrawPressedKeys renders
 * the whole list again and stores the cursor positions that the drawing returns; mCursorIndex is
 * an index into those positions. PaintCursor then places a small child widget there and colours
 * it, driven by the blink timer and by focus changes. The record has to change before the redraw,
 * because chips and positions are derived from it.
 */
#include "scripts/wizard/WizardStepScriptKeystrokesFrame.h"

#include "communication/CommunicationVocabulary.h"
#include "scripts/wizard/KeystrokeChipList.h"
#include "scripts/wizard/KeystrokeText.h"
#include "scripts/wizard/VirtualKeyboardFrame.h"
#include "widgets/KeyPressPanel.h"

#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// Windows virtual-key codes, not Qt::Key values; FormKeyUp compares its aKey with them.
constexpr int KeyBackspace = 8, KeyLeft = 37, KeyRight = 39, KeyDelete = 46;

constexpr QPoint KeyboardPosition{12, 80};
constexpr int ExtraKeysTop = 282;
constexpr int ExtraKeyHeight = 30;
// 282 + 30 + 8 = 320: the group box starts 8 pixels below the extra keys, so moving those keys
// moves the box too.
constexpr int GroupBoxTop = ExtraKeysTop + ExtraKeyHeight + 8;
constexpr int CursorWidth = 2;
constexpr int CursorHeight = 16;

// Menu texts show "&" as is; an unescaped one would turn into a mnemonic.
QString MenuText(const QString& aText)
{
  QString text = aText;
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TWizardStepScriptKeystrokesFrame::TWizardStepScriptKeystrokesFrame(QWidget* aOwner,
                                                                   const TDatasourceFields& aDatasourceFields)
    : TWizardStepScriptFrame(aOwner, aDatasourceFields)
{
  setObjectName(QStringLiteral("WizardStepScriptKeystrokesFrame"));

  GroupBox_PressedKeys = new QGroupBox(QStringLiteral("The actions you have configured so far"), this);
  GroupBox_PressedKeys->setObjectName(QStringLiteral("GroupBox_PressedKeys"));
  Image_PressedKeys = new QLabel(GroupBox_PressedKeys);
  Image_PressedKeys->setObjectName(QStringLiteral("Image_PressedKeys"));
  Image_PressedKeys->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Clicks on the label arrive in eventFilter, which turns them into a cursor position.
  Image_PressedKeys->installEventFilter(this);
  Image_PressedKeys->setCursor(Qt::IBeamCursor);
  Image_Cursor = new QWidget(Image_PressedKeys);
  Image_Cursor->setObjectName(QStringLiteral("Image_Cursor"));
  // A click that lands on the cursor bar passes through to the label below, so eventFilter still
  // sees it.
  Image_Cursor->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The bar has no drawing code: it is just its filled background, and PaintCursor shows or hides
  // it by changing the Window colour.
  Image_Cursor->setAutoFillBackground(true);
  Image_Cursor->resize(CursorWidth, CursorHeight);
  // The list's keyboard focus: a one-pixel panel the user never sees; the cursor shows the focus.
  Panel_ActionFocus = new TKeyPressPanel(GroupBox_PressedKeys);
  Panel_ActionFocus->setObjectName(QStringLiteral("Panel_ActionFocus"));
  Panel_ActionFocus->setGeometry(0, 0, 1, 1);
  Panel_ActionFocus->OnPaint([](TKeyPressPanel*, QPainter&) {});
  // Repaints as soon as the focus changes instead of waiting up to half a second for the next
  // timer tick.
  Panel_ActionFocus->OnFocusChanged([this](TKeyPressPanel*) { PaintCursor(); });

  Label_SubHeader =
      new QLabel(QStringLiteral("Use the virtual keyboard below to specify the required actions"), this);
  Label_SubHeader->setObjectName(QStringLiteral("Label_SubHeader"));
  Label_SubHeader->move(16, 48);

  Timer_Cursor = new QTimer(this);
  Timer_Cursor->setObjectName(QStringLiteral("Timer_Cursor"));
  Timer_Cursor->setInterval(500);
  connect(Timer_Cursor, &QTimer::timeout, this, &TWizardStepScriptKeystrokesFrame::Timer_CursorTimer);

  PopupMenu_Sleep = new QMenu(this);
  PopupMenu_Sleep->setObjectName(QStringLiteral("PopupMenu_Sleep"));
  for (const int milliseconds : {10, 50, 100, 250, 500, 1000}) {
    QAction* item = PopupMenu_Sleep->addAction(QStringLiteral("%1ms").arg(milliseconds));
    // The number travels as item data, so PopupMenu_SleepClick need not parse the caption.
    item->setData(milliseconds);
  }
  connect(PopupMenu_Sleep, &QMenu::triggered, this, &TWizardStepScriptKeystrokesFrame::PopupMenu_SleepClick);
  PopupMenu_CallFields = new QMenu(this);
  PopupMenu_CallFields->setObjectName(QStringLiteral("PopupMenu_CallFields"));
  connect(PopupMenu_CallFields, &QMenu::triggered, this,
          &TWizardStepScriptKeystrokesFrame::PopupMenu_CallFieldsClick);
  PopupMenu_RecognitionFields = new QMenu(this);
  PopupMenu_RecognitionFields->setObjectName(QStringLiteral("PopupMenu_RecognitionFields"));
  connect(PopupMenu_RecognitionFields, &QMenu::triggered, this,
          &TWizardStepScriptKeystrokesFrame::PopupMenu_RecognitionFieldsClick);

  mVirtualKeyboardFrame = new TVirtualKeyboardFrame(this);
  mVirtualKeyboardFrame->move(KeyboardPosition);
  mVirtualKeyboardFrame->setFocusPolicy(Qt::NoFocus);
  mVirtualKeyboardFrame->OnKeyCommand(
      [this](TVirtualKeyboardFrame*, quint32 aCommand) { VirtualKeyboardKeyCommand(aCommand); });

  struct TExtraKey
  {
    const char* Caption;
    quint32 VirtualKey;
    int Left;
    int Width;
  };
  QList<TExtraKey> extraKeys = {{"Pause", KeystrokePauseKey, 14, 30},
                                {"Call field", KeystrokeCallFieldKey, 46, 94}};
  // Without data-source fields the recognition menu would have no entries, so its key is not
  // created at all.
  if (!mDatasourceFields.isEmpty())
    extraKeys.append({"Recognition field", KeystrokeRecognitionFieldKey, 142, 94});
  for (const auto& extra : extraKeys) {
    auto* key = new TVirtualKeyboardKey(this);
    key->SetSpecialKey(true);
    key->SetKeyType(eKeyTypeSingleText);
    // Text keeps the source wording, which TranslateCaptions uses for its lookup; the key caption
    // is what that method replaces.
    key->SetText(QString::fromLatin1(extra.Caption));
    key->SetKeyCaption(key->Text());
    key->SetVirtualKey(extra.VirtualKey);
    key->setGeometry(extra.Left, ExtraKeysTop, extra.Width, ExtraKeyHeight);
    key->OnKeyPressed([this](TVirtualKeyboardKey* aKey) { ExtraKeyPressed(aKey); });
    mVirtualKeyboardExtraKeys.append(key);
  }

  // The minimum height is 320 + 80 = 400, which leaves LayoutChanged a group box of 400 - 320 - 8
  // = 72 pixels.
  setMinimumSize(KeyboardPosition.x() * 2 + TVirtualKeyboardFrame::KeyboardSize().width(), GroupBoxTop + 80);
  // Must come after all the widgets exist, since it sizes the group box and the label and draws
  // the still empty list.
  LayoutChanged();
  Timer_Cursor->start();
}

// Qt deletes the child widgets in the base destructor, after the lists of this class are gone. A
// focus callback at that point would run PaintCursor on destroyed members, so it is detached here
// first.
TWizardStepScriptKeystrokesFrame::~TWizardStepScriptKeystrokesFrame()
{
  // Closing the window moves the focus away from the list while this page is half destroyed.
  Panel_ActionFocus->OnFocusChanged({});
  Timer_Cursor->stop();
}

void TWizardStepScriptKeystrokesFrame::TranslateCaptions()
{
  SetPageHeader(Translate(
      QStringLiteral("Configure which actions need to be performed after the application is activated")));
  Label_SubHeader->setText(
      Translate(QStringLiteral("Use the virtual keyboard below to specify the required actions")));
  Label_SubHeader->adjustSize();
  GroupBox_PressedKeys->setTitle(Translate(QStringLiteral("The actions you have configured so far")));
  for (auto* key : mVirtualKeyboardExtraKeys)
    key->SetKeyCaption(Translate(key->Text()));
}

void TWizardStepScriptKeystrokesFrame::Initialize()
{
  TWizardStepScriptFrame::Initialize();
  // Clearing first keeps a repeated Initialize from listing the call fields twice.
  PopupMenu_CallFields->clear();
  const QStringList& callFields = CallFieldIdentifiers();
  // "Application name" (the last) only means something for a script of a recognition.
  const qsizetype count = mDatasourceFields.isEmpty() ? callFields.size() - 1 : callFields.size();
  for (qsizetype i = 0; i < count; ++i) {
    QAction* item = PopupMenu_CallFields->addAction(MenuText(Translate(callFields[i])));
    // The data is the index into CallFieldIdentifiers. Only the last entry can be left out, so the
    // indexes of the others stay valid in the full list.
    item->setData(int(i));
  }
  DrawPressedKeys();
}

void TWizardStepScriptKeystrokesFrame::InitializeFocus()
{
  Panel_ActionFocus->setFocus();
}

void TWizardStepScriptKeystrokesFrame::LayoutChanged()
{
  // Until the constructor has made the group box there is nothing to place.
  if (GroupBox_PressedKeys == nullptr)
    return;
  GroupBox_PressedKeys->setGeometry(KeyboardPosition.x(), GroupBoxTop,
                                    qMax(100, width() - 2 * KeyboardPosition.x()),
                                    qMax(60, height() - GroupBoxTop - 8));
  Image_PressedKeys->setGeometry(2, 17, GroupBox_PressedKeys->width() - 4,
                                 GroupBox_PressedKeys->height() - 19);
  // Each layout pass puts the cursor back before the first chip. The redraw is needed because the
  // image takes the label's new size and the stored positions belong to the old one.
  mCursorIndex = 0;
  DrawPressedKeys();
}

void TWizardStepScriptKeystrokesFrame::ScriptRecordToControls()
{
  // A newly loaded record can hold fewer keystrokes than the one before, so the cursor is pulled
  // back into its range.
  mCursorIndex = qBound(0, mCursorIndex, int(mScriptRecord.KeyStrokes.size()));
  DrawPressedKeys();
}

// Returns true for the four editing keys even when they have nothing to do, such as Backspace at
// the start, and false for other keys or when the list lacks the focus. Left and Right skip
// StateChanged because they leave the record as it was.
bool TWizardStepScriptKeystrokesFrame::FormKeyUp(int aKey, Qt::KeyboardModifiers)
{
  if (!Panel_ActionFocus->hasFocus())
    return false;
  auto& keyStrokes = mScriptRecord.KeyStrokes;
  switch (aKey) {
  case KeyBackspace:
    if (mCursorIndex >= 1) {
      // Removes the chip before the cursor: with the cursor at 2, entry 1 goes and the cursor
      // becomes 1, staying in the same gap.
      keyStrokes.removeAt(mCursorIndex - 1);
      --mCursorIndex;
      DrawPressedKeys();
      StateChanged();
    }
    return true;
  case KeyLeft:
    if (mCursorIndex >= 1)
      MoveCursor(mCursorIndex - 1);
    return true;
  case KeyRight:
    if (mCursorIndex < keyStrokes.size())
      MoveCursor(mCursorIndex + 1);
    return true;
  case KeyDelete:
    if (mCursorIndex < keyStrokes.size()) {
      // Removes the chip after the cursor. The index stays, as the next chip moves into the gap;
      // at the end of the list there is nothing to remove.
      keyStrokes.removeAt(mCursorIndex);
      DrawPressedKeys();
      StateChanged();
    }
    return true;
  default: return false;
  }
}

void TWizardStepScriptKeystrokesFrame::VirtualKeyboardKeyCommand(quint32 aCommand)
{
  // The low byte is the virtual key and the higher bits fill the field before it: 0x141 splits
  // into 1 and 0x41. Such a keystroke carries no text.
  InsertAction({aCommand >> 8, aCommand & 0xFF, QString()});
  // Gives the list the focus again, so that Backspace and the arrows work on it right after a
  // click on the keyboard.
  Panel_ActionFocus->setFocus();
  PaintCursor();
}

void TWizardStepScriptKeystrokesFrame::ExtraKeyPressed(TVirtualKeyboardKey* aKey)
{
  const QPoint where = QCursor::pos();
  switch (aKey->VirtualKey()) {
  case KeystrokePauseKey: PopupMenu_Sleep->popup(where); break;
  case KeystrokeCallFieldKey: PopupMenu_CallFields->popup(where); break;
  case KeystrokeRecognitionFieldKey:
    // This menu is rebuilt at each press, unlike the call-field menu, which Initialize fills.
    PopupMenu_RecognitionFields->clear();
    for (const auto& field : mDatasourceFields) {
      QAction* item = PopupMenu_RecognitionFields->addAction(MenuText(field.FieldLabel));
      // The data holds the label without the doubled "&": a field "R&D" is shown through "R&&D"
      // but inserted as "$(R&D)".
      item->setData(field.FieldLabel);
    }
    PopupMenu_RecognitionFields->popup(where);
    break;
  default: break;
  }
  // popup returns without waiting for a choice, so this runs while the menu is still open.
  aKey->SetClicked(false);
}

void TWizardStepScriptKeystrokesFrame::PopupMenu_SleepClick(QAction* aItem)
{
  // Pauses keep their length as text with the unit, for example "250ms".
  InsertAction({0, KeystrokePauseKey, QStringLiteral("%1ms").arg(aItem->data().toInt())});
}

void TWizardStepScriptKeystrokesFrame::PopupMenu_CallFieldsClick(QAction* aItem)
{
  // The tag, not the (translated) caption, names the field.
  const int index = aItem->data().toInt();
  const QStringList& callFields = CallFieldIdentifiers();
  // Guards the array access below; an index outside the list inserts nothing.
  if (index < 0 || index >= callFields.size())
    return;
  InsertAction({0, KeystrokeCallFieldKey, QStringLiteral("#(") + callFields[index] + QLatin1Char(')')});
}

void TWizardStepScriptKeystrokesFrame::PopupMenu_RecognitionFieldsClick(QAction* aItem)
{
  InsertAction(
      {0, KeystrokeRecognitionFieldKey, QStringLiteral("$(") + aItem->data().toString() + QLatin1Char(')')});
}

// The common end of all insertions. With three keystrokes and the cursor at 1, the new one becomes
// entry 1 and the cursor moves to 2, so a series of keys is stored in the order typed.
void TWizardStepScriptKeystrokesFrame::InsertAction(
    const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord& aKeystroke)
{
  auto& keyStrokes = mScriptRecord.KeyStrokes;
  const int index = qBound(0, mCursorIndex, int(keyStrokes.size()));
  keyStrokes.insert(index, aKeystroke);
  mCursorIndex = index + 1;
  DrawPressedKeys();
  StateChanged();
}

// Rebuilds image and positions from the record on every call, so callers need only change the
// record first. Recognition fields that are not among the data-source fields are flagged on their
// chip.
void TWizardStepScriptKeystrokesFrame::DrawPressedKeys()
{
  QList<TKeystrokeChip> chips;
  for (const auto& keystroke : mScriptRecord.KeyStrokes)
    chips.append({KeystrokeActionText(keystroke, [this](const QString& aText) { return Translate(aText); }),
                  KeystrokeRecognitionFieldUnknown(keystroke, mDatasourceFields)});
  // A label without width or height would give a null image, on which nothing can be painted; one
  // pixel is the least.
  const QSize size = Image_PressedKeys->size().expandedTo(QSize(1, 1));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  mPressedKeySpacePositions =
      KeystrokeChipList::Draw(image, chips, palette().color(QPalette::Window), Image_PressedKeys->font());
  Image_PressedKeys->setPixmap(QPixmap::fromImage(image));
  // After a removal the old index may lie past the last position, so it is limited before
  // PaintCursor uses it.
  mCursorIndex = qBound(0, mCursorIndex, int(mPressedKeySpacePositions.size()) - 1);
  PaintCursor();
}

void TWizardStepScriptKeystrokesFrame::MoveCursor(int aIndex)
{
  mCursorIndex = qBound(0, aIndex, int(mPressedKeySpacePositions.size()) - 1);
  PaintCursor();
}

bool TWizardStepScriptKeystrokesFrame::CursorVisible() const
{
  return mCursorOn && !mScriptRecord.KeyStrokes.isEmpty() && Panel_ActionFocus->hasFocus();
}

void TWizardStepScriptKeystrokesFrame::PaintCursor()
{
  // With no matching position the bar stays where it was.
  if (mCursorIndex >= 0 && mCursorIndex < mPressedKeySpacePositions.size())
    Image_Cursor->move(mPressedKeySpacePositions[mCursorIndex]);
  QPalette colours = Image_Cursor->palette();
  // In the off phase the bar takes the colour DrawPressedKeys uses as the image background, so it
  // blends in without being hidden.
  colours.setColor(QPalette::Window,
                   CursorVisible() ? QColor(0, 0, 128) /* navy */ : palette().color(QPalette::Window));
  Image_Cursor->setPalette(colours);
  Image_Cursor->update();
}

void TWizardStepScriptKeystrokesFrame::Timer_CursorTimer()
{
  // mCursorOn starts false, so the first tick turns the cursor on; a full blink takes two ticks,
  // one second.
  mCursorOn = !mCursorOn;
  PaintCursor();
}

bool TWizardStepScriptKeystrokesFrame::eventFilter(QObject* aWatched, QEvent* aEvent)
{
  if (aWatched == Image_PressedKeys && aEvent->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(aEvent);
    if (mouse->button() == Qt::LeftButton) {
      // The click and the stored positions are both in the label's coordinates, so no mapping is
      // needed.
      MoveCursor(KeystrokeChipList::PositionAt(mPressedKeySpacePositions, mouse->position().toPoint()));
      Panel_ActionFocus->setFocus();
      PaintCursor();
      return true;
    }
  }
  // Other events, including presses of other buttons, go on to the base class.
  return TWizardStepScriptFrame::eventFilter(aWatched, aEvent);
}
