/*
 * Serves a pipe on which a configuration tool signs in and asks for data, and runs the uploads
 * that fall due. An incoming text passes the peer check and is then either the clear extra-pass
 * announcement or a protected command. Signing in obtains a token, with which the scheduler
 * fetches the recognition list and fills a queue; one worker thread at a time runs a job from it.
 * The worker hands back progress through a list under a mutex and its result through a member read
 * after the join, and posted events bring control back to this object's thread.
 */
#include "SyncService.h"

#include "DatasourceReaders.h"
#include "SyncSchedule.h"
#include "SyncServiceLog.h"
#include "WizardReads.h"

#include "communication/CommunicationDateTime.h"
#include "communication/CommunicationJsonReader.h"
#include "communication/CommunicationJsonWriter.h"
#include "communication/PostedEventHandOff.h"
#include "communication/WebapiClient2018.h"
#include "platform/DataProtection.h"
#include "platform/StorageEntropy.h"
#include "platform/SystemIdentity.h"
#include "platform/linux/FileRegistryStore.h"
#include "platform/linux/LinuxSystemIdentity.h"
#include "platform/linux/SystemServiceControl.h"
#include "servicelink/CodesignChecker.h"
#include "servicelink/PipeClientServer.h"
#include "servicelink/VESKApi.h"
#include "json/JsonParser.h"
#include "json/JsonWriter.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSysInfo>

#include <algorithm>

namespace {

// Wake-ups posted by the worker thread. They carry nothing: what they announce is read under
// mProgressMutex or after the worker has been joined. A plain event rather than a queued lambda,
// because a lambda's captures would be written on the worker and read on the main thread through
// Qt's queue, a hand-off a ThreadSanitizer build cannot see.
const QEvent::Type ProgressPendingEventType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type WorkerFinishedEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// The handler that makes such a request goes on only when the answer is in or the request has
// failed. A scheduler check that also renews the token waits for both, one after the other.
constexpr int TokenTimeoutMs = 10000;
constexpr int ListTimeoutMs = 10000;

// The real user of a local process, from its status file; nothing when it is gone.
std::optional<quint32> ProcessUid(quint64 aProcessId)
{
  QFile status(QStringLiteral("/proc/%1/status").arg(aProcessId));
  if (aProcessId == 0 || !status.open(QIODevice::ReadOnly))
    return std::nullopt;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("Uid:")) {
      bool ok = false;
      // The line lists the real, effective, saved and file-system user, separated by tabs, so the
      // first value is the real one. "Uid:" is four characters, and simplified turns the tabs into
      // the single spaces that split needs.
      const quint32 uid = line.mid(4).simplified().split(' ').value(0).toUInt(&ok);
      if (ok)
        return uid;
    }
  return std::nullopt;
}

// Only the names of commands we know reach the log; anything else is just "unknown".
QString CommandForLog(const QString& aCommand)
{
  // Keep this list in step with HandleCommand: a command handled there but absent here would still
  // run, yet be logged as unknown.
  static const QStringList known{
      QStringLiteral("SignIn"),         QStringLiteral("SignOut"),
      QStringLiteral("CheckScheduler"), QStringLiteral("WizardGetData"),
      QStringLiteral("WizardGetInfo"),  QStringLiteral("SetDatasourceSettingsLocal")};
  return known.contains(aCommand) ? aCommand : QStringLiteral("an unknown command");
}

// What the settings leave empty is this computer's own, as this process's environment says now.
TSyncService::TSettings WithSystemDefaults(TSyncService::TSettings aSettings)
{
  // Each member is filled only when empty, so a caller can supply some and leave the rest. Start,
  // VerifyPeer and RequestToken dereference them without a test, so this has to happen before the
  // constructor does anything else.
  if (!aSettings.ServiceControl)
    aSettings.ServiceControl = std::make_shared<TSystemServiceControl>();
  if (!aSettings.SystemIdentity)
    aSettings.SystemIdentity = std::make_shared<TLinuxSystemIdentity>();
  if (!aSettings.Pipes)
    aSettings.Pipes = TPipePath::FromProcessEnvironment();
  if (!aSettings.CodesignTrust)
    aSettings.CodesignTrust = TCodesignTrust::FromProcessEnvironment();
  if (!aSettings.Registry)
    aSettings.Registry = TRegistryLocations::FromProcessEnvironment();
  if (!aSettings.DataProtection)
    aSettings.DataProtection =
        std::make_shared<const TDataProtection>(TKeyLocations::FromProcessEnvironment());
  return aSettings;
}

} // namespace

// mLocalSettings is built from the completed settings, so mSettings must be declared before it in
// the class: members are initialized in the order of their declaration, not in the order written
// here. The timers are only prepared; Start sets the two periodic ones going, and
// AwaitingLocalSettings the single-shot one.
TSyncService::TSyncService(TSettings aSettings)
    : mSettings(WithSystemDefaults(std::move(aSettings))),
      mLocalSettings(QDir(mSettings.StateFolder).filePath(QStringLiteral("local-datasource-settings.dat")),
                     mSettings.DataProtection)
{
  mKeepAliveTimer.setInterval(mSettings.KeepAliveMs);
  connect(&mKeepAliveTimer, &QTimer::timeout, this, [this] { SendKeepAlive(); });
  mSchedulerTimer.setInterval(mSettings.SchedulerCheckMs);
  connect(&mSchedulerTimer, &QTimer::timeout, this, [this] { CheckScheduler(); });
  mLocalSettingsWaitTimer.setSingleShot(true);
  connect(&mLocalSettingsWaitTimer, &QTimer::timeout, this, [this] { CheckScheduler(); });
  mSinceStart.start();
}

