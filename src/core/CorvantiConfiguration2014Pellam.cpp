// Operations on the recognitions kept by the configuration web API.
#include "core/CorvantiConfiguration2014.h"

#include "communication/CommunicationJsonReader.h"
#include "communication/CommunicationJsonWriter.h"
#include "communication/WebapiClient2018.h"
#include "communication/WebapiClient2018Async.h"
#include "communication/WebapiClient2018Error.h"
#include "core/LogSanitizer.h"
#include "core/PellamFailureText.h"
#include "core/ReplicatorListSort.h"
#include "platform/ProcessLauncher.h"
#include "platform/RecognitionToolSettings.h"
#include "platform/SystemIdentity.h"
#include "servicelink/VESKApi.h"
#include "json/JsonWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

namespace {

// Identifier of the recognition that holds the scripts used with no data source. It is compared as
// an ordinary ReplicatorId throughout, and where it matches, the code selects a script by index
// instead of marking a recognition as pending.
const QString DefaultScriptsId = QStringLiteral("DefaultScripts");
const QString OutlookDatasourceType = QStringLiteral("outlook exporter");

// Compares two script lists position by position, by name and enabled state only. The same scripts
// in another order count as different, while a change in any other script field goes unnoticed, so
// such a change alone does not make ProcessReplicatorListResult repaint.
bool ScriptsShapeEqual(const TCorvanti2014CommunicationReplicatorScriptRecordArray& aLeft,
                       const TCorvanti2014CommunicationReplicatorScriptRecordArray& aRight)
{
  if (aLeft.size() != aRight.size())
    return false;
  for (qsizetype index = 0; index < aLeft.size(); ++index)
    if (aLeft.at(index).Name != aRight.at(index).Name || aLeft.at(index).Enabled != aRight.at(index).Enabled)
      return false;
  return true;
}

TCorvanti2014CommunicationIdentifierValueRecordArray SourceLocalSettings()
{
  return {{QStringLiteral("Source"), QStringLiteral("Local")}};
}

// The idle progress message: {"Message":"{\"IntegrationGuid\":\"<id>\",\"TaskStatus\":\"Idle\"}"}.
QString IdleProgressMessage(const QString& aReplicatorId)
{
  // The inner object is finished first because the outer one carries it as text: Message holds a
  // JSON string, not a nested object. RequestReplicatorProgress feeds this form to
  // ProcessProgressUrl directly and also sets it as the DefaultResult of its web request.
  TJsonWriter inner;
  inner.BeginObject();
  inner.Member(u"IntegrationGuid", aReplicatorId);
  inner.Member(u"TaskStatus", u"Idle");
  inner.EndObject();
  TJsonWriter outer;
  outer.BeginObject();
  outer.Member(u"Message", inner.TakeText());
  outer.EndObject();
  return outer.TakeText();
}

QString ErrorText(const EWebapiClient2018Error& aError)
{
  return aError.Message();
}

// What the user is told when an update of this type did not reach the server.
QString UpdateFailureText(TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum aUpdateType)
{
  // The texts returned here are untranslated; ReportPellamFailure translates them. Types without a
  // case of their own, such as the full update, get the general text. Enabling and synchronizing
  // do not pass through here, since their methods word their own failures.
  switch (aUpdateType) {
  case eCorvanti2014CommunicationCommandReplicatorInfoUpdateApplicationName:
  case eCorvanti2014CommunicationCommandReplicatorInfoUpdateReplicatorName:
    return QStringLiteral("The recognition could not be renamed");
  case eCorvanti2014CommunicationCommandReplicatorInfoUpdateNumberSettings:
    return QStringLiteral("The location settings could not be saved");
  case eCorvanti2014CommunicationCommandReplicatorInfoUpdateSynchronizationInfo:
    return QStringLiteral("The synchronization interval could not be saved");
  case eCorvanti2014CommunicationCommandReplicatorInfoUpdateScripts:
    return QStringLiteral("The scripts could not be saved");
  case eCorvanti2014CommunicationCommandReplicatorInfoUpdateClientNotification:
    return QStringLiteral("The client call notification could not be saved");
  default: return QStringLiteral("The recognition could not be saved");
  }
}

} // namespace

// Brings a host into the form the URL builders need, with a scheme in front and a slash at the
// end, so that a path can be appended directly. An empty host stays empty only when
// aEmptyStaysEmpty is set; otherwise it also gets the scheme and the slash, and the result is not
// empty.
QString TCorvantiConfiguration2014::NormalizeHostUrl(const QString& aHost, bool aEmptyStaysEmpty)
{
  if (aHost.isEmpty() && aEmptyStaysEmpty)
    return {};
  QString url = aHost;
  if (!url.contains(QLatin1String("https://")))
    url.prepend(QStringLiteral("https://"));
  if (!url.endsWith(QLatin1Char('/')))
    url += QLatin1Char('/');
  return url;
}

// Builds the address shared by the blocking and the asynchronous list request. It already contains
// a query, which is why RequestReplicatorListAsync can append its extra parameter with an
// ampersand.
QString TCorvantiConfiguration2014::ListUrl() const
{
  return PellamBaseUrl() + QStringLiteral("integration?userguid=") + mSignInResultRecord.UserGuid +
         QStringLiteral("&tenantguid=") + mSignInResultRecord.TenantGuid;
}

