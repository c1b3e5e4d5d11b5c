/*
 * Keeps tenants, users, sign-in tokens, integrations, log records and product versions in one
 * SQLite file. Open has to succeed first, as it makes the connection and the tables that the other
 * methods use. Those methods take mMutex around their statements, because sqlite3_errmsg and
 * sqlite3_changes speak of the connection's latest call and must be read before another thread
 * makes its own. Authenticate checks a password, IssueToken then stores the digest of a new token,
 * and CheckToken finds the user again from that token. Failures come back as an error text, false
 * or an empty result.
 */
#include "VendorDatabase.h"

#include <QUuid>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <sqlite3.h>

namespace {

// Applies to passwords set from now on. The count is stored with each user and read back by
// Authenticate, so raising it leaves existing passwords usable.
constexpr int PasswordIterations = 210000;
constexpr int SaltBytes = 16;
// The output size of SHA-256. Authenticate compares lengths first, so hashes stored with another
// size would no longer match.
constexpr int HashBytes = 32;

// A prepared statement bound by position; finalized when it goes out of scope.
class TStatement
{
public:
  TStatement(sqlite3* aDatabase, const char* aSql)
  {
    // A statement that does not compile stays null: the binds then do nothing and Step answers
    // SQLITE_ERROR, so a chain of calls needs one check at its end.
    if (sqlite3_prepare_v2(aDatabase, aSql, -1, &mStatement, nullptr) != SQLITE_OK)
      mStatement = nullptr;
  }
  ~TStatement() { sqlite3_finalize(mStatement); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  bool IsValid() const { return mStatement != nullptr; }
  // Fills the next question mark, so calls must follow the order of the marks in the SQL. The
  // index does not go back, which makes one object good for one execution. An empty or null text
  // is stored as '' and not as NULL, as the NOT NULL columns need.
  TStatement& Bind(const QString& aText)
  {
    const QByteArray utf8 = aText.toUtf8();
    if (mStatement != nullptr)
      sqlite3_bind_text(mStatement, ++mIndex, utf8.constData(), static_cast<int>(utf8.size()),
                        SQLITE_TRANSIENT);
    return *this;
  }
  // Stores the bytes as a BLOB, which SQLite does not treat as equal to a TEXT of the same bytes.
  // An empty array becomes a BLOB of length zero, not NULL.
  TStatement& Bind(const QByteArray& aBlob)
  {
    if (mStatement != nullptr)
      sqlite3_bind_blob(mStatement, ++mIndex, aBlob.constData(), static_cast<int>(aBlob.size()),
                        SQLITE_TRANSIENT);
    return *this;
  }
  TStatement& Bind(std::int64_t aValue)
  {
    if (mStatement != nullptr)
      sqlite3_bind_int64(mStatement, ++mIndex, aValue);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return mStatement != nullptr ? sqlite3_step(mStatement) : SQLITE_ERROR; }
  // For statements without results: a returned row counts as failure, just like an error.
  bool Run() { return Step() == SQLITE_DONE; }
  QString Text(int aColumn) const
  {
    // The text is fetched before its length, because fetching may convert the value and
    // sqlite3_column_bytes then tells the converted size. The result is a copy and outlives the
    // next Step.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStatement, aColumn));
    return text != nullptr ? QString::fromUtf8(text, sqlite3_column_bytes(mStatement, aColumn)) : QString();
  }
  QByteArray Blob(int aColumn) const
  {
    const void* data = sqlite3_column_blob(mStatement, aColumn);
    return data != nullptr
               ? QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(mStatement, aColumn))
               : QByteArray();
  }
  std::int64_t Integer(int aColumn) const { return sqlite3_column_int64(mStatement, aColumn); }

private:
  sqlite3_stmt* mStatement = nullptr;
  int mIndex = 0;
};

// PBKDF2 with HMAC-SHA-256 over the UTF-8 password. The same password, salt and count give the
// same hash, which is how Authenticate checks a sign-in. Returns an empty array on failure, which
// callers must not take for a hash.
QByteArray DerivePasswordHash(const QString& aPassword, const QByteArray& aSalt, int aIterations)
{
  QByteArray password = aPassword.toUtf8();
  QByteArray hash(HashBytes, '\0');
  const int ok = PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                                   reinterpret_cast<const unsigned char*>(aSalt.constData()),
                                   static_cast<int>(aSalt.size()), aIterations, EVP_sha256(), HashBytes,
                                   reinterpret_cast<unsigned char*>(hash.data()));
  // OPENSSL_cleanse instead of a plain fill, which the compiler could drop as the array is not
  // read again.
  OPENSSL_cleanse(password.data(), static_cast<size_t>(password.size()));
  return ok == 1 ? hash : QByteArray();
}