TSyncService::~TSyncService()
{
  // The job's callback and the thread function use members of this object, so the worker is joined
  // while they still exist. A std::thread destroyed while joinable would end the whole process.
  StopWorker();
  mEndpoint.reset();
}

QString TSyncService::Start()
{
  // A failed load is logged and does not keep the service from starting, unlike a pipe that cannot
  // be served, whose error is returned to the caller.
  const QString loadError = mLocalSettings.Load();
  if (!loadError.isEmpty())
    TSyncServiceLog::Warning(QStringLiteral("local data-source settings not loaded: ") + loadError);

  mEndpoint =
      std::make_unique<TPipeClientServer>(*mSettings.Pipes, *mSettings.CodesignTrust, mSettings.ServicePipe);
  mEndpoint->SetServiceControl(mSettings.ServiceControl.get());
  if (!mEndpoint->HasServer())
    return QStringLiteral("cannot serve the service pipe: ") + mEndpoint->ServerError();
  mEndpoint->OnVerifyPipeServerPartner(
      [this](TPipeClientServer*, quint64 aProcessId) { return VerifyPeer(aProcessId); });
  mEndpoint->OnReceivedData([this](TPipeClientServer*, const QString& aText) { ReceivedMessage(aText); });
  mEndpoint->OnException([](TPipeClientServer*, const QString& aText) {
    TSyncServiceLog::Warning(QStringLiteral("pipe: ") + aText);
  });
  mKeepAliveTimer.start();
  mSchedulerTimer.start();
  TSyncServiceLog::Info(QStringLiteral("serving %1").arg(mSettings.ServicePipe));
  return QString();
}

TReaderProcess::TLaunch TSyncService::ReaderLaunch(quint32 aUid) const
{
  // With an empty Program, TSyncJob creates the reader inside this process, and the user given
  // here then has no effect on that run.
  TReaderProcess::TLaunch launch;
  launch.Program = mSettings.ReaderProgram;
  launch.Uid = aUid;
  launch.IdleTimeoutMs = mSettings.ReaderTimeoutMs;
  return launch;
}

bool TSyncService::VerifyPeer(quint64 aProcessId)
{
  const TCodesignChecker::TResult result = TCodesignChecker::CheckProcess(
      *mSettings.CodesignTrust, qint64(aProcessId), &mPeerPaths, mSettings.ServiceControl.get());
  if (!result.Accepted) {
    TSyncServiceLog::Warning(
        QStringLiteral("message of process %1 refused: %2").arg(aProcessId).arg(result.Reason));
    return false;
  }
  // ReceivedMessage is not told who sent the text, so the process id is kept here for
  // HandleExtraPass and HandleCommand, which derive the sender's user from it. This depends on the
  // endpoint verifying a message before it delivers that same message.
  mMessageProcessId = aProcessId;
  return true;
}

void TSyncService::ReceivedMessage(const QString& aText)
{
  // Only the extra-pass announcement travels in the clear.
  const std::optional<TJsonValue> clear = ParseJson(aText);
  // A text that parses as JSON came unprotected and does not reach HandleCommand. Even a
  // well-formed command is dropped in this form and answered with authme.
  if (clear) {
    if (clear->IsObject() && clear->StringMember(u"command") == QLatin1String("extrapass")) {
      HandleExtraPass(*clear);
      return;
    }
    TSyncServiceLog::Warning(QStringLiteral("[PIPE RX] unprotected message dropped"));
    SendAuthMe();
    return;
  }
  // Three cases end alike below: no extra pass has been announced, the text yields nothing with
  // the current one, or it yields something other than a JSON object. Each is answered with
  // authme, which is sent unprotected and so needs no extra pass.
  const QString plain = mExtraPass.isEmpty()
                            ? QString()
                            : TVESKApi::UnprotectMessage(*mSettings.DataProtection, aText, mExtraPass);
  const std::optional<TJsonValue> message = plain.isEmpty() ? std::nullopt : ParseJson(plain);
  if (!message || !message->IsObject()) {
    TSyncServiceLog::Warning(QStringLiteral("[PIPE RX] message cannot be read with the current extra pass"));
    SendAuthMe();
    return;
  }
  HandleCommand(*message);
}

