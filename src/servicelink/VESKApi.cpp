/*
 * Builds the JSON requests for the service, encrypts and decrypts message text, and turns incoming
 * messages into events and per-integration progress records. The request builders only return text
 * and change nothing. UnprotectMessage recovers the JSON, and ProcessVESKMessage parses such text
 * and picks a handler by its kind. Progress from messages, from the progress URL and from
 * simulation ends up in mVESKIntegrationStates through StoreState and RemoveState. That list and
 * the signed-in name are updated before their events fire, so a handler that asks back sees the
 * new value. No lock guards them here, so calls must not overlap between threads.
 */
#include "servicelink/VESKApi.h"

#include "communication/CommunicationCommaText.h"
#include "communication/CommunicationJsonWriter.h"
#include "platform/DataProtection.h"
#include "platform/StorageEntropy.h"
#include "json/JsonParser.h"
#include "json/JsonWriter.h"

#include <optional>

namespace {

// Compared as a whole string in UnprotectMessage, so the same JSON with other spacing does not
// match and takes the decoding path.
const QString AuthMeMessage = QStringLiteral("{\"Event\":\"authme\"}");

} // namespace

QString TVESKApi::CheckSchedulerMessage()
{
  return QStringLiteral("{\"Command\":\"CheckScheduler\"}");
}

// The writer follows call order: each Key needs exactly one value after it and each BeginObject
// its own EndObject. Id lies outside Params, at the top level, where the answer also carries it,
// so that a reply can be matched to its request.
QString TVESKApi::GetDataMessage(const QString& aRequestId, const QString& aDatasourceType,
                                 const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                 int aCount)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Command", u"WizardGetData");
  writer.Key(u"Params");
  writer.BeginObject();
  writer.MemberInteger(u"ReturnSize", aCount);
  writer.Member(u"DatasourceType", aDatasourceType);
  writer.Key(u"DatasourceSettings");
  WriteIdentifierValues(writer, aSettings);
  writer.EndObject();
  writer.Member(u"Id", aRequestId);
  writer.EndObject();
  return writer.TakeText();
}

// Unlike in GetDataMessage, the settings are not a value of their own: they are written as members
// straight into the open Request object, with Resource beside them. A setting named Resource would
// therefore share its name with the member that holds aInfo.
QString TVESKApi::GetInfoMessage(const QString& aRequestId, const QString& aDatasourceType,
                                 const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                 const QString& aInfo)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Command", u"WizardGetInfo");
  writer.Key(u"Params");
  writer.BeginObject();
  writer.Member(u"DatasourceType", aDatasourceType);
  writer.Key(u"Request");
  writer.BeginObject();
  WriteIdentifierValueMembers(writer, aSettings);
  writer.Member(u"Resource", aInfo);
  writer.EndObject();
  writer.EndObject();
  writer.Member(u"Id", aRequestId);
  writer.EndObject();
  return writer.TakeText();
}

QString TVESKApi::GetPipeExtraPassMessage(const QString& aUserSecurityId, const QString& aProduct)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"command", u"extrapass");
  writer.Member(u"userkey", aUserSecurityId);
  writer.Member(u"product", aProduct);
  writer.EndObject();
  return writer.TakeText();
}

// aDatasourceSettings goes out as one JSON string, not as a nested object, so the receiver gets
// the text exactly as passed in, whatever its format.
QString TVESKApi::SetDatasourceSettingsLocalMessage(const QString& aIntegrationGuid,
                                                    const QString& aDatasourceSettings)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"command", u"SetDatasourceSettingsLocal");
  writer.Key(u"Params");
  writer.BeginObject();
  writer.Member(u"IntegrationGuid", aIntegrationGuid);
  writer.Member(u"DatasourceSettings", aDatasourceSettings);
  writer.EndObject();
  writer.EndObject();
  return writer.TakeText();
}