// Takes over a list from the server and brings the form, the state and the countdown in line with
// it. The return value is the id of the first record not known before, looked for only when the
// number of records differs from the current list. If one recognition vanished while another
// appeared, the count is equal and the result is empty, though the page is still repainted.
QString TCorvantiConfiguration2014::ProcessReplicatorListResult(
    const TCorvanti2014CommunicationEventReplicatorListResultRecord& aResult)
{
  QString newId;
  const QDateTime now = QDateTime::currentDateTime();
  // The offset from UTC is kept as a fraction of a day: two hours ahead is 7200 seconds, and 7200
  // / 86400 gives about 0.083.
  mPellamTimeDifference = now.offsetFromUtc() / 86400.0;

  bool changed = false;
  const auto& records = aResult.InfoRecords;
  if (records.size() != static_cast<qsizetype>(mReplicatorList.size())) {
    changed = true;
    for (const auto& record : records) {
      const bool known =
          std::any_of(mReplicatorList.begin(), mReplicatorList.end(),
                      [&](const auto& aCurrent) { return aCurrent.ReplicatorId == record.ReplicatorId; });
      if (!known) {
        newId = record.ReplicatorId;
        break;
      }
    }
  } else {
    // With equal counts each current record needs a partner with the same id, name and enabled
    // state. The search ignores positions, so a different order from the server is no change.
    for (const auto& current : mReplicatorList) {
      const bool matched = std::any_of(records.begin(), records.end(), [&](const auto& aRecord) {
        if (aRecord.ReplicatorId != current.ReplicatorId ||
            aRecord.ApplicationName != current.ApplicationName || aRecord.Enabled != current.Enabled)
          return false;
        // Scripts are compared for the default scripts record alone; for other recognitions the
        // id, name and enabled state decide.
        return current.ReplicatorId != DefaultScriptsId ||
               ScriptsShapeEqual(current.Scripts, aRecord.Scripts);
      });
      if (!matched) {
        changed = true;
        break;
      }
    }
  }

  // The list may be replaced only now, because the comparison above needs the previous one. Local
  // settings are filled in after this, as the assignment overwrites whatever had been filled in
  // before.
  mReplicatorList.assign(records.begin(), records.end());
  SortReplicatorList(mReplicatorList);
  if (mStoreDatasourceSettingsLocal)
    ApplyLocalDatasourceSettings();
  // Without a visible change the page is not repainted; selecting the current recognition and
  // script again is enough to show the new record data.
  if (changed)
    mConfigurationForm->RepaintReplicators();
  else
    mConfigurationForm->SelectReplicator(mConfigurationForm->SelectedReplicatorId(),
                                         mConfigurationForm->SelectedScriptIndex());
  // Any list that gets this far sets the state to OK, even an empty one. AsyncResponse relies on
  // saving the earlier state first and correcting this one afterwards.
  mPellamState = ePellamStateOK;
  mConfigurationForm->PellamStateChanged();
  AdjustReplicatorListCountdown(0);
  return newId;
}

// Sets the seconds until the next list request. A nonzero argument is taken as it is, while zero
// means shortening the present wait where the list calls for it. With nobody signed in the counter
// becomes -1 whatever was asked.
void TCorvantiConfiguration2014::AdjustReplicatorListCountdown(int aSeconds)
{
  if (!IsSignedIn()) {
    mSecondsUntilRequestReplicatorList = -1;
    return;
  }
  if (aSeconds != 0) {
    mSecondsUntilRequestReplicatorList = aSeconds;
    return;
  }
  // The zero case only ever shortens. A counter of 10 or less, including -1, stays untouched; 60
  // becomes 30, and then 10 if an enabled recognition belongs to another computer; 20 stays 20
  // without such a recognition.
  if (mSecondsUntilRequestReplicatorList <= 10)
    return;
  if (mSecondsUntilRequestReplicatorList > 30)
    mSecondsUntilRequestReplicatorList = 30;
  const QString computer = Platform().SystemIdentity->ComputerName();
  const bool remoteEnabled =
      std::any_of(mReplicatorList.begin(), mReplicatorList.end(), [&](const auto& aRecord) {
        // Only enabled recognitions created on another computer shorten the wait to 10 seconds.
        return aRecord.Enabled && aRecord.CreatorComputerName != computer;
      });
  if (remoteEnabled)
    mSecondsUntilRequestReplicatorList = 10;
}

// Receives the answers of the asynchronous client and tells them apart by the identifier set in
// the request: 1000 for the recognition list, 2000 for the progress of a recognition on another
// computer. Other identifiers, such as the 1 used for log records, are ignored.
void TCorvantiConfiguration2014::AsyncResponse(qint32 aIdentifier, const QString& aResponse)
{
  if (aIdentifier == 1000) {
    if (aResponse.isEmpty())
      ++mPellamAsyncErrorCounter;
    else
      mPellamAsyncErrorCounter = 0;
    // An empty answer counts as a failure, and any other answer resets the counter. The first two
    // failures in a row change nothing on the page; the third goes on with an empty result, which
    // empties the list and changes the state below.
    if (aResponse.isEmpty() && mPellamAsyncErrorCounter <= 2)
      return;
    // Must be read before ProcessReplicatorListResult, which sets the state to OK even for the
    // empty result of a failure.
    const TPellamStateEnum before = mPellamState;
    mVESKApi->ClearCompletedMessages();
    const QString newId = ProcessReplicatorListResult(
        aResponse.isEmpty() ? TCorvanti2014CommunicationEventReplicatorListResultRecord{}
                            : EventReplicatorListResultFromJson(aResponse));
    // A recognition of this computer added elsewhere (another session, the admin tool) would wait
    // for the service's next scheduler round; asking now lets the service report on it at once.
    if (!newId.isEmpty() && newId != DefaultScriptsId) {
      const auto added = ReplicatorInfoRecord(newId);
      if (added.Enabled && added.CreatorComputerName == Platform().SystemIdentity->ComputerName())
        SendToVESK(TVESKApi::CheckSchedulerMessage(), true);
    }
    AdjustReplicatorListCountdown(0);
    // Replaces the OK set while processing the list. If no list had ever arrived, the state stays
    // at never OK; otherwise a failure makes it not OK. The form is told again because it was
    // already notified of the interim OK.
    if (aResponse.isEmpty())
      mPellamState = before == ePellamStateNeverOk ? ePellamStateNeverOk : ePellamStateNotOk;
    else
      mPellamState = ePellamStateOK;
    mConfigurationForm->PellamStateChanged();
  } else if (aIdentifier == 2000) {
    LocalLog(QStringLiteral("[PURL RX] ") + aResponse);
    mVESKApi->ProcessProgressUrl(aResponse);
    // The next progress request is scheduled only after this answer has been handled, since
    // RequestReplicatorProgress leaves the counter alone when it sends a request.
    mSecondsUntilRequestReplicatorProgress = 3;
  }
}

