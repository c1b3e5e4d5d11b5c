/*
 * Separates the page from its data and dialogs by std::function callbacks: those set with OnGet...
 * answer questions while the page is drawn, the others carry out what the user clicked. The page
 * stores the id, the clock and a font family, but no record. The owner registers the callbacks,
 * sets the id and then calls ShowReplicatorDetails; registering a callback draws nothing, so one
 * set later takes effect with the next drawing or click.
 */
#pragma once

#include "communication/CommunicationRecords.h"
#include "communication/VESKIntegrationProgressInfoRecord.h"
#include "mainwindow/ConfigurationFormClock.h"
#include "mainwindow/ConfigurationFormTabSheet.h"

// The class holds only pointers to these, so the full headers are needed just where their members
// are used.
class QLabel;
class QPushButton;
class QTextEdit;
class TKeyPressPanel;

// The page of one recognition: where its data come from, its location, the client call
// notification, its scripts and the state of its synchronization, with a "Configure" action for
// each and the buttons to synchronize, enable or delete it.
class TReplicatorTabSheet : public TConfigurationFormTabSheet
{
  Q_OBJECT

public:
  using TReplicatorInfoRecord = TCorvanti2014CommunicationEventReplicatorInfoRecord;
  using TUpdateType = TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum;

  using TGetIntegerEvent = std::function<int()>;
  using TGetStringEvent = std::function<QString()>;
  using TGetDateTimeEvent = std::function<TDateTime()>;
  using TGetDatasourceSummaryEvent = std::function<QString(
      const QString& aDatasourceType, const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)>;
  using TGetIntegrationStateEvent =
      std::function<TVESKIntegrationProgressInfoRecord(const QString& aReplicatorId)>;
  using TGetReplicatorInfoRecordEvent = std::function<TReplicatorInfoRecord(const QString& aReplicatorId)>;
  using TReplicatorEvent = std::function<void(const QString& aReplicatorId)>;
  using TReplicatorEnableEvent = std::function<void(const QString& aReplicatorId, bool aEnabled)>;
  using TOpenWizardFormRecognitionEvent =
      std::function<void(const QString& aReplicatorId, TUpdateType aUpdateType)>;
  using TTestScriptEvent =
      std::function<void(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)>;

  // The page can be built before any callback is set; the constructor calls none of them.
  explicit TReplicatorTabSheet(QWidget* aParent);

  // The recognition the page shows and acts on; empty while no recognition is selected. A
  // synchronize-now message belongs to the recognition it came for and goes with a new one.
  void SetReplicatorId(const QString& aReplicatorId);
  // A reference to the member, so it shows the new id after SetReplicatorId; copy it to keep the
  // old one.
  const QString& ReplicatorId() const { return mReplicatorId; }
  // Fills the page from the recognition as the list holds it now.
  void ShowReplicatorDetails();
  // The synchronize-now message of the shown recognition.
  void ShowSynchronizationMessage(const QString& aMessage);
  // Covers the fixed captions only; call ShowReplicatorDetails as well for the texts drawn from
  // the record.
  void LanguageChanged();
  std::vector<QWidget*> TabOrder() const override;

  // Used for the age of the last synchronization and for the next update. Lines already shown keep
  // their text until the page is drawn again.
  void SetClock(TConfigurationFormClock aClock)
  {
    mClock = TConfigurationFormClock::Completed(std::move(aClock));
  }
  // The branding's regular font, in which the client call notification is written.
  void SetNotificationFontFamily(const QString& aFamily) { mNotificationFontFamily = aFamily; }

  // Asked on every drawing and again for the enable and "Test" clicks, so it should answer with
  // the current state of the recognition.
  void OnGetReplicatorInfoRecord(TGetReplicatorInfoRecordEvent aEvent)
  {
    mGetReplicatorInfoRecordEvent = std::move(aEvent);
  }
  void OnGetDatasourceSummary(TGetDatasourceSummaryEvent aEvent)
  {
    mGetDatasourceSummaryEvent = std::move(aEvent);
  }
  // Asked only for an enabled recognition, and for one of this computer only while the service is
  // active.
  void OnGetIntegrationState(TGetIntegrationStateEvent aEvent)
  {
    mGetIntegrationStateEvent = std::move(aEvent);
  }
  // The value is added to the record's NextUpdate before that is compared with local time; without
  // a callback nothing is added.
  void OnGetPellamTimeDifference(TGetDateTimeEvent aEvent)
  {
    mGetPellamTimeDifferenceEvent = std::move(aEvent);
  }
  // The answer 4 counts as active and any other number as not active.
  void OnGetVESKState(TGetIntegerEvent aEvent) { mGetVESKStateEvent = std::move(aEvent); }
  // Name of this computer, compared with the creator computer of recognitions.
  void OnGetThisComputerName(TGetStringEvent aEvent) { mGetThisComputerNameEvent = std::move(aEvent); }
  void OnOpenLocationInfoForm(TReplicatorEvent aEvent) { mOpenLocationInfoFormEvent = std::move(aEvent); }
  void OnOpenSynchronizationInfoForm(TReplicatorEvent aEvent)
  {
    mOpenSynchronizationInfoFormEvent = std::move(aEvent);
  }
  // The update type tells which section's link was clicked: everything for the source, or just the
  // notification or the scripts.
  void OnOpenWizardFormRecognition(TOpenWizardFormRecognitionEvent aEvent)
  {
    mOpenWizardFormRecognitionEvent = std::move(aEvent);
  }
  void OnReplicatorDelete(TReplicatorEvent aEvent) { mReplicatorDeleteEvent = std::move(aEvent); }
  // The flag passed is the state wanted, not the present one.
  void OnReplicatorEnable(TReplicatorEnableEvent aEvent) { mReplicatorEnableEvent = std::move(aEvent); }
  void OnReplicatorSynchronize(TReplicatorEvent aEvent) { mReplicatorSynchronizeEvent = std::move(aEvent); }
  // The script is passed by reference to a record that lives only for the call, so a handler that
  // works on later has to copy it.
  void OnTestScript(TTestScriptEvent aEvent) { mTestScriptEvent = std::move(aEvent); }

private:
  TReplicatorInfoRecord ReplicatorInfoRecord(const QString& aReplicatorId) const;
  QString ThisComputerName() const;

