#pragma once

#include "communication/CommunicationRecords.h"
#include "communication/PellamState.h"
#include "core/ConfigurationFormLink.h"
#include "platform/Platform.h"
#include "servicelink/CodesignTrust.h"
#include "servicelink/PipePath.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class TCorvanti2014LogForm;
class TCorvantiConfiguration2014DatasourcePool;
class TCorvantiConfiguration2014WizardForm;
class TCorvantiConfiguration2014LoginForm;
class TCorvantiConfiguration2014MessageHandler;
class TCorvantiConfiguration2014SplashForm;
class TDesktopAutomation;
class TJsonValue;
class TCorvantiConfiguration2014Translator;
class TPipeClientServer;
class TProcessPathCache;
class TRecognitionToolSettings;
class TScreenpopExecuter2014;
class TScriptManager;
class TVESKApi;
class TWebapiClient2018;
class TWebapiClient2018Async;

// Window messages of the program: the configuration form's sign-out, the callback of a running
// macro and the request of a second start to bring the first one to the front.
inline constexpr int MessageSignOut = 4024;
inline constexpr int MessageActivateApplication = 4025;
inline constexpr int MessageMacroCallback = 4224;

// The application object: owns every service object and long-lived form for the whole run,
// answers their events, drives the one-second timer, the session with the sign-in service, the
// recognitions on the configuration web API, the link with the local synchronization service and
// the logging. Everything runs on the UI thread.
class TCorvantiConfiguration2014
{
public:
  struct TSettings
  {
    QStringList Arguments; // the command line, program name first
    QString ProgramFolder; // scripts\, Updater and OutlookExporter live here
    QString SigninBaseUrl; // ".../signin/api/"
    QString OwnPipe = QStringLiteral("\\\\.\\pipe\\Lumo20151029");
    QString ServicePipe = QStringLiteral("\\\\.\\pipe\\VESK20151029");
    // The folder both pipes are in; this system's (CORVANTI_PIPE_DIR as it is when the
    // application is made) when empty.
    std::optional<TPipePath> Pipes;
    // Whom the signer checks of the pipe peers and of downloaded macros trust; this system's
    // (CORVANTI_TRUSTED_ROOTS and CORVANTI_ACCEPTED_PUBLISHERS as they are when the application
    // is made) when empty.
    std::optional<TCodesignTrust> CodesignTrust;
    // The configuration form; when empty the application has no visible main window (the
    // program's main form supplies the real one).
    std::unique_ptr<TConfigurationFormLink> ConfigurationForm;
    // Off only where the caller drives SecondTimerTick itself.
    bool TimerEnabled = true;
    // The platform services (the desktop tested scripts act on, the process launcher); each one
    // left empty is the system's own, chosen when the application is made.
    TPlatform Platform;
    // The command "Start" / "Restart" of the service state line runs; the service manager's
    // (elevated through the process launcher) when unset.
    std::function<QStringList(bool aRestart)> VESKStartCommand;
    // The program that opens the manual and web addresses with the user's default program.
    QString ShellOpenProgram = QStringLiteral("xdg-open");
  };

  // The sign-in base address from the program's settings file ("signin/base_url") or the
  // environment variable CORVANTI_SIGNIN_URL; always ends with "/".
  static QString ConfiguredSigninBaseUrl();

  // Create: builds everything in its fixed order; shows nothing.
  explicit TCorvantiConfiguration2014(TSettings aSettings);
  // Destroy: frees everything in its fixed order.
  ~TCorvantiConfiguration2014();
  TCorvantiConfiguration2014(const TCorvantiConfiguration2014&) = delete;
  TCorvantiConfiguration2014& operator=(const TCorvantiConfiguration2014&) = delete;

  void Start();
  void Stop();
  void ActivateApplication();