// Fetches progress for the selected recognition if it was created on another computer and has a
// progress address. In the other cases no request is sent and the counter is set to look again.
void TCorvantiConfiguration2014::RequestReplicatorProgress()
{
  const TCorvanti2014CommunicationEventReplicatorInfoRecord record =
      ReplicatorInfoRecord(mConfigurationForm->SelectedReplicatorId());
  // An unknown or empty selection yields a record without an id, which must not count as remote
  // merely because its computer name differs.
  const bool remote = !record.ReplicatorId.isEmpty() &&
                      record.CreatorComputerName != Platform().SystemIdentity->ComputerName();
  if (mWebapiClientAsync && remote && !record.ProgressUrl.isEmpty()) {
    TWebapiClient2018AsyncRequestRecord request;
    request.Identifier = 2000;
    request.CommandType = TWebapiHttpMethod::Get;
    request.Url = record.ProgressUrl;
    request.ReadTimeout = 1000;
    // The default result names the same recognition and reports it as idle, in the same form as a
    // real answer.
    request.DefaultResult = IdleProgressMessage(record.ReplicatorId);
    mWebapiClientAsync->AddRequest(request);
    // Returns without setting the counter; the branch for identifier 2000 in AsyncResponse does
    // that once the answer is in.
    return;
  }
  // A remote recognition without a progress address cannot be asked, so it is shown as idle.
  if (remote && record.ProgressUrl.isEmpty())
    mVESKApi->ProcessProgressUrl(IdleProgressMessage(record.ReplicatorId));
  mSecondsUntilRequestReplicatorProgress = 2;
}

// Fetches the list while the caller waits, with a timeout of 10000 ms. Empty text means success;
// otherwise the translated reason is returned for the caller to show. On a transfer error the
// current list and the state stay as they were.
QString TCorvantiConfiguration2014::RequestReplicatorList()
{
  const QString url = ListUrl();
  try {
    const QString response = mWebapiClient->Get(url, mSignInResultRecord.SecurityToken, 10000);
    Log(eCorvanti2014CommunicationLogTypePellam,
        QStringLiteral("GetUrl=") + url + QStringLiteral("; Response=") + SanitizedLogText(response));
    ProcessReplicatorListResult(EventReplicatorListResultFromJson(response));
    mVESKApi->ClearCompletedMessages();
    CheckOutlookExporter();
  } catch (const EWebapiClient2018Error& error) {
    Log(eCorvanti2014CommunicationLogTypePellam,
        QStringLiteral("GetUrl=") + url + QStringLiteral("; Error=") + ErrorText(error));
    return Translate(PellamFailureReason(error));
  }
  return {};
}

// Loads the list again and tells the user when that fails, unlike the asynchronous request, whose
// failures are only counted and shown through the state.
void TCorvantiConfiguration2014::PellamReset()
{
  const QString error = RequestReplicatorList();
  if (!error.isEmpty())
    ReportPellamFailure(QStringLiteral("The recognitions could not be retrieved"), error);
}

// Shows a failed operation to the user. aWhat is translated here, whereas aReason must arrive
// already in the user's language.
void TCorvantiConfiguration2014::ReportPellamFailure(const QString& aWhat, const QString& aReason)
{
  ShowMessageBox(QMessageBox::Warning, Translate(aWhat) + QLatin1Char('\n') + aReason, QMessageBox::Ok);
  // The page shows the list as the server last sent it, not what the user asked for.
  mConfigurationForm->SelectReplicator(mConfigurationForm->SelectedReplicatorId(),
                                       mConfigurationForm->SelectedScriptIndex());
}

// Queues the recurring list request and returns at once. The identifier 1000 leads the answer to
// the list branch of AsyncResponse.
void TCorvantiConfiguration2014::RequestReplicatorListAsync()
{
  TWebapiClient2018AsyncRequestRecord request;
  request.Identifier = 1000;
  request.CommandType = TWebapiHttpMethod::Get;
  request.Url = ListUrl() + QStringLiteral("&nolog=1");
  request.ReadTimeout = 5000;
  request.SecurityToken = mSignInResultRecord.SecurityToken;
  mWebapiClientAsync->AddRequest(request);
}

// Keeps the data source settings of one recognition on this computer: first in the copy held here,
// then in the local service. Passing no settings removes them.
void TCorvantiConfiguration2014::SendLocalSettings(
    const QString& aReplicatorId, const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  // An empty list is turned into empty text on purpose, because ReplaceLocalSettings takes empty
  // text as the request to remove the entry.
  const QString serialized = aSettings.isEmpty() ? QString() : IdentifierValuesToJson(aSettings);
  ReplaceLocalSettings(aReplicatorId, serialized);
  SendToVESK(TVESKApi::SetDatasourceSettingsLocalMessage(aReplicatorId, serialized), true);
}