void TSyncService::HandleExtraPass(const TJsonValue& aMessage)
{
  const QString securityId = aMessage.StringMember(u"userkey");
  const QString product = aMessage.StringMember(u"product");
  const std::optional<quint32> uid = TSystemIdentity::UidOfSecurityId(securityId);
  // The product names a key of the user's hive: one plain name, nothing that walks elsewhere.
  if (!uid || product.isEmpty() || product.size() > 100 || product.contains(QLatin1Char('\\')) ||
      product.contains(QLatin1Char('/'))) {
    TSyncServiceLog::Warning(QStringLiteral("[PIPE RX] extrapass with an unusable user key or product"));
    return;
  }
  // A user announces only their own extra pass.
  const std::optional<quint32> peerUid = ProcessUid(mMessageProcessId);
  // A sender whose user cannot be found, for example because its process has already ended, is
  // refused as well. User 0 is the one exception to the match and may name another user's key.
  if (!peerUid || (*peerUid != *uid && *peerUid != 0)) {
    TSyncServiceLog::Warning(QStringLiteral("[PIPE RX] extrapass for another user than the sender refused"));
    return;
  }
  // The hive is the user's: it is read with his rights, not the service's.
  QString stored;
  const QString readError = TReaderProcess::ReadHiveString(
      ReaderLaunch(*uid), mSettings.Registry->UserHivePath(*uid),
      QStringLiteral("Software\\") + product + QStringLiteral("\\Recognition Configuration Tool"),
      QStringLiteral("ExtraPass"), stored);
  const QString guid =
      readError.isEmpty() ? mSettings.DataProtection->UnprotectText(stored, StorageEntropy()) : QString();
  // A read error skips the unprotecting, so both kinds of failure arrive here as an empty text.
  // Returning now leaves the previous extra pass, product and session as they were.
  if (guid.isEmpty()) {
    TSyncServiceLog::Warning(QStringLiteral("[PIPE RX] extrapass: the user's extra pass cannot be read"));
    return;
  }
  // This has to be set before the Send at the end, which protects its message with it; with no
  // extra pass Send would emit authme in place of sendsignindata.
  mExtraPass = TVESKApi::ExtraPassBytes(guid);
  mProduct = product;
  // A new extra pass starts the session of the user who announced it.
  mSessionUid = *peerUid;
  TSyncServiceLog::Info(QStringLiteral("[PIPE RX] extrapass for %1").arg(securityId));
  Send(QStringLiteral("{\"Event\":\"sendsignindata\"}"), true);
}

void TSyncService::HandleCommand(const TJsonValue& aMessage)
{
  // Both spellings of the member are accepted, and "Command" wins when both are filled.
  QString command = aMessage.StringMember(u"Command");
  if (command.isEmpty())
    command = aMessage.StringMember(u"command");
  TSyncServiceLog::Info(QStringLiteral("[PIPE RX] ") + CommandForLog(command));
  // The session belongs to the local user who signed in; another account's process gets nothing
  // of it, whatever it sends.
  const std::optional<quint32> peerUid = ProcessUid(mMessageProcessId);
  // The comparison is between optionals: while there is no session, mSessionUid is empty and
  // equals no user, so everything but SignIn is refused. Past this point and the assignment that
  // follows, mSessionUid holds a value, which is why the handlers dereference it without a test.
  if (!peerUid || (command != QLatin1String("SignIn") && peerUid != mSessionUid)) {
    TSyncServiceLog::Warning(QStringLiteral("[PIPE RX] command of another user than the session's refused"));
    Send(QStringLiteral("{\"Response\":\"CommandError\",\"Error\":\"Not the signed-in user\"}"), true);
    return;
  }
  if (command == QLatin1String("SignIn"))
    mSessionUid = *peerUid;
  const TJsonValue* params = aMessage.ObjectMember(u"Params");
  // Stands in for missing Params, so that a SignIn without them gets the same answer as one
  // without credentials and no handler receives a null reference.
  static const TJsonValue emptyObject = TJsonValue::Object();
  if (command == QLatin1String("SignIn"))
    HandleSignIn(params != nullptr ? *params : emptyObject);
  else if (command == QLatin1String("SignOut"))
    HandleSignOut();
  else if (command == QLatin1String("CheckScheduler"))
    CheckScheduler();
  else if (command == QLatin1String("WizardGetData"))
    HandleWizardGetData(aMessage);
  else if (command == QLatin1String("WizardGetInfo"))
    HandleWizardGetInfo(aMessage);
  else if (command == QLatin1String("SetDatasourceSettingsLocal"))
    HandleSetDatasourceSettingsLocal(params != nullptr ? *params : emptyObject);
  else
    Send(QStringLiteral("{\"Response\":\"CommandError\",\"Error\":\"Unknown command\"}"), true);
}