  // --- Session -------------------------------------------------------------------------------
  bool SignIn(bool aInteractive);
  // Error text, empty on success; aResponse gets the raw answer.
  QString RequestToken(QString& aResponse);
  void RefreshToken();
  void SignOut();
  void CreatePipeExtraPass();
  bool SendToVESK(const QString& aMessage, bool aEncipher);
  void PipeReceivedData(const QString& aText);
  void SendExtraPassMessage();
  // Once a second while signed in: notices a synchronization service that (re)started or fell
  // silent underneath the tool and announces the session to it again, as after the sign-in, so
  // that it asks for the sign-in data and signs in.
  void WatchVESK();
  // The announcement itself: the extra-pass message, with fresh peer caches.
  void AnnounceToVESK();

  // --- Configuration server ----------------------------------------------------------------
  // Error text in words for the user, empty on success.
  QString RequestReplicatorList();
  // "Connect" of the configuration-server state line: the list request, and why it failed.
  void PellamReset();
  void RequestReplicatorListAsync();
  QString
  ProcessReplicatorListResult(const TCorvanti2014CommunicationEventReplicatorListResultRecord& aResult);
  void AsyncResponse(qint32 aIdentifier, const QString& aResponse);
  void RequestReplicatorProgress();
  void AdjustReplicatorListCountdown(int aSeconds);
  void CreateIntegration(const TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord);
  QString UpdateIntegration(TCorvanti2014CommunicationCommandIntegrationUpdateRecord aRecord);
  // False when the server did not take the change (the user has been told).
  bool UpdateReplicator(const TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord,
                        bool aNoSchedulerCheck);
  void DeleteIntegration(const QString& aReplicatorId);
  void EnableIntegration(const QString& aReplicatorId, bool aEnabled);
  void SynchronizeIntegration(const QString& aReplicatorId);
  void EnableScript(const QString& aReplicatorId, int aScriptIndex, bool aEnabled);
  void CheckSchedulerAndMarkPending(const QString& aReplicatorId);
  void ApplyLocalDatasourceSettings();
  void CheckOutlookExporter();
  void SetReplicatorInfoRecord(const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecord);
  void RenameReplicator(const QString& aReplicatorId, const QString& aNewName);
  void SetLocation(const QString& aReplicatorId, const QString& aAreaCode, const QString& aCountryCode);
  void SetSynchronizationInfo(const QString& aReplicatorId, const QString& aAutoUpdateFlags);
  void OpenLocationInfoForm(const QString& aReplicatorId);
  void OpenReplicatorNameForm(const QString& aReplicatorId);
  void OpenSynchronizationInfoForm(const QString& aReplicatorId);
  void WizardFinished(const TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord);
  // Opens the script wizard for a new script (aScriptIndex < 0) of a recognition or of the
  // holder of unlinked scripts, or for one of a recognition's scripts, and stores the result.
  void OpenWizardFormScript(const QString& aReplicatorId, int aScriptIndex);
  // "Add application" (no id) and the Configure actions of a recognition: the recognition wizard,
  // shown modally; refused with a message while it is open.
  void OpenWizardFormRecognition(const QString& aReplicatorId,
                                 TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum aUpdateType);
  void IntegrationStateChanged(const QString& aReplicatorId);
  void SetLocalDatasourceSettings(const QString& aText);

  // --- Desktop ---------------------------------------------------------------------------------
  // Starts or restarts the local synchronization service elevated; tells the user when it fails.
  void StartVESKService(bool aRestart);
  // Opens a document (a local file) or a web address with the user's default program; tells the
  // user, with the address, when none could.
  void ShellOpen(const QString& aTarget);
  // The platform services chosen when the application was made, every one of them set.
  const TPlatform& Platform() const { return mSettings.Platform; }

