/*
 * Answers the vendor services' HTTPS requests: sign-in, product versions, integrations and their
 * progress, log records and file downloads. Bind has to succeed before Run, which stays in the
 * listener until Stop; Bind also fixes the port that BaseUrl puts into replies. Each route leads
 * to one handler. Handlers that need a user get it from Authorize, and the integration handlers
 * then compare the claimed ids through CheckScope; both fill in the error reply themselves, so the
 * handler just returns when they fail. Handlers run on many worker threads and share the database
 * and the table of failed sign-ins, which mSignInMutex guards.
 */
#include "VendorServer.h"

#include "VendorConnectionLimit.h"
#include "VendorConnectionQueue.h"
#include "VendorContacts.h"

#include "json/JsonParser.h"
#include "json/JsonValue.h"
#include "json/JsonWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Enough workers that hundreds of silent connections leave room for real clients; each silent
// one is dropped at the read deadline.
constexpr std::size_t MaximumConnectionWorkers = 1024;
// 16 MiB; the contact routes are given the same ceiling when they are installed.
constexpr std::size_t MaximumRequestBody = 16 * 1024 * 1024;
constexpr time_t ReadDeadlineSeconds = 5;
constexpr time_t WriteDeadlineSeconds = 10;
constexpr time_t KeptConnectionSilenceSeconds = 5;

const char* const JsonContentType = "application/json; charset=utf-8";

// Seconds, the unit of all stored times and token expiries. Sign-in delays need finer steps and
// use NowMs; the two must not be mixed.
std::int64_t NowUtc()
{
  return QDateTime::currentSecsSinceEpoch();
}

std::int64_t NowMs()
{
  return QDateTime::currentMSecsSinceEpoch();
}

// Outside text in the log stays on its line.
QString Printable(const QString& aText)
{
  // The cut at 200 UTF-16 units bounds what one request can add to the log.
  QString text = aText.left(200);
  // A line feed becomes a question mark, so a user name cannot start a log line of its own. Halves
  // of surrogate pairs are not printable either: an emoji turns into two question marks.
  for (QChar& character : text)
    if (!character.isPrint())
      character = QLatin1Char('?');
  return text;
}

// A missing key gives a null string, which tests as empty just like a key without a value, so
// callers need a single isEmpty check.
QString QueryValue(const httplib::Request& aRequest, const char* aKey)
{
  return aRequest.has_param(aKey) ? QString::fromStdString(aRequest.get_param_value(aKey)) : QString();
}

void Answer(httplib::Response& aResponse, int aStatus, const QString& aJson)
{
  aResponse.status = aStatus;
  aResponse.set_content(aJson.toStdString(), JsonContentType);
}

// Failures carry the reason in "Exception", the member the program reads from error bodies.
void AnswerError(httplib::Response& aResponse, int aStatus, const QString& aMessage)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Exception", aMessage);
  writer.EndObject();
  Answer(aResponse, aStatus, writer.Text());
}

// The update call's failures are shown to the user as they are, so they are plain text.
void AnswerPlainError(httplib::Response& aResponse, int aStatus, const QString& aMessage)
{
  aResponse.status = aStatus;
  aResponse.set_content(aMessage.toStdString(), "text/plain; charset=utf-8");
}

// Only a real JSON boolean counts: the string "true" or the number 1 gives the default.
bool BooleanMember(const TJsonValue& aObject, QStringView aName, bool aDefault)
{
  const TJsonValue* member = aObject.Find(aName);
  return member != nullptr && member->IsBoolean() ? member->BooleanValue() : aDefault;
}

// Members of stored integration settings, in the order they are kept, with the empty form of
// the nested ones.
struct TSettingsMember
{
  // UTF-16 text, so each use converts it with QString::fromUtf16 before looking it up.
  const char16_t* Name;
  const char* EmptyForm; // nullptr: a scalar, left out when absent
};
// Creating, updating with type "All" and listing all loop over this table, so a member added here
// takes part in all three. A member of incoming settings that is not named here is dropped.
const TSettingsMember SettingsMembers[] = {
    {u"ApplicationName", nullptr},
    {u"NumberSettings", "{}"},
    {u"NotificationTemplate", "{\"Body\":[]}"},
    {u"DatasourceType", nullptr},
    {u"DatasourceFields", "[]"},
    {u"DatasourceSettings", "{}"},
    {u"Scripts", "[]"},
    {u"WizardSettings", "{}"},
    {u"AutoUpdateFlags", nullptr},
    {u"Enabled", nullptr},
};

// Stored settings: for every member, the incoming one when aTakeFromIncoming names it (absent
// there means its empty form or default), otherwise the stored one.
QByteArray MergeSettings(const QString& aGuid, const TJsonValue& aStored, const TJsonValue& aIncoming,
                         const QSet<QString>& aTakeFromIncoming)
{
  // With aTakeFromIncoming = {"Scripts"}, Scripts comes from the incoming object and the other
  // members from the stored one. If the incoming object has no Scripts, "[]" is written: naming a
  // member and leaving it out clears it.
  TJsonWriter writer;
  writer.BeginObject();
  // The id comes from the caller, not from either object, so the stored JSON agrees with the row
  // it belongs to.
  writer.Member(u"IntegrationGuid", aGuid);
  for (const TSettingsMember& entry : SettingsMembers) {
    const QString name = QString::fromUtf16(entry.Name);
    const TJsonValue& source = aTakeFromIncoming.contains(name) ? aIncoming : aStored;
    const TJsonValue* member = source.Find(name);
    const bool containerExpected = entry.EmptyForm != nullptr;
    // Scalars pass with whatever JSON type they have. A container has to be of the kind its empty
    // form shows, so a NumberSettings sent as an array is replaced by "{}" and readers can rely on
    // the shape.
    if (member != nullptr &&
        (!containerExpected || (entry.EmptyForm[0] == '[' ? member->IsArray() : member->IsObject()))) {
      writer.Key(name);
      writer.Value(*member);
    } else if (containerExpected) {
      writer.Key(name);
      // The result is dereferenced unchecked, which holds only while every EmptyForm in the table
      // is valid JSON.
      writer.Value(*ParseJson(QByteArray(entry.EmptyForm)));
    }
  }
  writer.EndObject();
  return writer.Text().toUtf8();
}