// SHA-256 of the token as 64 lower-case hex digits, the form in which the table tokens holds it.
// There is no salt, because the digest is the lookup key and must come out the same for the same
// token. The token's text is hashed, so its letter case matters.
QString TokenDigest(const QString& aToken)
{
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const QByteArray token = aToken.toUtf8();
  EVP_Digest(token.constData(), static_cast<size_t>(token.size()), digest, &length, EVP_sha256(), nullptr);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), length).toHex());
}

// The order is a contract with ReadIntegration, which reads by position from 0 (guid) to 14
// (record_count). A column added in the middle shifts the ones after it, so both have to change
// together.
const char* const IntegrationColumns =
    "guid, tenant_guid, user_guid, settings, computer_name, windows_user, progress_key, task_status, "
    "last_update_remark, created_utc, last_update_started_utc, last_update_finished_utc, next_update_utc, "
    "synchronized_utc, record_count";

TVendorDatabase::TIntegration ReadIntegration(const TStatement& aStatement)
{
  TVendorDatabase::TIntegration integration;
  integration.Guid = aStatement.Text(0);
  integration.TenantGuid = aStatement.Text(1);
  integration.UserGuid = aStatement.Text(2);
  // Settings is bound as bytes on writing and read back as bytes, without passing through a text
  // conversion.
  integration.Settings = aStatement.Blob(3);
  integration.ComputerName = aStatement.Text(4);
  integration.WindowsUserName = aStatement.Text(5);
  integration.ProgressKey = aStatement.Text(6);
  integration.TaskStatus = aStatement.Text(7);
  integration.LastUpdateRemark = aStatement.Text(8);
  integration.CreatedUtc = aStatement.Integer(9);
  integration.LastUpdateStartedUtc = aStatement.Integer(10);
  integration.LastUpdateFinishedUtc = aStatement.Integer(11);
  integration.NextUpdateUtc = aStatement.Integer(12);
  integration.SynchronizedUtc = aStatement.Integer(13);
  integration.RecordCount = aStatement.Integer(14);
  return integration;
}

} // namespace

TVendorDatabase::~TVendorDatabase()
{
  sqlite3_close(mDatabase);
}

// Runs SQL without results and returns the error text, empty on success. Callers hold mMutex
// already; locking it here as well would block the thread on itself, since std::mutex is not
// recursive.
QString TVendorDatabase::Execute(const char* aSql)
{
  char* message = nullptr;
  if (sqlite3_exec(mDatabase, aSql, nullptr, nullptr, &message) == SQLITE_OK)
    return {};
  const QString error = QString::fromUtf8(message != nullptr ? message : "unknown error");
  sqlite3_free(message);
  return error;
}