  // --- Data sources --------------------------------------------------------------------------
  TCorvantiConfiguration2014DatasourcePool& DatasourcePool() { return *mDatasourcePool; }
  TCorvantiConfiguration2014WizardForm& WizardForm() { return *mWizardForm; }
  // The one-line description of a recognition's data source; "none" is a recognition without one.
  QString DatasourceSummary(const QString& aDatasourceType,
                            const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) const;
  // The wizard's OnDatasourceRequestData / OnDatasourceRequestInfo: through the pool to the service.
  void DatasourceRequestData(const QString& aDatasourceType, const QString& aRequestIdentifier, int aRowCount,
                             const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings);
  void DatasourceRequestInfo(const QString& aDatasourceType, const QString& aRequestIdentifier,
                             const QString& aResourceName,
                             const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings);
  // The service's answers to those requests; aDataResult / aInfoResult is valid only during the
  // call. Handed to the sink below (the recognition wizard), dropped while none is set.
  void DatasourceRequestDataResponse(const QString& aRequestId, const QString& aFailReason,
                                     const TJsonValue* aDataResult);
  void DatasourceRequestInfoResponse(const QString& aRequestId, const QString& aFailReason,
                                     const TJsonValue* aInfoResult);
  using TDatasourceResponseEvent =
      std::function<void(const QString& aRequestId, const QString& aFailReason, const TJsonValue* aResult)>;
  void OnDatasourceRequestDataResponse(TDatasourceResponseEvent aEvent)
  {
    mDatasourceRequestDataResponseEvent = std::move(aEvent);
  }
  void OnDatasourceRequestInfoResponse(TDatasourceResponseEvent aEvent)
  {
    mDatasourceRequestInfoResponseEvent = std::move(aEvent);
  }

  // --- Logging -------------------------------------------------------------------------------
  void Log(TCorvanti2014CommunicationLogTypeEnum aType, const QString& aText);
  void SendLog(const TCorvanti2014CommunicationCommandLogRecord& aRecord);
  void FlushBrisolQueue();
  void ClearBrisolQueue();
  void LocalLog(const QString& aText);
  void ShowLogs();

  // --- Version check -------------------------------------------------------------------------
  void CheckForUpdates();
  QString RequestProductInfo(QString& aCurrentVersion, QString& aUpdateLink);
  void StartUpdater(const QString& aVersion, const QString& aUpdateLink);
  // The program and arguments StartUpdater starts; empty when there is no updater beside the program.
  QStringList UpdaterLaunch(const QString& aVersion, const QString& aUpdateLink) const;
  static QString UpdaterCommandLine(const QString& aApplication, const QString& aDownloadUrl, int aLanguageId,
                                    const QString& aVersion);

  // --- Scripts -------------------------------------------------------------------------------
  void ReloadScripts();
  void TestScript(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript);
  // Sets "Start time" and, when the script uses call fields, asks for their values; false when
  // the user cancelled.
  bool PrepareTestCallFields(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript);
  // Runs a prepared script with the test call fields; answers an error text. The screen-pop
  // executor is plugged in here.
  using TExecuteScriptEvent =
      std::function<QString(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript,
                            const TCorvanti2014CommunicationIdentifierValueRecordArray& aCallFields)>;
  void OnExecuteScript(TExecuteScriptEvent aEvent) { mExecuteScriptEvent = std::move(aEvent); }
  void ClearSignInData();

  // --- Timer ---------------------------------------------------------------------------------
  void SecondTimerTick();
  // Message-handler window messages (4024, 4224).
  void HandleMessage(int aMessage);
  void PostMessage(int aMessage);

