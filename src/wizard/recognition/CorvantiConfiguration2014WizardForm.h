#pragma once

#include "communication/CommunicationRecords.h"
#include "scripts/ScriptAvailabilityRecord.h"
#include "wizard/ConfigurationApplicationRecord.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class TDesktopAutomation;
class TProcessLauncher;
class QWidget;
class TJsonValue;
class TWizardStepDataSourceSettingsFrame;
class TWizardStepFrame;

// The recognition wizard: one page at a time with Back, Cancel and Next underneath. It builds a
// new recognition or edits one, adding the pages as the user moves forward so that each page can
// follow the answers given before, and hands the finished record to its owner (OnWizardFinished).
// The owner creates it once and calls CreateReplicator or UpdateReplicator before each showing.
class TCorvantiConfiguration2014WizardForm : public QDialog
{
  Q_OBJECT

public:
  using TCommandRecord = TCorvanti2014CommunicationCommandReplicatorInfoRecord;
  using TEventRecord = TCorvanti2014CommunicationEventReplicatorInfoRecord;
  using TUpdateType = TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum;
  using TSettings = TCorvanti2014CommunicationIdentifierValueRecordArray;
  using TScriptRecord = TCorvanti2014CommunicationReplicatorScriptRecord;
  using TApplicationRecord = TCorvanti2014ConfigurationApplicationRecord;
  using TApplicationDatasourceRecord = TCorvanti2014ConfigurationApplicationDatasourceRecord;

  using TStringEvent = std::function<void(const QString& aText)>;
  using TDatasourceRequestDataEvent =
      std::function<void(const QString& aDatasourceType, const QString& aRequestIdentifier, int aRowCount,
                         const TSettings& aSettings)>;
  using TDatasourceRequestInfoEvent =
      std::function<void(const QString& aDatasourceType, const QString& aRequestIdentifier,
                         const QString& aResourceName, const TSettings& aSettings)>;
  using TGetCurrentLanguageIdEvent = std::function<int()>;
  using TGetDatasourceSummaryEvent =
      std::function<QString(const QString& aDatasourceType, const TSettings& aSettings)>;
  using TStringToBooleanEvent = std::function<bool(const QString& aText)>;
  using TGetIntegerEvent = std::function<int()>;
  using TIntegerToStringEvent = std::function<QString(int aIndex)>;
  using TStringToStringEvent = std::function<QString(const QString& aText)>;
  using TGetDatasourceTypeStepFrameEvent =
      std::function<TWizardStepDataSourceSettingsFrame*(QWidget* aOwner, const QString& aDatasourceType)>;
  using TGetScriptAvailabilityRecordEvent =
      std::function<TScriptAvailabilityRecord(const QString& aScriptFilename)>;
  using TReplicatorScriptRecordEvent = std::function<void(const TScriptRecord& aScript)>;
  using TWizardFinishedEvent = std::function<void(const TCommandRecord& aRecord)>;
  // Shows a message box (QMessageBox icon and buttons); answers the button pressed.
  using TMessageBoxEvent = std::function<int(int aIcon, const QString& aText, int aButtons)>;

  // Modes of Button_Next, kept in its "Tag" property.
  static constexpr int NextModeNext = 0;
  static constexpr int NextModeFinish = 1;
  static constexpr int NextModeSingleFrame = 2;

  // aPresetFolder: the application presets ("applications" beside the program when empty).
  explicit TCorvantiConfiguration2014WizardForm(QWidget* aParent = nullptr,
                                                const QString& aPresetFolder = {});
  ~TCorvantiConfiguration2014WizardForm() override;

  // A new recognition: the application page.
  void CreateReplicator();
  // Changes aReplicatorInfoRecord: its settings page and everything after it, or the notification
  // or scripts page alone.
  void UpdateReplicator(const TEventRecord& aReplicatorInfoRecord, TUpdateType aUpdateType);
  // Shows the window modally until it closes; the result (Accepted after Finish or OK). Hiding
  // the window for a while (a page opening another wizard) does not end it.
  int ShowModal();

  // Answers of the local service; they reach the page whose pending request they answer.
  void DatasourceRequestDataResponse(const QString& aRequestId, const QString& aFailReason,
                                     const TJsonValue* aDataResult);
  void DatasourceRequestInfoResponse(const QString& aRequestId, const QString& aFailReason,
                                     const TJsonValue* aInfoResult);
  void SecondTick();
  void LanguageChanged();

