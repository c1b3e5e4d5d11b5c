#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

struct sqlite3;

// The reference services' store: tenants, users (salted PBKDF2 password hashes), bearer tokens
// (kept only as SHA-256 digests), integrations, received log records and published product
// versions, in one SQLite file. Every statement is prepared with bound parameters. One
// connection serves all request threads, one statement at a time.
class TVendorDatabase
{
public:
  struct TUser
  {
    QString Guid, TenantGuid, TenantName, UserName, Email, ApiSettings;
  };
  struct TTokenCheck
  {
    enum class TState { eUnknown, eExpired, eValid } State = TState::eUnknown;
    TUser User;
  };
  struct TIntegration
  {
    QString Guid, TenantGuid, UserGuid;
    QByteArray Settings; // the "IntegrationSettings" object as JSON
    QString ComputerName, WindowsUserName, ProgressKey, TaskStatus, LastUpdateRemark;
    std::int64_t CreatedUtc = 0, LastUpdateStartedUtc = 0, LastUpdateFinishedUtc = 0, NextUpdateUtc = 0,
                 SynchronizedUtc = 0;
    std::int64_t RecordCount = -1;
  };
  struct TProduct
  {
    QString Product, Application, CurrentVersion, CurrentVersionUpdateLink, BetaVersions;
  };
  struct TLogRecord
  {
    QString UserGuid, TenantGuid, Email, ClientTime, MessageType, Message;
  };

  TVendorDatabase() = default;
  ~TVendorDatabase();
  TVendorDatabase(const TVendorDatabase&) = delete;
  TVendorDatabase& operator=(const TVendorDatabase&) = delete;

  // Opens (and when needed creates) the file and its tables. Error text, empty on success.
  QString Open(const QString& aPath);
  const QString& FilePath() const { return mFilePath; }

  QString AddTenant(const QString& aName, const QString& aApiSettings, QString& aTenantGuid);
  QString AddUser(const QString& aTenantGuid, const QString& aUserName, const QString& aEmail,
                  const QString& aPassword, QString& aUserGuid);
  QString SetProduct(const TProduct& aProduct);
  // The guid of the tenant of that name; empty when there is none (aError says why when it failed).
  QString TenantGuidByName(const QString& aName, QString& aError);
  // A new salted hash for the user (by user name, which is the e-mail address of accounts added
  // from the command line); tokens issued before stay valid.
  QString SetPassword(const QString& aUserName, const QString& aPassword);
  // The user can no longer sign in, and its tokens are forgotten.
  QString DisableUser(const QString& aUserName);

  std::optional<TUser> Authenticate(const QString& aUserName, const QString& aPassword);
  // A new random token for the user; returns the token text (never stored as such).
  QString IssueToken(const QString& aUserGuid, std::int64_t aExpiresUtc);
  TTokenCheck CheckToken(const QString& aToken, std::int64_t aNowUtc);
  bool TenantExists(const QString& aTenantGuid);
  bool UserExists(const QString& aUserGuid);
  std::optional<TProduct> FindProduct(const QString& aProduct, const QString& aApplication);

  std::vector<TIntegration> Integrations(const QString& aTenantGuid, const QString& aUserGuid);
  std::optional<TIntegration> FindIntegration(const QString& aTenantGuid, const QString& aUserGuid,
                                              const QString& aGuid);
  std::optional<TIntegration> FindIntegrationByProgressKey(const QString& aProgressKey);
  // False when the id is taken.
  bool InsertIntegration(const TIntegration& aIntegration);
  bool UpdateIntegration(const TIntegration& aIntegration); // false when it does not exist
  bool DeleteIntegration(const QString& aTenantGuid, const QString& aUserGuid, const QString& aGuid);

  bool StoreLog(const TLogRecord& aRecord, std::int64_t aReceivedUtc);
  std::int64_t LogCount();

  static QString NewGuid();
  static QString RandomText(int aBytes); // hex text of aBytes random bytes

private:
  QString Execute(const char* aSql);
  sqlite3* mDatabase = nullptr;
  QString mFilePath;
  std::mutex mMutex;
};