  // --- Answers to the forms' getters ---------------------------------------------------------
  int ReplicatorCount() const { return static_cast<int>(mReplicatorList.size()); }
  QString ReplicatorId(int aIndex) const;
  TCorvanti2014CommunicationEventReplicatorInfoRecord
  ReplicatorInfoRecord(const QString& aReplicatorId) const;
  const std::vector<TCorvanti2014CommunicationEventReplicatorInfoRecord>& ReplicatorList() const
  {
    return mReplicatorList;
  }
  TPellamStateEnum PellamState() const { return mPellamState; }
  TDateTime PellamTimeDifference() const { return mPellamTimeDifference; }
  const QString& InstalledProgramVersion() const { return mInstalledProgramVersion; }
  const TCorvanti2014CommunicationEventGetTokenResultRecord& SignInResult() const
  {
    return mSignInResultRecord;
  }
  int CurrentLanguageId() const;
  void SetCurrentLanguageId(int aLanguageId);
  QString Translate(const QString& aText) const;
  const TCorvantiConfiguration2014Translator& Translator() const { return *mTranslator; }
  int VESKState() const;
  QString VESKSignedInAs() const;
  TVESKApi& VESKApi() { return *mVESKApi; }
  TScreenpopExecuter2014& ScreenpopExecuter() { return *mScreenpopExecuter; }
  QObject* MessageHandler() const;
  TCorvantiConfiguration2014LoginForm& LoginForm() { return *mLoginForm; }
  TCorvantiConfiguration2014SplashForm& SplashForm() { return *mSplashForm; }
  TCorvanti2014LogForm* LogForm() const { return mLogForm.get(); }
  TConfigurationFormLink& ConfigurationForm() { return *mConfigurationForm; }
  const TCorvanti2014CommunicationIdentifierValueRecordArray& TestScriptCallFields() const
  {
    return mTestScriptCallFields;
  }

  // Countdowns and counters (-1 = idle).
  int SecondCounter() const { return mSecondCounter; }
  int SecondsUntilCheckScheduler() const { return mSecondsUntilCheckScheduler; }
  int SecondsUntilRequestReplicatorList() const { return mSecondsUntilRequestReplicatorList; }
  int SecondsUntilRequestReplicatorProgress() const { return mSecondsUntilRequestReplicatorProgress; }
  int PellamAsyncErrorCounter() const { return mPellamAsyncErrorCounter; }
  bool StoreDatasourceSettingsLocal() const { return mStoreDatasourceSettingsLocal; }
  const QByteArray& PipeExtraPass() const { return mPipeExtraPass; }
  int BrisolQueueCount() const { return static_cast<int>(mBrisolQueue.size()); }
  QString PellamBaseUrl() const { return NormalizeHostUrl(mSignInResultRecord.Host, false); }
  QString BrisolBaseUrl() const { return NormalizeHostUrl(mSignInResultRecord.BrisolHost, true); }
  static QString NormalizeHostUrl(const QString& aHost, bool aEmptyStaysEmpty);

  // The clock the token check reads; the current UTC time unless replaced.
  void SetUtcClock(std::function<QDateTime()> aClock) { mUtcClock = std::move(aClock); }
  void SetCounters(int aSecondCounter, int aCheckScheduler, int aReplicatorList, int aReplicatorProgress);
  // Message boxes go through here, so that an unattended run can answer them.
  using TMessageBoxEvent = std::function<int(int aIcon, const QString& aText, int aButtons)>;
  void OnMessageBox(TMessageBoxEvent aEvent) { mMessageBoxEvent = std::move(aEvent); }
  // Everything sent to the local service, after the "[PIPE TX] " line and before enciphering.
  using TPipeSentEvent = std::function<void(const QString& aMessage, bool aEnciphered)>;
  void OnPipeSent(TPipeSentEvent aEvent) { mPipeSentEvent = std::move(aEvent); }
  // Every remote log record as it is handed on (sent or queued).
  using TRemoteLogEvent = std::function<void(const TCorvanti2014CommunicationCommandLogRecord& aRecord)>;
  void OnRemoteLog(TRemoteLogEvent aEvent) { mRemoteLogEvent = std::move(aEvent); }

private:
  friend class TCorvantiConfiguration2014MessageHandler;

  int ShowMessageBox(int aIcon, const QString& aText, int aButtons);
  // Milliseconds of a clock that only moves forward.
  static qint64 MonotonicMs();
  TDateTime UtcNow() const;
  int TokenSecondsRemaining() const;
  void CheckToken();
  bool IsSignedIn() const { return !mSignInResultRecord.Email.isEmpty(); }
  void SelectAfterUpdate(const QString& aReplicatorId);
  void MarkPending(const QString& aReplicatorId);
  // Tells the user which change did not reach the configuration server and why.
  void ReportPellamFailure(const QString& aWhat, const QString& aReason);
  void ReplaceLocalSettings(const QString& aReplicatorId, const QString& aSettings);
  QString ListUrl() const;
  QString SanitizedForLog(const QString& aText) const;
  void SetOutlookExporterState(bool aRun, bool aAutostart);
  void CreateWizardForm();
  void DestroyWizardForm();
  void SaveCredentials();
  void SaveTestCallFields();
  TCorvanti2014CommunicationIdentifierValueRecordArray LocalSourceSettings() const;
  void SendLocalSettings(const QString& aReplicatorId,
                         const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings);

