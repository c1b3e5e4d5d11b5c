/*
 * Serves the upload and the retrieval of contact sets over HTTP and keeps the rows in the
 * services' SQLite file. The POST route collects the body in a reused buffer and passes it to the
 * shared TContactStore; the GET route calls the store directly. Both check the token and the
 * integration through TVendorDatabase first, then take the store's mutex, open its own connection
 * on first use and run their SQL. Batches with one sync id gather in an unfinished run that GET
 * does not show. The final upload goes through FinishRun, which makes the run the visible set or
 * removes it.
 */
#include "VendorContacts.h"

#include "VendorContactUpload.h"
#include "VendorDatabase.h"

#include "json/JsonParser.h"
#include "json/JsonWriter.h"

#include <QDateTime>

#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const JsonContentType = "application/json; charset=utf-8";

void Answer(httplib::Response& aResponse, int aStatus, const QString& aJson)
{
  aResponse.status = aStatus;
  aResponse.set_content(aJson.toStdString(), JsonContentType);
}

// Errors go out as an object with one member, for example a 404 with {"Exception":"Unknown
// integration"}.
void AnswerError(httplib::Response& aResponse, int aStatus, const QString& aMessage)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Exception", aMessage);
  writer.EndObject();
  Answer(aResponse, aStatus, writer.Text());
}


// Owns one prepared statement until the end of the scope. It must not be copied, as both copies
// would finalize the same handle. Parameters are bound by explicit number from 1, so the SQL can
// use one value twice, as FinishRun does with ?1; result columns count from 0.
struct TStatement
{
  sqlite3_stmt* Handle = nullptr;
  TStatement(sqlite3* aDatabase, const char* aSql)
  {
    // SQL that does not compile leaves Handle null. SQLite then answers the binds and the step
    // with an error code, so callers notice the failure at the step.
    sqlite3_prepare_v2(aDatabase, aSql, -1, &Handle, nullptr);
  }
  ~TStatement() { sqlite3_finalize(Handle); }
  void Bind(int aIndex, const QString& aText)
  {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is needed because utf8
    // is gone when Bind returns. An empty or null QString is bound as empty text, not as NULL.
    const QByteArray utf8 = aText.toUtf8();
    sqlite3_bind_text(Handle, aIndex, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  }
  // The text must stay unchanged until the statement has run.
  void BindStatic(int aIndex, std::string_view aText)
  {
    sqlite3_bind_text(Handle, aIndex, aText.data(), int(aText.size()), SQLITE_STATIC);
  }
  QString Text(int aColumn) const
  {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Handle, aColumn)),
                             sqlite3_column_bytes(Handle, aColumn));
  }
};

// Upload bodies are read into buffers that keep their size from one request to the next: a batch
// of megabytes is then neither copied while it grows nor laid out in fresh pages each time. Only a
// couple are kept, however many workers serve connections.
class TBodyBuffers
{
public:
  std::string Take()
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mFree.empty())
      return std::string();
    std::string buffer = std::move(mFree.back());
    mFree.pop_back();
    return buffer;
  }
  void Give(std::string aBuffer)
  {
    // clear() drops the text but leaves the capacity, which is what makes the buffer worth
    // keeping. A buffer that is one too many or has grown past LargestKept, say after a body of 20
    // MiB, is freed with the parameter.
    aBuffer.clear();
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mFree.size() < KeptBuffers && aBuffer.capacity() <= LargestKept)
      mFree.push_back(std::move(aBuffer));
  }
  // Also the most that is set aside ahead of a body on the word of its Content-Length.
  static constexpr std::size_t LargestKept = 8 * 1024 * 1024;

private:
  static constexpr std::size_t KeptBuffers = 2;
  std::mutex mMutex;
  std::vector<std::string> mFree;
};

// Holds the one connection that both routes use for contact rows. mMutex covers its opening,
// statements and transactions, because a transaction belongs to the connection: without the lock
// the rows of two uploads could fall into one transaction, and one rollback would undo both.
class TContactStore
{
public:
  explicit TContactStore(TVendorDatabase& aDatabase) : mDatabase(aDatabase) {}
  ~TContactStore() { sqlite3_close(mConnection); }

