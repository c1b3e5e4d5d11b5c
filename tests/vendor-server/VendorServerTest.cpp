/*
 * Runs the vendor server as a real child process, talks to it over HTTPS and checks its replies,
 * its database file and its command-line tools. One server and one demo account are set up once
 * for the VendorServerTest suite and shared through two globals, so tests keep apart by using
 * their own names and ids and by picking their own records out of the returned lists. Tests that
 * need other limits, a short token lifetime or a kill start a further server on the same database.
 * Helpers build the request bodies and turn refusals into values that can be compared.
 */
#include "KilledWriter.h"
#include "ProgramRun.h"
#include "QtPrinters.h"
#include "VendorDatabase.h"
#include "VendorServerHarness.h"

#include "json/JsonParser.h"
#include "json/JsonWriter.h"
#include "communication/WebapiClient2018.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Both globals are made in SetUpTestSuite, deleted and reset in TearDownTestSuite. The fixture's
// helpers dereference them unchecked, so they are for the suite's own tests; the plain TESTs at
// the end make a harness of their own.
TVendorServerHarness* gHarness = nullptr;
TVendorServerProcess* gServer = nullptr;

// gtest builds a new fixture object for each test, so a value kept in a member would not reach the
// next one. What does last from test to test is the globals and the database, where tenants, users
// and integrations of earlier tests remain.
class VendorServerTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    gHarness = new TVendorServerHarness;
    // A failing ASSERT returns from this function at once, which leaves gServer null.
    // TearDownTestSuite checks for that before it stops the server.
    ASSERT_EQ(gHarness->Prepare(), QString());
    gServer = new TVendorServerProcess;
    // Tests here sign in wrongly on purpose and at once again; slowing guessers down is tested
    // on a server of its own.
    ASSERT_EQ(gServer->Start(*gHarness, gHarness->CertificateFile(QStringLiteral("localhost-chain.pem")),
                             {QStringLiteral("--signin-delay"), QStringLiteral("0"),
                              QStringLiteral("--signin-lock-after"), QStringLiteral("1000000"),
                              QStringLiteral("--signin-address-lock-after"), QStringLiteral("1000000")}),
              QString());
  }
  static void TearDownTestSuite()
  {
    if (gServer != nullptr) {
      EXPECT_EQ(gServer->Stop(), 0) << "the service did not end cleanly";
    }
    // The server goes before the harness: the harness owns the temporary folder with the database
    // and certificates, and deleting it first would take them away from a process that might still
    // run.
    delete gServer;
    delete gHarness;
    gServer = nullptr;
    gHarness = nullptr;
  }

  // Returns a new client for each call, so requests, also those from several threads, share no
  // client state. The pins belong to the certificates made for this run.
  TWebapiClient2018 NewClient() const { return TWebapiClient2018(gHarness->Pins()); }

  static TJsonValue Parse(const QString& aText)
  {
    // Text that is no JSON fails the test here but still yields a default value. The test can then
    // go on and report what else differs, instead of reading an empty optional.
    std::optional<TJsonValue> document = ParseJson(aText);
    EXPECT_TRUE(document.has_value()) << aText.toStdString();
    return document.value_or(TJsonValue());
  }
  static QString Text(const TJsonValue& aObject, QStringView aName)
  {
    // A missing member is no failure by itself. It gives a marker text, so the caller's comparison
    // fails and its message shows that the member was absent, not empty.
    const TJsonValue* member = aObject.Find(aName);
    return member != nullptr ? member->Text() : QStringLiteral("<missing>");
  }

  // Signs in as the demo user on the given server and returns the token. A refusal leaves as an
  // exception, so a sign-in that is expected to be refused goes through SignInAs instead.
  QString SignIn(const TVendorServerProcess& aServer, const QString& aPassword)
  {
    TWebapiClient2018 client = NewClient();
    const QString reply =
        client.Post(aServer.Url() + QStringLiteral("signin/api/token"), gHarness->Username(), aPassword,
                    QStringLiteral("{\"ProductName\":\"Corvanti\"}"), 10000);
    return Text(Parse(reply), u"SecurityToken");
  }

  // Signs in as anyone; the reply's members, or the HTTP status of the refusal in "Status".
  TJsonValue SignInAs(const QString& aUserName, const QString& aPassword,
                      const TVendorServerProcess& aServer = *gServer)
  {
    try {
      return Parse(NewClient().Post(aServer.Url() + QStringLiteral("signin/api/token"), aUserName, aPassword,
                                    QStringLiteral("{\"ProductName\":\"Corvanti\"}"), 10000));
    } catch (const EWebapiClient2018Error& error) {
      // A 401 becomes {"Status":"401"}, so the caller reads a refusal with the same Text() call as
      // a success. A successful sign-in shows itself by members such as SecurityToken or UserGuid.
      return Parse(QStringLiteral("{\"Status\":\"%1\"}").arg(error.StatusCode()));
    }
  }

  // Runs "corvanti-vendor-server aArguments... --db <the harness database>".
  static TProgramRunResult Command(QStringList aArguments, const QByteArray& aInput = {})
  {
    // The command works on the database file while the shared server has it open. The account
    // tests rely on this: what the command changes must show in the running server without a
    // restart.
    aArguments << QStringLiteral("--db") << gHarness->DatabasePath();
    return RunProjectProgram(QStringLiteral("corvanti-vendor-server"), aArguments, aInput);
  }

  // An empty aTenantGuid stands for the demo tenant. The user is the demo user in both cases, so a
  // test can ask for a foreign tenant while the user stays a real one.
  QString IntegrationUrl(const TVendorServerProcess& aServer, const QString& aTenantGuid = {}) const
  {
    return aServer.Url() +
           QStringLiteral("api/integration?userguid=%1&tenantguid=%2")
               .arg(gHarness->UserGuid(), aTenantGuid.isEmpty() ? gHarness->TenantGuid() : aTenantGuid);
  }

  // An empty aGuid leaves the choice of the id to the service; a test that needs to know the id
  // beforehand passes its own. Both arguments go into the JSON unescaped, so they must hold no
  // quotes or backslashes. The four values are filled in by one arg() call, so a percent sign in
  // one of them is not taken for a place marker.
  QString CreateCommand(const QString& aGuid, const QString& aName) const
  {
    return QStringLiteral(
               "{\"UserGuid\":\"%1\",\"TenantGuid\":\"%2\",\"IntegrationSettings\":{\"IntegrationGuid\":"
               "\"%3\",\"ApplicationName\":\"%4\",\"NumberSettings\":{\"CountryCode\":\"31\"},"
               "\"NotificationTemplate\":{\"Header\":\"$(Name)\",\"Body\":[\"line\"]},\"DatasourceType\":"
               "\"csv\",\"DatasourceFields\":[],\"DatasourceSettings\":{\"Port\":8080},\"Scripts\":[],"
               "\"WizardSettings\":{},\"AutoUpdateFlags\":\"day\",\"Enabled\":true},\"ComputerName\":"
               "\"DESK\",\"WindowsUserName\":\"ann\"}")
        .arg(gHarness->UserGuid(), gHarness->TenantGuid(), aGuid, aName);
  }

  // aSettingsMembers is spliced in right behind the IntegrationGuid, so it is either empty or
  // starts with a comma, as in ,"ApplicationName":"Renamed". What the server does with these
  // members depends on aUpdateType.
  QString UpdateCommand(const QString& aGuid, const QString& aUpdateType,
                        const QString& aSettingsMembers) const
  {
    return QStringLiteral(
               "{\"UserGuid\":\"%1\",\"TenantGuid\":\"%2\",\"IntegrationSettings\":{\"IntegrationGuid\":"
               "\"%3\"%4},\"UpdateType\":\"%5\"}")
        .arg(gHarness->UserGuid(), gHarness->TenantGuid(), aGuid, aSettingsMembers, aUpdateType);
  }

  // The result points into aList, so the list has to outlive it: callers keep the parsed reply in
  // a local variable and do not pass a temporary. Null means that the list has no InfoRecords or
  // that no record has this id.
  static const TJsonValue* FindRecord(const TJsonValue& aList, const QString& aGuid)
  {
    const TJsonValue* records = aList.Find(u"InfoRecords");
    if (records == nullptr)
      return nullptr;
    for (const TJsonValue& record : records->Elements())
      if (Text(record, u"ReplicatorId") == aGuid)
        return &record;
    return nullptr;
  }

  // Runs aCall and returns the HTTP status and body of the error it must raise.
  template <typename TCall> static std::pair<long, QString> HttpFailure(TCall aCall)
  {
    // Status 0 stands for a call that raised nothing. No HTTP reply has that status, so a request
    // that went through by mistake fails the comparison with the expected refusal. Exceptions of
    // other types pass through to gtest.
    try {
      aCall();
    } catch (const EWebapiClient2018Error& error) {
      return {error.StatusCode(), QString::fromUtf8(error.ResponseBody())};
    }
    return {0, QStringLiteral("<no error>")};
  }
};