  // The three helpers take the record from ShowReplicatorDetails instead of fetching their own,
  // which keeps one drawing consistent.
  void ShowClientNotification(const TCorvanti2014CommunicationNotificationTemplateRecord& aTemplate);
  void ShowReplicatorScripts(const TReplicatorInfoRecord& aRecord);
  void ShowSynchronizationInfo(const TReplicatorInfoRecord& aRecord);

  // Shared by the source, notification and scripts links; does nothing while no recognition is
  // selected.
  void OpenWizardFormRecognition(TUpdateType aUpdateType);
  // The "Test" links: raise OnTestScript with the script as the list holds it now.
  void TestScriptClick(const QString& aReplicatorId, int aScriptIndex);
  void ActionReplicatorLocationInfoClick();
  void ActionReplicatorSynchronizationInfoClick();
  void Button_ReplicatorSynchronizeNowClick();
  void Button_ReplicatorEnableClick();
  void BitBtn_ReplicatorDeleteClick();

  // Change it through SetReplicatorId, which also clears the message of the previous recognition.
  QString mReplicatorId;
  TConfigurationFormClock mClock;
  // Read while the notification is written, so a new family shows only after the next drawing.
  QString mNotificationFontFamily;

  QLabel* Label_ReplicatorSourceInfoHeader = nullptr;
  QLabel* Label_ReplicatorSourceInfo = nullptr;
  // Shown in place of the source link when the recognition comes from another computer; one of the
  // two is visible after each drawing.
  QLabel* Label_ReplicatorSourceInfoCannotModify = nullptr;
  TKeyPressPanel* mActionReplicatorSourceInfo = nullptr;
  QLabel* Label_ReplicatorLocationInfoHeader = nullptr;
  QLabel* Label_ReplicatorAreaCode = nullptr;
  QLabel* Label_ReplicatorAreaCodeValue = nullptr;
  QLabel* Label_ReplicatorCountryCode = nullptr;
  QLabel* Label_ReplicatorCountryCodeValue = nullptr;
  TKeyPressPanel* mActionReplicatorLocationInfo = nullptr;
  QLabel* Label_ReplicatorClientNotificationHeader = nullptr;
  QTextEdit* RichEdit_ReplicatorClientNotification = nullptr;
  TKeyPressPanel* mActionReplicatorClientNotification = nullptr;
  QLabel* Label_ReplicatorScriptsHeader = nullptr;
  // Its children are deleted and made again on each drawing, so no pointer to them may be kept.
  QWidget* Panel_ReplicatorScripts = nullptr;
  TKeyPressPanel* mActionReplicatorScriptsInfo = nullptr;
  QLabel* Label_ReplicatorSynchronizationHeader = nullptr;
  QLabel* Label_ReplicatorSynchronizationRecordsFound = nullptr;
  QLabel* Label_ReplicatorNextSynchronization = nullptr;
  // Holds the synchronize-now message; the progress text goes to the label above.
  QLabel* Label_ReplicatorFailReason = nullptr;
  TKeyPressPanel* mActionReplicatorSynchronizationInfo = nullptr;
  QPushButton* Button_ReplicatorSynchronizeNow = nullptr;
  QPushButton* Button_ReplicatorEnable = nullptr;
  QPushButton* BitBtn_ReplicatorDelete = nullptr;

  // Any of these may be empty, and the code tests each before calling it, since calling an empty
  // std::function throws.
  TGetReplicatorInfoRecordEvent mGetReplicatorInfoRecordEvent;
  TGetDatasourceSummaryEvent mGetDatasourceSummaryEvent;
  TGetIntegrationStateEvent mGetIntegrationStateEvent;
  TGetDateTimeEvent mGetPellamTimeDifferenceEvent;
  TGetIntegerEvent mGetVESKStateEvent;
  TGetStringEvent mGetThisComputerNameEvent;
  TReplicatorEvent mOpenLocationInfoFormEvent;
  TReplicatorEvent mOpenSynchronizationInfoFormEvent;
  TOpenWizardFormRecognitionEvent mOpenWizardFormRecognitionEvent;
  TReplicatorEvent mReplicatorDeleteEvent;
  TReplicatorEnableEvent mReplicatorEnableEvent;
  TReplicatorEvent mReplicatorSynchronizeEvent;
  TTestScriptEvent mTestScriptEvent;
};