  void Post(const httplib::Request& aRequest, std::string_view aBody, httplib::Response& aResponse);
  void Get(const httplib::Request& aRequest, httplib::Response& aResponse);

private:
  std::optional<TVendorDatabase::TUser> Authorize(const httplib::Request& aRequest,
                                                  httplib::Response& aResponse);
  QString Open();
  bool Execute(const char* aSql);
  std::int64_t Count(const QString& aTenantGuid, const QString& aIntegrationGuid);
  std::int64_t RunId(const QString& aTenantGuid, const QString& aIntegrationGuid, const QString& aSyncId,
                     bool* aCompleted);
  QString FinishRun(const TVendorDatabase::TUser& aUser, const TVendorDatabase::TIntegration& aIntegration,
                    const QString& aSyncId, bool aCompleted, const QString& aRemark, std::int64_t aNow);

  TVendorDatabase& mDatabase;
  sqlite3* mConnection = nullptr;
  std::mutex mMutex;
};

// Opens the connection for the first request that gets this far and keeps it for later ones; the
// caller holds mMutex. SQLITE_OPEN_CREATE is left out, so the file must exist already, as
// TVendorDatabase::Open makes it.
QString TContactStore::Open()
{
  if (mConnection != nullptr)
    return QString();
  // Every use holds mMutex, so the connection needs no lock of its own.
  if (sqlite3_open_v2(mDatabase.FilePath().toUtf8().constData(), &mConnection,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it has to be closed. The null
    // pointer makes the next request try again.
    sqlite3_close(mConnection);
    mConnection = nullptr;
    return QStringLiteral("cannot open the contact store");
  }
  // Waits up to ten seconds for a lock held by another connection, such as that of
  // TVendorDatabase. Set before the setup SQL so that it applies there too.
  sqlite3_busy_timeout(mConnection, 10000);
  if (!Execute(TVendorContacts::ConnectionSql))
    return QStringLiteral("cannot set up the contact store");
  if (!Execute(TVendorContacts::SchemaSql))
    return QStringLiteral("cannot create the contact table");
  // Files of earlier versions kept every row with its three ids in one table; each of their sets
  // becomes a completed run.
  TStatement older(mConnection, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'contacts'");
  if (sqlite3_step(older.Handle) == SQLITE_ROW &&
      !Execute("BEGIN IMMEDIATE;"
               "INSERT OR IGNORE INTO contact_runs(tenant_guid, integration_guid, sync_id, completed) "
               "  SELECT DISTINCT tenant_guid, integration_guid, sync_id, 1 FROM contacts;"
               "INSERT INTO contact_rows(run_id, number, field, fields) SELECT r.id, c.number, c.field, c.fields "
               "  FROM contacts c JOIN contact_runs r ON r.tenant_guid = c.tenant_guid AND "
               "  r.integration_guid = c.integration_guid AND r.sync_id = c.sync_id ORDER BY c.id;"
               "DROP TABLE contacts;"
               "COMMIT;")) {
    Execute("ROLLBACK");
    return QStringLiteral("cannot move the contacts of an earlier version");
  }
  return QString();
}

bool TContactStore::Execute(const char* aSql)
{
  return sqlite3_exec(mConnection, aSql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Counts the completed run alone, so batches of a run under way do not show. FinishRun calls it
// after marking its run completed and deleting the others, and so gets the size of the new set. A
// failed query gives 0, like an empty set.
std::int64_t TContactStore::Count(const QString& aTenantGuid, const QString& aIntegrationGuid)
{
  TStatement count(mConnection, "SELECT COUNT(*) FROM contact_rows WHERE run_id IN (SELECT id FROM contact_runs "
                                "WHERE tenant_guid = ?1 AND integration_guid = ?2 AND completed = 1)");
  count.Bind(1, aTenantGuid);
  count.Bind(2, aIntegrationGuid);
  return sqlite3_step(count.Handle) == SQLITE_ROW ? sqlite3_column_int64(count.Handle, 0) : 0;
}

// The run's number, made on its first batch; 0 when it cannot be had. aCompleted tells whether
// the run was finished already.
std::int64_t TContactStore::RunId(const QString& aTenantGuid, const QString& aIntegrationGuid,
                                  const QString& aSyncId, bool* aCompleted)
{
  // The unique key over tenant, integration and sync id turns this insert into a no-op for later
  // batches, so the first batch and the hundredth take the same path.
  TStatement add(mConnection, "INSERT OR IGNORE INTO contact_runs(tenant_guid, integration_guid, sync_id) "
                              "VALUES (?1, ?2, ?3)");
  add.Bind(1, aTenantGuid);
  add.Bind(2, aIntegrationGuid);
  add.Bind(3, aSyncId);
  if (sqlite3_step(add.Handle) != SQLITE_DONE)
    return 0;
  // The id is read back by key because sqlite3_last_insert_rowid would still name an older insert
  // when this one was ignored. The ids SQLite assigns here start at 1, which leaves 0 free as the
  // mark of failure.
  TStatement find(mConnection, "SELECT id, completed FROM contact_runs WHERE tenant_guid = ?1 AND "
                               "integration_guid = ?2 AND sync_id = ?3");
  find.Bind(1, aTenantGuid);
  find.Bind(2, aIntegrationGuid);
  find.Bind(3, aSyncId);
  if (sqlite3_step(find.Handle) != SQLITE_ROW)
    return 0;
  if (aCompleted != nullptr)
    *aCompleted = sqlite3_column_int64(find.Handle, 1) != 0;
  return sqlite3_column_int64(find.Handle, 0);
}

// Inside the caller's transaction.
QString TContactStore::FinishRun(const TVendorDatabase::TUser& aUser,
                                 const TVendorDatabase::TIntegration& aIntegration, const QString& aSyncId,
                                 bool aCompleted, const QString& aRemark, std::int64_t aNow)
{
  // A final upload whose sync id had no batches gets its run here. If completed, it replaces the
  // set with an empty one and a record count of 0; if failed, the new run is deleted again.
  const std::int64_t run = RunId(aUser.TenantGuid, aIntegration.Guid, aSyncId, nullptr);
  if (run == 0)
    return QStringLiteral("The contact set could not be replaced");
  // A completed run becomes the set and every other run of the recognition goes; a failed run
  // removes only itself.
  const char* const removals[] = {
      aCompleted ? "DELETE FROM contact_rows WHERE run_id IN (SELECT id FROM contact_runs WHERE "
                   "tenant_guid = ?1 AND integration_guid = ?2 AND id <> ?3)"
                 : "DELETE FROM contact_rows WHERE run_id = ?3",
      aCompleted ? "DELETE FROM contact_runs WHERE tenant_guid = ?1 AND integration_guid = ?2 AND id <> ?3"
                 : "DELETE FROM contact_runs WHERE id = ?3",
      aCompleted ? "UPDATE contact_runs SET completed = 1 WHERE id = ?3" : nullptr,
  };
  // Rows must go before runs, because the first statement finds them through contact_runs; the
  // other way round they would stay behind without a run. SQLite may also give a deleted run's id
  // to a later run, which would then inherit such rows. Example: run 4 is the set and run 7
  // completes. The rows of 4 go, then run 4 itself, and then 7 is marked completed.
  for (const char* sql : removals) {
    if (sql == nullptr)
      continue;
    // The statements use different parameters, but ?3 is the highest number in each, so binding 1
    // to 3 is valid for them all.
    TStatement remove(mConnection, sql);
    remove.Bind(1, aUser.TenantGuid);
    remove.Bind(2, aIntegration.Guid);
    sqlite3_bind_int64(remove.Handle, 3, run);
    if (sqlite3_step(remove.Handle) != SQLITE_DONE)
      return QStringLiteral("The contact set could not be replaced");
  }
  // The run's outcome on the recognition: what the list shows and what the schedule follows.
  const std::int64_t interval = SynchronizationIntervalSeconds(aIntegration.Settings);
  // Both texts number their parameters alike, so one series of binds serves them. The failed one
  // leaves synchronized_utc and record_count as they are, so they go on describing the last
  // completed run.
  TStatement finish(mConnection,
                    aCompleted
                        ? "UPDATE integrations SET task_status = 'Completed', last_update_remark = '', "
                          "last_update_finished_utc = ?1, synchronized_utc = ?1, next_update_utc = ?2, "
                          "record_count = ?3 WHERE tenant_guid = ?4 AND user_guid = ?5 AND guid = ?6"
                        : "UPDATE integrations SET task_status = 'Failed', last_update_remark = ?7, "
                          "last_update_finished_utc = ?1, next_update_utc = ?2 "
                          "WHERE tenant_guid = ?4 AND user_guid = ?5 AND guid = ?6");
  sqlite3_bind_int64(finish.Handle, 1, aNow);
  // The interval counts from the end of this run, failed or not: an hourly integration finishing
  // at 1000000 gets 1003600. Without an interval the column gets 0 instead of a time.
  sqlite3_bind_int64(finish.Handle, 2, interval > 0 ? aNow + interval : 0);
  sqlite3_bind_int64(finish.Handle, 3, Count(aUser.TenantGuid, aIntegration.Guid));
  finish.Bind(4, aUser.TenantGuid);
  finish.Bind(5, aUser.Guid);
  finish.Bind(6, aIntegration.Guid);
  // The completed text ends at ?6 and clears the remark itself, so there is no ?7 to bind.
  if (!aCompleted)
    finish.Bind(7, aRemark);
  if (sqlite3_step(finish.Handle) != SQLITE_DONE)
    return QStringLiteral("The integration could not be updated");
  return QString();
}

// Checks the bearer token for both routes. On nullopt the 401 answer is already written and the
// caller just returns. This happens before the store's mutex is taken, so a refused request does
// not wait for a running upload.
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

// Handles a batch and the final upload alike up to the lock, then splits on header->Final. The
// body is read twice, by ReadHeader for the members around the contacts and by ReadContacts for
// the rows, so the refusals here come before the first row is stored.
void TContactStore::Post(const httplib::Request& aRequest, std::string_view aBody,
                         httplib::Response& aResponse)
{
  const std::optional<TVendorDatabase::TUser> user = Authorize(aRequest, aResponse);
  if (!user)
    return;
  const std::string_view body = aBody;
  const std::optional<TVendorContactUpload::THeader> header = TVendorContactUpload::ReadHeader(body);
  if (!header) {
    AnswerError(aResponse, 400, QStringLiteral("The request is not a contact upload"));
    return;
  }
  if (header->TenantGuid != user->TenantGuid || header->UserGuid != user->Guid) {
    AnswerError(aResponse, 403, QStringLiteral("The token does not belong to this user and tenant"));
    return;
  }
  std::optional<TVendorDatabase::TIntegration> integration =
      mDatabase.FindIntegration(user->TenantGuid, user->Guid, header->IntegrationGuid);
  if (!integration || header->SyncId.isEmpty()) {
    AnswerError(aResponse, 404, QStringLiteral("Unknown integration"));
    return;
  }
  // A final upload needs no contacts, and the branch for it ignores any that it carries. A batch
  // must have the array, but it may be empty: the run is still made and the answer is Stored 0.
  if (!header->Final && !header->HasContacts) {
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
  if (header->Final) {
    // Any status other than exactly "Completed", an empty one included, ends the run as failed.
    const bool completed = header->Status == QLatin1String("Completed");
    // Replacing the set and stamping the recognition stand or fall together: a failure anywhere
    // leaves the earlier set and the recognition as they were.
    if (!Execute("BEGIN IMMEDIATE")) {
      AnswerError(aResponse, 503, QStringLiteral("The contact store is busy"));
      return;
    }
    const QString finishError =
        FinishRun(*user, *integration, header->SyncId, completed, header->Remark.left(1000), now);
    // A COMMIT that fails can leave the transaction open, and the shared connection would then
    // refuse the next BEGIN. The rollback ends it in either case.
    if (!finishError.isEmpty() || !Execute("COMMIT")) {
      Execute("ROLLBACK");
      AnswerError(aResponse, 500,
                  finishError.isEmpty() ? QStringLiteral("The contact set could not be replaced") : finishError);
      return;
    }
    TJsonWriter writer;
    writer.BeginObject();
    writer.MemberInteger(u"Stored", 0);
    writer.MemberInteger(u"RecordCount", Count(user->TenantGuid, integration->Guid));
    writer.EndObject();
    Answer(aResponse, 200, writer.Text());
    return;
  }

  // One transaction and one statement for the whole batch; the rows go in as they are read, bound
  // straight from the reader's buffers.
  if (!Execute("BEGIN IMMEDIATE")) {
    AnswerError(aResponse, 503, QStringLiteral("The contact store is busy"));
    return;
  }
  bool completedRun = false;
  const std::int64_t run = RunId(user->TenantGuid, integration->Guid, header->SyncId, &completedRun);
  // A finished run takes no more rows: GET would show them at once, and the record count stamped
  // on the integration would no longer match.
  if (run == 0 || completedRun) {
    Execute("ROLLBACK");
    if (completedRun)
      AnswerError(aResponse, 409, QStringLiteral("The synchronization run is already finished"));
    else
      AnswerError(aResponse, 500, QStringLiteral("The contacts could not be stored"));
    return;
  }
  TStatement insert(mConnection, "INSERT INTO contact_rows(run_id, number, field, fields) VALUES (?1, ?2, ?3, ?4)");
  // The run is bound once, since sqlite3_reset keeps the bindings; the other three change with
  // each row.
  sqlite3_bind_int64(insert.Handle, 1, run);
  bool stored = insert.Handle != nullptr;
  std::int64_t count = 0;
  const QString readError =
      stored ? TVendorContactUpload::ReadContacts(body,
                                                  [&](const TVendorContactUpload::TContact& aContact) {
                                                    insert.BindStatic(2, aContact.Number);
                                                    insert.BindStatic(3, aContact.Field);
                                                    insert.BindStatic(4, aContact.Fields);
                                                    // A false result stops the reading at the first row
                                                    // that cannot be stored. It also lets the code below
                                                    // tell a failing store, answered with 500, from a
                                                    // malformed body, answered with 400.
                                                    stored = sqlite3_step(insert.Handle) == SQLITE_DONE;
                                                    // SQLite refuses new binds on a statement that has
                                                    // been stepped and not reset.
                                                    sqlite3_reset(insert.Handle);
                                                    ++count;
                                                    return stored;
                                                  })
             : QString();
  // The first batch turns the integration Active and notes the start time. Later batches find it
  // Active and leave that time alone.
  if (stored && readError.isEmpty() && integration->TaskStatus != QLatin1String("Active")) {
    TStatement start(mConnection, "UPDATE integrations SET task_status = 'Active', last_update_started_utc = ?1 "
                                  "WHERE tenant_guid = ?2 AND user_guid = ?3 AND guid = ?4");
    sqlite3_bind_int64(start.Handle, 1, now);
    start.Bind(2, user->TenantGuid);
    start.Bind(3, user->Guid);
    start.Bind(4, integration->Guid);
    stored = sqlite3_step(start.Handle) == SQLITE_DONE;
  }
  // A body that proves malformed after thousands of rows loses them all in the rollback. A batch
  // is stored whole or not at all, so one refused here can be sent again without doubling rows.
  if (!stored || !readError.isEmpty() || !Execute("COMMIT")) {
    Execute("ROLLBACK");
    if (stored && !readError.isEmpty())
      AnswerError(aResponse, 400, QStringLiteral("The request is not a contact upload"));
    else
      AnswerError(aResponse, 500, QStringLiteral("The contacts could not be stored"));
    return;
  }
  // The set's size is counted once, when the run is complete; a batch answers what it stored.
  TJsonWriter writer;
  writer.BeginObject();
  // Contacts without a number do not reach the insert: of three contacts with one empty number, 2
  // are reported.
  writer.MemberInteger(u"Stored", count);
  writer.EndObject();
  Answer(aResponse, 200, writer.Text());
}

// Answers the completed set as one JSON text built in memory. The mutex is held until the end, so
// no upload changes the rows between the count and the listing, but uploads wait meanwhile.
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
  // contact_rows has no key of its own, so the implicit rowid gives the order. It grows with the
  // inserts, which returns the rows of a run as they were uploaded.
  TStatement select(mConnection, "SELECT number, field, fields FROM contact_rows WHERE run_id IN (SELECT id FROM "
                                 "contact_runs WHERE tenant_guid = ?1 AND integration_guid = ?2 AND completed = 1) "
                                 "ORDER BY rowid");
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
    // Fields is stored as JSON text and parsed here so that it goes out as an object, not as a
    // quoted string. Text that does not parse becomes null and leaves the rest of the answer
    // usable.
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

// The default of completed makes a new run unfinished, and RunId's INSERT OR IGNORE relies on the
// unique key. No foreign key ties rows to their run, so code that deletes a run has to delete its
// rows too. The index serves counting, listing and deleting by run_id.
const char* const TVendorContacts::SchemaSql =
    "CREATE TABLE IF NOT EXISTS contact_runs(id INTEGER PRIMARY KEY, tenant_guid TEXT NOT NULL, "
    "  integration_guid TEXT NOT NULL, sync_id TEXT NOT NULL, completed INTEGER NOT NULL DEFAULT 0, "
    "  UNIQUE(tenant_guid, integration_guid, sync_id));"
    "CREATE TABLE IF NOT EXISTS contact_rows(run_id INTEGER NOT NULL, number TEXT NOT NULL, "
    "  field TEXT NOT NULL, fields TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS contact_rows_run ON contact_rows(run_id);";

// A write-ahead log lets a batch commit without rewriting the pages twice and lets readers go on
// meanwhile; a crash may lose the last commits but never leaves a broken file. Only a checkpoint
// waits for the disk, so the log may grow to about 64 MiB before one: a run of a million rows then
// waits for the disk a few times instead of every few batches.
const char* const TVendorContacts::ConnectionSql =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=16384;";

// The store keeps a reference to aDatabase, which must therefore outlive the routes.
void TVendorContacts::InstallRoutes(httplib::Server& aServer, TVendorDatabase& aDatabase,
                                    std::size_t aMaximumBody)
{
  // The store lives as long as the routes that use it.
  auto store = std::make_shared<TContactStore>(aDatabase);
  auto buffers = std::make_shared<TBodyBuffers>();
  aServer.Post("/api/contacts",
               [store, buffers, aMaximumBody](const httplib::Request& aRequest, httplib::Response& aResponse,
                                              const httplib::ContentReader& aContent) {
                 // Nothing here reads form parts; such a body is refused before it is read.
                 if (aRequest.is_multipart_form_data()) {
                   AnswerError(aResponse, 400, QStringLiteral("The request is not a contact upload"));
                   return;
                 }
                 std::string body = buffers->Take();
                 const std::string length = aRequest.get_header_value("Content-Length");
                 // Sets memory aside once, bounded by the smallest of three values: a stated
                 // length of 5000000 reserves that much, a stated 1 GiB at most LargestKept, which
                 // is 8388608 bytes. A missing or unreadable length counts as 0, and the body then
                 // grows as it arrives.
                 body.reserve(std::min<std::size_t>(
                     {std::strtoull(length.c_str(), nullptr, 10), aMaximumBody, TBodyBuffers::LargestKept}));
                 const bool read = aContent([&body](const char* aData, std::size_t aLength) {
                   body.append(aData, aLength);
                   return true;
                 });
                 // An error status that the reader has already set, such as 413 for a body over
                 // the limit, is kept; otherwise the answer is 400.
                 if (read)
                   store->Post(aRequest, body, aResponse);
                 else
                   AnswerError(aResponse, aResponse.status >= 400 ? aResponse.status : 400,
                               QStringLiteral("The request is not a contact upload"));
                 // The buffer goes back once Post has returned, because Post reads the body in
                 // place.
                 buffers->Give(std::move(body));
               });
  aServer.Get("/api/contacts", [store](const httplib::Request& aRequest, httplib::Response& aResponse) {
    store->Get(aRequest, aResponse);
  });
}

// "hour" gives 3600, "week" 604800, and any other non-empty text counts as daily, 86400. Settings
// that do not parse give 0, like an empty flag.
std::int64_t SynchronizationIntervalSeconds(const QByteArray& aIntegrationSettings)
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