void TSyncService::HandleSignIn(const TJsonValue& aParams)
{
  // A request without credentials is no sign-in attempt: the current session stays.
  if (aParams.StringMember(u"Username").isEmpty() || aParams.StringMember(u"Password").isEmpty()) {
    TSyncServiceLog::Warning(QStringLiteral("[PIPE RX] SignIn without credentials ignored"));
    Send(QStringLiteral("{\"Response\":\"SignInResponse\",\"Error\":\"Enter your credentials\"}"), true);
    return;
  }
  // The credentials are stored before they are tried, because RequestToken reads them from the
  // members and CheckScheduler calls it again when the token nears its end. The password stays in
  // its protected form here and is unprotected only inside RequestToken.
  mSignInUsername = aParams.StringMember(u"Username");
  mProtectedPassword = aParams.StringMember(u"Password");
  const QString product = aParams.StringMember(u"Product");
  if (!product.isEmpty())
    mProduct = product;
  mSigninMethod = aParams.StringMember(u"SigninMethod");
  const QString error = RequestToken();
  if (!error.isEmpty()) {
    TSyncServiceLog::Warning(QStringLiteral("sign-in failed: ") + error);
    // Remembered before mSignedInAs is cleared. A failed attempt also ends an existing sign-in,
    // and the tool hears SignedOutEvent only if there was one; without an earlier sign-in it gets
    // just the error response.
    const bool wasSignedIn = !mSignedInAs.isEmpty();
    mSignedInAs.clear();
    mSignInUsername.clear();
    mProtectedPassword.clear();
    TJsonWriter writer;
    writer.BeginObject();
    writer.Member(u"Response", u"SignInResponse");
    writer.Member(u"Error", error);
    writer.Key(u"Result");
    writer.BeginObject();
    writer.Member(u"Username", u"");
    writer.EndObject();
    writer.EndObject();
    Send(writer.Text(), true);
    if (wasSignedIn)
      Send(QStringLiteral("{\"Event\":\"SignedOutEvent\"}"), true);
    return;
  }
  mSignedInAs = mSignInUsername;
  TSyncServiceLog::Info(QStringLiteral("signed in as %1").arg(mSignedInAs));
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Event", u"SignedInEvent");
  writer.Key(u"Result");
  writer.BeginObject();
  writer.Member(u"Username", mSignedInAs);
  writer.EndObject();
  writer.EndObject();
  Send(writer.Text(), true);
  Send(mLocalSettings.EventMessage(*mSessionUid), true);
  SendKeepAlive();
  // Recognitions that fell due while nobody was signed in start now, not at the next periodic check.
  QTimer::singleShot(0, this, [this] { CheckScheduler(); });
}

QString TSyncService::RequestToken()
{
  if (mSignInUsername.isEmpty() || mProtectedPassword.isEmpty())
    return QStringLiteral("Enter your credentials");
  // The stored text goes through Base64, then through Unprotect with the storage entropy, and the
  // resulting UTF-16 little-endian bytes become the password. A failure along the way is
  // recognised by the empty text at the end, so an empty password counts as one too.
  const QString password = TDataProtection::TextFromUtf16Le(mSettings.DataProtection->Unprotect(
      TDataProtection::DecodeBase64Loose(mProtectedPassword), StorageEntropy()));
  if (password.isEmpty())
    return QStringLiteral("The password cannot be unprotected on this computer");

  TCorvanti2014CommunicationCommandGetTokenRecord request;
  request.ApplicationType = eCorvanti2014CommunicationApplicationRecognitionConfigurationTool;
  request.SigninMethod = mSigninMethod;
  request.ProductName = mProduct;
  // Only the part of the kernel version before the first dot is used: a computer named "desk" with
  // kernel 6.8.0 is described as "desk (Linux 6)".
  request.ComputerDescription = mSettings.SystemIdentity->ComputerName() + QStringLiteral(" (Linux ") +
                                QSysInfo::kernelVersion().section(QLatin1Char('.'), 0, 0) + QLatin1Char(')');
  QString response;
  try {
    TWebapiClient2018 client;
    response = client.Post(mSettings.SigninBaseUrl + QStringLiteral("token"), mSignInUsername, password,
                           CommandGetTokenToJson(request), TokenTimeoutMs);
  } catch (const EWebapiClient2018Error& aError) {
    // A refusal can carry a token result whose Exception says why. That text is preferred; without
    // a body, or with an empty Exception, the client's own message is returned.
    if (aError.IsHttpStatus() && !aError.ResponseBody().isEmpty()) {
      const auto result = EventGetTokenResultFromJson(aError.ResponseBody());
      return result.Exception.isEmpty() ? aError.Message() : result.Exception;
    }
    return aError.Message();
  }
  TCorvanti2014CommunicationEventGetTokenResultRecord result = EventGetTokenResultFromJson(response);
  if (!result.Exception.isEmpty())
    return result.Exception;
  if (result.SecurityToken.isEmpty())
    return QStringLiteral("Unable to sign in");
  // Replaced only after the checks above have passed, so a renewal that fails leaves the earlier
  // token untouched. The empty string returned next means success.
  mToken = std::move(result);
  return QString();
}

// Expiry is a UTC day number, so five minutes are 5 / (24 * 60), about 0.0035 of a day. A token
// that ends at 12:04 is already treated as expired at 12:00, and CheckScheduler then requests
// another.
bool TSyncService::TokenValid() const
{
  // Renewed a few minutes early, so a long upload does not run out of it.
  return !mToken.SecurityToken.isEmpty() &&
         mToken.SecurityTokenExpirationTime > TSyncSchedule::NowUtc() + 5.0 / (24 * 60);
}

QString TSyncService::ConfigBaseUrl() const
{
  // A host without a scheme or a closing slash is given both. The slash matters because callers,
  // TSyncJob among them, append names such as "integration" or "contacts" directly.
  QString url = mToken.Host;
  if (!url.contains(QLatin1String("https://")))
    url.prepend(QStringLiteral("https://"));
  if (!url.endsWith(QLatin1Char('/')))
    url += QLatin1Char('/');
  return url;
}