// Changes an existing entry in place and appends one only for a new id, so repeated calls for one
// recognition do not pile up entries. Empty settings erase the entry, and do nothing if there is
// none.
void TCorvantiConfiguration2014::ReplaceLocalSettings(const QString& aReplicatorId, const QString& aSettings)
{
  auto found = std::find_if(mVESKLocalDatasourceSettings.begin(), mVESKLocalDatasourceSettings.end(),
                            [&](const auto& aEntry) { return aEntry.first == aReplicatorId; });
  if (aSettings.isEmpty()) {
    if (found != mVESKLocalDatasourceSettings.end())
      mVESKLocalDatasourceSettings.erase(found);
  } else if (found != mVESKLocalDatasourceSettings.end()) {
    found->second = aSettings;
  } else {
    mVESKLocalDatasourceSettings.emplace_back(aReplicatorId, aSettings);
  }
}

// Creates a recognition on the server and then finds out its id by comparing the returned list
// with the present one, so mReplicatorList must not be refreshed between the request and that
// comparison. A failure is logged and shown, and nothing after it is carried out.
void TCorvantiConfiguration2014::CreateIntegration(
    const TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord)
{
  TCorvanti2014CommunicationCommandIntegrationCreateRecord create;
  create.UserGuid = mSignInResultRecord.UserGuid;
  create.TenantGuid = mSignInResultRecord.TenantGuid;
  auto& settings = create.IntegrationSettings;
  settings.IntegrationGuid = aRecord.ReplicatorId;
  settings.ApplicationName = aRecord.ApplicationName;
  settings.NumberSettings = aRecord.NumberSettings;
  settings.NotificationTemplate = aRecord.NotificationTemplate;
  settings.DatasourceType = aRecord.DatasourceType;
  settings.DatasourceFields = aRecord.DatasourceFields;
  // With local storage the server receives only the marker Source=Local. The real settings follow
  // to the service further down, as the id they are stored under is not known yet.
  settings.DatasourceSettings =
      mStoreDatasourceSettingsLocal ? SourceLocalSettings() : aRecord.DatasourceSettings;
  settings.Scripts = aRecord.Scripts;
  settings.WizardSettings = aRecord.WizardSettings;
  settings.AutoUpdateFlags = aRecord.AutoUpdateFlags;
  // A new recognition starts enabled, whatever the record passed in says.
  settings.Enabled = true;
  create.ComputerName = Platform().SystemIdentity->ComputerName();
  create.WindowsUserName = Platform().SystemIdentity->UserName();
  const QString url = PellamBaseUrl() + QStringLiteral("integration");
  const QString body = CommandIntegrationCreateToJson(create);
  QString response;
  try {
    response = mWebapiClient->Post(url, mSignInResultRecord.SecurityToken, body, 10000);
  } catch (const EWebapiClient2018Error& error) {
    Log(eCorvanti2014CommunicationLogTypePellam, QStringLiteral("PostUrl=") + url +
                                                     QStringLiteral("; Request=") + SanitizedLogText(body) +
                                                     QStringLiteral("; Error=") + ErrorText(error));
    ReportPellamFailure(QStringLiteral("The recognition could not be created"),
                        Translate(PellamFailureReason(error)));
    return;
  }
  Log(eCorvanti2014CommunicationLogTypePellam,
      QStringLiteral("PostUrl=") + url + QStringLiteral("; Request=") + SanitizedLogText(body) +
          QStringLiteral("; Response=") + SanitizedLogText(response));
  // The answer to a create request is read with the variant for numeric dates, unlike the answers
  // to get, put and delete.
  const QString newId = ProcessReplicatorListResult(EventReplicatorListResultFromJsonNumericDates(response));
  // An empty id also takes this branch: no new record was found, so nothing is stored or selected,
  // and the service is merely asked to check its scheduler.
  if (newId != DefaultScriptsId) {
    if (!newId.isEmpty()) {
      if (mStoreDatasourceSettingsLocal) {
        SendLocalSettings(newId, aRecord.DatasourceSettings);
        // Processing the list above already ran this step, but before the settings of the new id
        // were stored. Without the second run the new record would still show only the marker.
        ApplyLocalDatasourceSettings();
      }
      mConfigurationForm->SelectReplicator(newId, -1);
    }
    // Blocks the calling thread for a quarter of a second between the server's answer and the
    // message to the service.
    QThread::msleep(250);
    CheckSchedulerAndMarkPending(newId);
  } else {
    // Selects the last of the default scripts, where WizardFinished appends new ones: with three
    // scripts the index is 2, and with none it is -1.
    const auto record = ReplicatorInfoRecord(DefaultScriptsId);
    mConfigurationForm->SelectReplicator(DefaultScriptsId, static_cast<int>(record.Scripts.size()) - 1);
  }
  CheckOutlookExporter();
}

