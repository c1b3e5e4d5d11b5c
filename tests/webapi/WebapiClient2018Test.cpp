#include "QtPrinters.h"
#include "RawTlsServer.h"
#include "VendorServerHarness.h"

#include "communication/TlsPeerVerifier.h"
#include "communication/TlsPinnedFingerprints.h"
#include "communication/WebapiClient2018.h"
#include "json/JsonParser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

struct TServers
{
  TVendorServerHarness Harness;
  std::map<QString, std::unique_ptr<TVendorServerProcess>> ByChain; // chain file name → running server
};
TServers* gServers = nullptr;

class WebapiClient2018Environment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    gServers = new TServers;
    ASSERT_EQ(gServers->Harness.Prepare(), QString());
    // Were the system's root store consulted, it would trust the unpinned chain.
    qputenv("SSL_CERT_FILE",
            QFile::encodeName(gServers->Harness.CertificateFile(QStringLiteral("untrusted-root.pem"))));
    for (const char* chain :
         {"localhost-chain.pem", "untrusted-chain.pem", "expired-chain.pem", "wildcard-chain.pem"}) {
      auto server = std::make_unique<TVendorServerProcess>();
      ASSERT_EQ(
          server->Start(gServers->Harness, gServers->Harness.CertificateFile(QString::fromLatin1(chain))),
          QString());
      gServers->ByChain[QString::fromLatin1(chain)] = std::move(server);
    }
  }
  void TearDown() override
  {
    delete gServers;
    gServers = nullptr;
  }
};
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new WebapiClient2018Environment);

QString ProductsUrl(const QString& aChain, const QString& aHost)
{
  return gServers->ByChain.at(aChain)->Url(aHost) +
         QStringLiteral("signin/api/products?product=Corvanti&application=recognitionconfigurationtool");
}

struct TCertificateCase
{
  const char* Name;
  const char* Chain;
  const char* Host;
  bool Accepted;
  const char* Reason; // part of the error text when refused
};

void PrintTo(const TCertificateCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << ", host " << aCase.Host;
}

class WebapiClient2018CertificateTest : public ::testing::TestWithParam<TCertificateCase>
{
};

TEST_P(WebapiClient2018CertificateTest, PinnedChainAndHostDecide)
{
  const TCertificateCase& entry = GetParam();
  TWebapiClient2018 client(gServers->Harness.Pins());
  const QString url = ProductsUrl(QString::fromLatin1(entry.Chain), QString::fromLatin1(entry.Host));
  try {
    const QString response = client.Get(url, QString(), 5000);
    EXPECT_TRUE(entry.Accepted) << "accepted although it should be refused";
    EXPECT_TRUE(response.contains(QLatin1String("\"CurrentVersion\":\"1.0.0\""))) << response.toStdString();
    EXPECT_TRUE(client.LastRootOK());
  } catch (const EWebapiClient2018Error& error) {
    EXPECT_FALSE(entry.Accepted) << error.what();
    EXPECT_FALSE(error.IsHttpStatus());
    EXPECT_TRUE(error.Message().contains(QLatin1String(entry.Reason))) << error.what();
  }
  EXPECT_EQ(client.LastUrl(), url);
}

