#pragma once

#include "communication/CommunicationRecords.h"
#include "communication/PellamState.h"
#include "communication/VESKIntegrationProgressInfoRecord.h"
#include "localization/BrandingValues.h"
#include "mainwindow/ConfigurationFormClock.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPainter;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TCallFieldScriptTabSheet;
class TGeneralInformationTabSheet;
class TKeyPressPanel;
class TReplicatorTabSheet;

// Posted to the message handler by "Sign out"; the application object signs out when it arrives.
inline constexpr QEvent::Type ConfigurationFormSignOutEventType = static_cast<QEvent::Type>(4024);

// The main window while a user is signed in: the coloured menu of recognitions and unlinked
// scripts on the left, one of three pages on the right, and the state lines of the configuration
// server and of the local synchronization service at the bottom. It holds no data of its own: it
// asks for everything through its OnGet... events and reports every user action as an event.
class TCorvantiConfiguration2014ConfigurationForm : public QWidget
{
  Q_OBJECT

public:
  using TReplicatorInfoRecord = TCorvanti2014CommunicationEventReplicatorInfoRecord;
  using TUpdateType = TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum;

  using TTranslateEvent = std::function<QString(const QString& aText)>;
  using TGetStringEvent = std::function<QString()>;
  using TGetIntegerEvent = std::function<int()>;
  using TSetIntegerEvent = std::function<void(int aValue)>;
  using TGetDateTimeEvent = std::function<TDateTime()>;
  using TGetPellamStateEvent = std::function<TPellamStateEnum()>;
  using TGetDatasourceSummaryEvent = std::function<QString(
      const QString& aDatasourceType, const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)>;
  using TGetIntegrationStateEvent =
      std::function<TVESKIntegrationProgressInfoRecord(const QString& aReplicatorId)>;
  using TGetReplicatorIdEvent = std::function<QString(int aIndex)>;
  using TGetReplicatorInfoRecordEvent = std::function<TReplicatorInfoRecord(const QString& aReplicatorId)>;
  using TReplicatorEvent = std::function<void(const QString& aReplicatorId)>;
  using TReplicatorEnableEvent = std::function<void(const QString& aReplicatorId, bool aEnabled)>;
  using TOpenWizardFormRecognitionEvent =
      std::function<void(const QString& aReplicatorId, TUpdateType aUpdateType)>;
  using TOpenWizardFormScriptEvent = std::function<void(const QString& aReplicatorId, int aScriptIndex)>;
  using TScriptEnableEvent =
      std::function<void(const QString& aReplicatorId, int aScriptIndex, bool aEnabled)>;
  using TSetReplicatorInfoRecordEvent = std::function<void(const TReplicatorInfoRecord& aRecord)>;
  using TTestScriptEvent =
      std::function<void(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)>;
  using TNotifyEvent = std::function<void()>;
  using TStartVESKServiceEvent = std::function<void(bool aRestart)>;
  // Opens a document or web address with the desktop's default program; false when none could.
  using TShellOpenEvent = std::function<bool(const QString& aTarget)>;

  explicit TCorvantiConfiguration2014ConfigurationForm(QWidget* aParent = nullptr);
  ~TCorvantiConfiguration2014ConfigurationForm() override;

  // --- Told by the application object -------------------------------------------------------

  // Fills the user line from the sign-in result, sets every text, shows the form in front with the
  // general information page and focuses its menu entry.
  void StateSignedIn();
  void StateSignedOut();
  // Sets every text, the language box and the version line, and refreshes the recognition page.
  void LanguageChanged();
  // Rebuilds the menu from the list, then shows the current selection again.
  void RepaintReplicators();
  void SelectReplicator(const QString& aReplicatorId, int aScriptIndex);
  void PellamStateChanged();
  void IntegrationStateChanged(const QString& aIntegrationId);
  void ReplicatorSynchronizationMessage(const QString& aReplicatorId, const QString& aMessage);
  void VESKMessageReceived();
  void VESKStartGracePeriod();
  void VESKStateChanged();
  void SecondTick();

  const QString& SelectedReplicatorId() const { return mSelectedReplicatorId; }
  int SelectedScriptIndex() const { return mSelectedScriptIndex; }

