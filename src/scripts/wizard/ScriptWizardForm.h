#pragma once

#include "communication/CommunicationRecords.h"
#include "scripts/ScriptAvailabilityRecord.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <vector>

class QPushButton;
class TDesktopAutomation;
class TWizardStepFrame;
class TWizardStepScriptFrame;
class TWizardStepScriptTypeFrame;

// The window in which a user makes a new script or changes one, one page at a time: the type
// page for a new script, then the page of the chosen kind (find an application, start a program,
// open a web page, or the parameters of a macro) and, except for macros and predefined scripts
// that skip it, the keystrokes page. The caller reads ScriptRecord() after an OK close.
class TCorvantiConfiguration2014ScriptWizardForm : public QDialog
{
  Q_OBJECT

public:
  using TScriptRecord = TCorvanti2014CommunicationReplicatorScriptRecord;
  using TDatasourceFields = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;
  using TGetIntegerEvent = std::function<int()>;
  using TGetCurrentLanguageIdEvent = std::function<int()>;
  using TIntegerToStringEvent = std::function<QString(int aIndex)>;
  using TGetScriptAvailabilityRecordEvent =
      std::function<TScriptAvailabilityRecord(const QString& aScriptFilename)>;
  using TReplicatorScriptRecordEvent = std::function<void(const TScriptRecord& aScript)>;
  using TStringToStringEvent = std::function<QString(const QString& aText)>;

  explicit TCorvantiConfiguration2014ScriptWizardForm(QWidget* aOwner = nullptr);
  ~TCorvantiConfiguration2014ScriptWizardForm() override;

  void ApplyStaticLanguage();

  // A new script (of no recognition / of a recognition with these fields): the type page first.
  // Shows the wizard modally; the modal result.
  int CreateScript();
  int CreateScript(const TDatasourceFields& aDatasourceFields);
  // Changes aScriptRecord: its action page (or the keystrokes page alone with aSkipToKeys).
  int UpdateScript(const TDatasourceFields& aDatasourceFields, const TScriptRecord& aScriptRecord,
                   bool aSkipToKeys);

  // The same without showing: the pages are built and the first one is visible. For callers
  // that show the window themselves.
  void PrepareCreateScript(const TDatasourceFields& aDatasourceFields);
  void PrepareUpdateScript(const TDatasourceFields& aDatasourceFields, const TScriptRecord& aScriptRecord,
                           bool aSkipToKeys);

  // The finished script: IncludeCallFields is set exactly for a macro.
  TScriptRecord ScriptRecord();

  // On the last page Next reads "Next" instead of "Finish" (and still finishes).
  void SetAlwaysNext(bool aAlwaysNext) { mAlwaysNext = aAlwaysNext; }

  // Where predefined scripts are read from; the program's scripts folder unless set.
  void SetScriptsFolder(const QString& aFolder) { mScriptsFolder = aFolder; }
  // The desktop whose running applications the find-application page offers.
  void SetDesktopAutomation(TDesktopAutomation* aDesktop) { mDesktop = aDesktop; }
  // The clock LastModified is taken from; the system clock unless set.
  void SetClock(std::function<QDateTime()> aNow) { mNow = std::move(aNow); }

  void OnGetCurrentLanguageId(TGetCurrentLanguageIdEvent aEvent)
  {
    mGetCurrentLanguageIdEvent = std::move(aEvent);
  }
  void OnGetScriptCount(TGetIntegerEvent aEvent) { mGetScriptCountEvent = std::move(aEvent); }
  void OnGetScriptFilename(TIntegerToStringEvent aEvent) { mGetScriptFilenameEvent = std::move(aEvent); }
  void OnGetScriptAvailabilityRecord(TGetScriptAvailabilityRecordEvent aEvent)
  {
    mGetScriptAvailabilityRecordEvent = std::move(aEvent);
  }
  void OnTestScript(TReplicatorScriptRecordEvent aEvent) { mTestScriptEvent = std::move(aEvent); }
  void OnTranslate(TStringToStringEvent aEvent) { mTranslateEvent = std::move(aEvent); }

  // Pages in order, and the visible one.
  const std::vector<TWizardStepFrame*>& StepFrames() const { return mStepFrames; }
  int VisibleStep() const { return mVisibleStep; }
  TWizardStepFrame* VisibleFrame() const;

  QWidget* Panel_Main = nullptr;
  QWidget* Panel_Bottom = nullptr;
  QPushButton* Button_TestScript = nullptr;
  QPushButton* Button_Back = nullptr;
  QPushButton* Button_Next = nullptr;
  QPushButton* Button_Cancel = nullptr;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void Reset(const TDatasourceFields& aDatasourceFields);
  void AddStepFrame(TWizardStepFrame* aFrame);
  // Adds the page of a script type (none for None) and gives it the script.
  void AddStepFrameOfType(TCorvanti2014CommunicationReplicatorScriptTypeEnum aType);
  void AddKeystrokesFrame();
  void DropStepFramesAfter(int aIndex);
  void ShowStepFrame();
  void RefreshButtons();
  bool IsLastStepFrame(const TWizardStepFrame* aFrame) const;
  void TakeOverTypeChoice(const TWizardStepScriptTypeFrame& aTypeFrame);
  // Copies what the action page aFrame edits into the wizard's script.
  void TakeOverActionValues(TWizardStepScriptFrame& aFrame);
  void Advance();
  void Finish();
  void Button_NextClick();
  void Button_BackClick();
  void Button_TestScriptClick();

  QString Translate(const QString& aText) const { return mTranslateEvent ? mTranslateEvent(aText) : aText; }
  int CurrentLanguageId() const { return mGetCurrentLanguageIdEvent ? mGetCurrentLanguageIdEvent() : 9; }

  TScriptRecord mScriptRecord;
  TDatasourceFields mDatasourceFields;
  std::vector<TWizardStepFrame*> mStepFrames;
  int mVisibleStep = 0;
  bool mAlwaysNext = false;
  TGetCurrentLanguageIdEvent mGetCurrentLanguageIdEvent;
  TGetIntegerEvent mGetScriptCountEvent;
  TIntegerToStringEvent mGetScriptFilenameEvent;
  TGetScriptAvailabilityRecordEvent mGetScriptAvailabilityRecordEvent;
  TReplicatorScriptRecordEvent mTestScriptEvent;
  TStringToStringEvent mTranslateEvent;

  QString mScriptsFolder;
  TDesktopAutomation* mDesktop = nullptr;
  std::function<QDateTime()> mNow;
};