// The addresses in the reply must be built on the address the server really listens on. Its port
// is chosen by the system at start, so a fixed setting could not give the expected Host and
// BrisolHost.
TEST_F(VendorServerTest, SignInAnswersTokenIdentityAndAddressesOfItself)
{
  TWebapiClient2018 client = NewClient();
  const TJsonValue result =
      Parse(client.Post(gServer->Url() + QStringLiteral("signin/api/token"), gHarness->Username(),
                        gHarness->Password(), QStringLiteral("{\"ProductName\":\"Corvanti\"}"), 10000));
  // The token differs from one sign-in to the next, so its length is what can be checked. The
  // marker for a missing member has 9 characters and fails here too.
  EXPECT_EQ(Text(result, u"SecurityToken").size(), 64);
  EXPECT_EQ(Text(result, u"UserGuid"), gHarness->UserGuid());
  EXPECT_EQ(Text(result, u"TenantGuid"), gHarness->TenantGuid());
  EXPECT_EQ(Text(result, u"Email"), gHarness->Username());
  EXPECT_EQ(Text(result, u"Host"), gServer->Url() + QStringLiteral("api/"));
  EXPECT_EQ(Text(result, u"BrisolHost"), gServer->Url() + QStringLiteral("brisol/"));
  EXPECT_EQ(Text(result, u"ApiSettings"), QStringLiteral("StoreDatasourceSettingsLocal=False"));
  EXPECT_EQ(Text(result, u"CurrentVersion"), QStringLiteral("1.0.0"));
  // fromString accepts just this layout, without a zone or fractions of a second. A missing member
  // would give an invalid date and fail as well.
  EXPECT_TRUE(QDateTime::fromString(Text(result, u"SecurityTokenExpirationTime"),
                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                  .isValid());
  EXPECT_EQ(result.Find(u"Exception"), nullptr);
}

// A wrong password and an unknown user share the status 401, so the status does not tell a caller
// which names exist. The third row has the right credentials and fails for its body alone, hence
// 400.
TEST_F(VendorServerTest, SignInFailuresAnswerAnExceptionBody)
{
  struct TCase
  {
    const char* Name;
    QString Username;
    QString Password;
    QString Body;
    long Status;
  };
  const TCase cases[] = {
      {"wrong password", gHarness->Username(), QStringLiteral("not-the-password"), QStringLiteral("{}"), 401},
      {"unknown user", QStringLiteral("nobody@corvanti.example"), gHarness->Password(), QStringLiteral("{}"),
       401},
      {"body is no JSON", gHarness->Username(), gHarness->Password(), QStringLiteral("token please"), 400},
  };
  for (const TCase& entry : cases) {
    SCOPED_TRACE(entry.Name);
    const auto [status, body] = HttpFailure([&] {
      NewClient().Post(gServer->Url() + QStringLiteral("signin/api/token"), entry.Username, entry.Password,
                       entry.Body, 10000);
    });
    EXPECT_EQ(status, entry.Status);
    EXPECT_FALSE(Text(Parse(body), u"Exception").isEmpty()) << body.toStdString();
  }
}

// A second server on the same database hands out tokens with a lifetime of 0 seconds. They have
// run out by the time the next request carries them, so the test does not need to wait.
TEST_F(VendorServerTest, ExpiredTokenIsRefusedWhileAFreshOneWorks)
{
  TVendorServerProcess shortLived;
  ASSERT_EQ(shortLived.Start(*gHarness, gHarness->CertificateFile(QStringLiteral("localhost-chain.pem")),
                             {QStringLiteral("--token-lifetime"), QStringLiteral("0")}),
            QString());
  const QString expiredToken = SignIn(shortLived, gHarness->Password());
  ASSERT_FALSE(expiredToken.isEmpty());
  const auto [status, body] =
      HttpFailure([&] { NewClient().Get(IntegrationUrl(shortLived), expiredToken, 10000); });
  EXPECT_EQ(status, 401);
  EXPECT_EQ(Text(Parse(body), u"Exception"), QStringLiteral("The token has expired"));

  // The counter-check: the same user and the same query with a token of the shared server go
  // through. The refusal above therefore came from the expiry and not from the request.
  const QString token = SignIn(*gServer, gHarness->Password());
  EXPECT_NO_THROW(NewClient().Get(IntegrationUrl(*gServer), token, 10000));
}

TEST_F(VendorServerTest, RequestsOutsideTheTokensTenantOrWithoutTokenAreRefused)
{
  const QString token = SignIn(*gServer, gHarness->Password());
  struct TCase
  {
    const char* Name;
    QString Url;
    QString Token;
    long Status;
    QString Exception;
  };
  // The rows change one thing at a time. With a valid token the tenant or the query keys decide,
  // giving 404 or 400; with an empty or made-up token the rest of the request is right and the
  // answer is 401.
  const TCase cases[] = {
      {"unknown tenant", IntegrationUrl(*gServer, QStringLiteral("00000000-0000-0000-0000-000000000000")),
       token, 404, QStringLiteral("Unknown tenant")},
      {"empty token", IntegrationUrl(*gServer), QString(), 401, QStringLiteral("The token is not valid")},
      {"made-up token", IntegrationUrl(*gServer), QStringLiteral("abc"), 401,
       QStringLiteral("The token is not valid")},
      {"no query keys", gServer->Url() + QStringLiteral("api/integration"), token, 400,
       QStringLiteral("The tenant and the user are required")},
  };
  for (const TCase& entry : cases) {
    SCOPED_TRACE(entry.Name);
    const auto [status, body] = HttpFailure([&] { NewClient().Get(entry.Url, entry.Token, 10000); });
    EXPECT_EQ(status, entry.Status);
    EXPECT_EQ(Text(Parse(body), u"Exception"), entry.Exception);
  }
}

// One long story about a single account. Later steps depend on what earlier ones left behind, such
// as the tenant, the second password and the token, so steps cannot be reordered or taken out
// alone.
TEST_F(VendorServerTest, AccountsAreManagedFromTheCommandLine)
{
  const QString email = QStringLiteral("ann@acme.example");
  const TProgramRunResult tenant =
      Command({QStringLiteral("tenant"), QStringLiteral("add"), QStringLiteral("Acme")});
  ASSERT_TRUE(tenant.Finished);
  ASSERT_EQ(tenant.ExitCode, 0) << tenant.Error.toStdString();
  const QString tenantGuid = tenant.Out.trimmed();
  // A GUID written with hyphens and without braces has 8+4+4+4+12 digits and 4 hyphens, which
  // makes 36 characters.
  EXPECT_EQ(tenantGuid.size(), 36) << tenant.Out.toStdString();
  const TProgramRunResult sameName =
      Command({QStringLiteral("tenant"), QStringLiteral("add"), QStringLiteral("Acme")});
  EXPECT_EQ(sameName.ExitCode, 1);
  EXPECT_TRUE(sameName.Error.contains(QStringLiteral("already named Acme"))) << sameName.Error.toStdString();

  // The password goes in as a line on standard input and not as an argument, where other processes
  // could see it in the process list. The command must not echo it either: the check for "secret"
  // covers that.
  const TProgramRunResult added = Command({QStringLiteral("user"), QStringLiteral("add"),
                                           QStringLiteral("--tenant"), QStringLiteral("Acme"), email},
                                          "first secret\n");
  ASSERT_EQ(added.ExitCode, 0) << added.Error.toStdString();
  EXPECT_TRUE(added.Out.startsWith(QStringLiteral("userguid="))) << added.Out.toStdString();
  EXPECT_FALSE(added.Out.contains(QStringLiteral("secret")));
  const TJsonValue first = SignInAs(email, QStringLiteral("first secret"));
  EXPECT_EQ(Text(first, u"TenantGuid"), tenantGuid);
  // mid(9) drops the nine characters of "userguid=" and leaves the id, which has to be the one the
  // server reports at sign-in.
  EXPECT_EQ(Text(first, u"UserGuid"), added.Out.trimmed().mid(9));

  struct TRefusal
  {
    const char* Name;
    QStringList Arguments;
    QByteArray Input;
    QString Error;
  };
  // The Error column holds a part of the message, so the text around it may change freely. The
  // inputs are complete apart from the one thing under test; the row for the missing password, for
  // example, names an existing tenant and a proper address.
  const TRefusal refusals[] = {
      {"unknown tenant",
       {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("--tenant"), QStringLiteral("Nobody"),
        QStringLiteral("x@acme.example")},
       "pw\n",
       QStringLiteral("no tenant is named Nobody")},
      {"same e-mail twice",
       {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("--tenant"), QStringLiteral("Acme"),
        email},
       "pw\n",
       QStringLiteral("cannot add the user")},
      {"not an e-mail address",
       {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("--tenant"), QStringLiteral("Acme"),
        QStringLiteral("ann")},
       "pw\n",
       QStringLiteral("is not an e-mail address")},
      {"no password on standard input",
       {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("--tenant"), QStringLiteral("Acme"),
        QStringLiteral("--password-stdin"), QStringLiteral("bob@acme.example")},
       "",
       QStringLiteral("no password on standard input")},
      {"unknown user",
       {QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("zed@acme.example")},
       "pw\n",
       QStringLiteral("no user is named zed@acme.example")},
      {"disable unknown user",
       {QStringLiteral("user"), QStringLiteral("disable"), QStringLiteral("zed@acme.example")},
       "",
       QStringLiteral("no user is named zed@acme.example")},
  };
  for (const TRefusal& refusal : refusals) {
    SCOPED_TRACE(refusal.Name);
    const TProgramRunResult result = Command(refusal.Arguments, refusal.Input);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Error.contains(refusal.Error)) << result.Error.toStdString();
  }
  // Adding bob stopped for want of a password. The 401 for an empty password shows that no account
  // without a password was left behind.
  EXPECT_EQ(Text(SignInAs(QStringLiteral("bob@acme.example"), QString()), u"Status"), QStringLiteral("401"));

  const TProgramRunResult changed =
      Command({QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("--password-stdin"), email},
              "second secret\n");
  ASSERT_EQ(changed.ExitCode, 0) << changed.Error.toStdString();
  EXPECT_EQ(changed.Out, QString());
  // The running server has to notice a change made by another process. Both directions are tried:
  // the old password must have stopped working and the new one must work.
  EXPECT_EQ(Text(SignInAs(email, QStringLiteral("first secret")), u"Status"), QStringLiteral("401"));
  // This token is kept for later: it is valid here and is tried again after the account has been
  // disabled.
  const QString token = Text(SignInAs(email, QStringLiteral("second secret")), u"SecurityToken");
  const QString listUrl =
      gServer->Url() +
      QStringLiteral("api/integration?userguid=%1&tenantguid=%2").arg(Text(first, u"UserGuid"), tenantGuid);
  EXPECT_TRUE(Parse(NewClient().Get(listUrl, token, 10000)).Find(u"InfoRecords") != nullptr);

  // Passwords are kept only as salted hashes, never as text in the file.
  QFile file(gHarness->DatabasePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("second secret"));
  // With SQLite's write-ahead log, recent changes may stand in the -wal file and not yet in the
  // main file, so both are searched. The log file need not exist, which is why a failed open is no
  // error.
  QFile wal(gHarness->DatabasePath() + QStringLiteral("-wal"));
  if (wal.open(QIODevice::ReadOnly)) {
    EXPECT_FALSE(wal.readAll().contains("second secret"));
  }

  const TProgramRunResult disabled = Command({QStringLiteral("user"), QStringLiteral("disable"), email});
  ASSERT_EQ(disabled.ExitCode, 0) << disabled.Error.toStdString();
  // Disabling has to reach tokens already handed out: the same address and token were answered a
  // moment ago. Refusing new sign-ins alone would leave the user in until the token expires.
  EXPECT_EQ(HttpFailure([&] { NewClient().Get(listUrl, token, 10000); }).first, 401);
  EXPECT_EQ(Text(SignInAs(email, QStringLiteral("second secret")), u"Status"), QStringLiteral("401"));

  // The new version stays in the shared database. The sign-in test at the top expects 1.0.0 and so
  // has to run before this one, as it does in the order of definition. The update link is a
  // separate value and keeps its old text.
  const TProgramRunResult version = Command({QStringLiteral("product"), QStringLiteral("set-version"),
                                             QStringLiteral("Corvanti"), QStringLiteral("2.5.1")});
  ASSERT_EQ(version.ExitCode, 0) << version.Error.toStdString();
  const TJsonValue product = Parse(NewClient().Get(
      gServer->Url() +
          QStringLiteral("signin/api/products?product=Corvanti&application=recognitionconfigurationtool"),
      QString(), 10000));
  EXPECT_EQ(Text(product, u"CurrentVersion"), QStringLiteral("2.5.1"));
  EXPECT_EQ(Text(product, u"CurrentVersionUpdateLink"),
            QStringLiteral("https://localhost/files/corvanti-1.0.0"));
}