QString TVESKApi::SignInMessage(const QString& aUserName, const QString& aPassword) const
{
  // The password is encrypted with StorageEntropy as the extra secret, which the reader needs as
  // well to decrypt it. The machine scope is there because the reader may run under another
  // account than the sender.
  const QByteArray protectedPassword = mProtection->Protect(TDataProtection::Utf16LeBytes(aPassword, false),
                                                            TProtectionScope::eMachine, StorageEntropy());
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Command", u"SignIn");
  writer.Key(u"Params");
  writer.BeginObject();
  writer.Member(u"Username", aUserName);
  // An empty result from Protect is sent as an empty Password, so the plain text never goes into
  // the message as a substitute.
  writer.Member(u"Password", protectedPassword.isEmpty()
                                 ? QString()
                                 : TDataProtection::EncodeBase64Lines(protectedPassword));
  writer.Member(u"Product", mBranding.Product);
  writer.Member(u"SigninMethod", mBranding.SigninMethod);
  writer.Member(u"PasswordEncryption", mBranding.PasswordEncryption);
  writer.EndObject();
  writer.EndObject();
  return writer.TakeText();
}

QString TVESKApi::SignOutMessage()
{
  return QStringLiteral("{\"Command\":\"SignOut\"}");
}

// The text is converted as it stands, so the same id in another letter case or with braces gives
// other bytes and will not open a message protected with the first form.
QByteArray TVESKApi::ExtraPassBytes(const QString& aGuidText)
{
  return TDataProtection::Utf16LeBytes(aGuidText, false);
}

// An empty return means that encryption produced nothing; callers must check for it before
// sending. UnprotectMessage reverses this only when given the same aExtraPass.
QString TVESKApi::ProtectMessage(const TDataProtection& aProtection, const QString& aMessage,
                                 const QByteArray& aExtraPass)
{
  const QByteArray blob = aProtection.Protect(TDataProtection::Utf16LeBytes(aMessage, true),
                                              TProtectionScope::eMachine, aExtraPass);
  return blob.isEmpty() ? QString() : TDataProtection::EncodeBase64Lines(blob);
}

QString TVESKApi::UnprotectMessage(const TDataProtection& aProtection, const QString& aText,
                                   const QByteArray& aExtraPass)
{
  // This one request is accepted unencrypted and returned unchanged, before any decoding is tried;
  // other text has to decode and decrypt.
  if (aText == AuthMeMessage)
    return aText;
  const QByteArray blob = TDataProtection::DecodeBase64Loose(aText);
  if (blob.isEmpty())
    return QString();
  // Cutting from the end turns "{...}" plus two padding characters into "{...}" in two steps. Text
  // without a closing brace, including the empty text of a failed decryption, ends up empty, and
  // the isEmpty test is what stops the loop then.
  QString text = TDataProtection::TextFromUtf16Le(aProtection.Unprotect(blob, aExtraPass));
  // Some senders pad the plaintext; the message is the JSON object up to its last brace.
  while (!text.isEmpty() && !text.endsWith(QLatin1Char('}')))
    text.chop(1);
  return text;
}

// Text that does not parse, or whose top level is not an object, is dropped without an event. The
// parsed value lives only as long as this call, so handlers that receive a TJsonValue pointer must
// copy what they want to keep.
void TVESKApi::ProcessVESKMessage(const QString& aMessage)
{
  const std::optional<TJsonValue> message = ParseJson(aMessage);
  if (!message || !message->IsObject())
    return;
  // Event wins when both members are present; Response is read only if Event gives no text. Kinds
  // are compared with exact case.
  QString kind = message->StringMember(u"Event");
  if (kind.isEmpty())
    kind = message->StringMember(u"Response");

  if (kind == QLatin1String("authme")) {
    FireNotify(mAuthMeEvent);
  } else if (kind == QLatin1String("sendsignindata")) {
    FireNotify(mSendSigninDataEvent);
  } else if (kind == QLatin1String("SignedInEvent") || kind == QLatin1String("SignInResponse")) {
    ProcessSignedIn(*message);
  } else if (kind == QLatin1String("SignedOutEvent")) {
    // A repeated sign-out finds the name already empty and raises no second state change.
    if (!mVESKSignedInAs.isEmpty()) {
      mVESKSignedInAs.clear();
      FireNotify(mStateChangedEvent);
    }
  } else if (kind == QLatin1String("KeepAliveEvent")) {
    ProcessKeepAlive(*message);
  } else if (kind == QLatin1String("ReplicationProgressEvent")) {
    // Passing true makes a Cancelled or Completed report remove the entry instead of storing it.
    if (const TJsonValue* result = message->ObjectMember(u"Result"))
      ApplyProgress(*result, true);
  } else if (kind == QLatin1String("WizardGetDataResponse")) {
    const TJsonValue* result = message->ObjectMember(u"Result");
    // The result may be null, so the handler has to test it as well as the error text.
    if (mGetDataResponseEvent)
      mGetDataResponseEvent(this, message->StringMember(u"Id"), result, message->StringMember(u"Error"));
  } else if (kind == QLatin1String("WizardGetInfoResponse")) {
    ProcessWizardGetInfoResponse(*message);
  } else if (kind == QLatin1String("LocalDatasourceSettings")) {
    ProcessLocalDatasourceSettings(*message);
  } else if (kind == QLatin1String("ShowLogs")) {
    FireNotify(mShowLogsEvent);
  }
  // "CommandError" and unknown kinds carry nothing the tool acts on.
}