void TSyncService::HandleSignOut()
{
  const bool wasSignedIn = !mSignedInAs.isEmpty();
  // Emptied so that JobFinished, which still comes for a job that is running, finds nothing more
  // to start.
  mQueue.clear();
  // Cancel only sets a flag, and nothing is waited for here: the job remains in mJob until
  // JobFinished has joined the worker. It holds its own copy of the token, so clearing mToken
  // below does not prevent its final report.
  if (mJob)
    mJob->Cancel();
  mSignedInAs.clear();
  mSignInUsername.clear();
  mProtectedPassword.clear();
  mToken = {};
  // The next session's settings come from its own tool.
  mLocalSettingsAwaited.clear();
  mLocalSettingsWaitTimer.stop();
  TSyncServiceLog::Info(QStringLiteral("signed out"));
  if (wasSignedIn)
    Send(QStringLiteral("{\"Event\":\"SignedOutEvent\"}"), true);
}

// There are two outcomes. With usable parameters the writer is left inside the open response
// object, and the caller adds its members, closes the object and sends it. Otherwise the error
// response has already been closed and sent here, and the null result tells the caller to stop
// without touching the writer again.
const TJsonValue* TSyncService::BeginWizardResponse(const TJsonValue& aMessage, QStringView aResponse,
                                                    TJsonWriter& aWriter)
{
  const TJsonValue* params = aMessage.ObjectMember(u"Params");
  aWriter.BeginObject();
  aWriter.Member(u"Response", aResponse);
  aWriter.Member(u"Id", aMessage.StringMember(u"Id"));
  if (params != nullptr && TDatasourceReaders::Supports(params->StringMember(u"DatasourceType")))
    return params;
  aWriter.Member(u"Error", params == nullptr ? QStringLiteral("The request has no parameters")
                                             : UnsupportedDatasourceText());
  aWriter.EndObject();
  Send(aWriter.Text(), true);
  return nullptr;
}

void TSyncService::HandleWizardGetData(const TJsonValue& aMessage)
{
  const QString id = aMessage.StringMember(u"Id");
  TJsonWriter writer;
  const TJsonValue* params = BeginWizardResponse(aMessage, u"WizardGetDataResponse", writer);
  if (params == nullptr)
    return;
  const TJsonValue* settingsObject = params->ObjectMember(u"DatasourceSettings");
  const auto settings = settingsObject != nullptr ? ReadIdentifierValues(*settingsObject)
                                                  : TCorvanti2014CommunicationIdentifierValueRecordArray();
  const TJsonValue* returnSizeValue = params->Find(u"ReturnSize");
  bool sizeOk = false;
  const qint64 returnSize =
      returnSizeValue != nullptr && returnSizeValue->IsNumber() ? returnSizeValue->ToInt64(&sizeOk) : 0;
  // A missing value, or one that is not a whole number in range, asks for 0 rows. The clamp comes
  // before the cast so that the result fits an int: -5 becomes 0 and 2,000,000 becomes 1,000,000.
  const int rows = sizeOk ? int(std::clamp<qint64>(returnSize, 0, 1000000)) : 0;
  // Read with the rights of the session's user: what he cannot read, he does not get.
  qsizetype rowsRead = 0;
  TWizardReads::WriteGetData(writer, ReaderLaunch(*mSessionUid), params->StringMember(u"DatasourceType"),
                             settings, rows, &rowsRead);
  writer.EndObject();
  TSyncServiceLog::Info(QStringLiteral("WizardGetData %1: %2 rows read").arg(id).arg(rowsRead));
  Send(writer.Text(), true);
}

void TSyncService::HandleWizardGetInfo(const TJsonValue& aMessage)
{
  TJsonWriter writer;
  const TJsonValue* params = BeginWizardResponse(aMessage, u"WizardGetInfoResponse", writer);
  if (params == nullptr)
    return;
  // The Request object serves twice: it is read as the list of settings, and its member "Resource"
  // says what is asked for. Without it both stay empty and the reader is still called, so the
  // answer comes from WriteGetInfo.
  const TJsonValue* request = params->ObjectMember(u"Request");
  const auto settings = request != nullptr ? ReadIdentifierValues(*request)
                                           : TCorvanti2014CommunicationIdentifierValueRecordArray();
  const QString resource = request != nullptr ? request->StringMember(u"Resource") : QString();
  TWizardReads::WriteGetInfo(writer, ReaderLaunch(*mSessionUid), params->StringMember(u"DatasourceType"),
                             settings, resource);
  writer.EndObject();
  Send(writer.Text(), true);
}

void TSyncService::HandleSetDatasourceSettingsLocal(const TJsonValue& aParams)
{
  const QString id = aParams.StringMember(u"IntegrationGuid");
  const QString settings = aParams.StringMember(u"DatasourceSettings");
  // Settings are stored per user and recognition, and an empty text is reported in the log as a
  // removal. The event at the end goes out after a failure too, so the tool is answered in either
  // case.
  const QString error = mLocalSettings.Set(*mSessionUid, id, settings);
  if (!error.isEmpty())
    TSyncServiceLog::Warning(QStringLiteral("local data-source settings of %1 not kept: %2").arg(id, error));
  else
    TSyncServiceLog::Info(
        QStringLiteral("local data-source settings of %1 %2")
            .arg(id, settings.isEmpty() ? QStringLiteral("removed") : QStringLiteral("kept")));
  Send(mLocalSettings.EventMessage(*mSessionUid), true);
}