// To be called once, before the other methods, because it overwrites the connection. It can run on
// a new file and on an existing one: the CREATE statements skip tables that are already there.
QString TVendorDatabase::Open(const QString& aPath)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  mFilePath = aPath;
  // On failure the handle is kept, since sqlite3_errmsg takes its text from it; the destructor
  // closes it.
  if (sqlite3_open_v2(aPath.toUtf8().constData(), &mDatabase,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK)
    return QStringLiteral("cannot open the database %1: %2")
        .arg(aPath, QString::fromUtf8(sqlite3_errmsg(mDatabase)));
  // Waits up to five seconds when another connection, such as that of the contact store, is
  // writing to the file.
  sqlite3_busy_timeout(mDatabase, 5000);
  // NOCASE makes user and product names ignore the case of ASCII letters, both in lookups and in
  // the unique keys: "Anna" and "ANNA" are one user. GUIDs and tenant names have no such rule and
  // compare exactly.
  QString error = Execute(
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE IF NOT EXISTS tenants(guid TEXT PRIMARY KEY, name TEXT NOT NULL, "
      "  api_settings TEXT NOT NULL DEFAULT '');"
      "CREATE TABLE IF NOT EXISTS users(guid TEXT PRIMARY KEY, tenant_guid TEXT NOT NULL "
      "  REFERENCES tenants(guid), username TEXT NOT NULL UNIQUE COLLATE NOCASE, email TEXT NOT NULL, "
      "  salt BLOB NOT NULL, password_hash BLOB NOT NULL, iterations INTEGER NOT NULL, "
      "  disabled INTEGER NOT NULL DEFAULT 0);"
      "CREATE TABLE IF NOT EXISTS tokens(token_digest TEXT PRIMARY KEY, user_guid TEXT NOT NULL, "
      "  expires_utc INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS integrations(guid TEXT NOT NULL, tenant_guid TEXT NOT NULL, "
      "  user_guid TEXT NOT NULL, settings BLOB NOT NULL, computer_name TEXT NOT NULL DEFAULT '', "
      "  windows_user TEXT NOT NULL DEFAULT '', progress_key TEXT NOT NULL UNIQUE, "
      "  task_status TEXT NOT NULL DEFAULT 'Idle', last_update_remark TEXT NOT NULL DEFAULT '', "
      "  created_utc INTEGER NOT NULL, last_update_started_utc INTEGER NOT NULL DEFAULT 0, "
      "  last_update_finished_utc INTEGER NOT NULL DEFAULT 0, next_update_utc INTEGER NOT NULL DEFAULT 0, "
      "  synchronized_utc INTEGER NOT NULL DEFAULT 0, record_count INTEGER NOT NULL DEFAULT -1, "
      "  PRIMARY KEY(tenant_guid, user_guid, guid));"
      "CREATE TABLE IF NOT EXISTS logs(id INTEGER PRIMARY KEY, user_guid TEXT, tenant_guid TEXT, "
      "  email TEXT, client_time TEXT, message_type TEXT, message TEXT, received_utc INTEGER);"
      "CREATE TABLE IF NOT EXISTS products(product TEXT NOT NULL COLLATE NOCASE, application TEXT NOT NULL "
      "  COLLATE NOCASE, current_version TEXT NOT NULL, update_link TEXT NOT NULL DEFAULT '', "
      "  beta_versions TEXT NOT NULL DEFAULT '', PRIMARY KEY(product, application));");
  if (!error.isEmpty())
    return error;
  // Files made before users could be disabled lack the column.
  TStatement columns(mDatabase, "SELECT 1 FROM pragma_table_info('users') WHERE name = 'disabled'");
  // CREATE TABLE IF NOT EXISTS does not add columns to an existing table, hence the separate step.
  // The default of 0 leaves the users already stored enabled.
  if (columns.Step() != SQLITE_ROW)
    error = Execute("ALTER TABLE users ADD COLUMN disabled INTEGER NOT NULL DEFAULT 0");
  return error;
}

// Names are not unique among tenants, so a second Step looks for another match, and two tenants of
// one name give an error instead of an arbitrary choice. On an error the result is empty and
// aError says why; on success aError is left as it was.
QString TVendorDatabase::TenantGuidByName(const QString& aName, QString& aError)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(mDatabase, "SELECT guid FROM tenants WHERE name = ? ORDER BY rowid");
  statement.Bind(aName);
  const int first = statement.Step();
  if (first == SQLITE_DONE) {
    aError = QStringLiteral("no tenant is named %1").arg(aName);
    return {};
  }
  if (first != SQLITE_ROW) {
    aError = QStringLiteral("cannot read the tenants: %1").arg(QString::fromUtf8(sqlite3_errmsg(mDatabase)));
    return {};
  }
  const QString guid = statement.Text(0);
  if (statement.Step() == SQLITE_ROW) {
    aError = QStringLiteral("more than one tenant is named %1").arg(aName);
    return {};
  }
  return guid;
}