const TCertificateCase CertificateCases[] = {
    {"pinned_chain", "localhost-chain.pem", "localhost", true, ""},
    {"unpinned_root_and_intermediate", "untrusted-chain.pem", "localhost", false, "not pinned"},
    {"expired_leaf", "expired-chain.pem", "localhost", false, "error 10"},
    {"wildcard_one_label", "wildcard-chain.pem", "desk.corvanti.localhost", true, ""},
    {"wildcard_two_labels", "wildcard-chain.pem", "a.desk.corvanti.localhost", false, "host mismatch"},
    {"wildcard_bare_domain", "wildcard-chain.pem", "corvanti.localhost", false, "host mismatch"},
    {"address_instead_of_name", "localhost-chain.pem", "127.0.0.1", false, "host mismatch"},
    {"upper_case_host", "localhost-chain.pem", "LOCALHOST", true, ""},
};
INSTANTIATE_TEST_SUITE_P(Chains, WebapiClient2018CertificateTest, ::testing::ValuesIn(CertificateCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(WebapiClient2018, NothingIsTrustedWithoutPins)
{
  TWebapiClient2018 client(QStringList{});
  try {
    client.Get(ProductsUrl(QStringLiteral("localhost-chain.pem"), QStringLiteral("localhost")), QString(),
               5000);
    ADD_FAILURE() << "accepted without pins";
  } catch (const EWebapiClient2018Error& error) {
    EXPECT_TRUE(error.Message().contains(QLatin1String("not pinned"))) << error.what();
  }
}

// The chain is checked from its top down and the first certificate above the server's own
// settles the pin: a server that sends its root makes a pin of the intermediate alone useless.
TEST(WebapiClient2018, TopmostCertificateMustCarryThePin)
{
  TWebapiClient2018 client(QStringList{gServers->Harness.Pins().at(1)});
  try {
    client.Get(ProductsUrl(QStringLiteral("localhost-chain.pem"), QStringLiteral("localhost")), QString(),
               5000);
    ADD_FAILURE() << "accepted with only the intermediate pinned";
  } catch (const EWebapiClient2018Error& error) {
    EXPECT_TRUE(error.Message().contains(QLatin1String("depth 2"))) << error.what();
  }
  EXPECT_FALSE(client.LastRootOK());
}

TEST(WebapiClient2018, HttpErrorStatusCarriesStatusAndBody)
{
  TWebapiClient2018 client(gServers->Harness.Pins());
  try {
    client.Post(gServers->ByChain.at(QStringLiteral("localhost-chain.pem"))->Url() +
                    QStringLiteral("signin/api/token"),
                gServers->Harness.Username(), QStringLiteral("wrong"), QStringLiteral("{}"), 10000);
    ADD_FAILURE() << "a wrong password was accepted";
  } catch (const EWebapiClient2018Error& error) {
    EXPECT_TRUE(error.IsHttpStatus());
    EXPECT_EQ(error.StatusCode(), 401);
    EXPECT_EQ(error.ResponseBody(), QByteArray("{\"Exception\":\"Invalid user name or password\"}"));
  }
}

TEST(WebapiClient2018, FailedTlsContextIsRetriedExactlyOnce)
{
  struct TCase
  {
    int Failures; // how many context set-ups fail before one succeeds
    bool Succeeds;
  };
  for (const TCase entry : {TCase{1, true}, TCase{2, false}, TCase{5, false}}) {
    SCOPED_TRACE(entry.Failures);
    TWebapiClient2018 client(gServers->Harness.Pins());
    int attempts = 0;
    client.OnPrepareTlsContext([&](SSL_CTX*) { return ++attempts > entry.Failures; });
    bool succeeded = false;
    try {
      client.Get(ProductsUrl(QStringLiteral("localhost-chain.pem"), QStringLiteral("localhost")), QString(),
                 5000);
      succeeded = true;
    } catch (const EWebapiClient2018Error& error) {
      EXPECT_EQ(error.Kind(), EWebapiClient2018Error::TKind::eTlsContext) << error.what();
    }
    EXPECT_EQ(succeeded, entry.Succeeds);
    EXPECT_EQ(attempts, 2);
  }
}

// What reaches the wire: the raw server keeps each request byte for byte.
struct THeaderCase
{
  const char* Name;
  std::function<void(TWebapiClient2018&, const QString&)> Call;
  const char* RequestLine;
  const char* Authorization; // the whole header line
  const char* Body;
};

TEST(WebapiClient2018, RequestsCarryMethodHeadersAuthorisationAndBodyUnchanged)
{
  TRawTlsServer server;
  ASSERT_EQ(server.Start(gServers->Harness.CertificateFile(QStringLiteral("localhost-chain.pem")),
                         gServers->Harness.KeyFile()),
            QString());
  const QString body = QStringLiteral("{\"Text\":\"caf\\u00E9 \\/ x\"}");
  const THeaderCase cases[] = {
      {"empty token", [](auto& aClient, const QString& aUrl) { aClient.Get(aUrl, QString(), 5000); },
       "GET /signin/api/products?a=1 HTTP/1.1", "Authorization: Bearer \r\n", ""},
      {"bearer get",
       [](auto& aClient, const QString& aUrl) { aClient.Get(aUrl, QStringLiteral("tok-1"), 5000); },
       "GET /signin/api/products?a=1 HTTP/1.1", "Authorization: Bearer tok-1\r\n", ""},
      {"basic get",
       [](auto& aClient, const QString& aUrl) {
         aClient.Get(aUrl, QStringLiteral("ann@corvanti.example"), QStringLiteral("p:w"), 5000);
       },
       "GET /signin/api/products?a=1 HTTP/1.1", "Authorization: Basic YW5uQGNvcnZhbnRpLmV4YW1wbGU6cDp3\r\n",
       ""},
      {"basic post",
       [&](auto& aClient, const QString& aUrl) {
         aClient.Post(aUrl, QStringLiteral("ann"), QStringLiteral("secret"), body, 5000);
       },
       "POST /signin/api/products?a=1 HTTP/1.1", "Authorization: Basic YW5uOnNlY3JldA==\r\n",
       "{\"Text\":\"caf\\u00E9 \\/ x\"}"},
      {"bearer post",
       [&](auto& aClient, const QString& aUrl) { aClient.Post(aUrl, QStringLiteral("t"), body, 5000); },
       "POST /signin/api/products?a=1 HTTP/1.1", "Authorization: Bearer t\r\n",
       "{\"Text\":\"caf\\u00E9 \\/ x\"}"},
      {"bearer put",
       [&](auto& aClient, const QString& aUrl) { aClient.Put(aUrl, QStringLiteral("t"), body, 5000); },
       "PUT /signin/api/products?a=1 HTTP/1.1", "Authorization: Bearer t\r\n",
       "{\"Text\":\"caf\\u00E9 \\/ x\"}"},
      {"bearer delete",
       [](auto& aClient, const QString& aUrl) { aClient.Delete(aUrl, QStringLiteral("t"), 5000); },
       "DELETE /signin/api/products?a=1 HTTP/1.1", "Authorization: Bearer t\r\n", ""},
  };
  const QString url = QStringLiteral("https://localhost:%1/signin/api/products?a=1").arg(server.Port());
  for (const THeaderCase& entry : cases) {
    SCOPED_TRACE(entry.Name);
    const qsizetype before = server.Requests().size();
    TWebapiClient2018 client(gServers->Harness.Pins());
    entry.Call(client, url);
    const QList<QByteArray> requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    const QByteArray& request = requests.last();
    EXPECT_TRUE(request.startsWith(QByteArray(entry.RequestLine) + "\r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains(QByteArray("\r\n") + entry.Authorization)) << request.toStdString();
    EXPECT_EQ(request.count("Authorization:"), 1);
    EXPECT_TRUE(request.contains("\r\nContent-Type: application/json; charset=utf-8\r\n"));
    EXPECT_TRUE(request.contains("\r\nAccept: application/json; charset=utf-8\r\n"));
    EXPECT_EQ(request.mid(request.indexOf("\r\n\r\n") + 4), QByteArray(entry.Body));
  }
}

// The read time-out is the longest silence between two reads: a large reply that keeps coming
// slowly arrives whole, however long it takes in all; a reply that stops is cut off.
TEST(WebapiClient2018, ReadTimeOutIsTheSilenceBetweenReads)
{
  TRawTlsServer server;
  ASSERT_EQ(server.Start(gServers->Harness.CertificateFile(QStringLiteral("localhost-chain.pem")),
                         gServers->Harness.KeyFile()),
            QString());
  const QByteArray body = "{\"Data\":\"" + QByteArray(240 * 1024, 'x') + "\"}";
  server.SetReply(200, body);
  struct TPacingCase
  {
    const char* Name;
    int Pause;            // ms between 8 KiB pieces
    qsizetype StallAfter; // bytes, -1 for none
    int Stall;            // ms
    bool Arrives;
  };
  const TPacingCase cases[] = {
      // About 4.5 s in all, far above connect plus read time-out, but never 1 s without data.
      {"slow and steady", 150, -1, 0, true},
      {"falls silent half-way", 0, 120 * 1024, 4000, false},
  };
  const QString url = QStringLiteral("https://localhost:%1/big").arg(server.Port());
  for (const TPacingCase& entry : cases) {
    SCOPED_TRACE(entry.Name);
    server.SetPacing(8192, entry.Pause, entry.StallAfter, entry.Stall);
    TWebapiClient2018 client(gServers->Harness.Pins());
    QString received, error;
    TWebapiTransferFailure failure = TWebapiTransferFailure::eNone;
    try {
      received = client.Get(url, QStringLiteral("t"), 1000);
    } catch (const EWebapiClient2018Error& aError) {
      error = aError.Message();
      failure = aError.Failure();
    }
    if (entry.Arrives) {
      EXPECT_EQ(error, QString());
      EXPECT_EQ(received.toUtf8(), body);
    } else {
      EXPECT_TRUE(error.contains(QStringLiteral("read time-out"))) << error.toStdString();
      // Told to the user as a server that did not answer in time, not as a broken connection.
      EXPECT_EQ(failure, TWebapiTransferFailure::eTimedOut);
      EXPECT_TRUE(received.isEmpty());
    }
  }
}

TEST(WebapiClient2018, UrlHostAndCommonNameRule)
{
  struct TCase
  {
    const char* Url;
    const char* Host;
  };
  const TCase hosts[] = {
      {"https://Api.Corvanti.example:8443/signin/api/token?x=1", "api.corvanti.example"},
      {"https://api.corvanti.example/path:with/colon", "api.corvanti.example"},
      {"api.corvanti.example:443", "api.corvanti.example"},
      {"https://localhost", "localhost"},
  };
  for (const TCase& entry : hosts)
    EXPECT_EQ(TTlsPeerVerifier::HostOfUrl(QString::fromLatin1(entry.Url)), QString::fromLatin1(entry.Host))
        << entry.Url;

  struct TNameCase
  {
    const char* CommonName;
    const char* Host;
    bool Matches;
  };
  const TNameCase names[] = {
      {"api.corvanti.example", "api.corvanti.example", true},
      {"*.corvanti.example", "api.corvanti.example", true},
      {"*.corvanti.example", "a.b.corvanti.example", false},
      {"*.corvanti.example", "corvanti.example", false},
      {"*.corvanti.example", ".corvanti.example", false},
      {"*.corvanti.example", "apicorvanti.example", false},
      {"api.corvanti.example", "web.corvanti.example", false},
      {"", "", false},
  };
  for (const TNameCase& entry : names)
    EXPECT_EQ(TTlsPeerVerifier::CommonNameMatchesHost(QString::fromLatin1(entry.CommonName),
                                                      QString::fromLatin1(entry.Host)),
              entry.Matches)
        << entry.CommonName << " / " << entry.Host;
}

TEST(WebapiClient2018, PinsComeFromEnvironmentAboveSettingsFile)
{
  const QString root = gServers->Harness.Pins().at(0);
  const QString intermediate = gServers->Harness.Pins().at(1);
  const QString url = ProductsUrl(QStringLiteral("localhost-chain.pem"), QStringLiteral("localhost"));
  QTemporaryDir folder;
  const QString iniPath = folder.filePath(QStringLiteral("corvanti.ini"));
  {
    QFile ini(iniPath);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[tls]\npinned_fingerprints=" + intermediate.toLower().toLatin1() + ",AB:CD\n");
  }
  qputenv("CORVANTI_SETTINGS_FILE", iniPath.toUtf8());
  qunsetenv("CORVANTI_PINNED_FINGERPRINTS");
  const TTlsPinnedFingerprints::TLoadResult fromFile = TTlsPinnedFingerprints::Load();
  EXPECT_EQ(fromFile.Fingerprints, QStringList{intermediate});
  EXPECT_TRUE(fromFile.Error.contains(QLatin1String("AB:CD"))) << fromFile.Error.toStdString();
  TWebapiClient2018 fileConfigured;
  EXPECT_THROW(fileConfigured.Get(url, QString(), 5000), EWebapiClient2018Error);

  qputenv("CORVANTI_PINNED_FINGERPRINTS",
          (QStringLiteral(" ") + root + QStringLiteral(" ,") + intermediate).toUtf8());
  TWebapiClient2018 environmentConfigured;
  EXPECT_EQ(environmentConfigured.PinnedFingerprints(), (QStringList{root, intermediate}));
  EXPECT_EQ(environmentConfigured.PinConfigurationError(), QString());
  EXPECT_NO_THROW(environmentConfigured.Get(url, QString(), 5000));
  qunsetenv("CORVANTI_PINNED_FINGERPRINTS");
  qunsetenv("CORVANTI_SETTINGS_FILE");
}

} // namespace