// One pass renews the token if needed, fetches the list, queues what is due and starts the next
// job. It is reached from the periodic timer, the settings wait, a sign-in and a command. If
// either request fails, the pass ends with the queue unchanged and a later one tries again.
void TSyncService::CheckScheduler()
{
  if (mSignedInAs.isEmpty())
    return;
  if (!TokenValid()) {
    const QString error = RequestToken();
    if (!error.isEmpty()) {
      TSyncServiceLog::Warning(QStringLiteral("scheduler: token renewal failed: ") + error);
      return;
    }
  }
  QString response;
  try {
    TWebapiClient2018 client;
    response = client.Get(ConfigBaseUrl() + QStringLiteral("integration?userguid=") + mToken.UserGuid +
                              QStringLiteral("&tenantguid=") + mToken.TenantGuid,
                          mToken.SecurityToken, ListTimeoutMs);
  } catch (const EWebapiClient2018Error& aError) {
    TSyncServiceLog::Warning(QStringLiteral("scheduler: the recognition list cannot be read: ") +
                             aError.Message());
    return;
  }
  const auto list = EventReplicatorListResultFromJson(response);
  const QString computer = mSettings.SystemIdentity->ComputerName();
  for (const auto& recognition : list.InfoRecords) {
    // The list can hold recognitions created on other computers; those are passed over here. Names
    // are compared without regard to case.
    if (recognition.CreatorComputerName.compare(computer, Qt::CaseInsensitive) != 0 ||
        !TSyncSchedule::IsDueNow(recognition))
      continue;
    const QString& id = recognition.ReplicatorId;
    // A run can outlast several checks while the list still shows its recognition as due. Without
    // this test it would be queued again and uploaded a second time.
    const bool known = id.compare(mRunningId, Qt::CaseInsensitive) == 0 ||
                       std::any_of(mQueue.begin(), mQueue.end(), [&](const TQueuedJob& aJob) {
                         return aJob.Recognition.ReplicatorId.compare(id, Qt::CaseInsensitive) == 0;
                       });
    if (known)
      continue;
    // Settings kept on this computer stand in for the server's placeholder.
    TCorvanti2014CommunicationIdentifierValueRecordArray settings = recognition.DatasourceSettings;
    QString failReason;
    // "Local" marks settings that are looked up on this computer by session user and recognition.
    // Either they are found and replace those of the list, or they are still awaited and the
    // recognition is passed over silently in this check, or they count as missing and the failure
    // is reported below.
    if (GetIdentifierValue(settings, QStringLiteral("Source")).toString() == QLatin1String("Local")) {
      const QString local = mLocalSettings.Find(*mSessionUid, id);
      if (local.isEmpty()) {
        if (AwaitingLocalSettings(recognition))
          continue;
        failReason =
            QStringLiteral("The data-source settings of this recognition are not kept on this computer");
      } else {
        mLocalSettingsAwaited.remove(id.toLower());
        settings = IdentifierValuesFromJson(local);
      }
    }
    if (failReason.isEmpty() && !TDatasourceReaders::Supports(recognition.DatasourceType))
      failReason = UnsupportedDatasourceText();
    if (!failReason.isEmpty()) {
      // Said once per run of the service, not at every check.
      if (!mReportedFailures.contains(id.toLower())) {
        // The lower-case form makes an id that comes back in another case count as already
        // reported.
        mReportedFailures.insert(id.toLower());
        TSyncServiceLog::Warning(
            QStringLiteral("recognition %1 cannot be synchronized: %2").arg(id, failReason));
        // The two values of -1 make SendProgress leave out the record count and the percentage.
        SendProgress(id, {QStringLiteral("Failed"), QString(), -1, -1, failReason});
      }
      continue;
    }
    mQueue.push_back({recognition, settings});
  }
  // Returns at once while a job is running; the entries added above then wait until JobFinished
  // takes the next one.
  StartNextJob();
  SendKeepAlive();
}

// True means that the caller should pass the recognition over for now. The wait begins at the
// first check that misses the settings, and later checks do not restart it, because the time is
// inserted only when the key is absent.
bool TSyncService::AwaitingLocalSettings(
    const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecognition)
{
  // A recognition that ran before had its settings here once: they are lost, not on their way.
  if (aRecognition.SynchronizedTimeStamp != DateTimeNotSet ||
      aRecognition.LastUpdateFinished != DateTimeNotSet)
    return false;
  const QString key = aRecognition.ReplicatorId.toLower();
  const qint64 now = mSinceStart.elapsed();
  auto since = mLocalSettingsAwaited.find(key);
  if (since == mLocalSettingsAwaited.end()) {
    since = mLocalSettingsAwaited.insert(key, now);
    TSyncServiceLog::Info(QStringLiteral("recognition %1 waits for its data-source settings from the tool")
                              .arg(aRecognition.ReplicatorId));
  }
  // With a wait of 60000 ms, a recognition first missed at 5000 and looked at again at 20000 has
  // 45000 left; at 65000 nothing is left and the failure may be told. One timer serves all waiting
  // recognitions, so it is reset only when this wait ends sooner than the one it is running for.
  const qint64 left = *since + mSettings.LocalSettingsWaitMs - now;
  if (left <= 0)
    return false;
  // Looked at again when the wait ends, so that a failure is told then and not only at the next
  // periodic check, which may be hours away.
  if (!mLocalSettingsWaitTimer.isActive() || mLocalSettingsWaitTimer.remainingTime() > left)
    mLocalSettingsWaitTimer.start(static_cast<int>(left) + 1);
  return true;
}