  TSettings mSettings;
  std::unique_ptr<TCorvantiConfiguration2014MessageHandler> mMessageHandler;
  std::unique_ptr<TWebapiClient2018> mWebapiClient;
  std::unique_ptr<TWebapiClient2018Async> mWebapiClientAsync;
  std::unique_ptr<TCorvanti2014LogForm> mLogForm;
  QStringList mLogQueue;
  std::unique_ptr<TConfigurationFormLink> mConfigurationForm;
  std::unique_ptr<TCorvantiConfiguration2014DatasourcePool> mDatasourcePool;
  std::unique_ptr<TCorvantiConfiguration2014LoginForm> mLoginForm;
  std::unique_ptr<TVESKApi> mVESKApi;
  std::shared_ptr<TDesktopAutomation> mDesktopAutomation;
  std::unique_ptr<TScreenpopExecuter2014> mScreenpopExecuter;
  QString mMacroFolder;
  std::unique_ptr<TScriptManager> mScriptManager;
  std::unique_ptr<TCorvantiConfiguration2014SplashForm> mSplashForm;
  std::unique_ptr<TCorvantiConfiguration2014WizardForm> mWizardForm;
  QString mSignInUsername;
  QString mSignInPassword;
  TCorvanti2014CommunicationEventGetTokenResultRecord mSignInResultRecord;
  std::unique_ptr<TCorvantiConfiguration2014Translator> mTranslator;
  std::vector<TCorvanti2014CommunicationEventReplicatorInfoRecord> mReplicatorList;
  TDateTime mPellamTimeDifference = 0;
  std::unique_ptr<QTimer> mSecondTimer;
  int mSecondCounter = 0;
  int mSecondsUntilCheckScheduler = -1;
  int mSecondsUntilRequestReplicatorList = -1;
  int mSecondsUntilRequestReplicatorProgress = -1;
  QString mInstalledProgramVersion;
  int mPellamAsyncErrorCounter = 0;
  TPellamStateEnum mPellamState = ePellamStateNeverOk;
  std::unique_ptr<TRecognitionToolSettings> mToolSettings;
  std::unique_ptr<TPipeClientServer> mPipeClientServer;
  std::unique_ptr<TProcessPathCache> mProcessPathCache;
  bool mStoreDatasourceSettingsLocal = false;
  std::vector<std::pair<QString, QString>> mVESKLocalDatasourceSettings; // replicator id, settings JSON
  TCorvanti2014CommunicationIdentifierValueRecordArray mTestScriptCallFields;
  std::vector<TCorvanti2014CommunicationCommandLogRecord> mBrisolQueue;
  QByteArray mPipeExtraPass;
  bool mStarted = false;
  int mVESKWatchedState = -1;          // service state at the last watch; -1 = not watched
  qint64 mVESKLastMessageMs = 0;       // monotonic time of the last message from the service
  qint64 mVESKLastAnnouncementMs = 0;  // ... and of the last announcement to it
  bool mVESKAnnouncementDue = false;

  std::function<QDateTime()> mUtcClock;
  TMessageBoxEvent mMessageBoxEvent;
  TPipeSentEvent mPipeSentEvent;
  TExecuteScriptEvent mExecuteScriptEvent;
  TRemoteLogEvent mRemoteLogEvent;
  TDatasourceResponseEvent mDatasourceRequestDataResponseEvent;
  TDatasourceResponseEvent mDatasourceRequestInfoResponseEvent;
};