  // Receives the sign-out event (ConfigurationFormSignOutEventType).
  QObject* MessageHandler() const { return mMessageHandler; }
  void SetMessageHandler(QObject* aMessageHandler) { mMessageHandler = aMessageHandler; }

  void SetClock(TConfigurationFormClock aClock);
  // Folder of the manual and of the updater; the program's folder unless set.
  void SetProgramFolder(const QString& aFolder);
  // Branding values shown on the form; the values in force unless set.
  void SetBranding(const TBrandingValues& aBranding);

  // --- Events -------------------------------------------------------------------------------

  void OnTranslate(TTranslateEvent aEvent) { mTranslateEvent = std::move(aEvent); }
  void OnGetCurrentLanguageId(TGetIntegerEvent aEvent) { mGetCurrentLanguageIdEvent = std::move(aEvent); }
  void OnSetCurrentLanguageId(TSetIntegerEvent aEvent) { mSetCurrentLanguageIdEvent = std::move(aEvent); }
  void OnGetDatasourceSummary(TGetDatasourceSummaryEvent aEvent)
  {
    mGetDatasourceSummaryEvent = std::move(aEvent);
  }
  void OnGetPellamState(TGetPellamStateEvent aEvent) { mGetPellamStateEvent = std::move(aEvent); }
  void OnGetPellamTimeDifference(TGetDateTimeEvent aEvent)
  {
    mGetPellamTimeDifferenceEvent = std::move(aEvent);
  }
  void OnGetInstalledProgramVersion(TGetStringEvent aEvent)
  {
    mGetInstalledProgramVersionEvent = std::move(aEvent);
  }
  void OnGetIntegrationState(TGetIntegrationStateEvent aEvent)
  {
    mGetIntegrationStateEvent = std::move(aEvent);
  }
  void OnGetReplicatorCount(TGetIntegerEvent aEvent) { mGetReplicatorCountEvent = std::move(aEvent); }
  void OnGetReplicatorId(TGetReplicatorIdEvent aEvent) { mGetReplicatorIdEvent = std::move(aEvent); }
  void OnGetReplicatorInfoRecord(TGetReplicatorInfoRecordEvent aEvent)
  {
    mGetReplicatorInfoRecordEvent = std::move(aEvent);
  }
  void OnGetVESKSignedInAs(TGetStringEvent aEvent) { mGetVESKSignedInAsEvent = std::move(aEvent); }
  // Name of this computer, compared with the creator computer of recognitions.
  void OnGetThisComputerName(TGetStringEvent aEvent) { mGetThisComputerNameEvent = std::move(aEvent); }
  void OnGetVESKState(TGetIntegerEvent aEvent) { mGetVESKStateEvent = std::move(aEvent); }
  void OnGetSigninResultBetaVersions(TGetStringEvent aEvent)
  {
    mGetSigninResultBetaVersionsEvent = std::move(aEvent);
  }
  void OnGetSigninResultCurrentVersion(TGetStringEvent aEvent)
  {
    mGetSigninResultCurrentVersionEvent = std::move(aEvent);
  }
  void OnGetSigninResultCurrentVersionUpdateLink(TGetStringEvent aEvent)
  {
    mGetSigninResultCurrentVersionUpdateLinkEvent = std::move(aEvent);
  }
  void OnGetSigninResultEmail(TGetStringEvent aEvent) { mGetSigninResultEmailEvent = std::move(aEvent); }
  void OnGetSigninResultTenantName(TGetStringEvent aEvent)
  {
    mGetSigninResultTenantNameEvent = std::move(aEvent);
  }
  void OnGetSigninResultUserName(TGetStringEvent aEvent)
  {
    mGetSigninResultUserNameEvent = std::move(aEvent);
  }