void TSyncService::StartNextJob()
{
  // mJob marks a run in progress and stays set until the worker has been joined. This also
  // protects the assignment to mWorker below, since assigning to a joinable std::thread ends the
  // process.
  if (mJob || mQueue.empty())
    return;
  TQueuedJob next = std::move(mQueue.front());
  mQueue.pop_front();
  mRunningId = next.Recognition.ReplicatorId;
  // The job receives its own address, token and user values, so a sign-out or a token renewal
  // during the run does not change what the worker reads.
  TSyncJob::TInput input;
  input.Recognition = std::move(next.Recognition);
  input.DatasourceSettings = std::move(next.DatasourceSettings);
  input.ConfigBaseUrl = ConfigBaseUrl();
  input.SecurityToken = mToken.SecurityToken;
  input.UserGuid = mToken.UserGuid;
  input.TenantGuid = mToken.TenantGuid;
  input.Reader = ReaderLaunch(*mSessionUid);
  const QString id = mRunningId;
  TSyncServiceLog::Info(QStringLiteral("synchronizing %1").arg(id));
  mJob = std::make_unique<TSyncJob>(
      std::move(input), [this, id](const TSyncJob::TProgress& aProgress) { QueueProgress(id, aProgress); });
  // The thread uses a plain pointer. It stays valid because JobFinished and StopWorker both join
  // the worker before they reset mJob.
  TSyncJob* job = mJob.get();
  // Cleared before the thread exists; from its start until the join this member belongs to the
  // worker.
  mJobError.clear();
  mWorker = std::thread([this, job] {
    mJobError = job->Run();
    PostWakeUp(WorkerFinishedEventType);
  });
}

void TSyncService::QueueProgress(const QString& aIntegrationGuid, const TSyncJob::TProgress& aProgress)
{
  // Called on the worker thread. A report with the same recognition and status as the last waiting
  // one overwrites it, so three waiting upload reports of 10, 20 and 30 records become the one
  // with 30. A change of status gets its own entry, so no phase is lost. Only the first entry in
  // an empty list posts a wake-up, because FlushProgress empties the whole list.
  const std::lock_guard<std::mutex> lock(mProgressMutex);
  const bool wasEmpty = mPendingProgress.empty();
  if (!wasEmpty) {
    auto& last = mPendingProgress.back();
    if (last.first == aIntegrationGuid && last.second.TaskStatus == aProgress.TaskStatus &&
        last.second.Status == aProgress.Status) {
      last.second = aProgress;
      return;
    }
  }
  mPendingProgress.emplace_back(aIntegrationGuid, aProgress);
  if (wasEmpty)
    PostWakeUp(ProgressPendingEventType);
}

void TSyncService::PostWakeUp(QEvent::Type aType)
{
  PostHandedOffEvent(this, new QEvent(aType));
}

// Both wake-ups arrive here on the thread of this object. Other events must go on to QObject,
// which among other things carries out queued calls.
bool TSyncService::event(QEvent* aEvent)
{
  MarkEventTaken(aEvent);
  if (aEvent->type() == ProgressPendingEventType) {
    FlushProgress();
    return true;
  }
  if (aEvent->type() == WorkerFinishedEventType) {
    JobFinished();
    return true;
  }
  return QObject::event(aEvent);
}

void TSyncService::FlushProgress()
{
  // The lock covers only the taking of one entry. Sending happens outside it, so the worker is not
  // held up in QueueProgress while a message is protected and posted. An entry added after the
  // list was found empty posts its own wake-up.
  for (;;) {
    std::pair<QString, TSyncJob::TProgress> next;
    {
      const std::lock_guard<std::mutex> lock(mProgressMutex);
      if (mPendingProgress.empty())
        return;
      next = std::move(mPendingProgress.front());
      mPendingProgress.pop_front();
    }
    SendProgress(next.first, next.second);
  }
}

void TSyncService::JobFinished()
{
  // The event is posted from inside the thread function, so the thread may still be ending. After
  // the join nothing else touches the job, its record count can be read, and mWorker is free for
  // the next run.
  if (mWorker.joinable())
    mWorker.join();
  FlushProgress(); // the final report goes out before anything else is started
  if (mJob)
    TSyncServiceLog::Info(QStringLiteral("synchronization of %1 ended with %2 records")
                              .arg(mJob->IntegrationGuid())
                              .arg(mJob->RecordCount()));
  mJob.reset();
  mRunningId.clear();
  StartNextJob();
}

void TSyncService::StopWorker()
{
  mQueue.clear();
  if (!mJob)
    return;
  // The job looks at the flag between rows, so the join can still last as long as a batch on its
  // way and the failure report that follows it.
  mJob->Cancel();
  if (mWorker.joinable())
    mWorker.join();
  // A run cut short because the service stops is no fault of the recognition, yet it ended on the
  // web services like a failed one, with its next run a whole interval away. It is asked for
  // again, so that the service takes it up as soon as it runs and is signed in once more.
  if (mJobError == TSyncJob::CancelledRemark()) {
    const QString error = AskForAnotherRun(mJob->IntegrationGuid());
    if (error.isEmpty())
      TSyncServiceLog::Info(
          QStringLiteral("synchronization of %1 stopped with the service; it runs again at the next start")
              .arg(mJob->IntegrationGuid()));
    else
      TSyncServiceLog::Warning(QStringLiteral("synchronization of %1 stopped with the service and cannot be "
                                              "asked for again: %2")
                                   .arg(mJob->IntegrationGuid(), error));
  }
  mJob.reset();
}