// Serves sign-in messages and keep-alives alike. The event fires only when the name differs from
// the stored one, so regular keep-alives for the same user stay silent. An empty Username replaces
// the stored name too and so counts as signed out.
void TVESKApi::ProcessSignedIn(const TJsonValue& aMessage)
{
  const TJsonValue* result = aMessage.ObjectMember(u"Result");
  if (result == nullptr)
    return;
  const QString userName = result->StringMember(u"Username");
  if (userName != mVESKSignedInAs) {
    mVESKSignedInAs = userName;
    FireNotify(mStateChangedEvent);
  }
}

// Brings the list in line with the tasks the service still reports. With A and C running, B
// Completed and Tasks holding only A, C is removed and announced while A and B stay. Finished
// entries are kept because their outcome is still of interest after the task has left the list.
void TVESKApi::ProcessKeepAlive(const TJsonValue& aMessage)
{
  const TJsonValue* result = aMessage.ObjectMember(u"Result");
  if (result == nullptr)
    return;
  ProcessSignedIn(aMessage);
  const TJsonValue* tasks = result->Find(u"Tasks");
  // A missing Tasks member, or one that is not an array, counts as an empty list, so all
  // unfinished entries are then removed.
  const auto listedInTasks = [tasks](const QString& aIntegrationGuid) {
    if (tasks == nullptr || !tasks->IsArray())
      return false;
    for (const TJsonValue& task : tasks->Elements())
      if (task.IsString() && task.Text() == aIntegrationGuid)
        return true;
    return false;
  };
  // From the last to the first, so that removing keeps the rest of the walk valid.
  for (qsizetype index = static_cast<qsizetype>(mVESKIntegrationStates.size()) - 1; index >= 0; --index) {
    const auto& [integrationGuid, state] = mVESKIntegrationStates[static_cast<size_t>(index)];
    if (state.TaskStatus == QLatin1String("Completed") || state.TaskStatus == QLatin1String("Cancelled") ||
        state.TaskStatus == QLatin1String("Failed") || listedInTasks(integrationGuid))
      continue;
    // integrationGuid is a reference into the vector, and erase moves or destroys what it refers
    // to. The copy keeps the right id for the event.
    const QString removedGuid = integrationGuid;
    mVESKIntegrationStates.erase(mVESKIntegrationStates.begin() + index);
    FireIntegrationStateChanged(removedGuid);
  }
}

// An error text takes precedence and leaves the result null, even if the message has a Result. A
// Result that is a number, boolean or null reaches the handler as a null result with an empty
// error.
void TVESKApi::ProcessWizardGetInfoResponse(const TJsonValue& aMessage)
{
  const QString id = aMessage.StringMember(u"Id");
  QString error = aMessage.StringMember(u"Error");
  const TJsonValue* result = nullptr;
  // Declared outside the branches because result may point to it until the handler returns.
  TJsonValue wrapped;
  if (error.isEmpty()) {
    const TJsonValue* member = aMessage.Find(u"Result");
    if (member == nullptr) {
      error = QStringLiteral("Empty response");
    } else if (member->IsString() || member->IsArray()) {
      // A bare string or list reaches the page wrapped in an object, like every other answer.
      wrapped = TJsonValue::Object();
      wrapped.AppendMember(QStringLiteral("Result"), *member);
      result = &wrapped;
    } else if (member->IsObject()) {
      result = member;
    }
  }
  if (mGetInfoResponseEvent)
    mGetInfoResponseEvent(this, id, result, error);
}