  void OnOpenLocationInfoForm(TReplicatorEvent aEvent) { mOpenLocationInfoFormEvent = std::move(aEvent); }
  void OnOpenReplicatorNameForm(TReplicatorEvent aEvent) { mOpenReplicatorNameFormEvent = std::move(aEvent); }
  void OnOpenSynchronizationInfoForm(TReplicatorEvent aEvent)
  {
    mOpenSynchronizationInfoFormEvent = std::move(aEvent);
  }
  void OnOpenWizardFormRecognition(TOpenWizardFormRecognitionEvent aEvent)
  {
    mOpenWizardFormRecognitionEvent = std::move(aEvent);
  }
  void OnOpenWizardFormScript(TOpenWizardFormScriptEvent aEvent)
  {
    mOpenWizardFormScriptEvent = std::move(aEvent);
  }
  void OnReplicatorDelete(TReplicatorEvent aEvent) { mReplicatorDeleteEvent = std::move(aEvent); }
  void OnReplicatorEnable(TReplicatorEnableEvent aEvent) { mReplicatorEnableEvent = std::move(aEvent); }
  void OnReplicatorSynchronize(TReplicatorEvent aEvent) { mReplicatorSynchronizeEvent = std::move(aEvent); }
  void OnScriptEnable(TScriptEnableEvent aEvent) { mScriptEnableEvent = std::move(aEvent); }
  void OnSetReplicatorInfoRecord(TSetReplicatorInfoRecordEvent aEvent)
  {
    mSetReplicatorInfoRecordEvent = std::move(aEvent);
  }
  void OnTestScript(TTestScriptEvent aEvent) { mTestScriptEvent = std::move(aEvent); }
  void OnUpdateApplication(TNotifyEvent aEvent) { mUpdateApplicationEvent = std::move(aEvent); }
  void OnPellamReset(TNotifyEvent aEvent) { mPellamResetEvent = std::move(aEvent); }
  // "Start" (aRestart false) and "Restart" (true) of the service state line; the application
  // object starts the service elevated through the service layer.
  void OnStartVESKService(TStartVESKServiceEvent aEvent) { mStartVESKServiceEvent = std::move(aEvent); }
  // "Open manual" and "Visit website". Unassigned: the desktop's default program is used.
  void OnShellOpen(TShellOpenEvent aEvent) { mShellOpenEvent = std::move(aEvent); }
  // Closing the window. Unassigned: the application quits.
  void OnClose(TNotifyEvent aEvent) { mCloseEvent = std::move(aEvent); }

protected:
  void closeEvent(QCloseEvent* aEvent) override;

private:
  // Neutral answers for unassigned events.
  QString Translate(const QString& aText) const;
  int CurrentLanguageId() const;
  TPellamStateEnum PellamState() const;
  TDateTime PellamTimeDifference() const;
  QString InstalledProgramVersion() const;
  TVESKIntegrationProgressInfoRecord IntegrationState(const QString& aReplicatorId) const;
  int ReplicatorCount() const;
  QString ReplicatorId(int aIndex) const;
  TReplicatorInfoRecord ReplicatorInfoRecord(const QString& aReplicatorId) const;
  bool ReplicatorExists(const QString& aReplicatorId) const;
  QString VESKSignedInAs() const;
  int VESKState() const;
  static QString Ask(const TGetStringEvent& aEvent);

  void BuildControls();
  void BuildPages();
  void BindPages();
  void BuildStateBar();
  TKeyPressPanel* NewMenuEntry(QWidget* aParent);
  void PaintMenuEntry(TKeyPressPanel* aPanel, QPainter& aCanvas);
  void PaintRenameAction(TKeyPressPanel* aPanel, QPainter& aCanvas);
  void ClearMenuEntries();
  void UpdateTabOrder();
  const TBrandingValues& Branding() const;
  QString ThisComputerName() const;
  void ApplyFonts();

  void ShowGeneralInformationPage();
  void ShowReplicatorPage();
  void ShowCallFieldScriptPage();
  void ShowVESKState();
  void ShowBrandingImages();
  void UpdateMenuSelection();

  // Handlers of the controls.
  void MenuEntryClick(TKeyPressPanel* aPanel);
  void ActionClick(TKeyPressPanel* aPanel);
  void ActionOpenManualClick();
  void ActionVisitWebsiteClick();
  void Button_PellamResetClick();
  void Button_VESKStartClick();

  bool ShellOpen(const QString& aTarget);

  // Selection.
  QString mSelectedReplicatorId;
  int mSelectedScriptIndex = -1;

  QPointer<QObject> mMessageHandler;
  TConfigurationFormClock mClock;
  QString mProgramFolder;
  std::optional<TBrandingValues> mBranding;

  quint32 mVESKGraceTick = 0;
  quint32 mVESKLastMessageTick = 0;

