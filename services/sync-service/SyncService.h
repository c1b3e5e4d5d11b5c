#pragma once

#include "LocalDatasourceSettingsStore.h"
#include "ReaderProcess.h"
#include "SyncJob.h"

#include "communication/CommunicationRecords.h"
#include "platform/linux/FileRegistryStore.h"
#include "servicelink/CodesignTrust.h"
#include "servicelink/PipePath.h"
#include "servicelink/ProcessPathCache.h"
#include "json/JsonValue.h"
#include "json/JsonWriter.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

class TPipeClientServer;
class TServiceControl;
class TSystemIdentity;

// The Recognition Synchronization Service: serves the service pipe, speaks the tool's protocol
// (extra pass, sign-in, keep-alive, wizard reads, local data-source settings, scheduler) and runs
// the synchronizations of this computer's recognitions one at a time on a worker thread. Every
// pipe message goes both ways only between processes whose executables carry an accepted
// publisher's signature. Lives on the main thread.
class TSyncService : public QObject
{
public:
  struct TSettings
  {
    QString SigninBaseUrl; // "https://host:port/signin/api/"
    QString StateFolder;   // where the local data-source settings are kept
    // Every read of user data runs in this program started as "--reader UID" (the service's own
    // executable), with the rights of that user.
    QString ReaderProgram = QStringLiteral("/proc/self/exe");
    int ReaderTimeoutMs = 60000;
    int KeepAliveMs = 15000;
    int SchedulerCheckMs = 5 * 60 * 1000;
    // How long a recognition that never ran waits for the data-source settings the tool keeps on
    // this computer: the tool creates it on the server first and hands the settings over a moment
    // later, so a check in between must not call it a failure.
    int LocalSettingsWaitMs = 30000;
    QString ServicePipe = QStringLiteral("\\\\.\\pipe\\VESK20151029");
    QString ToolPipe = QStringLiteral("\\\\.\\pipe\\Lumo20151029");
    // The folder both pipes are in; this computer's (CORVANTI_PIPE_DIR as it is when the service
    // is made) when empty.
    std::optional<TPipePath> Pipes;
    // Whom the signer check of the tool's messages and of the writes to the tool's pipe trusts;
    // this computer's (CORVANTI_TRUSTED_ROOTS and CORVANTI_ACCEPTED_PUBLISHERS as they are when
    // the service is made) when empty.
    std::optional<TCodesignTrust> CodesignTrust;
    // Where the users' hives are, read with each user's own rights; this computer's (as the
    // environment says when the service is made) when empty.
    std::optional<TRegistryLocations> Registry;
    // The service manager that names the executable a peer service was installed with; this
    // computer's own (chosen when the service is made) when empty.
    std::shared_ptr<TServiceControl> ServiceControl;
    // This computer's name, which picks the recognitions the scheduler runs, and the one the
    // sign-in service is told; this system's own when empty.
    std::shared_ptr<TSystemIdentity> SystemIdentity;
    // Protection of the secrets the service keeps and receives, with this computer's key files
    // as the environment names them when the service is made, when empty.
    std::shared_ptr<const TDataProtection> DataProtection;
  };

  explicit TSyncService(TSettings aSettings);
  ~TSyncService() override;

  // Creates the service pipe and starts the timers; error text, empty on success.
  QString Start();

  static QString UnsupportedDatasourceText()
  {
    return QStringLiteral("This data source is not supported by this synchronization service");
  }

protected:
  bool event(QEvent* aEvent) override;

private:
  // The message fuzzer feeds the handler directly, without a pipe or a peer process.
  friend class TSyncServiceFuzzAccess;

  struct TQueuedJob
  {
    TCorvanti2014CommunicationEventReplicatorInfoRecord Recognition;
    TCorvanti2014CommunicationIdentifierValueRecordArray DatasourceSettings;
  };

  TReaderProcess::TLaunch ReaderLaunch(quint32 aUid) const;
  bool VerifyPeer(quint64 aProcessId);
  void ReceivedMessage(const QString& aText);
  void HandleExtraPass(const TJsonValue& aMessage);
  void HandleCommand(const TJsonValue& aMessage);
  void HandleSignIn(const TJsonValue& aParams);
  void HandleSignOut();
  // Opens the answer to a wizard request (response kind and id); returns the request's parameters
  // when this service reads that data source, else answers with the error and returns nullptr.
  const TJsonValue* BeginWizardResponse(const TJsonValue& aMessage, QStringView aResponse,
                                        TJsonWriter& aWriter);
  void HandleWizardGetData(const TJsonValue& aMessage);
  void HandleWizardGetInfo(const TJsonValue& aMessage);
  void HandleSetDatasourceSettingsLocal(const TJsonValue& aParams);
  void CheckScheduler();
  // Whether a recognition's missing local settings may still arrive: it never ran and its wait has
  // not ended. Arms a check for the end of the wait.
  bool AwaitingLocalSettings(const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecognition);

  // Token request with the credentials kept from the last SignIn; error text.
  QString RequestToken();
  bool TokenValid() const;
  QString ConfigBaseUrl() const;

  void Send(const QString& aMessage, bool aProtect);
  void SendAuthMe();
  void SendKeepAlive();
  void SendProgress(const QString& aIntegrationGuid, const TSyncJob::TProgress& aProgress);

  // Progress of the worker, delivered on the main thread in order; while the pipe is slower than
  // the worker, reports of the same phase are merged so that only the latest one is sent.
  void QueueProgress(const QString& aIntegrationGuid, const TSyncJob::TProgress& aProgress);
  void FlushProgress();
  // Posts a wake-up from the worker to the main thread (see event()).
  void PostWakeUp(QEvent::Type aType);

  void StartNextJob();
  void JobFinished();
  void StopWorker();
  // Asks the web services to have the recognition run at the next check; error text.
  QString AskForAnotherRun(const QString& aIntegrationGuid);

  TSettings mSettings;
  std::unique_ptr<TPipeClientServer> mEndpoint;
  TProcessPathCache mPeerPaths;
  quint64 mMessageProcessId = 0; // the peer of the message being handled
  // The local user of the session: the peer that announced the extra pass and signed in. Data
  // sources are read with his rights and only his locally kept settings are used.
  std::optional<quint32> mSessionUid;

  QByteArray mExtraPass;
  QString mSignInUsername;
  QString mProtectedPassword; // as it arrived: protected for this machine, never kept in the clear
  QString mProduct;
  QString mSigninMethod;
  TCorvanti2014CommunicationEventGetTokenResultRecord mToken;
  QString mSignedInAs;

  TLocalDatasourceSettingsStore mLocalSettings;
  QTimer mKeepAliveTimer;
  QTimer mSchedulerTimer;

  std::mutex mProgressMutex;
  std::deque<std::pair<QString, TSyncJob::TProgress>> mPendingProgress; // guarded by mProgressMutex

  std::deque<TQueuedJob> mQueue;
  std::unique_ptr<TSyncJob> mJob;
  std::thread mWorker;
  QString mJobError; // the worker's result, read only after it has been joined
  QString mRunningId;
  QSet<QString> mReportedFailures; // recognitions already told that they cannot run here
  // Recognitions (lower-case id) whose local settings were missing at a check, by the moment on
  // mSinceStart when that was first seen.
  QHash<QString, qint64> mLocalSettingsAwaited;
  QTimer mLocalSettingsWaitTimer;
  QElapsedTimer mSinceStart;
};