// Makes a new salt with each change, so the same password set twice gives different hashes. The
// slow derivation comes before the lock, so other requests go on meanwhile.
QString TVendorDatabase::SetPassword(const QString& aUserName, const QString& aPassword)
{
  QByteArray salt(SaltBytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SaltBytes);
  const QByteArray hash = DerivePasswordHash(aPassword, salt, PasswordIterations);
  if (hash.isEmpty())
    return QStringLiteral("cannot derive the password hash");
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(mDatabase,
                       "UPDATE users SET salt = ?, password_hash = ?, iterations = ? WHERE username = ?");
  if (!statement.Bind(salt)
           .Bind(hash)
           .Bind(static_cast<std::int64_t>(PasswordIterations))
           .Bind(aUserName)
           .Run())
    return QStringLiteral("cannot store the password: %1").arg(QString::fromUtf8(sqlite3_errmsg(mDatabase)));
  // An UPDATE that matches no row still ends with SQLITE_DONE, so the count of changed rows is
  // what reveals an unknown user.
  if (sqlite3_changes(mDatabase) != 1)
    return QStringLiteral("no user is named %1").arg(aUserName);
  return {};
}

// Sets the flag and deletes the user's tokens in one transaction, so that neither happens without
// the other. CheckToken already refuses disabled users; deleting the tokens also keeps old ones
// from working again should the flag be cleared later.
QString TVendorDatabase::DisableUser(const QString& aUserName)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  if (!Execute("BEGIN IMMEDIATE").isEmpty())
    return QStringLiteral("cannot change the users: %1").arg(QString::fromUtf8(sqlite3_errmsg(mDatabase)));
  TStatement disable(mDatabase, "UPDATE users SET disabled = 1 WHERE username = ?");
  if (!disable.Bind(aUserName).Run()) {
    // The message is taken before the rollback, which would replace it.
    const QString error = QString::fromUtf8(sqlite3_errmsg(mDatabase));
    Execute("ROLLBACK");
    return QStringLiteral("cannot disable the user: %1").arg(error);
  }
  // SQLite counts matched rows even when the value stays the same, so disabling a user twice
  // succeeds, and 0 means the name is unknown.
  if (sqlite3_changes(mDatabase) != 1) {
    Execute("ROLLBACK");
    return QStringLiteral("no user is named %1").arg(aUserName);
  }
  TStatement forget(mDatabase,
                    "DELETE FROM tokens WHERE user_guid IN (SELECT guid FROM users WHERE username = ?)");
  if (!forget.Bind(aUserName).Run()) {
    const QString error = QString::fromUtf8(sqlite3_errmsg(mDatabase));
    Execute("ROLLBACK");
    return QStringLiteral("cannot withdraw the user's tokens: %1").arg(error);
  }
  return Execute("COMMIT");
}

// A GUID of 36 characters with hyphens, without braces. The upper case matters, as GUIDs are
// compared exactly, in SQL and in the contact routes.
QString TVendorDatabase::NewGuid()
{
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Two hex digits for each byte, so 32 bytes give a text of 64 characters.
QString TVendorDatabase::RandomText(int aBytes)
{
  QByteArray bytes(aBytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), aBytes);
  return QString::fromLatin1(bytes.toHex());
}

// aTenantGuid is filled before the insert, so the returned text, not the GUID, tells whether the
// tenant exists.
QString TVendorDatabase::AddTenant(const QString& aName, const QString& aApiSettings, QString& aTenantGuid)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  aTenantGuid = NewGuid();
  TStatement statement(mDatabase, "INSERT INTO tenants(guid, name, api_settings) VALUES(?, ?, ?)");
  if (!statement.Bind(aTenantGuid).Bind(aName).Bind(aApiSettings).Run())
    return QStringLiteral("cannot add the tenant: %1").arg(QString::fromUtf8(sqlite3_errmsg(mDatabase)));
  return {};
}