  // Menu.
  QWidget* Panel_Menu = nullptr;
  QVBoxLayout* mMenuEntriesLayout = nullptr;
  TKeyPressPanel* mMenuGeneralInformation = nullptr;
  std::vector<TKeyPressPanel*> mMenuReplicatorPanels;
  std::vector<TKeyPressPanel*> mMenuCallFieldScriptPanels;
  TKeyPressPanel* mActionAddReplicator = nullptr;
  TKeyPressPanel* mActionAddCallFieldScript = nullptr;
  TKeyPressPanel* mActionOpenManual = nullptr;
  TKeyPressPanel* mActionVisitWebsite = nullptr;

  // Top bar.
  QLabel* Label_UserName = nullptr;
  QLabel* Label_UserId = nullptr;
  QLabel* Image_User = nullptr;
  QLabel* Image_User_Tarnix = nullptr;
  QLabel* Image_User_Qobalt = nullptr;
  QLabel* Image_User_Mirrane = nullptr;
  TKeyPressPanel* mActionSignOut = nullptr;

  // Pages.
  QLabel* Label_TabHeader = nullptr;
  TKeyPressPanel* mActionReplicatorRename = nullptr;
  QStackedWidget* PageControl = nullptr;
  TGeneralInformationTabSheet* TabSheet_GeneralInformation = nullptr;
  TReplicatorTabSheet* TabSheet_Replicator = nullptr;
  TCallFieldScriptTabSheet* TabSheet_CallFieldScript = nullptr;

  // State lines.
  QWidget* Panel_State = nullptr;
  QLabel* Label_PellamState = nullptr;
  QPushButton* Button_PellamReset = nullptr;
  QLabel* Label_VESKState = nullptr;
  QPushButton* Button_VESKStart = nullptr;
  int mVESKStartTag = 0;

  // Events.
  TTranslateEvent mTranslateEvent;
  TGetIntegerEvent mGetCurrentLanguageIdEvent;
  TSetIntegerEvent mSetCurrentLanguageIdEvent;
  TGetDatasourceSummaryEvent mGetDatasourceSummaryEvent;
  TGetPellamStateEvent mGetPellamStateEvent;
  TGetDateTimeEvent mGetPellamTimeDifferenceEvent;
  TGetStringEvent mGetInstalledProgramVersionEvent;
  TGetIntegrationStateEvent mGetIntegrationStateEvent;
  TGetIntegerEvent mGetReplicatorCountEvent;
  TGetReplicatorIdEvent mGetReplicatorIdEvent;
  TGetReplicatorInfoRecordEvent mGetReplicatorInfoRecordEvent;
  TGetStringEvent mGetVESKSignedInAsEvent;
  TGetStringEvent mGetThisComputerNameEvent;
  TGetIntegerEvent mGetVESKStateEvent;
  TGetStringEvent mGetSigninResultBetaVersionsEvent;
  TGetStringEvent mGetSigninResultCurrentVersionEvent;
  TGetStringEvent mGetSigninResultCurrentVersionUpdateLinkEvent;
  TGetStringEvent mGetSigninResultEmailEvent;
  TGetStringEvent mGetSigninResultTenantNameEvent;
  TGetStringEvent mGetSigninResultUserNameEvent;
  TReplicatorEvent mOpenLocationInfoFormEvent;
  TReplicatorEvent mOpenReplicatorNameFormEvent;
  TReplicatorEvent mOpenSynchronizationInfoFormEvent;
  TOpenWizardFormRecognitionEvent mOpenWizardFormRecognitionEvent;
  TOpenWizardFormScriptEvent mOpenWizardFormScriptEvent;
  TReplicatorEvent mReplicatorDeleteEvent;
  TReplicatorEnableEvent mReplicatorEnableEvent;
  TReplicatorEvent mReplicatorSynchronizeEvent;
  TScriptEnableEvent mScriptEnableEvent;
  TSetReplicatorInfoRecordEvent mSetReplicatorInfoRecordEvent;
  TTestScriptEvent mTestScriptEvent;
  TNotifyEvent mUpdateApplicationEvent;
  TNotifyEvent mPellamResetEvent;
  TStartVESKServiceEvent mStartVESKServiceEvent;
  TShellOpenEvent mShellOpenEvent;
  TNotifyEvent mCloseEvent;
};