// Two servers with different limits run one after the other on the same database. The first has
// the per-user limit in reach and the address limit far away; the second turns this round and
// switches the delay off, so that a refusal there can come from the address alone.
TEST_F(VendorServerTest, FailedSignInsAreSlowedDownThenLockedPerUserAndPerAddress)
{
  ASSERT_EQ(Command({QStringLiteral("tenant"), QStringLiteral("add"), QStringLiteral("Throttled")}).ExitCode,
            0);
  const QString tom = QStringLiteral("tom@throttled.example"), amy = QStringLiteral("amy@throttled.example");
  for (const QString& user : {tom, amy})
    ASSERT_EQ(Command({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("--tenant"),
                       QStringLiteral("Throttled"), user},
                      "right-password\n")
                  .ExitCode,
              0);
  const QString right = QStringLiteral("right-password"), wrong = QStringLiteral("wrong-password");
  // The refusal's status and the seconds it says to wait.
  const auto attempt = [&](const TVendorServerProcess& aServer, const QString& aUser,
                           const QString& aPassword) {
    const auto [status, body] = HttpFailure([&] {
      NewClient().Post(aServer.Url() + QStringLiteral("signin/api/token"), aUser, aPassword,
                       QStringLiteral("{\"ProductName\":\"Corvanti\"}"), 10000);
    });
    // "try again in 2 seconds" gives 2, and a refusal without that text, such as a plain 401,
    // gives -1. The helper is for expected refusals: after a successful sign-in the body would be
    // "<no error>", which Parse reports as a failure. Successes go through SignInAs.
    static const QRegularExpression seconds(QStringLiteral("try again in (\\d+) seconds"));
    const QRegularExpressionMatch match = seconds.match(Text(Parse(body), u"Exception"));
    return std::pair<long, int>(status, match.hasMatch() ? match.captured(1).toInt() : -1);
  };
  const auto waitFor = [](int aSeconds) {
    // 200 ms are added to the announced time, so 2 seconds become 2200 ms. Without them the next
    // attempt could arrive just before the delay ends and be turned away once more.
    std::this_thread::sleep_for(std::chrono::milliseconds(aSeconds * 1000 + 200));
  };

  TVendorServerProcess server;
  // Has to come before Start, which chooses the process's output channels from this flag. Set
  // later, it would leave the errors of this process forwarded and ErrorOutput empty.
  server.CaptureErrorOutput();
  ASSERT_EQ(server.Start(*gHarness, gHarness->CertificateFile(QStringLiteral("localhost-chain.pem")),
                         {QStringLiteral("--signin-delay"), QStringLiteral("2000"),
                          QStringLiteral("--signin-lock-after"), QStringLiteral("3"),
                          QStringLiteral("--signin-address-lock-after"), QStringLiteral("1000"),
                          QStringLiteral("--signin-lock"), QStringLiteral("600")}),
            QString());
  // The first failure starts the delay of 2000 ms. An attempt made inside it gets 429 whatever the
  // password, so that answer gives no hint whether the password was right.
  EXPECT_EQ(attempt(server, tom, wrong).first, 401);
  const auto [firstStatus, firstWait] = attempt(server, tom, right); // the right password waits too
  EXPECT_EQ(firstStatus, 429);
  EXPECT_GE(firstWait, 1);
  waitFor(firstWait);
  // The second of the three failures allowed. The 429 in between was not counted: if it had been,
  // the lock would already stand here and the log would not be empty below.
  EXPECT_EQ(attempt(server, tom, wrong).first, 401);
  const auto [secondStatus, secondWait] = attempt(server, tom, right);
  EXPECT_EQ(secondStatus, 429);
  EXPECT_GT(secondWait, firstWait) << "the delay grows with every failure";
  EXPECT_EQ(server.ErrorOutput(), QString()) << "no lock yet";
  EXPECT_EQ(Text(SignInAs(amy, right, server), u"UserName"), amy) << "another user is not slowed down";
  waitFor(secondWait);
  // The third failure reaches --signin-lock-after. It is itself still answered with 401; the lock
  // shows from the next attempt on.
  EXPECT_EQ(attempt(server, tom, wrong).first, 401);
  const auto [lockStatus, lockWait] = attempt(server, tom, right);
  EXPECT_EQ(lockStatus, 429);
  // The lock lasts 600 seconds. The bound of 500 leaves room for a slow run and still tells a lock
  // from the earlier delays of a few seconds.
  EXPECT_GT(lockWait, 500) << "locked for the configured time";
  EXPECT_EQ(Text(SignInAs(amy, right, server), u"UserName"), amy) << "another user is not locked out";
  QString log;
  // The log line comes through a pipe in its own time. Up to 50 tries with 100 ms between them
  // wait about 5 seconds for a whole line. The pause stands in the loop's step, so it also follows
  // the try that finds the line.
  for (int tries = 0; tries < 50 && !log.contains(QLatin1Char('\n'));
       ++tries, std::this_thread::sleep_for(std::chrono::milliseconds(100)))
    log = server.ErrorOutput();
  EXPECT_TRUE(log.contains(
      QStringLiteral("sign-in locked for 600 seconds after 3 failed attempts: user \"%1\"").arg(tom)))
      << log.toStdString();
  // Both passwords used here contain the word "password", so one search covers the right and the
  // wrong one.
  EXPECT_FALSE(log.contains(QStringLiteral("password")));
  EXPECT_EQ(server.Stop(), 0);

  // Many users failing from one address lock that address out, for every user.
  TVendorServerProcess shared;
  shared.CaptureErrorOutput();
  ASSERT_EQ(shared.Start(*gHarness, gHarness->CertificateFile(QStringLiteral("localhost-chain.pem")),
                         {QStringLiteral("--signin-delay"), QStringLiteral("0"),
                          QStringLiteral("--signin-lock-after"), QStringLiteral("100"),
                          QStringLiteral("--signin-address-lock-after"), QStringLiteral("2")}),
            QString());
  EXPECT_EQ(attempt(shared, tom, wrong).first, 401);
  EXPECT_EQ(attempt(shared, amy, wrong).first, 401);
  EXPECT_EQ(attempt(shared, amy, right).first, 429);
  log.clear();
  for (int tries = 0; tries < 50 && !log.contains(QLatin1Char('\n'));
       ++tries, std::this_thread::sleep_for(std::chrono::milliseconds(100)))
    log = shared.ErrorOutput();
  EXPECT_TRUE(log.contains(QStringLiteral("after 2 failed attempts: address 127.0.0.1")))
      << log.toStdString();
}