// Sends one update to the server and takes over the list that comes back. The record is passed by
// value so that the user, tenant and computer can be filled in here, and callers need not set
// them. Empty text means success; anything else is the reason to show.
QString TCorvantiConfiguration2014::UpdateIntegration(
    TCorvanti2014CommunicationCommandIntegrationUpdateRecord aRecord)
{
  aRecord.UserGuid = mSignInResultRecord.UserGuid;
  aRecord.TenantGuid = mSignInResultRecord.TenantGuid;
  aRecord.ComputerName = Platform().SystemIdentity->ComputerName();
  aRecord.WindowsUserName = Platform().SystemIdentity->UserName();
  const QString url = PellamBaseUrl() + QStringLiteral("integration");
  const QString body = CommandIntegrationUpdateToJson(aRecord);
  QString response;
  QString error;
  try {
    response = mWebapiClient->Put(url, mSignInResultRecord.SecurityToken, body, 10000);
  } catch (const EWebapiClient2018Error& exception) {
    // The log keeps the transfer's own wording; the caller gets it in words for the user.
    const QString logged = exception.IsHttpStatus() && !exception.ResponseBody().isEmpty()
                               ? QString::fromUtf8(exception.ResponseBody())
                               : exception.Message();
    Log(eCorvanti2014CommunicationLogTypePellam, QStringLiteral("PutUrl=") + url +
                                                     QStringLiteral("; Request=") + SanitizedLogText(body) +
                                                     QStringLiteral("; Error=") + logged);
    error = Translate(PellamFailureReason(exception));
    // Success is signalled by empty text, so a failure for which no reason is found must still
    // return something; the logged wording then stands in.
    return error.isEmpty() ? logged : error;
  }
  Log(eCorvanti2014CommunicationLogTypePellam,
      QStringLiteral("PutUrl=") + url + QStringLiteral("; Request=") + SanitizedLogText(body) +
          QStringLiteral("; Response=") + SanitizedLogText(response));
  ProcessReplicatorListResult(EventReplicatorListResultFromJson(response));
  // Selects the updated recognition without a script. UpdateReplicator chooses the final selection
  // after this.
  mConfigurationForm->SelectReplicator(aRecord.IntegrationSettings.IntegrationGuid, -1);
  return {};
}

// Turns the edited record into an update, sends it and restores a fitting selection.
// aNoSchedulerCheck leaves out the message to the service and the pending mark; it has no effect
// for the default scripts, which never reach that step. The result tells whether the server
// accepted the change.
bool TCorvantiConfiguration2014::UpdateReplicator(
    const TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord, bool aNoSchedulerCheck)
{
  // Counted before the request, because UpdateIntegration replaces the list and the old number
  // could no longer be found.
  const int scriptsBefore = static_cast<int>(ReplicatorInfoRecord(aRecord.ReplicatorId).Scripts.size());
  TCorvanti2014CommunicationCommandIntegrationUpdateRecord update;
  auto& settings = update.IntegrationSettings;
  settings.IntegrationGuid = aRecord.ReplicatorId;
  settings.ApplicationName = aRecord.ApplicationName;
  settings.NumberSettings = aRecord.NumberSettings;
  settings.NotificationTemplate = aRecord.NotificationTemplate;
  settings.DatasourceType = aRecord.DatasourceType;
  settings.DatasourceFields = aRecord.DatasourceFields;
  // In a full update with local storage the real settings go to the service and the server gets
  // the marker. This happens before the request so that the list in the answer is already filled
  // with the new settings.
  if (mStoreDatasourceSettingsLocal &&
      aRecord.UpdateType == eCorvanti2014CommunicationCommandReplicatorInfoUpdateAll) {
    SendLocalSettings(aRecord.ReplicatorId, aRecord.DatasourceSettings);
    settings.DatasourceSettings = SourceLocalSettings();
  } else {
    settings.DatasourceSettings = aRecord.DatasourceSettings;
  }
  settings.Scripts = aRecord.Scripts;
  settings.WizardSettings = aRecord.WizardSettings;
  settings.AutoUpdateFlags = aRecord.AutoUpdateFlags;
  settings.Enabled = aRecord.Enabled;
  // The server is sent a rename as an application name update. The failure text below still uses
  // the type the caller gave.
  update.UpdateType =
      aRecord.UpdateType == eCorvanti2014CommunicationCommandReplicatorInfoUpdateReplicatorName
          ? eCorvanti2014CommunicationCommandReplicatorInfoUpdateApplicationName
          : aRecord.UpdateType;
  if (const QString error = UpdateIntegration(update); !error.isEmpty()) {
    ReportPellamFailure(UpdateFailureText(aRecord.UpdateType), error);
    return false;
  }
  if (aRecord.ReplicatorId != DefaultScriptsId) {
    const QString selected = mConfigurationForm->SelectedReplicatorId();
    mConfigurationForm->SelectReplicator(selected, mConfigurationForm->SelectedScriptIndex());
    if (!aNoSchedulerCheck) {
      QThread::msleep(250);
      CheckSchedulerAndMarkPending(selected);
    }
    return true;
  }
  // A changed number of default scripts tells what the user did. Going from two to three selects
  // index 2, the added script; going from three to two clears the selection, as the script may be
  // gone; an equal number selects by the form's current script index.
  const int scriptsAfter = static_cast<int>(ReplicatorInfoRecord(DefaultScriptsId).Scripts.size());
  if (scriptsAfter > scriptsBefore)
    mConfigurationForm->SelectReplicator(DefaultScriptsId, scriptsAfter - 1);
  else if (scriptsAfter < scriptsBefore)
    mConfigurationForm->SelectReplicator(QString(), -1);
  else
    mConfigurationForm->SelectReplicator(DefaultScriptsId, mConfigurationForm->SelectedScriptIndex());
  return true;
}

