#pragma once

#include "scripts/wizard/WizardStepScriptFrame.h"

#include <QList>
#include <QPoint>

class QGroupBox;
class QLabel;
class QMenu;
class QTimer;
class TKeyPressPanel;
class TVirtualKeyboardFrame;
class TVirtualKeyboardKey;

// The last page of the find-application, open-application and open-webpage scripts: the list of
// actions typed once the application is in front. Keys come from the on-screen keyboard; pauses,
// call fields and recognition fields from the three extra keys under it. The list shows as chips
// with an insertion cursor; Backspace, Delete, Left and Right edit it while the list has the focus
// (the wizard hands those keys to FormKeyUp).
class TWizardStepScriptKeystrokesFrame : public TWizardStepScriptFrame
{
  Q_OBJECT

public:
  TWizardStepScriptKeystrokesFrame(QWidget* aOwner, const TDatasourceFields& aDatasourceFields);
  ~TWizardStepScriptKeystrokesFrame() override;

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepScriptKeystrokes;
  }
  void TranslateCaptions() override;
  void LayoutChanged() override;
  // Fills the call-field menu (translated names; "Application name" only with data-source fields).
  void Initialize() override;
  void InitializeFocus() override;
  // Always true: a script without keystrokes is allowed.
  bool ReadyToProceed() const override { return true; }
  bool FormKeyUp(int aKey, Qt::KeyboardModifiers aShift) override;

  // Where the insertion cursor is: 0 before the first chip, n after the n-th.
  int CursorIndex() const { return mCursorIndex; }
  const QList<QPoint>& PressedKeySpacePositions() const { return mPressedKeySpacePositions; }
  bool CursorOn() const { return mCursorOn; }
  // True while the cursor shows in navy (on, list not empty, list focused).
  bool CursorVisible() const;
  TVirtualKeyboardFrame* VirtualKeyboardFrame() const { return mVirtualKeyboardFrame; }
  // "Pause", "Call field" and, with data-source fields, "Recognition field".
  const QList<TVirtualKeyboardKey*>& VirtualKeyboardExtraKeys() const { return mVirtualKeyboardExtraKeys; }

  QGroupBox* GroupBox_PressedKeys = nullptr;
  QLabel* Image_PressedKeys = nullptr;
  QWidget* Image_Cursor = nullptr;
  TKeyPressPanel* Panel_ActionFocus = nullptr;
  QLabel* Label_SubHeader = nullptr;
  QTimer* Timer_Cursor = nullptr;
  QMenu* PopupMenu_Sleep = nullptr;
  QMenu* PopupMenu_CallFields = nullptr;
  QMenu* PopupMenu_RecognitionFields = nullptr;

protected:
  void ScriptRecordToControls() override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void VirtualKeyboardKeyCommand(quint32 aCommand);
  void ExtraKeyPressed(TVirtualKeyboardKey* aKey);
  void PopupMenu_SleepClick(QAction* aItem);
  void PopupMenu_CallFieldsClick(QAction* aItem);
  void PopupMenu_RecognitionFieldsClick(QAction* aItem);
  void Timer_CursorTimer();
  void InsertAction(const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord& aKeystroke);
  void DrawPressedKeys();
  void MoveCursor(int aIndex);
  void PaintCursor();

  TVirtualKeyboardFrame* mVirtualKeyboardFrame = nullptr;
  QList<TVirtualKeyboardKey*> mVirtualKeyboardExtraKeys;
  QList<QPoint> mPressedKeySpacePositions;
  int mCursorIndex = 0;
  bool mCursorOn = false;
};