TEST_F(VendorServerTest, NoRouteLetsOneTenantReachAnotherTenantsData)
{
  struct TAccount
  {
    QString Token, UserGuid, TenantGuid;
  };
  // Makes a tenant with one user and signs that user in. The tenant name has to be new in the
  // shared database, as a second tenant of the same name is refused.
  const auto account = [&](const QString& aTenant, const QString& aEmail) {
    EXPECT_EQ(Command({QStringLiteral("tenant"), QStringLiteral("add"), aTenant}).ExitCode, 0);
    EXPECT_EQ(
        Command({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("--tenant"), aTenant, aEmail},
                "tenant password\n")
            .ExitCode,
        0);
    const TJsonValue reply = SignInAs(aEmail, QStringLiteral("tenant password"));
    return TAccount{Text(reply, u"SecurityToken"), Text(reply, u"UserGuid"), Text(reply, u"TenantGuid")};
  };
  const TAccount a = account(QStringLiteral("Isolated A"), QStringLiteral("a@isolated-a.example"));
  const TAccount b = account(QStringLiteral("Isolated B"), QStringLiteral("b@isolated-b.example"));
  ASSERT_NE(a.TenantGuid, b.TenantGuid);
  const QString integrationUrl = gServer->Url() + QStringLiteral("api/integration");
  const QString contactsUrl = gServer->Url() + QStringLiteral("api/contacts");
  // A fixed id chosen here, so that the requests below can name B's integration without reading it
  // from a reply.
  const QString guidB = QStringLiteral("b0b0b0b0-0000-4000-8000-00000000000b");
  const auto create = [&](const TAccount& aAccount, const QString& aGuid) {
    return QStringLiteral(
               "{\"UserGuid\":\"%1\",\"TenantGuid\":\"%2\",\"IntegrationSettings\":{\"IntegrationGuid\":"
               "\"%3\",\"ApplicationName\":\"Mine\"},\"ComputerName\":\"PC\",\"WindowsUserName\":\"u\"}")
        .arg(aAccount.UserGuid, aAccount.TenantGuid, aGuid);
  };
  const TJsonValue listB = Parse(NewClient().Post(integrationUrl, b.Token, create(b, guidB), 10000));
  const TJsonValue* recordB = FindRecord(listB, guidB);
  ASSERT_NE(recordB, nullptr);
  const QString progressB = Text(*recordB, u"ProgressUrl");
  // The integration is B's whatever the scope. The scope alone decides whether a request openly
  // names B's tenant or reaches for B's integration from within A's.
  const auto query = [&](const QString& aUrl, const TAccount& aScope) {
    return aUrl + QStringLiteral("?userguid=%1&tenantguid=%2&integrationguid=%3")
                      .arg(aScope.UserGuid, aScope.TenantGuid, guidB);
  };
  const auto rename = [&](const TAccount& aScope) {
    return QStringLiteral(
               "{\"UserGuid\":\"%1\",\"TenantGuid\":\"%2\",\"IntegrationSettings\":{\"IntegrationGuid\":"
               "\"%3\",\"ApplicationName\":\"Taken\"},\"UpdateType\":\"ApplicationName\"}")
        .arg(aScope.UserGuid, aScope.TenantGuid, guidB);
  };
  const auto upload = [&](const TAccount& aScope) {
    return QStringLiteral(
               "{\"UserGuid\":\"%1\",\"TenantGuid\":\"%2\",\"IntegrationGuid\":\"%3\",\"SyncId\":\"s1\","
               "\"Final\":false,\"Contacts\":[{\"Number\":\"+3120\",\"Field\":\"Phone\",\"Fields\":{}}]}")
        .arg(aScope.UserGuid, aScope.TenantGuid, guidB);
  };
  // A's own user together with B's tenant. A check of the user id alone would let this pair
  // through.
  const TAccount mixed{a.Token, a.UserGuid, b.TenantGuid};

  // Every request carries tenant A's token and names tenant B's user, tenant or integration.
  enum class TMethod { eGet, ePost, ePut, eDelete };
  struct TCase
  {
    const char* Name;
    TMethod Method;
    QString Url, Body;
    long Status;
  };
  // There are two kinds of refusal. A request that names B's tenant gets 403. One that stays in
  // A's tenant and names B's integration gets 404, as an id that does not exist would, so A does
  // not learn that the integration is there. B's progress address, asked for with A's token, gives
  // 404 as well.
  const TCase cases[] = {
      {"list of B", TMethod::eGet, query(integrationUrl, b), {}, 403},
      {"list of A's user in B", TMethod::eGet, query(integrationUrl, mixed), {}, 403},
      {"create in B", TMethod::ePost, integrationUrl,
       create(b, QStringLiteral("a0a0a0a0-0000-4000-8000-00000000000a")), 403},
      {"update in B", TMethod::ePut, integrationUrl, rename(b), 403},
      {"update B's integration as A", TMethod::ePut, integrationUrl, rename(a), 404},
      {"delete in B", TMethod::eDelete, query(integrationUrl, b), {}, 403},
      {"delete B's integration as A", TMethod::eDelete, query(integrationUrl, a), {}, 404},
      {"progress of B", TMethod::eGet, progressB, {}, 404},
      {"log as B", TMethod::ePost, gServer->Url() + QStringLiteral("brisol/log"),
       QStringLiteral("{\"UserGuid\":\"%1\",\"TenantGuid\":\"%2\",\"Message\":\"forged\"}")
           .arg(b.UserGuid, b.TenantGuid),
       403},
      {"contacts upload in B", TMethod::ePost, contactsUrl, upload(b), 403},
      {"contacts upload to B's integration as A", TMethod::ePost, contactsUrl, upload(a), 404},
      {"contacts of B", TMethod::eGet, query(contactsUrl, b), {}, 403},
      {"contacts of B's integration as A", TMethod::eGet, query(contactsUrl, a), {}, 404},
  };
  // The test opens the database itself beside the running server, so the number of log records
  // does not depend on the routes under test.
  TVendorDatabase database;
  ASSERT_EQ(database.Open(gHarness->DatabasePath()), QString());
  const std::int64_t logs = database.LogCount();
  for (const TCase& entry : cases) {
    SCOPED_TRACE(entry.Name);
    // The replies are not looked at: a request that the server lets through gives status 0 and
    // fails the comparison, whatever it returned.
    const auto [status, body] = HttpFailure([&] {
      TWebapiClient2018 client = NewClient();
      switch (entry.Method) {
      case TMethod::eGet: client.Get(entry.Url, a.Token, 10000); break;
      case TMethod::ePost: client.Post(entry.Url, a.Token, entry.Body, 10000); break;
      case TMethod::ePut: client.Put(entry.Url, a.Token, entry.Body, 10000); break;
      case TMethod::eDelete: client.Delete(entry.Url, a.Token, 10000); break;
      }
    });
    EXPECT_EQ(status, entry.Status) << body.toStdString();
  }

  // Tenant B's data is as it was.
  EXPECT_EQ(database.LogCount(), logs);
  const TJsonValue after = Parse(NewClient().Get(query(integrationUrl, b), b.Token, 10000));
  ASSERT_NE(FindRecord(after, guidB), nullptr);
  // B reads with its own token. The record is still there, so neither delete took hold, and its
  // name is still "Mine" and not "Taken", so neither rename did.
  EXPECT_EQ(Text(*FindRecord(after, guidB), u"ApplicationName"), QStringLiteral("Mine"));
  // B has not uploaded contacts, so a count above 0 could come only from A's uploads.
  EXPECT_EQ(Text(Parse(NewClient().Get(query(contactsUrl, b), b.Token, 10000)), u"RecordCount"),
            QStringLiteral("0"));
  // Its owner, and the program asking without a token, still see the progress.
  EXPECT_EQ(
      Text(Parse(Text(Parse(NewClient().Get(progressB, b.Token, 10000)), u"Message")), u"IntegrationGuid"),
      guidB);
  // Asking with no token works, while the table above expects 404 for A's valid token. The route
  // thus needs no sign-in, but a token that is sent has to belong to the right tenant.
  EXPECT_EQ(
      Text(Parse(Text(Parse(NewClient().Get(progressB, QString(), 10000)), u"Message")), u"IntegrationGuid"),
      guidB);
}

// Follows one integration from creation through its updates and a synchronization request to its
// deletion. The create, update and delete replies are checked directly as lists, since a client
// takes its new state from them without a second request.
TEST_F(VendorServerTest, IntegrationLifecycleReturnsTheCompleteListEachTime)
{
  const QString token = SignIn(*gServer, gHarness->Password());
  const QString base = gServer->Url() + QStringLiteral("api/integration");

  // Create: the service assigns the id; the reply's date-times are numbers.
  const TJsonValue created =
      Parse(NewClient().Post(base, token, CreateCommand(QString(), QStringLiteral("Lifecycle")), 10000));
  ASSERT_NE(created.Find(u"ServerTime"), nullptr);
  EXPECT_TRUE(created.Find(u"ServerTime")->IsNumber());
  QString guid;
  // The reply is a list and does not say which record is new, so the id is looked up by name; the
  // name must therefore be unique in the demo tenant. If nothing matches, guid stays empty and the
  // size check stops the test.
  for (const TJsonValue& record : created.Find(u"InfoRecords")->Elements())
    if (Text(record, u"ApplicationName") == QLatin1String("Lifecycle"))
      guid = Text(record, u"ReplicatorId");
  ASSERT_EQ(guid.size(), 36);
  const TJsonValue* record = FindRecord(created, guid);
  EXPECT_EQ(Text(*record, u"CreatorComputerName"), QStringLiteral("DESK"));
  EXPECT_EQ(Text(*record->Find(u"DatasourceSettings"), u"Port"), QStringLiteral("8080"));
  EXPECT_TRUE(record->Find(u"Enabled")->BooleanValue());

  // Updates change only what their type names.
  struct TUpdate
  {
    const char* Type;
    QString Members;
    QStringView Member;
    QString Expected; // the member's text afterwards ("false"/"true" for booleans)
  };
  // The rows send members that their type does not name, to show that these are ignored: the first
  // one carries AutoUpdateFlags "hour" and the third ApplicationName "x". The rows build on each
  // other, so the read after the loop has to find "Renamed again" from the second row and "week"
  // from the third.
  const TUpdate updates[] = {
      {"ApplicationName", QStringLiteral(",\"ApplicationName\":\"Renamed\",\"AutoUpdateFlags\":\"hour\""),
       u"ApplicationName", QStringLiteral("Renamed")},
      {"ReplicatorName", QStringLiteral(",\"ApplicationName\":\"Renamed again\""), u"ApplicationName",
       QStringLiteral("Renamed again")},
      {"SynchronizationInfo", QStringLiteral(",\"AutoUpdateFlags\":\"week\",\"ApplicationName\":\"x\""),
       u"AutoUpdateFlags", QStringLiteral("week")},
      {"Enabled", QString(), u"Enabled", QStringLiteral("false")},
  };
  for (const TUpdate& update : updates) {
    SCOPED_TRACE(update.Type);
    const TJsonValue list = Parse(NewClient().Put(
        base, token, UpdateCommand(guid, QString::fromLatin1(update.Type), update.Members), 10000));
    // The update reply gives ServerTime as text where the create reply gave a number, so a client
    // has to be able to read both.
    EXPECT_TRUE(list.Find(u"ServerTime")->IsString());
    const TJsonValue* updated = FindRecord(list, guid);
    ASSERT_NE(updated, nullptr);
    const TJsonValue* member = updated->Find(update.Member);
    ASSERT_NE(member, nullptr);
    // Enabled is a JSON boolean and the other members are text; both are brought to text to fit
    // one Expected column. The Enabled row sends no value at all, and the record, created as
    // enabled, must come back as false: a missing member means off, not unchanged.
    EXPECT_EQ(member->IsBoolean() ? QString::fromLatin1(member->BooleanValue() ? "true" : "false")
                                  : member->Text(),
              update.Expected);
    // Members outside the update type stay as they were.
    EXPECT_EQ(Text(*updated->Find(u"NumberSettings"), u"CountryCode"), QStringLiteral("31"));
    EXPECT_EQ(Text(*updated, u"DatasourceType"), QStringLiteral("csv"));
  }
  const TJsonValue afterAll = Parse(NewClient().Get(IntegrationUrl(*gServer), token, 10000));
  ASSERT_NE(FindRecord(afterAll, guid), nullptr);
  EXPECT_EQ(Text(*FindRecord(afterAll, guid), u"ApplicationName"), QStringLiteral("Renamed again"));
  EXPECT_EQ(Text(*FindRecord(afterAll, guid), u"AutoUpdateFlags"), QStringLiteral("week"));

  // Progress: idle until a synchronization is asked for, without authentication.
  const QString progressUrl = Text(*FindRecord(afterAll, guid), u"ProgressUrl");
  ASSERT_TRUE(progressUrl.startsWith(gServer->Url() + QStringLiteral("progress/")));
  // The reply is an envelope whose Message member holds a second JSON document as text, hence the
  // two parses. The token is left empty because the progress address has to answer without a
  // sign-in.
  const auto progressStatus = [&] {
    const TJsonValue outer = Parse(NewClient().Get(progressUrl, QString(), 10000));
    const TJsonValue inner = Parse(Text(outer, u"Message"));
    EXPECT_EQ(Text(inner, u"IntegrationGuid"), guid);
    return Text(inner, u"TaskStatus");
  };
  EXPECT_EQ(progressStatus(), QStringLiteral("Idle"));
  // Nothing in this test carries the synchronization out, so the status stays Pending and the
  // check does not depend on timing.
  NewClient().Put(base, token, UpdateCommand(guid, QStringLiteral("Synchronize"), QString()), 10000);
  EXPECT_EQ(progressStatus(), QStringLiteral("Pending"));

  // Delete: the list comes back without it.
  const TJsonValue afterDelete = Parse(NewClient().Delete(
      IntegrationUrl(*gServer) + QStringLiteral("&integrationguid=") + guid, token, 10000));
  EXPECT_EQ(FindRecord(afterDelete, guid), nullptr);
  // FindRecord gives null both for a list without the record and for a reply without a list. This
  // line rules the second case out.
  EXPECT_NE(afterDelete.Find(u"InfoRecords"), nullptr);
}