// A name that differs from an existing one just in the case of ASCII letters breaks the unique key
// and comes back as an error. aTenantGuid should name an existing tenant: Authenticate and
// CheckToken join the tenants and find no user without one.
QString TVendorDatabase::AddUser(const QString& aTenantGuid, const QString& aUserName, const QString& aEmail,
                                 const QString& aPassword, QString& aUserGuid)
{
  QByteArray salt(SaltBytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SaltBytes);
  const QByteArray hash = DerivePasswordHash(aPassword, salt, PasswordIterations);
  if (hash.isEmpty())
    return QStringLiteral("cannot derive the password hash");
  const std::lock_guard<std::mutex> lock(mMutex);
  aUserGuid = NewGuid();
  TStatement statement(mDatabase,
                       "INSERT INTO users(guid, tenant_guid, username, email, salt, password_hash, "
                       "iterations) VALUES(?, ?, ?, ?, ?, ?, ?)");
  if (!statement.Bind(aUserGuid)
           .Bind(aTenantGuid)
           .Bind(aUserName)
           .Bind(aEmail)
           .Bind(salt)
           .Bind(hash)
           .Bind(static_cast<std::int64_t>(PasswordIterations))
           .Run())
    return QStringLiteral("cannot add the user: %1").arg(QString::fromUtf8(sqlite3_errmsg(mDatabase)));
  return {};
}

// Replaces the whole row of the same product and application, so the caller must fill every
// member: an empty update link or beta list overwrites the stored one.
QString TVendorDatabase::SetProduct(const TProduct& aProduct)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(mDatabase, "INSERT OR REPLACE INTO products(product, application, current_version, "
                                  "update_link, beta_versions) VALUES(?, ?, ?, ?, ?)");
  if (!statement.Bind(aProduct.Product)
           .Bind(aProduct.Application)
           .Bind(aProduct.CurrentVersion)
           .Bind(aProduct.CurrentVersionUpdateLink)
           .Bind(aProduct.BetaVersions)
           .Run())
    return QStringLiteral("cannot store the product: %1").arg(QString::fromUtf8(sqlite3_errmsg(mDatabase)));
  return {};
}

// Reads the user's row under the lock, derives the hash with the stored salt and count, and
// compares. An unknown name, a disabled user and a wrong password all give nullopt, so the caller
// cannot tell them apart.
std::optional<TVendorDatabase::TUser> TVendorDatabase::Authenticate(const QString& aUserName,
                                                                    const QString& aPassword)
{
  TUser user;
  QByteArray salt, storedHash;
  int iterations = 0;
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    TStatement statement(mDatabase,
                         "SELECT users.guid, users.tenant_guid, tenants.name, users.username, users.email, "
                         "tenants.api_settings, users.salt, users.password_hash, users.iterations "
                         "FROM users JOIN tenants ON tenants.guid = users.tenant_guid "
                         "WHERE users.username = ? AND users.disabled = 0");
    if (statement.Bind(aUserName).Step() != SQLITE_ROW)
      return std::nullopt;
    // Filled by position, so the order of the selected columns must match that of TUser's members;
    // CheckToken depends on the same order.
    user = {statement.Text(0), statement.Text(1), statement.Text(2),
            statement.Text(3), statement.Text(4), statement.Text(5)};
    salt = statement.Blob(6);
    storedHash = statement.Blob(7);
    iterations = static_cast<int>(statement.Integer(8));
  }
  // The slow derivation runs outside the lock so sign-ins do not hold up other requests.
  const QByteArray hash = DerivePasswordHash(aPassword, salt, iterations);
  // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both.
  // The test for an empty hash keeps a failed derivation from matching an empty stored hash.
  // CRYPTO_memcmp takes the same time wherever the first difference lies.
  if (hash.size() != storedHash.size() || hash.isEmpty() ||
      CRYPTO_memcmp(hash.constData(), storedHash.constData(), static_cast<size_t>(hash.size())) != 0)
    return std::nullopt;
  return user;
}

// Returns the token itself, while the table gets just its digest, so this is the one chance to
// hand it to the client. An empty text means it was not stored.
QString TVendorDatabase::IssueToken(const QString& aUserGuid, std::int64_t aExpiresUtc)
{
  const QString token = RandomText(32);
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(mDatabase, "INSERT INTO tokens(token_digest, user_guid, expires_utc) VALUES(?, ?, ?)");
  if (!statement.Bind(TokenDigest(token)).Bind(aUserGuid).Bind(aExpiresUtc).Run())
    return {};
  return token;
}