// Folds the array into one list in which the last element for an id counts. For A=x, B=y, A=empty
// the outcome is B alone; for A=x, B=y, A=z it is A=z, B=y, as a replaced value keeps its place.
// The handler is called even when the list ends up empty, but not when Result is no array.
void TVESKApi::ProcessLocalDatasourceSettings(const TJsonValue& aMessage)
{
  const TJsonValue* result = aMessage.Find(u"Result");
  if (result == nullptr || !result->IsArray())
    return;
  TCorvanti2014CommunicationIdentifierValueRecordArray settingsById;
  for (const TJsonValue& element : result->Elements()) {
    if (!element.IsObject())
      continue;
    const QString integrationGuid = element.StringMember(u"IntegrationGuid");
    if (integrationGuid.isEmpty())
      continue;
    const QString settings = element.StringMember(u"DatasourceSettings");
    const auto existing = std::find_if(settingsById.begin(), settingsById.end(), [&](const auto& aPair) {
      return aPair.Identifier == integrationGuid;
    });
    if (settings.isEmpty()) {
      if (existing != settingsById.end())
        settingsById.erase(existing);
    } else if (existing != settingsById.end()) {
      existing->Value = settings;
    } else {
      settingsById.append({integrationGuid, settings});
    }
  }
  if (mSetLocalDatasourceSettingsEvent)
    mSetLocalDatasourceSettingsEvent(this, IdentifierValuesToCommaText(settingsById));
}

// The progress is JSON inside JSON: the outer object's Message member is a string that has to be
// parsed a second time. A failure at either level changes nothing.
void TVESKApi::ProcessProgressUrl(const QString& aMessage)
{
  const std::optional<TJsonValue> outer = ParseJson(aMessage);
  if (!outer || !outer->IsObject())
    return;
  const std::optional<TJsonValue> progress = ParseJson(outer->StringMember(u"Message"));
  if (!progress || !progress->IsObject())
    return;
  // With false, a Completed or Cancelled report is stored and stays visible, until
  // ClearCompletedMessages or a later report removes it in the case of Completed.
  ApplyProgress(*progress, false);
}

void TVESKApi::ApplyProgress(const TJsonValue& aProgress, bool aRemoveFinished)
{
  const QString integrationGuid = aProgress.StringMember(u"IntegrationGuid");
  if (integrationGuid.isEmpty())
    return;
  const QString status = aProgress.StringMember(u"TaskStatus");
  // Failed is never among the clearing statuses, so its FailReason remains available whichever way
  // the report came.
  const bool clears =
      status.isEmpty() || status == QLatin1String("Idle") ||
      (aRemoveFinished && (status == QLatin1String("Cancelled") || status == QLatin1String("Completed")));
  if (clears) {
    RemoveState(integrationGuid);
    return;
  }
  TVESKIntegrationProgressInfoRecord state;
  state.ReceivedTime = NowDateTime();
  state.TaskStatus = status;
  if (const TJsonValue* info = aProgress.ObjectMember(u"ProgressInfo")) {
    state.FailReason = info->StringMember(u"FailReason");
    state.ProgressInfoStatus = info->StringMember(u"Status");
    bool ok = false;
    const TJsonValue* progress = info->Find(u"Progress");
    const qint64 records = progress != nullptr ? progress->ToInt64(&ok) : 0;
    // -1 stands for an unknown count. A missing or unconvertible value gives it, and so does one
    // outside 32 bits: 3000000000 exceeds 2147483647 and becomes -1 instead of wrapping round.
    state.ProgressInfoProgress =
        ok && records >= INT32_MIN && records <= INT32_MAX ? static_cast<qint32>(records) : -1;
    const TJsonValue* percentage = info->Find(u"Percentage");
    const double percent = percentage != nullptr ? percentage->ToDouble(&ok) : 0.0;
    // The null test is needed besides ok, which may still be true from reading Progress; without
    // it a missing Percentage would be stored as 0 instead of -1.
    state.ProgressInfoPercentage = percentage != nullptr && ok ? percent : -1;
  }
  StoreState(integrationGuid, std::move(state));
}