// Deletes a recognition on the server and, only once that succeeded, clears the selection and
// removes its local settings. The service is then told to check its scheduler, and the exporter is
// stopped if this was the last recognition needing it.
void TCorvantiConfiguration2014::DeleteIntegration(const QString& aReplicatorId)
{
  const QString url = PellamBaseUrl() + QStringLiteral("integration?userguid=") +
                      mSignInResultRecord.UserGuid + QStringLiteral("&tenantguid=") +
                      mSignInResultRecord.TenantGuid + QStringLiteral("&integrationguid=") + aReplicatorId;
  QString response;
  try {
    response = mWebapiClient->Delete(url, mSignInResultRecord.SecurityToken, 10000);
  } catch (const EWebapiClient2018Error& error) {
    Log(eCorvanti2014CommunicationLogTypePellam,
        QStringLiteral("DeleteUrl=") + url + QStringLiteral("; Error=") + ErrorText(error));
    ReportPellamFailure(QStringLiteral("The recognition could not be deleted"),
                        Translate(PellamFailureReason(error)));
    return;
  }
  Log(eCorvanti2014CommunicationLogTypePellam,
      QStringLiteral("DeleteUrl=") + url + QStringLiteral("; Response=") + SanitizedLogText(response));
  ProcessReplicatorListResult(EventReplicatorListResultFromJson(response));
  mConfigurationForm->SelectReplicator(QString(), -1);
  if (mStoreDatasourceSettingsLocal)
    SendLocalSettings(aReplicatorId, {});
  SendToVESK(TVESKApi::CheckSchedulerMessage(), true);
  CheckOutlookExporter();
}

// Sends just the id, the new state and the update type that marks the rest as not meant. Enabling
// also asks the service to check its scheduler; disabling sends it nothing.
void TCorvantiConfiguration2014::EnableIntegration(const QString& aReplicatorId, bool aEnabled)
{
  TCorvanti2014CommunicationCommandIntegrationUpdateRecord update;
  update.IntegrationSettings = {};
  update.IntegrationSettings.IntegrationGuid = aReplicatorId;
  update.IntegrationSettings.Enabled = aEnabled;
  update.UpdateType = eCorvanti2014CommunicationCommandReplicatorInfoUpdateEnabled;
  if (const QString error = UpdateIntegration(update); !error.isEmpty()) {
    ReportPellamFailure(aEnabled ? QStringLiteral("The recognition could not be enabled")
                                 : QStringLiteral("The recognition could not be disabled"),
                        error);
    return;
  }
  if (aEnabled)
    SendToVESK(TVESKApi::CheckSchedulerMessage(), true);
}

// Requests a synchronization through the server. A failure appears as a message on the recognition
// itself, not in a message box as with the other operations.
void TCorvantiConfiguration2014::SynchronizeIntegration(const QString& aReplicatorId)
{
  TCorvanti2014CommunicationCommandIntegrationUpdateRecord update;
  update.IntegrationSettings.IntegrationGuid = aReplicatorId;
  update.UpdateType = eCorvanti2014CommunicationCommandReplicatorInfoUpdateSynchronize;
  const QString error = UpdateIntegration(update);
  if (!error.isEmpty()) {
    mConfigurationForm->SelectReplicator(aReplicatorId, -1);
    mConfigurationForm->ReplicatorSynchronizationMessage(aReplicatorId, error);
    return;
  }
  MarkPending(aReplicatorId);
  // Sets the scheduler counter to one second instead of sending the check from here. The 2 below
  // is nonzero, so it sets the list countdown directly, past the limits of 10 and 30 seconds.
  mSecondsUntilCheckScheduler = 1;
  AdjustReplicatorListCountdown(2);
}

void TCorvantiConfiguration2014::MarkPending(const QString& aReplicatorId)
{
  // Nothing is counted yet: -1 records and -1 percent, so the state line shows no progress figures.
  mVESKApi->SimulatedProgressEvent(aReplicatorId, QStringLiteral("Pending"), QString(), QString(), -1, -1);
}

// The check is sent first and the pending mark is set after it. An empty id asks for the check
// alone, which SetSynchronizationInfo uses.
void TCorvantiConfiguration2014::CheckSchedulerAndMarkPending(const QString& aReplicatorId)
{
  SendToVESK(TVESKApi::CheckSchedulerMessage(), true);
  if (!aReplicatorId.isEmpty())
    MarkPending(aReplicatorId);
}

// Switches one script on or off. An unknown recognition, an index outside the list or a state that
// already holds ends the call without a request.
void TCorvantiConfiguration2014::EnableScript(const QString& aReplicatorId, int aScriptIndex, bool aEnabled)
{
  const auto found = std::find_if(mReplicatorList.begin(), mReplicatorList.end(),
                                  [&](const auto& aRecord) { return aRecord.ReplicatorId == aReplicatorId; });
  if (found == mReplicatorList.end() || aScriptIndex < 0 || aScriptIndex >= found->Scripts.size() ||
      found->Scripts.at(aScriptIndex).Enabled == aEnabled)
    return;
  TCorvanti2014CommunicationCommandReplicatorInfoRecord command;
  command.ReplicatorId = aReplicatorId;
  // The update carries the whole script list, so all scripts are copied and one flag is changed in
  // the copy. mReplicatorList itself changes only when the server's answer is processed.
  command.Scripts = found->Scripts;
  command.Scripts[aScriptIndex].Enabled = aEnabled;
  command.UpdateType = eCorvanti2014CommunicationCommandReplicatorInfoUpdateScripts;
  UpdateReplicator(command, true);
}

namespace {

// Copies a listed record into a command, so that an edit starts from the current values and
// changes only its own field. The update type is not set here; each caller that sends an update
// must choose it.
TCorvanti2014CommunicationCommandReplicatorInfoRecord
CommandFromInfo(const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecord)
{
  TCorvanti2014CommunicationCommandReplicatorInfoRecord command;
  command.ReplicatorId = aRecord.ReplicatorId;
  command.ApplicationName = aRecord.ApplicationName;
  command.Enabled = aRecord.Enabled;
  command.AutoUpdateFlags = aRecord.AutoUpdateFlags;
  command.NumberSettings = aRecord.NumberSettings;
  command.NotificationTemplate = aRecord.NotificationTemplate;
  command.DatasourceType = aRecord.DatasourceType;
  command.DatasourceFields = aRecord.DatasourceFields;
  command.DatasourceSettings = aRecord.DatasourceSettings;
  command.Scripts = aRecord.Scripts;
  command.WizardSettings = aRecord.WizardSettings;
  return command;
}

} // namespace