// An unknown token, an empty one and one of a disabled user leave check in its initial state. An
// expired token is reported as such and still fills in the user.
TVendorDatabase::TTokenCheck TVendorDatabase::CheckToken(const QString& aToken, std::int64_t aNowUtc)
{
  TTokenCheck check;
  if (aToken.isEmpty())
    return check;
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(mDatabase,
                       "SELECT users.guid, users.tenant_guid, tenants.name, users.username, users.email, "
                       "tenants.api_settings, tokens.expires_utc FROM tokens "
                       "JOIN users ON users.guid = tokens.user_guid "
                       "JOIN tenants ON tenants.guid = users.tenant_guid "
                       "WHERE tokens.token_digest = ? AND users.disabled = 0");
  if (statement.Bind(TokenDigest(aToken)).Step() != SQLITE_ROW)
    return check;
  check.User = {statement.Text(0), statement.Text(1), statement.Text(2),
                statement.Text(3), statement.Text(4), statement.Text(5)};
  // The expiry second itself no longer counts: with expires_utc 1000 the token is valid at 999 and
  // expired at 1000.
  check.State = aNowUtc < statement.Integer(6) ? TTokenCheck::TState::eValid : TTokenCheck::TState::eExpired;
  return check;
}

bool TVendorDatabase::TenantExists(const QString& aTenantGuid)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(mDatabase, "SELECT 1 FROM tenants WHERE guid = ?");
  return statement.Bind(aTenantGuid).Step() == SQLITE_ROW;
}

// Also true for a disabled user, unlike the lookups in Authenticate and CheckToken.
bool TVendorDatabase::UserExists(const QString& aUserGuid)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(mDatabase, "SELECT 1 FROM users WHERE guid = ?");
  return statement.Bind(aUserGuid).Step() == SQLITE_ROW;
}

// Both names ignore the case of ASCII letters; the result carries the stored spelling.
std::optional<TVendorDatabase::TProduct> TVendorDatabase::FindProduct(const QString& aProduct,
                                                                      const QString& aApplication)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(mDatabase, "SELECT product, application, current_version, update_link, beta_versions "
                                  "FROM products WHERE product = ? AND application = ?");
  if (statement.Bind(aProduct).Bind(aApplication).Step() != SQLITE_ROW)
    return std::nullopt;
  return TProduct{statement.Text(0), statement.Text(1), statement.Text(2), statement.Text(3),
                  statement.Text(4)};
}

// Sorted by creation time, with rowid deciding between integrations made in the same second, so
// the order stays the same from call to call.
std::vector<TVendorDatabase::TIntegration> TVendorDatabase::Integrations(const QString& aTenantGuid,
                                                                         const QString& aUserGuid)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  const QByteArray sql =
      QByteArray("SELECT ") + IntegrationColumns +
      " FROM integrations WHERE tenant_guid = ? AND user_guid = ? ORDER BY created_utc, rowid";
  TStatement statement(mDatabase, sql.constData());
  statement.Bind(aTenantGuid).Bind(aUserGuid);
  std::vector<TIntegration> integrations;
  while (statement.Step() == SQLITE_ROW)
    integrations.push_back(ReadIntegration(statement));
  return integrations;
}

// The key is tenant, user and GUID together, so a GUID that belongs to another user gives nullopt.
// The contact routes rely on this for their 404 answer.
std::optional<TVendorDatabase::TIntegration>
TVendorDatabase::FindIntegration(const QString& aTenantGuid, const QString& aUserGuid, const QString& aGuid)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  const QByteArray sql = QByteArray("SELECT ") + IntegrationColumns +
                         " FROM integrations WHERE tenant_guid = ? AND user_guid = ? AND guid = ?";
  TStatement statement(mDatabase, sql.constData());
  if (statement.Bind(aTenantGuid).Bind(aUserGuid).Bind(aGuid).Step() != SQLITE_ROW)
    return std::nullopt;
  return ReadIntegration(statement);
}