// Follows the same path as a real report that keeps finished entries: empty or Idle removes,
// everything else is stored. The numbers are taken over unchecked.
void TVESKApi::SimulatedProgressEvent(const QString& aIntegrationGuid, const QString& aTaskStatus,
                                      const QString& aProgressInfoStatus, const QString& aFailReason,
                                      qint32 aProgressInfoRecords, double aProgressInfoPercentage)
{
  if (aTaskStatus.isEmpty() || aTaskStatus == QLatin1String("Idle")) {
    RemoveState(aIntegrationGuid);
    return;
  }
  TVESKIntegrationProgressInfoRecord state;
  state.ReceivedTime = NowDateTime();
  state.TaskStatus = aTaskStatus;
  state.ProgressInfoStatus = aProgressInfoStatus;
  state.ProgressInfoProgress = aProgressInfoRecords;
  state.ProgressInfoPercentage = aProgressInfoPercentage;
  state.FailReason = aFailReason;
  StoreState(aIntegrationGuid, std::move(state));
}

// Raises no event for the entries it removes, so the caller has to refresh whatever shows them.
// Cancelled and Failed entries stay.
void TVESKApi::ClearCompletedMessages()
{
  std::erase_if(mVESKIntegrationStates, [](const TStateEntry& aEntry) {
    return aEntry.second.TaskStatus == QLatin1String("Completed");
  });
}

// Returns a copy, which later updates do not touch. An unknown id gives a default-constructed
// record, so the result alone does not say whether an entry exists.
TVESKIntegrationProgressInfoRecord
TVESKApi::GetVESKIntegrationProgressInfo(const QString& aIntegrationGuid) const
{
  const auto found = FindState(aIntegrationGuid);
  return found != mVESKIntegrationStates.end() ? found->second : TVESKIntegrationProgressInfoRecord{};
}

// Replaces the whole record, so fields absent from the new report do not survive from the old one.
// An existing entry keeps its first spelling of the id, while the event carries the caller's. It
// fires on every store, even of equal values.
void TVESKApi::StoreState(const QString& aIntegrationGuid, TVESKIntegrationProgressInfoRecord aState)
{
  const auto found = FindState(aIntegrationGuid);
  if (found != mVESKIntegrationStates.end())
    found->second = std::move(aState);
  else
    mVESKIntegrationStates.emplace_back(aIntegrationGuid, std::move(aState));
  FireIntegrationStateChanged(aIntegrationGuid);
}

// Unknown ids are ignored without an event. aIntegrationGuid must not refer to the entry's own
// key, because it is read again after the erase.
void TVESKApi::RemoveState(const QString& aIntegrationGuid)
{
  const auto found = FindState(aIntegrationGuid);
  if (found == mVESKIntegrationStates.end())
    return;
  mVESKIntegrationStates.erase(found);
  FireIntegrationStateChanged(aIntegrationGuid);
}

// Ids match regardless of letter case, so "AB-1" and "ab-1" share one entry. The iterator is valid
// only until the list next grows or shrinks.
std::vector<TVESKApi::TStateEntry>::iterator TVESKApi::FindState(const QString& aIntegrationGuid)
{
  return std::find_if(mVESKIntegrationStates.begin(), mVESKIntegrationStates.end(),
                      [&](const TStateEntry& aEntry) {
                        return aEntry.first.compare(aIntegrationGuid, Qt::CaseInsensitive) == 0;
                      });
}

std::vector<TVESKApi::TStateEntry>::const_iterator TVESKApi::FindState(const QString& aIntegrationGuid) const
{
  return std::find_if(mVESKIntegrationStates.begin(), mVESKIntegrationStates.end(),
                      [&](const TStateEntry& aEntry) {
                        return aEntry.first.compare(aIntegrationGuid, Qt::CaseInsensitive) == 0;
                      });
}

void TVESKApi::FireIntegrationStateChanged(const QString& aIntegrationGuid)
{
  if (mIntegrationStateChangedEvent)
    mIntegrationStateChangedEvent(this, aIntegrationGuid);
}
