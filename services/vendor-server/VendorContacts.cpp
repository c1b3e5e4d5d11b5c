#include "VendorContacts.h"

#include "VendorDatabase.h"

#include "communication/JsonParser.h"
#include "communication/JsonWriter.h"

#include <QDateTime>

#include <httplib.h>
#include <sqlite3.h>

#include <memory>
#include <mutex>

namespace {

const char* const JsonContentType = "application/json; charset=utf-8";

void Answer(httplib::Response& aResponse, int aStatus, const QString& aJson)
{
  aResponse.status = aStatus;
  aResponse.set_content(aJson.toStdString(), JsonContentType);
}

void AnswerError(httplib::Response& aResponse, int aStatus, const QString& aMessage)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Exception", aMessage);
  writer.EndObject();
  Answer(aResponse, aStatus, writer.Text());
}

// Seconds of an interval of "AutoUpdateFlags"; 0 for manual synchronization.
std::int64_t IntervalSeconds(const QByteArray& aIntegrationSettings)
{
  const std::optional<TJsonValue> settings = ParseJson(aIntegrationSettings);
  const QString flags = settings ? settings->StringMember(u"AutoUpdateFlags") : QString();
  if (flags.isEmpty())
    return 0;
  if (flags == QLatin1String("hour"))
    return 3600;
  if (flags == QLatin1String("week"))
    return 7 * 86400;
  return 86400;
}

struct TStatement
{
  sqlite3_stmt* Handle = nullptr;
  TStatement(sqlite3* aDatabase, const char* aSql)
  {
    sqlite3_prepare_v2(aDatabase, aSql, -1, &Handle, nullptr);
  }
  ~TStatement() { sqlite3_finalize(Handle); }
  void Bind(int aIndex, const QString& aText)
  {
    const QByteArray utf8 = aText.toUtf8();
    sqlite3_bind_text(Handle, aIndex, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  }
  QString Text(int aColumn) const
  {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Handle, aColumn)),
                             sqlite3_column_bytes(Handle, aColumn));
  }
};

class TContactStore
{
public:
  explicit TContactStore(TVendorDatabase& aDatabase) : mDatabase(aDatabase) {}
  ~TContactStore() { sqlite3_close(mConnection); }

  void Post(const httplib::Request& aRequest, httplib::Response& aResponse);
  void Get(const httplib::Request& aRequest, httplib::Response& aResponse);

private:
  std::optional<TVendorDatabase::TUser> Authorize(const httplib::Request& aRequest,
                                                  httplib::Response& aResponse);
  QString Open();
  bool Execute(const char* aSql);
  std::int64_t Count(const QString& aTenantGuid, const QString& aIntegrationGuid);
  QString FinishRun(const TVendorDatabase::TUser& aUser, const TVendorDatabase::TIntegration& aIntegration,
                    const QString& aSyncId, bool aCompleted, const QString& aRemark, std::int64_t aNow);

  TVendorDatabase& mDatabase;
  sqlite3* mConnection = nullptr;
  std::mutex mMutex;
};