void TCorvantiConfiguration2014::SetReplicatorInfoRecord(
    const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecord)
{
  TCorvanti2014CommunicationCommandReplicatorInfoRecord command = CommandFromInfo(aRecord);
  command.UpdateType = eCorvanti2014CommunicationCommandReplicatorInfoUpdateAll;
  UpdateReplicator(command, false);
}

void TCorvantiConfiguration2014::RenameReplicator(const QString& aReplicatorId, const QString& aNewName)
{
  const auto record = ReplicatorInfoRecord(aReplicatorId);
  // An empty id in the record means that the recognition is not in the list. An unchanged name is
  // also dropped, which spares a request when the form is confirmed without an edit.
  if (record.ReplicatorId.isEmpty() || record.ApplicationName == aNewName)
    return;
  auto command = CommandFromInfo(record);
  command.ApplicationName = aNewName;
  command.UpdateType = eCorvanti2014CommunicationCommandReplicatorInfoUpdateReplicatorName;
  UpdateReplicator(command, false);
}

void TCorvantiConfiguration2014::SetLocation(const QString& aReplicatorId, const QString& aAreaCode,
                                             const QString& aCountryCode)
{
  const auto record = ReplicatorInfoRecord(aReplicatorId);
  if (record.ReplicatorId.isEmpty())
    return;
  const QString oldArea = GetIdentifierValue(record.NumberSettings, QStringLiteral("AreaCode")).toString();
  const QString oldCountry =
      GetIdentifierValue(record.NumberSettings, QStringLiteral("CountryCode")).toString();
  if (oldArea == aAreaCode && oldCountry == aCountryCode)
    return;
  auto command = CommandFromInfo(record);
  // The number settings are replaced as a whole by these two entries, not merged with the existing
  // ones.
  command.NumberSettings = {{QStringLiteral("AreaCode"), aAreaCode},
                            {QStringLiteral("CountryCode"), aCountryCode}};
  command.UpdateType = eCorvanti2014CommunicationCommandReplicatorInfoUpdateNumberSettings;
  UpdateReplicator(command, false);
}

void TCorvantiConfiguration2014::SetSynchronizationInfo(const QString& aReplicatorId,
                                                        const QString& aAutoUpdateFlags)
{
  const auto record = ReplicatorInfoRecord(aReplicatorId);
  if (record.ReplicatorId.isEmpty() || record.AutoUpdateFlags == aAutoUpdateFlags)
    return;
  auto command = CommandFromInfo(record);
  command.AutoUpdateFlags = aAutoUpdateFlags;
  command.UpdateType = eCorvanti2014CommunicationCommandReplicatorInfoUpdateSynchronizationInfo;
  // The check inside UpdateReplicator is suppressed because it would mark the selected recognition
  // as pending.
  const bool saved = UpdateReplicator(command, true);
  // The service plans its runs from the interval: it is asked to look again at once, so that the
  // new schedule holds from now and not from the next run. The recognition itself is not marked
  // pending: nothing may be due.
  if (saved)
    CheckSchedulerAndMarkPending(QString());
}

// Decides what becomes of the wizard's record. One with an id updates that recognition; one
// without an id but with a data source creates a new one; one with the type none only adds its
// scripts to the default scripts.
void TCorvantiConfiguration2014::WizardFinished(
    const TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord)
{
  if (!aRecord.ReplicatorId.isEmpty()) {
    UpdateReplicator(aRecord, false);
    return;
  }
  if (aRecord.DatasourceType != QLatin1String("none")) {
    CreateIntegration(aRecord);
    return;
  }
  const auto defaults = ReplicatorInfoRecord(DefaultScriptsId);
  TCorvanti2014CommunicationCommandReplicatorInfoRecord command =
      defaults.ReplicatorId.isEmpty() ? TCorvanti2014CommunicationCommandReplicatorInfoRecord{}
                                      : CommandFromInfo(defaults);
  command.ReplicatorId = DefaultScriptsId;
  // New scripts go behind the existing ones: two present and one from the wizard give three. The
  // larger number then makes UpdateReplicator select the last script.
  command.Scripts = defaults.Scripts + aRecord.Scripts;
  if (!defaults.ReplicatorId.isEmpty()) {
    command.UpdateType = eCorvanti2014CommunicationCommandReplicatorInfoUpdateScripts;
    UpdateReplicator(command, false);
  } else {
    // The first default scripts have no record to update yet, so one is created under the fixed
    // id.
    CreateIntegration(command);
  }
}

// Passes the change on to the form. When a run has completed or no status is known, the list is
// requested again within about two seconds, so that the result recorded by the server shows up
// soon.
void TCorvantiConfiguration2014::IntegrationStateChanged(const QString& aReplicatorId)
{
  mConfigurationForm->IntegrationStateChanged(aReplicatorId);
  const QString status = mVESKApi->GetVESKIntegrationProgressInfo(aReplicatorId).TaskStatus;
  if (status.isEmpty() || status == QLatin1String("Completed"))
    AdjustReplicatorListCountdown(2);
}

// Replaces the local settings with those in the given text, a comma text whose items have the form
// id=settings. The previous entries are dropped first, so an id missing from the text loses its
// settings here.
void TCorvantiConfiguration2014::SetLocalDatasourceSettings(const QString& aText)
{
  mVESKLocalDatasourceSettings.clear();
  for (const QString& item : ParseCommaText(aText)) {
    // Splits at the first equals sign only, so the settings may contain more of them: A=x=y gives
    // the id A and the settings x=y. Items without an equals sign, or with nothing before it, are
    // skipped.
    const qsizetype equals = item.indexOf(QLatin1Char('='));
    if (equals > 0)
      mVESKLocalDatasourceSettings.emplace_back(item.left(equals), item.mid(equals + 1));
  }
  if (mStoreDatasourceSettingsLocal)
    ApplyLocalDatasourceSettings();
  mConfigurationForm->RepaintReplicators();
}