// progress_key is unique over all tenants, so at most one row matches and no user is needed to
// find it.
std::optional<TVendorDatabase::TIntegration>
TVendorDatabase::FindIntegrationByProgressKey(const QString& aKey)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  const QByteArray sql =
      QByteArray("SELECT ") + IntegrationColumns + " FROM integrations WHERE progress_key = ?";
  TStatement statement(mDatabase, sql.constData());
  if (statement.Bind(aKey).Step() != SQLITE_ROW)
    return std::nullopt;
  return ReadIntegration(statement);
}

// The start, finish, next and synchronized times are not in the list and start at their default of
// 0, whatever aIntegration holds; a first NextUpdateUtc needs a call of UpdateIntegration. Returns
// false when the GUID exists for this user or the progress key is taken.
bool TVendorDatabase::InsertIntegration(const TIntegration& aIntegration)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(
      mDatabase,
      "INSERT INTO integrations(guid, tenant_guid, user_guid, settings, computer_name, windows_user, "
      "progress_key, task_status, last_update_remark, created_utc, record_count) "
      "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  return statement.Bind(aIntegration.Guid)
      .Bind(aIntegration.TenantGuid)
      .Bind(aIntegration.UserGuid)
      .Bind(aIntegration.Settings)
      .Bind(aIntegration.ComputerName)
      .Bind(aIntegration.WindowsUserName)
      .Bind(aIntegration.ProgressKey)
      .Bind(aIntegration.TaskStatus)
      .Bind(aIntegration.LastUpdateRemark)
      .Bind(aIntegration.CreatedUtc)
      .Bind(aIntegration.RecordCount)
      .Run();
}

// Writes three columns and leaves the others alone, so a record count or synchronized time stored
// meanwhile by the contact store survives. The contact store writes task_status and
// next_update_utc too, so an old copy in aIntegration would undo its change. Returns false when no
// such row exists.
bool TVendorDatabase::UpdateIntegration(const TIntegration& aIntegration)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(mDatabase,
                       "UPDATE integrations SET settings = ?, task_status = ?, next_update_utc = ? "
                       "WHERE tenant_guid = ? AND user_guid = ? AND guid = ?");
  return statement.Bind(aIntegration.Settings)
             .Bind(aIntegration.TaskStatus)
             .Bind(aIntegration.NextUpdateUtc)
             .Bind(aIntegration.TenantGuid)
             .Bind(aIntegration.UserGuid)
             .Bind(aIntegration.Guid)
             .Run() &&
         sqlite3_changes(mDatabase) == 1;
}

bool TVendorDatabase::DeleteIntegration(const QString& aTenantGuid, const QString& aUserGuid,
                                        const QString& aGuid)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(mDatabase,
                       "DELETE FROM integrations WHERE tenant_guid = ? AND user_guid = ? AND guid = ?");
  // A DELETE without a match also succeeds, so the count is what makes a missing integration
  // answer false.
  return statement.Bind(aTenantGuid).Bind(aUserGuid).Bind(aGuid).Run() && sqlite3_changes(mDatabase) == 1;
}

// client_time is kept as the text the record brings, while aReceivedUtc is a number from the
// caller, so records can be ordered without relying on the client's clock or format.
bool TVendorDatabase::StoreLog(const TLogRecord& aRecord, std::int64_t aReceivedUtc)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(mDatabase,
                       "INSERT INTO logs(user_guid, tenant_guid, email, client_time, message_type, "
                       "message, received_utc) VALUES(?, ?, ?, ?, ?, ?, ?)");
  return statement.Bind(aRecord.UserGuid)
      .Bind(aRecord.TenantGuid)
      .Bind(aRecord.Email)
      .Bind(aRecord.ClientTime)
      .Bind(aRecord.MessageType)
      .Bind(aRecord.Message)
      .Bind(aReceivedUtc)
      .Run();
}

// Returns -1 when the count cannot be read, which keeps an error apart from an empty log.
std::int64_t TVendorDatabase::LogCount()
{
  const std::lock_guard<std::mutex> lock(mMutex);
  TStatement statement(mDatabase, "SELECT COUNT(*) FROM logs");
  return statement.Step() == SQLITE_ROW ? statement.Integer(0) : -1;
}