  // --- State, for the owner and for tests ---------------------------------------------------
  const TCommandRecord& CurrentSettings() const { return mCurrentSettings; }
  const std::optional<TCommandRecord>& ExistingSettings() const { return mExistingSettings; }
  const std::vector<TWizardStepFrame*>& StepFrames() const { return mStepFrames; }
  int VisibleStep() const { return mVisibleStep; }
  TWizardStepFrame* VisibleFrame() const;
  const QString& ApplicationXmlFile() const { return mApplicationXmlFile; }
  const std::optional<TApplicationRecord>& ApplicationRecord() const { return mApplicationRecord; }
  const QString& ApplicationDatasourceId() const { return mApplicationDatasourceId; }
  const QString& PresetFolder() const { return mPresetFolder; }

  // Where the scripts page reads script files; the program's scripts folder unless set.
  void SetScriptsFolder(const QString& aFolder) { mScriptsFolder = aFolder; }
  // The desktop whose running applications the script wizard of the scripts page offers.
  void SetDesktopAutomation(TDesktopAutomation* aDesktop) { mDesktop = aDesktop; }
  // What starts the program that opens a page's help PDF.
  void SetProcessLauncher(TProcessLauncher* aLauncher) { mLauncher = aLauncher; }

  // --- Events -------------------------------------------------------------------------------
  void OnDatasourceConfigurationStarted(TStringEvent aEvent)
  {
    mDatasourceConfigurationStartedEvent = std::move(aEvent);
  }
  void OnDatasourceRequestData(TDatasourceRequestDataEvent aEvent)
  {
    mDatasourceRequestDataEvent = std::move(aEvent);
  }
  void OnDatasourceRequestInfo(TDatasourceRequestInfoEvent aEvent)
  {
    mDatasourceRequestInfoEvent = std::move(aEvent);
  }
  void OnGetCurrentLanguageId(TGetCurrentLanguageIdEvent aEvent)
  {
    mGetCurrentLanguageIdEvent = std::move(aEvent);
  }
  void OnGetDatasourceSummary(TGetDatasourceSummaryEvent aEvent)
  {
    mGetDatasourceSummaryEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeBaseMethod(TStringToBooleanEvent aEvent)
  {
    mGetDatasourceTypeBaseMethodEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeCloudMethod(TStringToBooleanEvent aEvent)
  {
    mGetDatasourceTypeCloudMethodEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeHiddenMethod(TStringToBooleanEvent aEvent)
  {
    mGetDatasourceTypeHiddenMethodEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeCount(TGetIntegerEvent aEvent) { mGetDatasourceTypeCountEvent = std::move(aEvent); }
  void OnGetDatasourceTypeIdentifier(TIntegerToStringEvent aEvent)
  {
    mGetDatasourceTypeIdentifierEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeHeader(TStringToStringEvent aEvent)
  {
    mGetDatasourceTypeHeaderEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeSubheader(TStringToStringEvent aEvent)
  {
    mGetDatasourceTypeSubheaderEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeStepFrame(TGetDatasourceTypeStepFrameEvent aEvent)
  {
    mGetDatasourceTypeStepFrameEvent = std::move(aEvent);
  }
  void OnGetScriptCount(TGetIntegerEvent aEvent) { mGetScriptCountEvent = std::move(aEvent); }
  void OnGetScriptFilename(TIntegerToStringEvent aEvent) { mGetScriptFilenameEvent = std::move(aEvent); }
  void OnGetScriptAvailabilityRecord(TGetScriptAvailabilityRecordEvent aEvent)
  {
    mGetScriptAvailabilityRecordEvent = std::move(aEvent);
  }
  void OnTestScript(TReplicatorScriptRecordEvent aEvent) { mTestScriptEvent = std::move(aEvent); }
  void OnTranslate(TStringToStringEvent aEvent) { mTranslateEvent = std::move(aEvent); }
  void OnWizardFinished(TWizardFinishedEvent aEvent) { mWizardFinishedEvent = std::move(aEvent); }
  void OnMessageBox(TMessageBoxEvent aEvent) { mMessageBoxEvent = std::move(aEvent); }

  // The copy of a script that a test run gets: placeholders of the recognition's fields replaced
  // by their test values, and those values as the script's recognition fields.
  static TScriptRecord
  ScriptWithTestValues(const TScriptRecord& aScript,
                       const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aFields);
  // Marks every field of aRecord that nothing uses as Disabled (not synchronized).
  static void UpdateFieldUsage(TCommandRecord& aRecord,
                               const std::function<TScriptAvailabilityRecord(const QString&)>& aAvailability);

  QWidget* Panel_Main = nullptr;
  QWidget* Panel_Bottom = nullptr;
  QPushButton* Button_Back = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Next = nullptr;

public slots:
  // Cancel, Escape and the window's close button: closes when the close query allows it.
  void reject() override;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;

private:
  enum class TCloseQuery { None, CreateReplicator, UpdateReplicator };

  void Reset();
  void DropPreset();
  // Loads the preset named aDisplayName (custom configuration when empty or unusable).
  void LoadPreset(const QString& aDisplayName);
  TApplicationDatasourceRecord PresetEntry() const;
  void AddStepFrame(TWizardStepFrame* aFrame);
  bool AddSettingsStepFrame(const QString& aDatasourceType);
  void AddFieldsStepFrame(const TWizardStepDataSourceSettingsFrame& aSettingsFrame);
  void AddClientNotificationStepFrame(bool aSingleFrame);
  void AddScriptsStepFrame(bool aSingleFrame, bool aWithFields);
  void AddSummaryStepFrame();
  void DropStepFramesAfter(int aIndex);
  void ClearDatasourceDependents();
  void ShowStepFrame();
  void RefreshButtons();
  bool StepMustBeSkipped(const TWizardStepFrame* aFrame) const;
  // True when the answer changed and the later pages were dropped and the record rebuilt.
  bool DropLaterStepsIfChanged();
  void RebuildCurrentSettings();
  // Stores what the application page chose (preset, name, "xmlfile").
  void StoreApplicationChoice(const QString& aSelectedApplication);
  void StoreOptions(const TWizardStepFrame* aFrame);
  void GoNext(bool aAsyncWorkFinished);
  void Button_NextClick();
  void Button_BackClick();
  void FinishWizard();
  bool CloseQueryAllows();
  void PageTestScript(const TScriptRecord& aScript);
  QString AreaCodeForFields() const;
  QString CountryCodeForFields() const;

  QString Translate(const QString& aText) const { return mTranslateEvent ? mTranslateEvent(aText) : aText; }
  int CurrentLanguageId() const { return mGetCurrentLanguageIdEvent ? mGetCurrentLanguageIdEvent() : 9; }
  int ShowMessageBox(int aIcon, const QString& aText, int aButtons);

  QString mPresetFolder;
  QString mScriptsFolder;
  TDesktopAutomation* mDesktop = nullptr;
  TProcessLauncher* mLauncher = nullptr;
  QString mApplicationXmlFile;
  std::optional<TApplicationRecord> mApplicationRecord;
  QString mApplicationDatasourceId;
  TCommandRecord mCurrentSettings;
  std::optional<TCommandRecord> mExistingSettings;
  std::vector<TWizardStepFrame*> mStepFrames;
  int mVisibleStep = -1;
  TCloseQuery mCloseQuery = TCloseQuery::None;

  TStringEvent mDatasourceConfigurationStartedEvent;
  TDatasourceRequestDataEvent mDatasourceRequestDataEvent;
  TDatasourceRequestInfoEvent mDatasourceRequestInfoEvent;
  TGetCurrentLanguageIdEvent mGetCurrentLanguageIdEvent;
  TGetDatasourceSummaryEvent mGetDatasourceSummaryEvent;
  TStringToBooleanEvent mGetDatasourceTypeBaseMethodEvent;
  TStringToBooleanEvent mGetDatasourceTypeCloudMethodEvent;
  TStringToBooleanEvent mGetDatasourceTypeHiddenMethodEvent;
  TGetIntegerEvent mGetDatasourceTypeCountEvent;
  TIntegerToStringEvent mGetDatasourceTypeIdentifierEvent;
  TStringToStringEvent mGetDatasourceTypeHeaderEvent;
  TStringToStringEvent mGetDatasourceTypeSubheaderEvent;
  TGetDatasourceTypeStepFrameEvent mGetDatasourceTypeStepFrameEvent;
  TGetIntegerEvent mGetScriptCountEvent;
  TIntegerToStringEvent mGetScriptFilenameEvent;
  TGetScriptAvailabilityRecordEvent mGetScriptAvailabilityRecordEvent;
  TReplicatorScriptRecordEvent mTestScriptEvent;
  TStringToStringEvent mTranslateEvent;
  TWizardFinishedEvent mWizardFinishedEvent;
  TMessageBoxEvent mMessageBoxEvent;
};