// Puts the locally kept settings into the listed records that carry the marker Source=Local.
// Records with settings from the server stay as they are. The whole array is replaced, so the
// marker goes too unless the stored settings contain it.
void TCorvantiConfiguration2014::ApplyLocalDatasourceSettings()
{
  for (const auto& [id, settings] : mVESKLocalDatasourceSettings)
    for (auto& record : mReplicatorList)
      if (record.ReplicatorId == id &&
          GetIdentifierValue(record.DatasourceSettings, QStringLiteral("Source")).toString() ==
              QLatin1String("Local"))
        record.DatasourceSettings = IdentifierValuesFromJson(settings);
}

// The exporter is wanted as long as one recognition of its type was created on this computer. The
// enabled state plays no part, so disabling such a recognition does not stop the exporter.
void TCorvantiConfiguration2014::CheckOutlookExporter()
{
  const QString computer = Platform().SystemIdentity->ComputerName();
  const bool run = std::any_of(mReplicatorList.begin(), mReplicatorList.end(), [&](const auto& aRecord) {
    return aRecord.DatasourceType == OutlookDatasourceType && aRecord.CreatorComputerName == computer;
  });
  SetOutlookExporterState(run, true);
}

void TCorvantiConfiguration2014::SetOutlookExporterState(bool aRun, bool aAutostart)
{
  // The exporter reads a desktop mail store; it is not installed beside this program on systems
  // without one, and then there is nothing to start. One copy is enough: the rule runs after
  // every list, create and delete.
  const QString program = QDir(mSettings.ProgramFolder).filePath(QStringLiteral("OutlookExporter.exe"));
  // Errors are collected so that one failed step does not prevent the next, such as registering
  // the autostart after a failed start.
  QStringList errors;
  // A missing program ends the call before the autostart is touched, so no entry is registered for
  // a file that does not exist.
  if (aRun) {
    if (!QFileInfo::exists(program))
      return;
    if (mSettings.Platform.ProcessLauncher->Running(program).isEmpty()) {
      const QString error = mSettings.Platform.ProcessLauncher->StartDetached(program, {});
      if (!error.isEmpty())
        errors += error;
    }
    // Registered even if the exporter was already running, so the entry follows the current
    // program folder.
    if (aAutostart) {
      const QString error = mToolSettings->SetOutlookExporterAutostart(QDir::toNativeSeparators(program));
      if (!error.isEmpty())
        errors += QStringLiteral("Unable to register the autostart: ") + error;
    }
  } else {
    // Several copies may be running, and each is asked to end. The empty path passed below removes
    // the autostart entry.
    for (const qint64 processId : mSettings.Platform.ProcessLauncher->Running(program)) {
      const QString error = mSettings.Platform.ProcessLauncher->RequestEnd(processId);
      if (!error.isEmpty())
        errors += error;
    }
    if (aAutostart) {
      const QString error = mToolSettings->SetOutlookExporterAutostart(QString());
      if (!error.isEmpty())
        errors += QStringLiteral("Unable to remove the autostart: ") + error;
    }
  }
  // Failures go to the remote log and the log window without a message box, as this runs as a side
  // effect of loading, creating and deleting.
  for (const QString& error : errors) {
    const QString line = QStringLiteral("OutlookExporter: ") + error;
    Log(eCorvanti2014CommunicationLogTypePellam, line);
    LocalLog(line);
  }
}

// Asks for the area and country code, starting from the present values. The form writes the answer
// into the two variables, and nothing is saved unless it returns true. SetLocation then drops an
// unchanged answer.
void TCorvantiConfiguration2014::OpenLocationInfoForm(const QString& aReplicatorId)
{
  const auto record = ReplicatorInfoRecord(aReplicatorId);
  if (aReplicatorId.isEmpty() || record.ReplicatorId.isEmpty())
    return;
  QString areaCode = GetIdentifierValue(record.NumberSettings, QStringLiteral("AreaCode")).toString();
  QString countryCode = GetIdentifierValue(record.NumberSettings, QStringLiteral("CountryCode")).toString();
  if (mConfigurationForm->AskLocation(areaCode, countryCode))
    SetLocation(aReplicatorId, areaCode, countryCode);
}

// Works like the location form: the name is edited in place, and RenameReplicator decides whether
// a request is needed at all.
void TCorvantiConfiguration2014::OpenReplicatorNameForm(const QString& aReplicatorId)
{
  const auto record = ReplicatorInfoRecord(aReplicatorId);
  if (aReplicatorId.isEmpty() || record.ReplicatorId.isEmpty())
    return;
  QString name = record.ApplicationName;
  if (mConfigurationForm->AskReplicatorName(name))
    RenameReplicator(aReplicatorId, name);
}

// Hands the confirmed interval to SetSynchronizationInfo, which saves it and has the service plan
// again.
void TCorvantiConfiguration2014::OpenSynchronizationInfoForm(const QString& aReplicatorId)
{
  const auto record = ReplicatorInfoRecord(aReplicatorId);
  if (aReplicatorId.isEmpty() || record.ReplicatorId.isEmpty())
    return;
  QString flags = record.AutoUpdateFlags;
  if (mConfigurationForm->AskSynchronizationInfo(flags))
    SetSynchronizationInfo(aReplicatorId, flags);
}
