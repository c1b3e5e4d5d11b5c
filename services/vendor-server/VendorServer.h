#pragma once

#include "VendorDatabase.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib
class TVendorConnectionLimit;

// The reference web services over HTTPS: the sign-in API under "/signin/api/" ("token",
// "products"), the configuration web API under "/api/" ("integration"), progress addresses under
// "/progress/", the log host under "/brisol/" ("log") and macro files under "/files/". The
// addresses it hands out point back at itself, named by its public host name.
class TVendorServer
{
public:
  struct TSettings
  {
    QString CertificateChainFile; // PEM: server certificate first, then its issuers
    QString PrivateKeyFile;       // PEM
    QString PublicHost = QStringLiteral("localhost");
    QString FilesFolder; // served under /files/; empty: nothing is served there
    std::int64_t TokenLifetimeSeconds = 3600;
    // Failed sign-ins: after each one the user name waits a growing while (the first delay,
    // doubled each time) and after so many in a row it is locked out. A client address, which
    // several users may share, starts waiting only after more failures than one user may make.
    std::int64_t SignInFirstDelayMilliseconds = 1000;
    int SignInFailuresBeforeLock = 5;         // per user name
    int SignInAddressFailuresBeforeLock = 20; // per client address, which many users may share
    std::int64_t SignInLockSeconds = 900;
    // Connections one client address may hold at a time (a whole office behind one address
    // included); the ones beyond are closed before their handshake.
    int ConnectionsPerAddress = 64;
  };

  TVendorServer(TVendorDatabase& aDatabase, TSettings aSettings);
  ~TVendorServer();

  // Loads the certificate chain and key and binds; returns an error text, empty on success.
  // aPort 0 picks a free port (see Port()).
  QString Bind(const QString& aAddress, int aPort);
  int Port() const { return mPort; }
  QString BaseUrl() const; // "https://" + public host + ":" + port + "/"

  void Run();  // serves until Stop()
  void Stop(); // from any thread

  // Puts the services' routes and error answers on aServer; Bind() does this on its own TLS
  // server. Open so that whole requests can be served in the same process without TLS, where
  // certificates would only stand between a made-up request and the handlers.
  void InstallRoutes(httplib::Server& aServer);

private:
  void Token(const httplib::Request& aRequest, httplib::Response& aResponse);
  void Products(const httplib::Request& aRequest, httplib::Response& aResponse);
  void IntegrationList(const httplib::Request& aRequest, httplib::Response& aResponse);
  void IntegrationCreate(const httplib::Request& aRequest, httplib::Response& aResponse);
  void IntegrationUpdate(const httplib::Request& aRequest, httplib::Response& aResponse);
  void IntegrationDelete(const httplib::Request& aRequest, httplib::Response& aResponse);
  void Progress(const httplib::Request& aRequest, httplib::Response& aResponse);
  void Log(const httplib::Request& aRequest, httplib::Response& aResponse);
  void File(const httplib::Request& aRequest, httplib::Response& aResponse);

  // Checks the bearer token; on failure answers 401 and returns nothing.
  std::optional<TVendorDatabase::TUser> Authorize(const httplib::Request& aRequest,
                                                  httplib::Response& aResponse);
  // Checks that the tenant and user named by the request are those of the token.
  bool CheckScope(const TVendorDatabase::TUser& aUser, const QString& aTenantGuid, const QString& aUserGuid,
                  httplib::Response& aResponse, bool aPlainTextError = false);
  QString ListReply(const TVendorDatabase::TUser& aUser, bool aDatesAsNumbers);

  struct TFailedSignIns
  {
    int Count = 0;
    std::int64_t WaitUntilMs = 0;
  };
  // Milliseconds until the user name or address may try again; 0 when they may now.
  std::int64_t SignInWait(const std::string& aUserKey, const std::string& aAddressKey, std::int64_t aNowMs);
  // The first aFailuresWithoutDelay failures in a row cost no wait.
  void CountFailedSignIn(const std::string& aKey, int aFailuresWithoutDelay, int aFailuresBeforeLock,
                         const QString& aWho, std::int64_t aNowMs);

  TVendorDatabase& mDatabase;
  TSettings mSettings;
  std::shared_ptr<TVendorConnectionLimit> mConnectionLimit;
  std::unique_ptr<httplib::Server> mServer;
  int mPort = 0;
  // Only for the bookkeeping, never held while a password is checked.
  std::mutex mSignInMutex;
  std::map<std::string, TFailedSignIns> mFailedSignIns;
};