// Update refusals have a plain text as their body, unlike a refused create, whose body is a JSON
// object with an Exception member. The body is therefore compared as it stands and not parsed.
TEST_F(VendorServerTest, UpdateFailuresAnswerThePlainErrorText)
{
  const QString token = SignIn(*gServer, gHarness->Password());
  const QString base = gServer->Url() + QStringLiteral("api/integration");
  const QString missing = QStringLiteral("11111111-2222-3333-4444-555555555555");
  struct TCase
  {
    const char* Name;
    QString Body;
    long Status;
    QString Text;
  };
  // The second body is valid JSON but an array, so it is refused for its shape and not for its
  // syntax.
  const TCase cases[] = {
      {"missing integration", UpdateCommand(missing, QStringLiteral("All"), QString()), 404,
       QStringLiteral("The integration %1 does not exist").arg(missing)},
      {"not a command", QStringLiteral("[1,2]"), 400,
       QStringLiteral("The request is not an integration update command")},
  };
  for (const TCase& entry : cases) {
    SCOPED_TRACE(entry.Name);
    const auto [status, body] = HttpFailure([&] { NewClient().Put(base, token, entry.Body, 10000); });
    EXPECT_EQ(status, entry.Status);
    EXPECT_EQ(body, entry.Text);
  }
}

// "DefaultScripts" takes the place of a GUID and is stored under that very text. A second create
// gets 409 and does not replace the first. No other test may create this id in the demo tenant, or
// the first create here would already be refused.
TEST_F(VendorServerTest, DefaultScriptsIsCreatedUnderItsReservedIdOnce)
{
  const QString token = SignIn(*gServer, gHarness->Password());
  const QString base = gServer->Url() + QStringLiteral("api/integration");
  const TJsonValue list =
      Parse(NewClient().Post(base, token, CreateCommand(QStringLiteral("DefaultScripts"), QString()), 10000));
  EXPECT_NE(FindRecord(list, QStringLiteral("DefaultScripts")), nullptr);
  const auto [status, body] = HttpFailure([&] {
    NewClient().Post(base, token, CreateCommand(QStringLiteral("DefaultScripts"), QString()), 10000);
  });
  EXPECT_EQ(status, 409);
  EXPECT_FALSE(Text(Parse(body), u"Exception").isEmpty());
}