QString TContactStore::Open()
{
  if (mConnection != nullptr)
    return QString();
  if (sqlite3_open_v2(mDatabase.FilePath().toUtf8().constData(), &mConnection,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(mConnection);
    mConnection = nullptr;
    return QStringLiteral("cannot open the contact store");
  }
  sqlite3_busy_timeout(mConnection, 10000);
  if (!Execute("CREATE TABLE IF NOT EXISTS contacts(id INTEGER PRIMARY KEY, tenant_guid TEXT NOT NULL, "
               "  integration_guid TEXT NOT NULL, sync_id TEXT NOT NULL, number TEXT NOT NULL, "
               "  field TEXT NOT NULL, fields TEXT NOT NULL);"
               "CREATE INDEX IF NOT EXISTS contacts_integration ON contacts(tenant_guid, integration_guid, "
               "sync_id);"))
    return QStringLiteral("cannot create the contact table");
  return QString();
}

bool TContactStore::Execute(const char* aSql)
{
  return sqlite3_exec(mConnection, aSql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t TContactStore::Count(const QString& aTenantGuid, const QString& aIntegrationGuid)
{
  TStatement count(mConnection,
                   "SELECT COUNT(*) FROM contacts WHERE tenant_guid = ?1 AND integration_guid = ?2");
  count.Bind(1, aTenantGuid);
  count.Bind(2, aIntegrationGuid);
  return sqlite3_step(count.Handle) == SQLITE_ROW ? sqlite3_column_int64(count.Handle, 0) : 0;
}

// Inside the caller's transaction.
QString TContactStore::FinishRun(const TVendorDatabase::TUser& aUser,
                                 const TVendorDatabase::TIntegration& aIntegration, const QString& aSyncId,
                                 bool aCompleted, const QString& aRemark, std::int64_t aNow)
{
  // A completed run keeps only its own rows; a failed one removes its own.
  TStatement remove(mConnection, aCompleted ? "DELETE FROM contacts WHERE tenant_guid = ?1 AND "
                                              "integration_guid = ?2 AND sync_id <> ?3"
                                            : "DELETE FROM contacts WHERE tenant_guid = ?1 AND "
                                              "integration_guid = ?2 AND sync_id = ?3");
  remove.Bind(1, aUser.TenantGuid);
  remove.Bind(2, aIntegration.Guid);
  remove.Bind(3, aSyncId);
  if (sqlite3_step(remove.Handle) != SQLITE_DONE)
    return QStringLiteral("The contact set could not be replaced");
  // The run's outcome on the recognition: what the list shows and what the schedule follows.
  const std::int64_t interval = IntervalSeconds(aIntegration.Settings);
  TStatement finish(mConnection,
                    aCompleted
                        ? "UPDATE integrations SET task_status = 'Completed', last_update_remark = '', "
                          "last_update_finished_utc = ?1, synchronized_utc = ?1, next_update_utc = ?2, "
                          "record_count = ?3 WHERE tenant_guid = ?4 AND user_guid = ?5 AND guid = ?6"
                        : "UPDATE integrations SET task_status = 'Failed', last_update_remark = ?7, "
                          "last_update_finished_utc = ?1, next_update_utc = ?2 "
                          "WHERE tenant_guid = ?4 AND user_guid = ?5 AND guid = ?6");
  sqlite3_bind_int64(finish.Handle, 1, aNow);
  sqlite3_bind_int64(finish.Handle, 2, interval > 0 ? aNow + interval : 0);
  sqlite3_bind_int64(finish.Handle, 3, Count(aUser.TenantGuid, aIntegration.Guid));
  finish.Bind(4, aUser.TenantGuid);
  finish.Bind(5, aUser.Guid);
  finish.Bind(6, aIntegration.Guid);
  if (!aCompleted)
    finish.Bind(7, aRemark);
  if (sqlite3_step(finish.Handle) != SQLITE_DONE)
    return QStringLiteral("The integration could not be updated");
  return QString();
}

std::optional<TVendorDatabase::TUser> TContactStore::Authorize(const httplib::Request& aRequest,
                                                               httplib::Response& aResponse)
{
  const std::string header = aRequest.get_header_value("Authorization");
  if (header.rfind("Bearer ", 0) != 0) {
    AnswerError(aResponse, 401, QStringLiteral("A bearer token is required"));
    return std::nullopt;
  }
  const TVendorDatabase::TTokenCheck check = mDatabase.CheckToken(
      QString::fromStdString(header.substr(7)).trimmed(), QDateTime::currentSecsSinceEpoch());
  if (check.State != TVendorDatabase::TTokenCheck::TState::eValid) {
    AnswerError(aResponse, 401,
                check.State == TVendorDatabase::TTokenCheck::TState::eExpired
                    ? QStringLiteral("The token has expired")
                    : QStringLiteral("The token is not valid"));
    return std::nullopt;
  }
  return check.User;
}

void TContactStore::Post(const httplib::Request& aRequest, httplib::Response& aResponse)
{
  const std::optional<TVendorDatabase::TUser> user = Authorize(aRequest, aResponse);
  if (!user)
    return;
  const std::optional<TJsonValue> body = ParseJson(QByteArray::fromStdString(aRequest.body));
  if (!body || !body->IsObject()) {
    AnswerError(aResponse, 400, QStringLiteral("The request is not a contact upload"));
    return;
  }
  const QString integrationGuid = body->StringMember(u"IntegrationGuid");
  const QString syncId = body->StringMember(u"SyncId");
  if (body->StringMember(u"TenantGuid") != user->TenantGuid ||
      body->StringMember(u"UserGuid") != user->Guid) {
    AnswerError(aResponse, 403, QStringLiteral("The token does not belong to this user and tenant"));
    return;
  }
  std::optional<TVendorDatabase::TIntegration> integration =
      mDatabase.FindIntegration(user->TenantGuid, user->Guid, integrationGuid);
  if (!integration || syncId.isEmpty()) {
    AnswerError(aResponse, 404, QStringLiteral("Unknown integration"));
    return;
  }
  const TJsonValue* final = body->Find(u"Final");
  const TJsonValue* contacts = body->Find(u"Contacts");
  const bool isFinal = final != nullptr && final->IsBoolean() && final->BooleanValue();
  if (!isFinal && (contacts == nullptr || !contacts->IsArray())) {
    AnswerError(aResponse, 400, QStringLiteral("The upload has no contacts"));
    return;
  }

  const std::lock_guard<std::mutex> lock(mMutex);
  const QString openError = Open();
  if (!openError.isEmpty()) {
    AnswerError(aResponse, 500, openError);
    return;
  }
  const std::int64_t now = QDateTime::currentSecsSinceEpoch();
  std::int64_t stored = 0;
  if (!isFinal) {
    if (!Execute("BEGIN IMMEDIATE")) {
      AnswerError(aResponse, 503, QStringLiteral("The contact store is busy"));
      return;
    }
    TStatement insert(mConnection,
                      "INSERT INTO contacts(tenant_guid, integration_guid, sync_id, number, field, "
                      "fields) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    bool ok = insert.Handle != nullptr;
    for (const TJsonValue& contact : contacts->Elements()) {
      const QString number = contact.StringMember(u"Number");
      if (!ok || number.isEmpty())
        continue;
      TJsonWriter fields;
      const TJsonValue* fieldValues = contact.Find(u"Fields");
      if (fieldValues != nullptr && fieldValues->IsObject())
        fields.Value(*fieldValues);
      else {
        fields.BeginObject();
        fields.EndObject();
      }
      sqlite3_reset(insert.Handle);
      insert.Bind(1, user->TenantGuid);
      insert.Bind(2, integration->Guid);
      insert.Bind(3, syncId);
      insert.Bind(4, number);
      insert.Bind(5, contact.StringMember(u"Field"));
      insert.Bind(6, fields.Text());
      ok = sqlite3_step(insert.Handle) == SQLITE_DONE;
      ++stored;
    }
    if (ok && integration->TaskStatus != QLatin1String("Active")) {
      TStatement start(mConnection,
                       "UPDATE integrations SET task_status = 'Active', last_update_started_utc = ?1 "
                       "WHERE tenant_guid = ?2 AND user_guid = ?3 AND guid = ?4");
      sqlite3_bind_int64(start.Handle, 1, now);
      start.Bind(2, user->TenantGuid);
      start.Bind(3, user->Guid);
      start.Bind(4, integration->Guid);
      ok = sqlite3_step(start.Handle) == SQLITE_DONE;
    }
    if (!ok || !Execute("COMMIT")) {
      Execute("ROLLBACK");
      AnswerError(aResponse, 500, QStringLiteral("The contacts could not be stored"));
      return;
    }
  } else {
    const bool completed = body->StringMember(u"Status") == QLatin1String("Completed");
    // Replacing the set and stamping the recognition stand or fall together: a failure anywhere
    // leaves the earlier set and the recognition as they were.
    if (!Execute("BEGIN IMMEDIATE")) {
      AnswerError(aResponse, 503, QStringLiteral("The contact store is busy"));
      return;
    }
    const QString finishError = FinishRun(*user, *integration, syncId, completed,
                                          body->StringMember(u"Remark").left(1000), now);
    if (!finishError.isEmpty() || !Execute("COMMIT")) {
      Execute("ROLLBACK");
      AnswerError(aResponse, 500,
                  finishError.isEmpty() ? QStringLiteral("The contact set could not be replaced") : finishError);
      return;
    }
  }
  TJsonWriter writer;
  writer.BeginObject();
  writer.MemberInteger(u"Stored", stored);
  writer.MemberInteger(u"RecordCount", Count(user->TenantGuid, integration->Guid));
  writer.EndObject();
  Answer(aResponse, 200, writer.Text());
}

void TContactStore::Get(const httplib::Request& aRequest, httplib::Response& aResponse)
{
  const std::optional<TVendorDatabase::TUser> user = Authorize(aRequest, aResponse);
  if (!user)
    return;
  const auto query = [&aRequest](const char* aKey) {
    return aRequest.has_param(aKey) ? QString::fromStdString(aRequest.get_param_value(aKey)) : QString();
  };
  if (query("tenantguid") != user->TenantGuid || query("userguid") != user->Guid) {
    AnswerError(aResponse, 403, QStringLiteral("The token does not belong to this user and tenant"));
    return;
  }
  const std::optional<TVendorDatabase::TIntegration> integration =
      mDatabase.FindIntegration(user->TenantGuid, user->Guid, query("integrationguid"));
  if (!integration) {
    AnswerError(aResponse, 404, QStringLiteral("Unknown integration"));
    return;
  }
  const std::lock_guard<std::mutex> lock(mMutex);
  const QString openError = Open();
  if (!openError.isEmpty()) {
    AnswerError(aResponse, 500, openError);
    return;
  }
  TStatement select(mConnection, "SELECT number, field, fields FROM contacts WHERE tenant_guid = ?1 AND "
                                 "integration_guid = ?2 ORDER BY id");
  select.Bind(1, user->TenantGuid);
  select.Bind(2, integration->Guid);
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"IntegrationGuid", integration->Guid);
  writer.MemberInteger(u"RecordCount", Count(user->TenantGuid, integration->Guid));
  writer.Key(u"Contacts");
  writer.BeginArray();
  while (sqlite3_step(select.Handle) == SQLITE_ROW) {
    writer.BeginObject();
    writer.Member(u"Number", select.Text(0));
    writer.Member(u"Field", select.Text(1));
    writer.Key(u"Fields");
    const std::optional<TJsonValue> fields = ParseJson(select.Text(2));
    if (fields)
      writer.Value(*fields);
    else
      writer.Null();
    writer.EndObject();
  }
  writer.EndArray();
  writer.EndObject();
  Answer(aResponse, 200, writer.Text());
}

} // namespace

void TVendorContacts::InstallRoutes(httplib::Server& aServer, TVendorDatabase& aDatabase)
{
  // The store lives as long as the routes that use it.
  auto store = std::make_shared<TContactStore>(aDatabase);
  aServer.Post("/api/contacts", [store](const httplib::Request& aRequest, httplib::Response& aResponse) {
    store->Post(aRequest, aResponse);
  });
  aServer.Get("/api/contacts", [store](const httplib::Request& aRequest, httplib::Response& aResponse) {
    store->Get(aRequest, aResponse);
  });
}