QString TSyncService::AskForAnotherRun(const QString& aIntegrationGuid)
{
  // A sign-out clears the token. A job it cancelled that is still ending when the service stops is
  // therefore not asked for again.
  if (mToken.SecurityToken.isEmpty())
    return QStringLiteral("not signed in");
  TCorvanti2014CommunicationCommandIntegrationUpdateRecord update;
  update.UserGuid = mToken.UserGuid;
  update.TenantGuid = mToken.TenantGuid;
  update.ComputerName = mSettings.SystemIdentity->ComputerName();
  update.IntegrationSettings.IntegrationGuid = aIntegrationGuid;
  // This update type is the synchronize-now request: it moves the recognition's next update to the
  // time of the request, which IsDue finds reached at the next check.
  update.UpdateType = eCorvanti2014CommunicationCommandReplicatorInfoUpdateSynchronize;
  try {
    TWebapiClient2018 client;
    client.Put(ConfigBaseUrl() + QStringLiteral("integration"), mToken.SecurityToken,
               CommandIntegrationUpdateToJson(update), ListTimeoutMs);
  } catch (const EWebapiClient2018Error& aError) {
    return aError.Message();
  }
  return QString();
}

void TSyncService::Send(const QString& aMessage, bool aProtect)
{
  if (!mEndpoint)
    return;
  QString text = aMessage;
  if (aProtect) {
    // SendAuthMe comes back to Send with aProtect false and so skips this branch, which ends the
    // recursion after one step. The message itself is dropped, not kept until an extra pass
    // arrives.
    if (mExtraPass.isEmpty()) {
      // Nothing can be said safely before the tool has announced its extra pass.
      SendAuthMe();
      return;
    }
    text = TVESKApi::ProtectMessage(*mSettings.DataProtection, aMessage, mExtraPass);
    if (text.isEmpty()) {
      TSyncServiceLog::Error(QStringLiteral("[PIPE TX] a message cannot be protected"));
      return;
    }
  }
  // A message that cannot be delivered is logged and not repeated. The caller learns nothing of
  // it, so no handler may depend on the tool having received an answer.
  const QString error = mEndpoint->PostMessageCheckCertCompany(mSettings.ToolPipe, text);
  if (!error.isEmpty())
    TSyncServiceLog::Warning(QStringLiteral("[PIPE TX FAILED E=%1]").arg(error));
}

void TSyncService::SendAuthMe()
{
  Send(QStringLiteral("{\"Event\":\"authme\"}"), false);
}

void TSyncService::SendKeepAlive()
{
  // Without this test every tick of the timer would make Send emit authme for as long as no tool
  // has announced an extra pass.
  if (mExtraPass.isEmpty())
    return;
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Event", u"KeepAliveEvent");
  writer.Key(u"Result");
  writer.BeginObject();
  writer.Member(u"Username", mSignedInAs);
  writer.Key(u"Tasks");
  writer.BeginArray();
  // The running recognition comes first, then the queued ones in the order they will start. While
  // nobody is signed in the message still goes out, with an empty user name.
  if (!mRunningId.isEmpty())
    writer.String(mRunningId);
  for (const TQueuedJob& job : mQueue)
    writer.String(job.Recognition.ReplicatorId);
  writer.EndArray();
  writer.EndObject();
  writer.EndObject();
  Send(writer.Text(), true);
}

void TSyncService::SendProgress(const QString& aIntegrationGuid, const TSyncJob::TProgress& aProgress)
{
  // From its final report on, the recognition is no task of this service any more, even before
  // the worker has been joined: a keep-alive in between must not list it.
  const bool final =
      aProgress.TaskStatus == QLatin1String("Completed") || aProgress.TaskStatus == QLatin1String("Failed");
  // A final report can also concern a recognition that CheckScheduler could not queue; the
  // comparison keeps the id of the one really running.
  if (final && aIntegrationGuid.compare(mRunningId, Qt::CaseInsensitive) == 0)
    mRunningId.clear();
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Event", u"ReplicationProgressEvent");
  writer.Key(u"Result");
  writer.BeginObject();
  writer.Member(u"IntegrationGuid", aIntegrationGuid);
  writer.Member(u"TaskStatus", aProgress.TaskStatus);
  writer.Key(u"ProgressInfo");
  writer.BeginObject();
  writer.Member(u"Status", aProgress.Status);
  // Negative values mean not known and are left out of the message, whereas 0 is written as a real
  // value.
  if (aProgress.Progress >= 0)
    writer.MemberInteger(u"Progress", aProgress.Progress);
  if (aProgress.Percentage >= 0) {
    writer.Key(u"Percentage");
    writer.Real(aProgress.Percentage);
  }
  writer.Member(u"FailReason", aProgress.FailReason);
  writer.EndObject();
  writer.EndObject();
  writer.EndObject();
  if (aProgress.TaskStatus == QLatin1String("Failed"))
    TSyncServiceLog::Warning(
        QStringLiteral("synchronization of %1 failed: %2").arg(aIntegrationGuid, aProgress.FailReason));
  Send(writer.Text(), true);
}