// SQLite lets one writer in at a time, so creates that arrive together have to take turns inside
// the server. None of them may fail or get lost on the way.
TEST_F(VendorServerTest, ConcurrentCreatesAllLand)
{
  const QString token = SignIn(*gServer, gHarness->Password());
  const QString base = gServer->Url() + QStringLiteral("api/integration");
  constexpr int Count = 8;
  // One slot per thread, made before the threads start. Writing to different elements needs no
  // lock as long as the vector does not grow meanwhile.
  std::vector<QString> errors(Count);
  std::vector<std::thread> threads;
  for (int index = 0; index < Count; ++index) {
    // index is captured by copy, as the loop goes on changing it while the threads run. The
    // references to the other variables hold because the threads are joined before these go out of
    // scope.
    threads.emplace_back([&, index] {
      // An exception that leaves a thread's function ends the whole program, so a refusal is
      // carried out as text and checked after the join.
      try {
        NewClient().Post(base, token, CreateCommand(QString(), QStringLiteral("Parallel %1").arg(index)),
                         10000);
      } catch (const EWebapiClient2018Error& error) {
        errors[static_cast<size_t>(index)] = error.Message() + QString::fromUtf8(error.ResponseBody());
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (const QString& error : errors)
    EXPECT_EQ(error, QString());
  const TJsonValue list = Parse(NewClient().Get(IntegrationUrl(*gServer), token, 10000));
  // The list also holds integrations of other tests, which the name prefix leaves out. Sets drop
  // duplicates: fewer than 8 ids can mean that two creates were given the same id, fewer than 8
  // names that one is missing.
  QSet<QString> ids;
  QSet<QString> names;
  for (const TJsonValue& record : list.Find(u"InfoRecords")->Elements()) {
    if (Text(record, u"ApplicationName").startsWith(QLatin1String("Parallel "))) {
      ids.insert(Text(record, u"ReplicatorId"));
      names.insert(Text(record, u"ApplicationName"));
    }
  }
  EXPECT_EQ(ids.size(), Count);
  EXPECT_EQ(names.size(), Count);
}

// The synchronization service's upload: batches of one run, then a final report. A final report
// that fails part-way must leave the earlier set and the recognition as they were.
TEST_F(VendorServerTest, ContactRunIsReplacedInOneTransaction)
{
  const QString token = SignIn(*gServer, gHarness->Password());
  const QString base = gServer->Url() + QStringLiteral("api/integration");
  const QString guid = QStringLiteral("0f0f0f0f-1111-2222-3333-444444444444");
  NewClient().Post(base, token, CreateCommand(guid, QStringLiteral("Contacts")), 10000);
  const QString contactsUrl = gServer->Url() + QStringLiteral("api/contacts");
  // aMembers is placed raw before the closing brace, so it has to be a valid run of JSON members.
  // A refusal leaves as an exception; where one is expected, the call is wrapped in HttpFailure.
  const auto upload = [&](const QString& aSyncId, const QString& aMembers) {
    return NewClient().Post(
        contactsUrl, token,
        QStringLiteral("{\"UserGuid\":\"%1\",\"TenantGuid\":\"%2\",\"IntegrationGuid\":\"%3\",\"SyncId\":\"%4\",%5}")
            .arg(gHarness->UserGuid(), gHarness->TenantGuid(), guid, aSyncId, aMembers),
        10000);
  };
  // Sends one part of a run. The rows are kept under aSyncId and do not belong to the visible
  // contact set until finish reports that run as completed.
  const auto batch = [&](const QString& aSyncId, const QStringList& aNumbers) {
    QStringList contacts;
    for (const QString& number : aNumbers)
      contacts += QStringLiteral("{\"Number\":\"%1\",\"Field\":\"Phone\",\"Fields\":{\"Name\":\"n%1\"}}").arg(number);
    upload(aSyncId, QStringLiteral("\"Final\":false,\"Contacts\":[%1]").arg(contacts.join(QLatin1Char(','))));
  };
  // "Completed" makes the rows of the run the new contact set, while "Failed" drops them and
  // leaves the earlier set in place. aRemark comes back as the FailReason of the progress.
  const auto finish = [&](const QString& aSyncId, const char* aStatus, const QString& aRemark) {
    upload(aSyncId, QStringLiteral("\"Final\":true,\"Status\":\"%1\",\"Remark\":\"%2\"")
                        .arg(QLatin1String(aStatus), aRemark));
  };
  const auto storedNumbers = [&] {
    const TJsonValue reply = Parse(NewClient().Get(
        contactsUrl + QStringLiteral("?userguid=%1&tenantguid=%2&integrationguid=%3")
                          .arg(gHarness->UserGuid(), gHarness->TenantGuid(), guid),
        token, 10000));
    QStringList numbers;
    for (const TJsonValue& contact : reply.Find(u"Contacts")->Elements())
      numbers += Text(contact, u"Number");
    return numbers;
  };
  // The last path segment of the record's ProgressUrl is taken over: an address ending in
  // progress/abc gives abc. The lambda is called on the spot, which keeps the list alive while the
  // record pointer into it is used.
  const QString progressUrl = gServer->Url() + QStringLiteral("progress/") + [&] {
    const TJsonValue list = Parse(NewClient().Get(IntegrationUrl(*gServer), token, 10000));
    return Text(*FindRecord(list, guid), u"ProgressUrl").section(QLatin1Char('/'), -1);
  }();
  const auto progress = [&] {
    return Parse(Text(Parse(NewClient().Get(progressUrl, QString(), 10000)), u"Message"));
  };

  batch(QStringLiteral("run-a"), {QStringLiteral("+3110"), QStringLiteral("+3111")});
  finish(QStringLiteral("run-a"), "Completed", QString());
  ASSERT_EQ(storedNumbers(), (QStringList{"+3110", "+3111"}));
  // Two contacts were uploaded in run-a, so the progress count is 2.
  EXPECT_EQ(Text(*progress().Find(u"ProgressInfo"), u"Progress"), QStringLiteral("2"));

  // The recognition cannot be stamped completed: the database refuses it after the old rows went.
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(gHarness->DatabasePath().toUtf8().constData(), &database), SQLITE_OK);
  // This is a second connection to a file the server is using. With the time-out it waits up to 10
  // seconds for a lock instead of failing at once with SQLITE_BUSY.
  sqlite3_busy_timeout(database, 10000);
  // RAISE(ABORT) makes the update that marks this integration completed fail. The trigger is tied
  // to this guid and to the value "Completed", so other integrations are not touched and the later
  // report with "Failed" still gets through.
  const QByteArray trigger = QStringLiteral("CREATE TRIGGER refuse_completed BEFORE UPDATE OF task_status ON "
                                            "integrations WHEN NEW.guid = '%1' AND NEW.task_status = "
                                            "'Completed' BEGIN SELECT RAISE(ABORT, 'disk trouble'); END")
                                 .arg(guid)
                                 .toUtf8();
  ASSERT_EQ(sqlite3_exec(database, trigger.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(database);

  batch(QStringLiteral("run-b"), {QStringLiteral("+3120"), QStringLiteral("+3121"), QStringLiteral("+3122")});
  const auto [status, body] = HttpFailure([&] { finish(QStringLiteral("run-b"), "Completed", QString()); });
  EXPECT_EQ(status, 500) << body.toStdString();
  // What the service then does: report the run failed, which drops the run's own rows.
  finish(QStringLiteral("run-b"), "Failed", QStringLiteral("Upload failed: disk trouble"));
  // The set of run-a is whole again: the deletion of its rows was rolled back together with the
  // refused update, and the three numbers of run-b are gone.
  EXPECT_EQ(storedNumbers(), (QStringList{"+3110", "+3111"}));
  const TJsonValue failed = progress();
  EXPECT_EQ(Text(failed, u"TaskStatus"), QStringLiteral("Failed"));
  ASSERT_NE(failed.Find(u"ProgressInfo"), nullptr);
  EXPECT_EQ(Text(*failed.Find(u"ProgressInfo"), u"FailReason"), QStringLiteral("Upload failed: disk trouble"));

  // The trigger is part of the shared database file. Left in place, it would refuse the completion
  // of run-c in the same way.
  ASSERT_EQ(sqlite3_exec(database, "DROP TRIGGER refuse_completed", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(database);
  batch(QStringLiteral("run-c"), {QStringLiteral("+3130")});
  finish(QStringLiteral("run-c"), "Completed", QString());
  // One number and not three: a completed run replaces the earlier set and does not add to it.
  EXPECT_EQ(storedNumbers(), QStringList{QStringLiteral("+3130")});

  // A synchronization asked for again: waiting, nothing counted yet.
  NewClient().Put(base, token, UpdateCommand(guid, QStringLiteral("Synchronize"), QString()), 10000);
  const TJsonValue pending = progress();
  EXPECT_EQ(Text(pending, u"TaskStatus"), QStringLiteral("Pending"));
  ASSERT_NE(pending.Find(u"ProgressInfo"), nullptr);
  // The member has to be absent, not 0, so that a client does not show the count of run-c as the
  // state of the new request.
  EXPECT_EQ(pending.Find(u"ProgressInfo")->Find(u"Progress"), nullptr);
}

// The web services killed (SIGKILL) at random moments while they store recognition updates and
// contact runs: after a restart the recognition is its last stored self or the one being stored,
// whole, and its contact set is the last complete set or the one being completed, whole.
TEST_F(VendorServerTest, KilledWhileWritingLeavesRecognitionsAndContactSetsWhole)
{
  const QString chain = gHarness->CertificateFile(QStringLiteral("localhost-chain.pem"));
  TVendorServerProcess server;
  // This test kills its server, so it needs one of its own: the shared one has to live on for the
  // other tests and to end with exit code 0.
  ASSERT_EQ(server.Start(*gHarness, chain), QString());
  const QString guid = QStringLiteral("0f0f0f0f-7777-2222-3333-444444444444");
  // The same token is used again after the restarts below, so it has to outlive the server process
  // that issued it.
  const QString token = SignIn(server, gHarness->Password());
  ASSERT_FALSE(token.isEmpty());
  NewClient().Post(server.Url() + QStringLiteral("api/integration"), token,
                   CreateCommand(guid, QStringLiteral("gen 0")), 10000);
  // Four batches of 100 make 400 contacts per generation. A kill can thus fall inside a batch,
  // between two of them or into the final report.
  constexpr int Batches = 4;
  constexpr int BatchSize = 100;
  // Generation aGeneration of everything: the recognition's name, number and data-source settings
  // and its whole contact set carry its number, so a mix of two shows.
  const auto writeGeneration = [&](int aGeneration, std::atomic<int>& aUpdating, std::atomic<int>& aUpdated,
                                   std::atomic<int>& aCompleting, std::atomic<int>& aCompleted) {
    TWebapiClient2018 client = NewClient();
    const QString settings =
        QStringLiteral(
            ",\"ApplicationName\":\"gen %1\",\"NumberSettings\":{\"CountryCode\":\"%1\"},"
            "\"NotificationTemplate\":{\"Header\":\"h%1\",\"Body\":[\"line %1\"]},\"DatasourceType\":"
            "\"csv\",\"DatasourceFields\":[],\"DatasourceSettings\":{\"Port\":%1},\"Scripts\":[],"
            "\"WizardSettings\":{},\"AutoUpdateFlags\":\"day\",\"Enabled\":true")
            .arg(aGeneration);
    // A pair of numbers encloses a write: the first is set before the request, the second after
    // the reply. A kill in between leaves, for example, updating at 5 and updated at 4, and then
    // the server may hold either 4 or 5. The completing and completed pair does the same for the
    // contact set.
    aUpdating = aGeneration;
    client.Put(server.Url() + QStringLiteral("api/integration"), token,
               UpdateCommand(guid, QStringLiteral("All"), settings), 10000);
    aUpdated = aGeneration;
    // The run id carries the generation, and generation numbers are not used twice. Batches left
    // over from a killed run can therefore not mix into a later one.
    const QString head =
        QStringLiteral("{\"UserGuid\":\"%1\",\"TenantGuid\":\"%2\",\"IntegrationGuid\":\"%3\","
                       "\"SyncId\":\"run-%4\",")
            .arg(gHarness->UserGuid(), gHarness->TenantGuid(), guid)
            .arg(aGeneration);
    for (int batch = 0; batch < Batches; ++batch) {
      QStringList contacts;
      // In generation 7, batch 2 and index 5 give the number +7-205. The last part runs from 0 to
      // 399, so the 400 numbers differ, and the first part tells after a restart which generation
      // a contact comes from.
      for (int index = 0; index < BatchSize; ++index)
        contacts += QStringLiteral("{\"Number\":\"+%1-%2\",\"Field\":\"Phone\",\"Fields\":{\"Name\":\"n\"}}")
                        .arg(aGeneration)
                        .arg(batch * BatchSize + index);
      client.Post(
          server.Url() + QStringLiteral("api/contacts"), token,
          head + QStringLiteral("\"Final\":false,\"Contacts\":[%1]}").arg(contacts.join(QLatin1Char(','))),
          10000);
    }
    aCompleting = aGeneration;
    client.Post(server.Url() + QStringLiteral("api/contacts"), token,
                head + QStringLiteral("\"Final\":true,\"Status\":\"Completed\"}"), 10000);
    aCompleted = aGeneration;
  };

  // One generation undisturbed, to place the kills over the time a few of them take.
  // What the server acknowledged, and what was on its way when it was killed: a write that was
  // stored but not yet answered is as good as an acknowledged one.
  std::atomic<int> updating{0}, updated{0}, completing{0}, completed{0};
  const auto began = std::chrono::steady_clock::now();
  // This also leaves a complete contact set behind before the first kill. Without one, a kill
  // before the first completion would find an empty set, and the check for exactly one generation
  // would fail.
  ASSERT_NO_THROW(writeGeneration(1, updating, updated, completing, completed));
  const auto generationTime =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
  const quint64 seed = FaultSeed();
  // One seed gives the whole series of delays, though the progress of the server within them still
  // varies from run to run.
  std::mt19937_64 random(seed);
  // The range follows the speed of the machine: if one generation takes 200000 us, the kills fall
  // between 0 and 600000 us and so reach updates, batches and final reports of up to about three
  // generations.
  std::uniform_int_distribution<qint64> delay(0, 3 * generationTime.count());
  int generation = 1;
  int newerFound = 0;
  constexpr int Kills = 8;
  for (int kill = 0; kill < Kills; ++kill) {
    const std::chrono::microseconds wait(delay(random));
    SCOPED_TRACE(
        QStringLiteral("kill %1, %2 us after the writes began").arg(kill).arg(wait.count()).toStdString());
    const int first = generation + 1;
    // The loop in the thread has no end condition of its own. It ends when a request throws
    // because the server has been killed.
    std::thread writer([&] {
      try {
        for (int next = first;; ++next)
          writeGeneration(next, updating, updated, completing, completed);
      } catch (const EWebapiClient2018Error&) {
        // The server is gone.
      }
    });
    std::this_thread::sleep_for(wait);
    // SIGKILL cannot be caught, so the server gets no chance to finish a write or to close its
    // database, as it does with Stop.
    ASSERT_EQ(::kill(static_cast<pid_t>(server.ProcessId()), SIGKILL), 0);
    // The counters are read after the join, when the writer can no longer change them. Read
    // earlier, the four numbers might belong to different moments.
    writer.join();
    const int lastUpdated = updated;
    const int inFlightUpdate = updating;
    const int lastCompleted = completed;
    const int inFlightCompletion = completing;
    // The next writes take numbers no write so far has used, answered or not.
    generation = std::max({generation, inFlightUpdate, inFlightCompletion});
    // The server comes back on its old port, so the addresses that writeGeneration builds from it
    // stay the same for the next round.
    ASSERT_EQ(server.Restart(*gHarness, chain), QString());

    const TJsonValue list = Parse(NewClient().Get(IntegrationUrl(server), token, 10000));
    const TJsonValue* record = FindRecord(list, guid);
    ASSERT_NE(record, nullptr);
    const QString name = Text(*record, u"ApplicationName");
    ASSERT_TRUE(name.startsWith(QLatin1String("gen "))) << name.toStdString();
    // mid(4) drops "gen " and leaves the number: "gen 12" gives 12.
    const int stored = name.mid(4).toInt();
    EXPECT_TRUE(stored == lastUpdated || stored == inFlightUpdate)
        << "stored " << stored << ", last acknowledged " << lastUpdated << ", in flight " << inFlightUpdate;
    // These members were sent in the same update as the name. Another number in one of them would
    // mean that part of an update was stored without the rest.
    EXPECT_EQ(Text(*record->Find(u"NumberSettings"), u"CountryCode"), QString::number(stored));
    EXPECT_EQ(Text(*record->Find(u"DatasourceSettings"), u"Port"), QString::number(stored));
    EXPECT_EQ(Text(*record->Find(u"NotificationTemplate"), u"Header"), QStringLiteral("h%1").arg(stored));

    const TJsonValue reply = Parse(NewClient().Get(
        server.Url() + QStringLiteral("api/contacts?userguid=%1&tenantguid=%2&integrationguid=%3")
                           .arg(gHarness->UserGuid(), gHarness->TenantGuid(), guid),
        token, 10000));
    const TJsonValue* contacts = reply.Find(u"Contacts");
    ASSERT_NE(contacts, nullptr);
    QSet<QString> generations;
    QSet<QString> numbers;
    for (const TJsonValue& contact : contacts->Elements()) {
      const QString number = Text(contact, u"Number");
      // From "+12-205" the part before the hyphen is "+12", and mid(1) drops the plus sign,
      // leaving 12.
      generations.insert(number.section(QLatin1Char('-'), 0, 0).mid(1));
      numbers.insert(number);
    }
    // Two generations would be a mix of two runs. None would mean that the old set had gone
    // without the new one taking its place.
    ASSERT_EQ(generations.size(), 1)
        << QStringList(generations.values()).join(QLatin1Char(',')).toStdString();
    const int set = generations.values().first().toInt();
    EXPECT_TRUE(set == lastCompleted || set == inFlightCompletion)
        << "set " << set << ", last acknowledged " << lastCompleted << ", in flight " << inFlightCompletion;
    // Both counts are needed. The set of 400 different numbers shows that none is missing, and the
    // size of the array shows that none is stored twice.
    EXPECT_EQ(numbers.size(), Batches * BatchSize);
    EXPECT_EQ(contacts->Elements().size(), size_t(Batches * BatchSize));
    // Counts the writes that were stored although their reply did not arrive. The sum is reported
    // and not checked, since whether a kill hits that short moment is a matter of chance.
    newerFound += int(stored > lastUpdated) + int(set > lastCompleted);
    // The restarted server's state is what the next kill is judged against: a write it stored
    // without answering is the last one now.
    updated = stored;
    updating = stored;
    completed = set;
    completing = set;
  }
  RecordProperty("newer_than_acknowledged", newerFound);
  std::printf(
      "%d kills within %lld us (one generation %lld us): last generation %d, %d newer than acknowledged\n",
      Kills, static_cast<long long>(3 * generationTime.count()),
      static_cast<long long>(generationTime.count()), generation, newerFound);

  // The file itself is sound.
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(gHarness->DatabasePath().toUtf8().constData(), &database), SQLITE_OK);
  sqlite3_busy_timeout(database, 10000);
  QString check;
  // SQLite calls the function once per result row. A sound file gives the single row "ok"; several
  // reported problems are appended to one another and so differ from it. Returning 0 lets SQLite
  // go on to the next row.
  sqlite3_exec(
      database, "PRAGMA integrity_check",
      [](void* aCheck, int, char** aValues, char**) {
        *static_cast<QString*>(aCheck) += QString::fromUtf8(aValues[0]);
        return 0;
      },
      &check, nullptr);
  sqlite3_close(database);
  EXPECT_EQ(check, QStringLiteral("ok"));
  EXPECT_EQ(server.Stop(), 0);
}

// The upload is read as a stream: every shape the reader may meet gives what a document reader
// would have given, and a text that breaks off stores nothing.
TEST_F(VendorServerTest, ContactUploadsOfEveryShape)
{
  const QString token = SignIn(*gServer, gHarness->Password());
  const QString guid = QStringLiteral("0f0f0f0f-5555-2222-3333-444444444444");
  NewClient().Post(gServer->Url() + QStringLiteral("api/integration"), token,
                   CreateCommand(guid, QStringLiteral("Shapes")), 10000);
  const QString contactsUrl = gServer->Url() + QStringLiteral("api/contacts");
  const QString ids = QStringLiteral("\"UserGuid\":\"%1\",\"TenantGuid\":\"%2\",\"IntegrationGuid\":\"%3\"")
                          .arg(gHarness->UserGuid(), gHarness->TenantGuid(), guid);
  // An accepted upload gives status 0 here, which is what the Status column of the table below
  // means by 0.
  const auto post = [&](const QString& aBody) {
    return HttpFailure([&] { NewClient().Post(contactsUrl, token, aBody, 10000); });
  };
  const auto stored = [&] {
    const TJsonValue reply = Parse(NewClient().Get(
        contactsUrl + QStringLiteral("?userguid=%1&tenantguid=%2&integrationguid=%3")
                          .arg(gHarness->UserGuid(), gHarness->TenantGuid(), guid),
        token, 10000));
    QStringList rows;
    for (const TJsonValue& contact : reply.Find(u"Contacts")->Elements()) {
      TJsonWriter fields;
      fields.Value(*contact.Find(u"Fields"));
      rows += Text(contact, u"Number") + QLatin1Char('|') + Text(contact, u"Field") + QLatin1Char('|') +
              fields.Text();
    }
    return rows;
  };

  struct TShapeCase
  {
    const char* Name;
    QString Body;        // %1: ids, %2: sync id
    long Status;         // 0: accepted
    QStringList Stored;  // the set after the run completed ({} when refused: the earlier set)
  };
  // Of repeated members the first counts, even when it has the wrong type: Fields "text" followed
  // by an object gives {} and not the object. Elements without a non-empty text as Number are
  // skipped without an error, so of the eight elements in the third row one remains. A missing
  // Field is stored as empty text, hence the two bars in "+313||{}".
  const TShapeCase cases[] = {
      {"nested and escaped fields",
       QStringLiteral("{%1,\"SyncId\":\"%2\",\"Final\":false,\"Contacts\":[{\"Number\":\"+311\",\"Field\":"
                      "\"Phone\",\"Fields\":{\"Name\":\"Ann \\\"A\\\" \\u00e9\",\"Tags\":[\"x\",{\"y\":1}]}}]}"),
       0, {QStringLiteral("+311|Phone|{\"Name\":\"Ann \\\"A\\\" \\u00E9\",\"Tags\":[\"x\",{\"y\":1}]}")}},
      {"first of repeated members; fields that are no object",
       QStringLiteral("{%1,\"SyncId\":\"%2\",\"Final\":false,\"Contacts\":[{\"Number\":\"+312\",\"Number\":"
                      "\"+319\",\"Field\":\"Mobile\",\"Fields\":\"text\",\"Fields\":{\"Name\":\"x\"}}]}"),
       0, {QStringLiteral("+312|Mobile|{}")}},
      {"elements that are no contact and empty numbers",
       QStringLiteral("{%1,\"SyncId\":\"%2\",\"Final\":false,\"Contacts\":[\"text\",5,null,[],{},{\"Number\":\"\"},"
                      "{\"Number\":7},{\"Number\":\"+313\"}]}"),
       0, {QStringLiteral("+313||{}")}},
      {"ids after the contacts",
       QStringLiteral("{\"Contacts\":[{\"Number\":\"+314\",\"Fields\":{}}],\"SyncId\":\"%2\",%1,\"Final\":false}"),
       0, {QStringLiteral("+314||{}")}},
      {"text that breaks off", QStringLiteral("{%1,\"SyncId\":\"%2\",\"Final\":false,\"Contacts\":[{\"Number\":\"+315\"},"),
       400, {}},
      {"contacts that are no array", QStringLiteral("{%1,\"SyncId\":\"%2\",\"Final\":false,\"Contacts\":{}}"), 400, {}},
      {"not an object", QStringLiteral("[{%1}]"), 400, {}},
  };
  // Holds the set that a refused upload must leave unchanged. It follows the cases: when the text
  // that breaks off is sent, it is the +314 of the case before.
  QStringList earlier = stored();
  int run = 0;
  for (const TShapeCase& entry : cases) {
    SCOPED_TRACE(entry.Name);
    const QString syncId = QStringLiteral("shape-%1").arg(++run);
    const auto [status, body] = post(entry.Body.arg(ids, syncId));
    EXPECT_EQ(status, entry.Status) << body.toStdString();
    // An accepted run is completed so that its rows become visible. A refused one is reported as
    // failed, after which the earlier set must stand as it was, without the +315 that came before
    // the text broke off.
    post(QStringLiteral("{%1,\"SyncId\":\"%2\",\"Final\":true,\"Status\":\"%3\",\"Remark\":\"\"}")
             .arg(ids, syncId, entry.Status == 0 ? QStringLiteral("Completed") : QStringLiteral("Failed")));
    const QStringList now = stored();
    EXPECT_EQ(now, entry.Status == 0 ? entry.Stored : earlier);
    earlier = now;
  }
}

// The records are counted through a connection of the test's own. The table may already hold
// records of other tests, so the count is compared with the one taken before and not with a fixed
// number.
TEST_F(VendorServerTest, LogRecordsAreStored)
{
  const QString token = SignIn(*gServer, gHarness->Password());
  TVendorDatabase database;
  ASSERT_EQ(database.Open(gHarness->DatabasePath()), QString());
  const std::int64_t before = database.LogCount();
  const QString reply = NewClient().Post(
      gServer->Url() + QStringLiteral("brisol/log"), token,
      QStringLiteral("{\"UserGuid\":\"%1\",\"ClientTime\":\"2026-01-02 03:04:05\",\"Message\":\"hello\","
                     "\"MessageType\":\"[PE]\"}")
          .arg(gHarness->UserGuid()),
      3000);
  EXPECT_EQ(reply, QStringLiteral("{}"));
  EXPECT_EQ(database.LogCount(), before + 1);
  const auto [status, body] = HttpFailure([&] {
    NewClient().Post(gServer->Url() + QStringLiteral("brisol/log"), QStringLiteral("nope"),
                     QStringLiteral("{}"), 3000);
  });
  EXPECT_EQ(status, 401);
  // The refused request must not leave a record, so the count is still one above the start.
  EXPECT_EQ(database.LogCount(), before + 1);
}

TEST_F(VendorServerTest, UnknownAddressesAndProductsAnswerJsonErrors)
{
  // Decoded, "..%2Fvendor.sqlite" is "../vendor.sqlite", a step out of the served folder, and
  // ".hidden" is a dot file. Both have to look like files that do not exist, with the same 404 as
  // the unknown progress id, product and path.
  const QStringList urls = {
      gServer->Url() + QStringLiteral("files/..%2Fvendor.sqlite"),
      gServer->Url() + QStringLiteral("files/.hidden"),
      gServer->Url() + QStringLiteral("progress/0123abcd"),
      gServer->Url() +
          QStringLiteral("signin/api/products?product=Nothing&application=recognitionconfigurationtool"),
      gServer->Url() + QStringLiteral("no/such/path"),
  };
  for (const QString& url : urls) {
    SCOPED_TRACE(url.toStdString());
    const auto [status, body] = HttpFailure([&] { NewClient().Get(url, QString(), 5000); });
    EXPECT_EQ(status, 404);
    EXPECT_FALSE(Text(Parse(body), u"Exception").isEmpty());
  }
}

// A loopback TCP connection that sends nothing; closed when the object goes. aFrom is the
// loopback address it comes from: every 127.x.y.z address reaches the server as another client.
class TSilentConnection
{
public:
  // Failure does not throw: a socket that cannot be made, an address that cannot be read, a failed
  // bind or a failed connect leaves mConnected false, and the test asks Connected(). The
  // destructor closes the socket in these cases too.
  explicit TSilentConnection(int aPort, const char* aFrom = "127.0.0.1")
      : mSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
  {
    // Binding before connecting sets the address the connection comes from. The port stays 0 from
    // the initialisation, which lets the system choose a free one.
    sockaddr_in source{};
    source.sin_family = AF_INET;
    if (mSocket < 0 || ::inet_pton(AF_INET, aFrom, &source.sin_addr) != 1 ||
        ::bind(mSocket, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0)
      return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(aPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    mConnected = mSocket >= 0 &&
                 ::connect(mSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~TSilentConnection()
  {
    if (mSocket >= 0)
      ::close(mSocket);
  }
  // The object owns its descriptor. A copy would close the same number a second time, when it may
  // already belong to another connection.
  TSilentConnection(const TSilentConnection&) = delete;
  TSilentConnection& operator=(const TSilentConnection&) = delete;
  bool Connected() const { return mConnected; }
  // True when the server closed the connection within aMilliseconds.
  bool ClosedByServerWithin(int aMilliseconds) const
  {
    // poll reports a connection closed by the other side as readable, and recv then tells the
    // cases apart: 0 for an orderly close, a negative value for an error such as a reset, 1 for a
    // byte of data. Running into the time-out counts as still open.
    pollfd entry{mSocket, POLLIN, 0};
    if (::poll(&entry, 1, aMilliseconds) <= 0)
      return false;
    char byte = 0;
    return ::recv(mSocket, &byte, 1, 0) <= 0;
  }

private:
  int mSocket = -1;
  bool mConnected = false;
};

TEST_F(VendorServerTest, SilentConnectionsDoNotKeepOthersWaitingAndAreDropped)
{
  // From many addresses, so that the bound per address does not close them before their deadline.
  std::vector<std::unique_ptr<TSilentConnection>> silent;
  for (int index = 0; index < 200; ++index) {
    const std::string from = "127.0.1." + std::to_string(1 + index / 40);
    silent.push_back(std::make_unique<TSilentConnection>(gServer->Port(), from.c_str()));
    ASSERT_TRUE(silent.back()->Connected()) << index;
  }
  // With the silent connections still open, a real client is answered well before its time-out.
  const auto [status, body] =
      HttpFailure([&] { NewClient().Get(gServer->Url() + QStringLiteral("no/such/path"), QString(), 5000); });
  // A 404 is a full answer: the request was read and handled in spite of the 200 open connections.
  EXPECT_EQ(status, 404) << body.toStdString();
  EXPECT_NO_THROW(SignIn(*gServer, gHarness->Password()));
  // The server does not keep a silent connection: it drops it at its read deadline. (The first
  // ones: the last may still wait in the kernel's accept backlog.)
  EXPECT_TRUE(silent.at(0)->ClosedByServerWithin(30000));
  EXPECT_TRUE(silent.at(1)->ClosedByServerWithin(30000));
}

// Whether each connection is still open: not closed by the server (it sent nothing).
std::vector<bool> StillOpen(const std::vector<std::unique_ptr<TSilentConnection>>& aConnections)
{
  // A wait of 0 looks without blocking, so the whole crowd is sampled at nearly the same moment.
  // Position i in the result belongs to connection i, which allows two samples to be compared as a
  // whole.
  std::vector<bool> open;
  for (const auto& connection : aConnections)
    open.push_back(!connection->ClosedByServerWithin(0));
  return open;
}

TEST_F(VendorServerTest, OneAddressHoldsNoMoreThanItsBoundOfConnections)
{
  constexpr std::size_t Bound = 64; // the server's default
  constexpr std::size_t Extra = 6;
  std::vector<std::unique_ptr<TSilentConnection>> crowd;
  for (std::size_t index = 0; index < Bound + Extra; ++index) {
    crowd.push_back(std::make_unique<TSilentConnection>(gServer->Port(), "127.0.0.3"));
    // Connecting succeeds beyond the bound as well, because the kernel completes the connection
    // before the server accepts it. The refusal shows as a close afterwards.
    ASSERT_TRUE(crowd.back()->Connected()) << index;
  }
  // The connections beyond the bound are closed at once, not at the read deadline.
  std::vector<bool> open;
  // Takes a new sample into open at each call, so after the loop open holds the latest state.
  // Waiting ends when at least 6 of the 70 are closed or after 30 seconds.
  const auto refused = [&] {
    open = StillOpen(crowd);
    return std::count(open.begin(), open.end(), false) >= static_cast<std::ptrdiff_t>(Extra);
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!refused() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Exactly 64 must be open: the loop also ends when too many were closed, and this check catches
  // that.
  ASSERT_EQ(std::count(open.begin(), open.end(), true), static_cast<std::ptrdiff_t>(Bound));

  // Another client is served meanwhile.
  EXPECT_NO_THROW(SignIn(*gServer, gHarness->Password()));
  // Those within the bound are still open: what closed the others was not the read deadline.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Compared position by position, so the same connections must still be open half a second later,
  // not merely the same number of them.
  std::vector<bool> later = StillOpen(crowd);
  EXPECT_EQ(later, open);

  // Once they go, the address gets its places back.
  crowd.clear();
  // The server notices closed connections in its own time. The pause gives it the chance to free
  // the places before the same address asks for them again.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (std::size_t index = 0; index < Bound; ++index) {
    crowd.push_back(std::make_unique<TSilentConnection>(gServer->Port(), "127.0.0.3"));
    ASSERT_TRUE(crowd.back()->Connected()) << index;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  later = StillOpen(crowd);
  // With 64 connections the address is exactly at its bound. If some of the old places were still
  // taken, some of these would have been closed by now.
  EXPECT_EQ(std::count(later.begin(), later.end(), false), 0);
}

// A test stops its server as soon as it listens; the stop must not be lost when it comes before
// the server has begun to accept.
TEST(VendorServerProgram, StopRightAfterTheListeningLineEndsCleanly)
{
  TVendorServerHarness harness;
  ASSERT_EQ(harness.Prepare(), QString());
  // The moment between the listening line and the first accept is short, so several rounds raise
  // the chance of hitting it. They share one harness and its database, and a round's server has
  // ended before the next one starts.
  for (int round = 0; round < 5; ++round) {
    TVendorServerProcess server;
    ASSERT_EQ(server.Start(harness, harness.CertificateFile(QStringLiteral("localhost-chain.pem"))), QString());
    EXPECT_EQ(server.Stop(), 0) << round;
  }
}

TEST(VendorServerProgram, RefusesToServeWithoutCertificate)
{
  TVendorServerHarness harness;
  ASSERT_EQ(harness.Prepare(), QString());
  // Started directly and not through TVendorServerProcess, which passes --cert and --key with its
  // command line; here both have to be left out.
  QProcess server;
  // With both streams merged, the message is found whether it is printed on standard output or on
  // standard error.
  server.setProcessChannelMode(QProcess::MergedChannels);
  server.start(TVendorServerHarness::ServerProgram(),
               {QStringLiteral("serve"), QStringLiteral("--db"), harness.DatabasePath(),
                QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
  // A server that went on to serve would not end by itself and would fail here by time-out.
  ASSERT_TRUE(server.waitForFinished(20000));
  EXPECT_EQ(server.exitCode(), 1);
  EXPECT_TRUE(server.readAll().contains("certificate chain"));
}

} // namespace