// Writes a time in the server's local zone, either as text or as a day number. Zero stands for
// "not set" and leaves the member out altogether.
void WriteDate(TJsonWriter& aWriter, QStringView aName, std::int64_t aUtcSeconds, bool aAsNumber)
{
  if (aUtcSeconds == 0)
    return;
  const QDateTime local = QDateTime::fromSecsSinceEpoch(aUtcSeconds).toLocalTime();
  aWriter.Key(aName);
  if (aAsNumber) {
    // Whole days since 30 December 1899 plus the elapsed part of the day: 1 January 1900 at 12:00
    // gives 2 + 43200000 / 86400000 = 2.5.
    const double days = static_cast<double>(local.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay()) +
                        local.time().msecsSinceStartOfDay() / 86400000.0;
    aWriter.Real(days);
  } else {
    aWriter.String(local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  }
}

// Broken JSON and valid JSON that is not an object, such as an array, both give nullopt, so
// callers can look up members without a further type check.
std::optional<TJsonValue> ParseObject(const std::string& aBody)
{
  std::optional<TJsonValue> document = ParseJson(QByteArray::fromStdString(aBody));
  if (!document || !document->IsObject())
    return std::nullopt;
  return document;
}

// "Basic base64(user:password)" → user and password.
bool BasicCredentials(const httplib::Request& aRequest, QString& aUserName, QString& aPassword)
{
  const QByteArray header = QByteArray::fromStdString(aRequest.get_header_value("Authorization"));
  if (!header.startsWith("Basic "))
    return false;
  // A character outside the base64 alphabet makes the whole header fail; it is not skipped, which
  // would yield different credentials.
  const auto decoded =
      QByteArray::fromBase64Encoding(header.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    return false;
  const QByteArray& credentials = *decoded;
  // The first colon separates the two, so a password may contain colons: "ann:a:b" is user "ann"
  // with password "a:b". An empty name or password still passes here and is left to the database
  // check.
  const qsizetype colon = credentials.indexOf(':');
  if (colon < 0)
    return false;
  aUserName = QString::fromUtf8(credentials.left(colon));
  aPassword = QString::fromUtf8(credentials.mid(colon + 1));
  return true;
}

} // namespace

// The database is held by reference, as its type cannot be copied, so it has to outlive the
// server.
TVendorServer::TVendorServer(TVendorDatabase& aDatabase, TSettings aSettings)
    : mDatabase(aDatabase), mSettings(std::move(aSettings))
{
}

TVendorServer::~TVendorServer() = default;

// Sets up TLS, the limits, the routes and the listening socket, and returns an error text, or an
// empty string on success. Requests are not served until Run.
QString TVendorServer::Bind(const QString& aAddress, int aPort)
{
  if (mSettings.CertificateChainFile.isEmpty() || mSettings.PrivateKeyFile.isEmpty())
    return QStringLiteral("a certificate chain (--cert) and a private key (--key) are required");
  QString contextError;
  // The paths are converted up front into strings that live until Bind returns, because the setup
  // callback hands their raw character pointers to OpenSSL.
  const std::string chain = QFile::encodeName(mSettings.CertificateChainFile).toStdString();
  const std::string key = QFile::encodeName(mSettings.PrivateKeyFile).toStdString();
  // Has to exist before the server is constructed, since the setup callback installs it into the
  // TLS context. A setting below 1 is raised to 1; a limit of zero would leave no connection for
  // anyone.
  mConnectionLimit = std::make_shared<TVendorConnectionLimit>(
      static_cast<std::size_t>(std::max(mSettings.ConnectionsPerAddress, 1)));
  // The constructor runs this callback before it returns, so capturing locals by reference is
  // fine. Returning false leaves the server invalid, and contextError then tells which file was
  // the cause.
  auto server = std::make_unique<httplib::SSLServer>([&](SSL_CTX& aContext) {
    if (SSL_CTX_use_certificate_chain_file(&aContext, chain.c_str()) != 1) {
      contextError =
          QStringLiteral("cannot read the certificate chain %1").arg(mSettings.CertificateChainFile);
      return false;
    }
    // The key check compares against the certificate already in the context, so the chain has to
    // be loaded first.
    if (SSL_CTX_use_PrivateKey_file(&aContext, key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(&aContext) != 1) {
      contextError = QStringLiteral("cannot read the private key %1 or it does not match the certificate")
                         .arg(mSettings.PrivateKeyFile);
      return false;
    }
    SSL_CTX_set_min_proto_version(&aContext, TLS1_2_VERSION);
    mConnectionLimit->Install(aContext);
    return true;
  });
  if (!server->is_valid())
    return contextError.isEmpty() ? QStringLiteral("cannot set up TLS") : contextError;
  // Taken over only once TLS is ready: when setup fails on a first call, mServer stays empty and
  // Run and Stop do nothing.
  mServer = std::move(server);
  mServer->set_payload_max_length(MaximumRequestBody);
  // A worker per connection up to a ceiling, with deadlines for the handshake, each request and
  // a kept connection's silence: connections that send nothing cannot keep others waiting.
  mServer->new_task_queue = [] { return new TVendorConnectionQueue(MaximumConnectionWorkers); };
  mServer->set_read_timeout(ReadDeadlineSeconds);
  mServer->set_write_timeout(WriteDeadlineSeconds);
  mServer->set_keep_alive_timeout(KeptConnectionSilenceSeconds);
  // Clients that keep their connection (tools, scripts) need not handshake every few requests.
  mServer->set_keep_alive_max_count(100);
  // Replies go out in several writes; without this a kept connection stalls on delayed ACKs.
  mServer->set_tcp_nodelay(true);
  InstallRoutes(*mServer);
  int listeningSocket = -1;
  // The library calls this on the socket it creates while binding, so it has to be set before the
  // bind. It also applies the default options, which setting a callback replaces.
  mServer->set_socket_options([&listeningSocket](socket_t aSocket) {
    httplib::default_socket_options(aSocket);
    listeningSocket = aSocket;
  });
  const std::string address = aAddress.toStdString();
  // Port 0 lets the system pick a free port. Both branches leave the real port in mPort, or -1 on
  // failure, so the links built by BaseUrl carry the port in use.
  if (aPort == 0)
    mPort = mServer->bind_to_any_port(address);
  else
    mPort = mServer->bind_to_port(address, aPort) ? aPort : -1;
  // The capture above points at this frame: later sockets get the library's options again.
  mServer->set_socket_options(httplib::default_socket_options);
  if (mPort <= 0)
    return QStringLiteral("cannot listen on %1:%2").arg(aAddress).arg(aPort);
  // The library listens with a backlog of five: a few silent connections would fill it and new
  // clients' connection requests would be dropped until it empties. Listening again on the bound
  // socket only raises the backlog.
  if (listeningSocket < 0 || ::listen(listeningSocket, SOMAXCONN) != 0)
    return QStringLiteral("cannot raise the connection backlog on %1:%2").arg(aAddress).arg(mPort);
  return {};
}

// Uses the configured public host, not the address bound to, and the port stored by Bind, so it
// gives a usable address only after Bind. The trailing slash is part of the contract: callers
// append "api/" or "progress/" directly.
QString TVendorServer::BaseUrl() const
{
  return QStringLiteral("https://%1:%2/").arg(mSettings.PublicHost).arg(mPort);
}

// Blocks the calling thread until Stop is called, so Stop has to come from another thread.
void TVendorServer::Run()
{
  if (mServer)
    mServer->listen_after_bind();
}

void TVendorServer::Stop()
{
  if (mServer)
    mServer->stop();
}

// The handlers capture this object, so it has to stay alive as long as the server is answering.
// Bind calls this before it opens the socket.
void TVendorServer::InstallRoutes(httplib::Server& aServer)
{
  httplib::Server& server = aServer;
  server.Post("/signin/api/token",
              [this](const auto& aRequest, auto& aResponse) { Token(aRequest, aResponse); });
  server.Get("/signin/api/products",
             [this](const auto& aRequest, auto& aResponse) { Products(aRequest, aResponse); });
  server.Get("/api/integration",
             [this](const auto& aRequest, auto& aResponse) { IntegrationList(aRequest, aResponse); });
  server.Post("/api/integration",
              [this](const auto& aRequest, auto& aResponse) { IntegrationCreate(aRequest, aResponse); });
  server.Put("/api/integration",
             [this](const auto& aRequest, auto& aResponse) { IntegrationUpdate(aRequest, aResponse); });
  server.Delete("/api/integration",
                [this](const auto& aRequest, auto& aResponse) { IntegrationDelete(aRequest, aResponse); });
  // A pattern has to match the whole path, and its group reaches the handler as matches[1].
  // Upper-case digits do not match and end in the general 404.
  server.Get(R"(/progress/([0-9a-f]+))",
             [this](const auto& aRequest, auto& aResponse) { Progress(aRequest, aResponse); });
  server.Post("/brisol/log", [this](const auto& aRequest, auto& aResponse) { Log(aRequest, aResponse); });
  server.Get(R"(/files/([A-Za-z0-9_][A-Za-z0-9._-]*))",
             [this](const auto& aRequest, auto& aResponse) { File(aRequest, aResponse); });
  TVendorContacts::InstallRoutes(server, mDatabase, MaximumRequestBody);

  // An exception thrown by a handler ends as a 500 with a fixed text; its own wording is not
  // passed on to the client.
  server.set_exception_handler([](const httplib::Request&, httplib::Response& aResponse, std::exception_ptr) {
    AnswerError(aResponse, 500, QStringLiteral("Internal server error"));
  });
  // The library calls this for error statuses, including those the handlers set. The check for an
  // empty body keeps the handlers' own messages and fills in only the library's bare errors, such
  // as 404 for an unknown path or 413 for a body over the limit.
  server.set_error_handler([](const httplib::Request&, httplib::Response& aResponse) {
    if (aResponse.body.empty())
      AnswerError(aResponse, aResponse.status,
                  aResponse.status == 404 ? QStringLiteral("Not found") : QStringLiteral("Bad request"));
  });
}

// Checks the form of the request first, then the waiting time, and only then the password, so a
// malformed or early request costs no password hashing and does not count as a failed sign-in.
void TVendorServer::Token(const httplib::Request& aRequest, httplib::Response& aResponse)
{
  QString userName, password;
  if (!BasicCredentials(aRequest, userName, password)) {
    AnswerError(aResponse, 401, QStringLiteral("Sign-in requires a user name and a password"));
    return;
  }
  const std::optional<TJsonValue> command = ParseObject(aRequest.body);
  if (!command) {
    AnswerError(aResponse, 400, QStringLiteral("The request is not a token request"));
    return;
  }
  // The delay answers at once (429) instead of holding a worker: a guesser gains nothing by
  // asking again early, and nobody else waits.
  const std::string userKey = "user:" + userName.toCaseFolded().toStdString();
  // Failures are counted per user and per client address. The prefixes keep a user name that looks
  // like an address apart from that address, and case folding above makes "Ann" and "ANN" share
  // one count.
  const std::string addressKey = "address:" + aRequest.remote_addr;
  const std::int64_t waitMs = SignInWait(userKey, addressKey, NowMs());
  if (waitMs > 0) {
    // Rounded up, so the client is never told to wait 0 seconds: 1 ms gives 1 and 1001 ms gives 2.
    const std::int64_t seconds = (waitMs + 999) / 1000;
    aResponse.set_header("Retry-After", std::to_string(seconds));
    AnswerError(aResponse, 429,
                QStringLiteral("Too many failed sign-ins; try again in %1 seconds").arg(seconds));
    return;
  }
  const std::optional<TVendorDatabase::TUser> user = mDatabase.Authenticate(userName, password);
  if (!user) {
    // The clock is read again because the password check takes time; the new delay runs from its
    // end.
    const std::int64_t now = NowMs();
    CountFailedSignIn(userKey, 0, mSettings.SignInFailuresBeforeLock,
                      QStringLiteral("user \"%1\"").arg(Printable(userName)), now);
    // An address may fail as often as the user lock allows before it is slowed down, as several
    // people can share one. With SignInFailuresBeforeLock at 5, its first five failures bring no
    // delay and the sixth brings the first one, whereas a user name is delayed from its first
    // failure.
    CountFailedSignIn(addressKey, mSettings.SignInFailuresBeforeLock,
                      mSettings.SignInAddressFailuresBeforeLock,
                      QStringLiteral("address %1").arg(QString::fromStdString(aRequest.remote_addr)), now);
    AnswerError(aResponse, 401, QStringLiteral("Invalid user name or password"));
    return;
  }
  {
    // Success clears the user's entry only. The address keeps its count, so signing in to one
    // account does not wipe out failures made against others.
    const std::lock_guard<std::mutex> lock(mSignInMutex);
    mFailedSignIns.erase(userKey);
  }
  const std::int64_t expires = NowUtc() + mSettings.TokenLifetimeSeconds;
  const QString token = mDatabase.IssueToken(user->Guid, expires);
  if (token.isEmpty()) {
    AnswerError(aResponse, 500, QStringLiteral("Unable to issue a token"));
    return;
  }
  // An unknown product is no error here: the sign-in succeeds and the version members are left out
  // of the reply.
  const std::optional<TVendorDatabase::TProduct> product = mDatabase.FindProduct(
      command->StringMember(u"ProductName"), QStringLiteral("recognitionconfigurationtool"));

  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"SecurityToken", token);
  writer.Member(u"SessionCookie", TVendorDatabase::RandomText(16));
  // UTC without a zone mark, unlike the dates in the integration list, which are in local time.
  writer.Member(
      u"SecurityTokenExpirationTime",
      QDateTime::fromSecsSinceEpoch(expires, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  writer.Member(u"Email", user->Email);
  writer.Member(u"UserName", user->UserName);
  writer.Member(u"UserGuid", user->Guid);
  writer.Member(u"TenantName", user->TenantName);
  writer.Member(u"TenantGuid", user->TenantGuid);
  if (product) {
    writer.Member(u"CurrentVersion", product->CurrentVersion);
    writer.Member(u"CurrentVersionUpdateLink", product->CurrentVersionUpdateLink);
    writer.Member(u"BetaVersions", product->BetaVersions);
  }
  writer.Member(u"ApiSettings", user->ApiSettings);
  writer.Member(u"Host", BaseUrl() + QStringLiteral("api/"));
  writer.Member(u"BrisolHost", BaseUrl() + QStringLiteral("brisol/"));
  writer.EndObject();
  Answer(aResponse, 200, writer.Text());
}

// Returns the longer of the two waits in milliseconds, or 0 when a sign-in may be tried now.
std::int64_t TVendorServer::SignInWait(const std::string& aUserKey, const std::string& aAddressKey,
                                       std::int64_t aNowMs)
{
  const std::lock_guard<std::mutex> lock(mSignInMutex);
  std::int64_t wait = 0;
  for (const std::string* key : {&aUserKey, &aAddressKey}) {
    // Uses find and not the index operator, so merely asking does not add entries. A wait that is
    // over gives a negative difference, which the maximum with 0 discards.
    const auto found = mFailedSignIns.find(*key);
    if (found != mFailedSignIns.end())
      wait = std::max(wait, found->second.WaitUntilMs - aNowMs);
  }
  return wait;
}

// Adds one failure to the entry of aKey and sets the time before which SignInWait refuses the next
// attempt. The first aFailuresWithoutDelay failures cost nothing, later ones double the delay, and
// the one numbered aFailuresBeforeLock locks the key.
void TVendorServer::CountFailedSignIn(const std::string& aKey, int aFailuresWithoutDelay,
                                      int aFailuresBeforeLock, const QString& aWho, std::int64_t aNowMs)
{
  const std::int64_t lockMs = mSettings.SignInLockSeconds * 1000;
  // Remembered so that the log line is written after the mutex is released; a slow stderr then
  // does not hold up other sign-ins.
  bool locked = false;
  {
    const std::lock_guard<std::mutex> lock(mSignInMutex);
    // Guessers naming ever new users must not grow the table without end: entries whose wait
    // ended a lock's length ago are forgotten.
    if (mFailedSignIns.size() > 10000)
      std::erase_if(mFailedSignIns,
                    [&](const auto& aEntry) { return aEntry.second.WaitUntilMs + lockMs < aNowMs; });
    TFailedSignIns& failures = mFailedSignIns[aKey];
    // A run of failures ends when a lock's length has passed without any.
    if (failures.WaitUntilMs + lockMs < aNowMs)
      failures.Count = 0;
    ++failures.Count;
    if (failures.Count >= aFailuresBeforeLock) {
      // The count starts over with the lock, so once it ends the key goes through the growing
      // delays again before the next lock.
      failures.Count = 0;
      failures.WaitUntilMs = aNowMs + lockMs;
      locked = true;
    } else if (failures.Count > aFailuresWithoutDelay) {
      // With a first delay of 1000 ms and no free failures, failures 1, 2 and 3 wait 1000, 2000
      // and 4000 ms, never longer than a lock. The cap of 30 keeps the shift within the 64-bit
      // value however high the count climbs.
      const int doublings = std::min(failures.Count - aFailuresWithoutDelay - 1, 30);
      failures.WaitUntilMs = aNowMs + std::min(mSettings.SignInFirstDelayMilliseconds << doublings, lockMs);
    } else {
      // No wait, but the time has to be recorded: the test for the end of a run measures from
      // WaitUntilMs, and an old value would reset the count at every failure.
      failures.WaitUntilMs = aNowMs;
    }
  }
  if (locked) {
    // aWho is inserted last, so a "%1" inside a user name stays plain text and is not taken for a
    // placeholder.
    const QByteArray line =
        QStringLiteral("corvanti-vendor-server: sign-in locked for %1 seconds after %2 failed "
                       "attempts: %3\n")
            .arg(mSettings.SignInLockSeconds)
            .arg(aFailuresBeforeLock)
            .arg(aWho)
            .toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
  }
}

// Needs no token. Both keys have to be present and non-empty (400 otherwise), and a pair without a
// published product gives 404.
void TVendorServer::Products(const httplib::Request& aRequest, httplib::Response& aResponse)
{
  const QString productName = QueryValue(aRequest, "product");
  const QString application = QueryValue(aRequest, "application");
  if (productName.isEmpty() || application.isEmpty()) {
    AnswerError(aResponse, 400,
                QStringLiteral("The query keys \"product\" and \"application\" are required"));
    return;
  }
  const std::optional<TVendorDatabase::TProduct> product = mDatabase.FindProduct(productName, application);
  if (!product) {
    AnswerError(aResponse, 404, QStringLiteral("Unknown product"));
    return;
  }
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Product", product->Product);
  writer.Member(u"Application", product->Application);
  writer.Member(u"CurrentVersion", product->CurrentVersion);
  writer.Member(u"CurrentVersionUpdateLink", product->CurrentVersionUpdateLink);
  writer.Member(u"BetaVersions", product->BetaVersions);
  writer.EndObject();
  Answer(aResponse, 200, writer.Text());
}

// Returns the token's user, or nullopt with a 401 already in aResponse; the caller must then
// return without writing an answer of its own.
std::optional<TVendorDatabase::TUser> TVendorServer::Authorize(const httplib::Request& aRequest,
                                                               httplib::Response& aResponse)
{
  // "Bearer " with an empty token arrives as "Bearer": header values lose trailing blanks.
  const std::string header = aRequest.get_header_value("Authorization");
  if (header != "Bearer" && header.rfind("Bearer ", 0) != 0) {
    AnswerError(aResponse, 401, QStringLiteral("A bearer token is required"));
    return std::nullopt;
  }
  // Cutting after six characters fits both accepted forms: "Bearer" leaves an empty string and
  // "Bearer abc" leaves " abc", whose blank is trimmed. Cutting at seven would throw for the bare
  // word.
  const TVendorDatabase::TTokenCheck check =
      mDatabase.CheckToken(QString::fromStdString(header.substr(6)).trimmed(), NowUtc());
  switch (check.State) {
  case TVendorDatabase::TTokenCheck::TState::eValid: return check.User;
  case TVendorDatabase::TTokenCheck::TState::eExpired:
    AnswerError(aResponse, 401, QStringLiteral("The token has expired"));
    return std::nullopt;
  case TVendorDatabase::TTokenCheck::TState::eUnknown: break;
  }
  AnswerError(aResponse, 401, QStringLiteral("The token is not valid"));
  return std::nullopt;
}

// True when the request names exactly the token's own tenant and user. Otherwise the error is
// already in aResponse, as plain text for the update call and as JSON for the others. The ids are
// compared with case, unlike in Log.
bool TVendorServer::CheckScope(const TVendorDatabase::TUser& aUser, const QString& aTenantGuid,
                               const QString& aUserGuid, httplib::Response& aResponse, bool aPlainTextError)
{
  const auto fail = [&](int aStatus, const QString& aMessage) {
    if (aPlainTextError)
      AnswerPlainError(aResponse, aStatus, aMessage);
    else
      AnswerError(aResponse, aStatus, aMessage);
    return false;
  };
  if (aTenantGuid.isEmpty() || aUserGuid.isEmpty())
    return fail(400, QStringLiteral("The tenant and the user are required"));
  if (!mDatabase.TenantExists(aTenantGuid))
    return fail(404, QStringLiteral("Unknown tenant"));
  if (!mDatabase.UserExists(aUserGuid))
    return fail(404, QStringLiteral("Unknown user"));
  if (aTenantGuid != aUser.TenantGuid || aUserGuid != aUser.Guid)
    return fail(403, QStringLiteral("The token does not grant access to this tenant and user"));
  return true;
}

// Reads the user's integrations from the database at each call, so a handler that has just changed
// one has to call this after the change to return the new state.
QString TVendorServer::ListReply(const TVendorDatabase::TUser& aUser, bool aDatesAsNumbers)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Key(u"InfoRecords");
  writer.BeginArray();
  for (const TVendorDatabase::TIntegration& integration :
       mDatabase.Integrations(aUser.TenantGuid, aUser.Guid)) {
    // Settings that do not parse count as an empty object: the integration is still listed, with
    // Enabled false and the other settings left out.
    const TJsonValue settings = ParseJson(integration.Settings).value_or(TJsonValue::Object());
    writer.BeginObject();
    writer.Member(u"ReplicatorId", integration.Guid);
    writer.Member(u"IntegrationGuid", integration.Guid);
    for (const TSettingsMember& entry : SettingsMembers) {
      const QString name = QString::fromUtf16(entry.Name);
      // Enabled is written for every record, as false when it is missing or not a boolean. Other
      // absent members are simply skipped.
      if (name == QLatin1String("Enabled")) {
        writer.MemberBoolean(name, BooleanMember(settings, name, false));
      } else if (const TJsonValue* member = settings.Find(name)) {
        writer.Key(name);
        writer.Value(*member);
      }
    }
    writer.Member(u"LastUpdateRemark", integration.LastUpdateRemark);
    WriteDate(writer, u"LastUpdateStarted", integration.LastUpdateStartedUtc, aDatesAsNumbers);
    WriteDate(writer, u"LastUpdateFinished", integration.LastUpdateFinishedUtc, aDatesAsNumbers);
    WriteDate(writer, u"NextUpdate", integration.NextUpdateUtc, aDatesAsNumbers);
    WriteDate(writer, u"SynchronizedTimeStamp", integration.SynchronizedUtc, aDatesAsNumbers);
    // -1 as long as no count has been stored; unlike unset dates it is still written.
    writer.MemberInteger(u"RecordCount", integration.RecordCount);
    writer.Member(u"ProgressUrl", BaseUrl() + QStringLiteral("progress/") + integration.ProgressKey);
    writer.Member(u"CreatorComputerName", integration.ComputerName);
    writer.Member(u"CreatorWindowsUserName", integration.WindowsUserName);
    writer.MemberBoolean(u"AutoUpdateDelta", false);
    writer.EndObject();
  }
  writer.EndArray();
  WriteDate(writer, u"ServerTime", NowUtc(), aDatesAsNumbers);
  writer.EndObject();
  return writer.TakeText();
}

void TVendorServer::IntegrationList(const httplib::Request& aRequest, httplib::Response& aResponse)
{
  const std::optional<TVendorDatabase::TUser> user = Authorize(aRequest, aResponse);
  if (!user ||
      !CheckScope(*user, QueryValue(aRequest, "tenantguid"), QueryValue(aRequest, "userguid"), aResponse))
    return;
  Answer(aResponse, 200, ListReply(*user, false));
}

// Stores a new integration for the token's user and answers with the whole list, with dates as day
// numbers, whereas the other calls return them as text.
void TVendorServer::IntegrationCreate(const httplib::Request& aRequest, httplib::Response& aResponse)
{
  const std::optional<TVendorDatabase::TUser> user = Authorize(aRequest, aResponse);
  if (!user)
    return;
  const std::optional<TJsonValue> command = ParseObject(aRequest.body);
  // Points into command, which therefore has to live as long as settings is used. A null result
  // covers both an unreadable body and a missing member, so command can be dereferenced after the
  // check.
  const TJsonValue* settings = command ? command->Find(u"IntegrationSettings") : nullptr;
  if (settings == nullptr || !settings->IsObject()) {
    AnswerError(aResponse, 400, QStringLiteral("The request is not an integration create command"));
    return;
  }
  if (!CheckScope(*user, command->StringMember(u"TenantGuid"), command->StringMember(u"UserGuid"), aResponse))
    return;
  // The client may choose the id; without one a new guid is made.
  QString guid = settings->StringMember(u"IntegrationGuid");
  if (guid.isEmpty())
    guid = TVendorDatabase::NewGuid();
  QSet<QString> all;
  for (const TSettingsMember& entry : SettingsMembers)
    all.insert(QString::fromUtf16(entry.Name));

  TVendorDatabase::TIntegration integration;
  integration.Guid = guid;
  integration.TenantGuid = user->TenantGuid;
  integration.UserGuid = user->Guid;
  // With nothing stored and every name taken from the request, missing containers get their empty
  // form and missing scalars stay out.
  integration.Settings = MergeSettings(guid, TJsonValue::Object(), *settings, all);
  integration.ComputerName = command->StringMember(u"ComputerName");
  integration.WindowsUserName = command->StringMember(u"WindowsUserName");
  integration.ProgressKey = TVendorDatabase::RandomText(16);
  integration.TaskStatus = QStringLiteral("Idle");
  integration.CreatedUtc = NowUtc();
  // The insert itself tells whether the id is taken. Looking it up beforehand would let two
  // requests with the same id both pass the check.
  if (!mDatabase.InsertIntegration(integration)) {
    AnswerError(aResponse, 409, QStringLiteral("An integration with the id %1 already exists").arg(guid));
    return;
  }
  Answer(aResponse, 200, ListReply(*user, true));
}

void TVendorServer::IntegrationUpdate(const httplib::Request& aRequest, httplib::Response& aResponse)
{
  const std::optional<TVendorDatabase::TUser> user = Authorize(aRequest, aResponse);
  if (!user)
    return;
  const std::optional<TJsonValue> command = ParseObject(aRequest.body);
  const TJsonValue* settings = command ? command->Find(u"IntegrationSettings") : nullptr;
  if (settings == nullptr || !settings->IsObject()) {
    AnswerPlainError(aResponse, 400, QStringLiteral("The request is not an integration update command"));
    return;
  }
  if (!CheckScope(*user, command->StringMember(u"TenantGuid"), command->StringMember(u"UserGuid"), aResponse,
                  true))
    return;
  const QString guid = settings->StringMember(u"IntegrationGuid");
  // Searched under the token's tenant and user, so an id that belongs to someone else gives the
  // same 404 as one that does not exist.
  std::optional<TVendorDatabase::TIntegration> integration =
      mDatabase.FindIntegration(user->TenantGuid, user->Guid, guid);
  if (!integration) {
    AnswerPlainError(aResponse, 404, QStringLiteral("The integration %1 does not exist").arg(guid));
    return;
  }
  const QString updateType = command->StringMember(u"UpdateType");
  // Names the members to take from the request; the rest keep their stored values. Left empty for
  // "Synchronize", which changes only the task state and the next run.
  QSet<QString> replaced;
  if (updateType == QLatin1String("All")) {
    for (const TSettingsMember& entry : SettingsMembers)
      replaced.insert(QString::fromUtf16(entry.Name));
  } else if (updateType == QLatin1String("ApplicationName") ||
             updateType == QLatin1String("ReplicatorName")) {
    replaced = {QStringLiteral("ApplicationName")};
  } else if (updateType == QLatin1String("ClientNotification")) {
    replaced = {QStringLiteral("NotificationTemplate")};
  } else if (updateType == QLatin1String("Enabled")) {
    replaced = {QStringLiteral("Enabled")};
  } else if (updateType == QLatin1String("NumberSettings")) {
    replaced = {QStringLiteral("NumberSettings")};
  } else if (updateType == QLatin1String("Scripts")) {
    replaced = {QStringLiteral("Scripts")};
  } else if (updateType == QLatin1String("SynchronizationInfo")) {
    replaced = {QStringLiteral("AutoUpdateFlags")};
  } else if (updateType == QLatin1String("Synchronize")) {
    // Only marks the integration as due now; no work is done in this request.
    integration->TaskStatus = QStringLiteral("Pending");
    integration->NextUpdateUtc = NowUtc();
  } else {
    AnswerPlainError(aResponse, 400, QStringLiteral("Unknown update type \"%1\"").arg(updateType));
    return;
  }
  const TJsonValue stored = ParseJson(integration->Settings).value_or(TJsonValue::Object());
  integration->Settings = MergeSettings(guid, stored, *settings, replaced);
  // A new interval counts from the last run, so the list shows the schedule the service will follow;
  // a run that was asked for or is under way keeps its time.
  if (replaced.contains(QStringLiteral("AutoUpdateFlags")) && integration->TaskStatus != QLatin1String("Pending") &&
      integration->TaskStatus != QLatin1String("Active")) {
    // Read from the merged settings, so the merge has to come first. A last run finished at 10000
    // with an interval of 3600 gives 13600; with no interval or no finished run the result is 0,
    // which the list leaves out.
    const std::int64_t interval = SynchronizationIntervalSeconds(integration->Settings);
    integration->NextUpdateUtc =
        interval > 0 && integration->LastUpdateFinishedUtc > 0 ? integration->LastUpdateFinishedUtc + interval : 0;
  }
  // Fails when the row was deleted after it was read above, which gives the same 404 as an
  // integration that was never there.
  if (!mDatabase.UpdateIntegration(*integration)) {
    AnswerPlainError(aResponse, 404, QStringLiteral("The integration %1 does not exist").arg(guid));
    return;
  }
  Answer(aResponse, 200, ListReply(*user, false));
}

void TVendorServer::IntegrationDelete(const httplib::Request& aRequest, httplib::Response& aResponse)
{
  const std::optional<TVendorDatabase::TUser> user = Authorize(aRequest, aResponse);
  if (!user ||
      !CheckScope(*user, QueryValue(aRequest, "tenantguid"), QueryValue(aRequest, "userguid"), aResponse))
    return;
  const QString guid = QueryValue(aRequest, "integrationguid");
  // The delete is limited to the token's tenant and user, so a missing, unknown or foreign id ends
  // in the same 404.
  if (!mDatabase.DeleteIntegration(user->TenantGuid, user->Guid, guid)) {
    AnswerError(aResponse, 404, QStringLiteral("The integration %1 does not exist").arg(guid));
    return;
  }
  Answer(aResponse, 200, ListReply(*user, false));
}

void TVendorServer::Progress(const httplib::Request& aRequest, httplib::Response& aResponse)
{
  std::optional<TVendorDatabase::TIntegration> integration =
      mDatabase.FindIntegrationByProgressKey(QString::fromStdString(aRequest.matches[1]));
  // The program asks without a token: the unguessable address, handed out only in its owner's
  // list, is the permission. A token that is sent must still belong to the owner's tenant, and a
  // stranger learns nothing about the address.
  const std::string header = aRequest.get_header_value("Authorization");
  // "Bearer" alone is an empty token, which is no token.
  if (integration && !header.empty() && header != "Bearer") {
    // A header of another scheme becomes a default check, whose state is eUnknown, and is refused
    // like a bad token instead of being treated as no token.
    const TVendorDatabase::TTokenCheck check =
        header.rfind("Bearer ", 0) == 0
            ? mDatabase.CheckToken(QString::fromStdString(header.substr(7)).trimmed(), NowUtc())
            : TVendorDatabase::TTokenCheck();
    if (check.State != TVendorDatabase::TTokenCheck::TState::eValid ||
        check.User.TenantGuid != integration->TenantGuid)
      integration.reset();
  }
  if (!integration) {
    AnswerError(aResponse, 404, QStringLiteral("Unknown progress address"));
    return;
  }
  // The state is a JSON document of its own, carried as text in "Message", so the client has to
  // parse twice.
  TJsonWriter inner;
  inner.BeginObject();
  inner.Member(u"IntegrationGuid", integration->Guid);
  inner.Member(u"TaskStatus",
               integration->TaskStatus.isEmpty() ? QStringLiteral("Idle") : integration->TaskStatus);
  if (integration->TaskStatus != QLatin1String("Idle")) {
    inner.Key(u"ProgressInfo");
    inner.BeginObject();
    inner.Member(u"Status", integration->TaskStatus);
    // A waiting run has counted nothing yet; a missing count reads as -1 on the other side.
    if (integration->RecordCount >= 0 && integration->TaskStatus != QLatin1String("Pending"))
      inner.MemberInteger(u"Progress", integration->RecordCount);
    if (integration->TaskStatus == QLatin1String("Failed"))
      inner.Member(u"FailReason", integration->LastUpdateRemark);
    inner.EndObject();
  }
  inner.EndObject();
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Message", inner.Text());
  writer.EndObject();
  Answer(aResponse, 200, writer.Text());
}

void TVendorServer::Log(const httplib::Request& aRequest, httplib::Response& aResponse)
{
  const std::optional<TVendorDatabase::TUser> user = Authorize(aRequest, aResponse);
  if (!user)
    return;
  const std::optional<TJsonValue> record = ParseObject(aRequest.body);
  if (!record) {
    AnswerError(aResponse, 400, QStringLiteral("The request is not a log record"));
    return;
  }
  // A record is filed under the token's user and tenant; it may not claim anyone else's.
  TVendorDatabase::TLogRecord log;
  log.UserGuid = record->StringMember(u"UserGuid");
  log.TenantGuid = record->StringMember(u"TenantGuid");
  // Ids may be left out, but one that is given has to match the token's user or tenant, ignoring
  // case.
  if ((!log.UserGuid.isEmpty() && log.UserGuid.compare(user->Guid, Qt::CaseInsensitive) != 0) ||
      (!log.TenantGuid.isEmpty() && log.TenantGuid.compare(user->TenantGuid, Qt::CaseInsensitive) != 0)) {
    AnswerError(aResponse, 403, QStringLiteral("The token does not grant access to this tenant and user"));
    return;
  }
  // Overwritten even after a match: this fills in ids left out and stores the account's own
  // spelling, so records of one user do not differ in case.
  log.UserGuid = user->Guid;
  log.TenantGuid = user->TenantGuid;
  log.Email = record->StringMember(u"Email");
  log.ClientTime = record->StringMember(u"ClientTime");
  log.MessageType = record->StringMember(u"MessageType");
  log.Message = record->StringMember(u"Message");
  if (!mDatabase.StoreLog(log, NowUtc())) {
    AnswerError(aResponse, 500, QStringLiteral("The log record could not be stored"));
    return;
  }
  Answer(aResponse, 200, QStringLiteral("{}"));
}

void TVendorServer::File(const httplib::Request& aRequest, httplib::Response& aResponse)
{
  // The route admits only plain file names (no separators, no leading dot).
  const QString name = QString::fromStdString(aRequest.matches[1]);
  // Has to come before the path is built: a QDir made from an empty path means the current
  // directory, and files from there would be served.
  if (mSettings.FilesFolder.isEmpty()) {
    AnswerError(aResponse, 404, QStringLiteral("Not found"));
    return;
  }
  QFile file(QDir(mSettings.FilesFolder).filePath(name));
  // A missing file, an unreadable one and a folder all fail to open and give the same 404.
  if (!file.open(QIODevice::ReadOnly)) {
    AnswerError(aResponse, 404, QStringLiteral("Not found"));
    return;
  }
  const QByteArray content = file.readAll();
  aResponse.status = 200;
  aResponse.set_content(content.toStdString(), "application/octet-stream");
}
