#include "QtPrinters.h"
#include "RawTlsServer.h"
#include "SilentListener.h"
#include "VendorServerHarness.h"

#include "communication/WebapiClient2018Async.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <functional>
#include <memory>

namespace {

TVendorServerHarness* gHarness = nullptr;
TVendorServerProcess* gServer = nullptr;

class WebapiClient2018AsyncEnvironment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    gHarness = new TVendorServerHarness;
    ASSERT_EQ(gHarness->Prepare(), QString());
    gServer = new TVendorServerProcess;
    ASSERT_EQ(gServer->Start(*gHarness, gHarness->CertificateFile(QStringLiteral("localhost-chain.pem"))),
              QString());
  }
  void TearDown() override
  {
    delete gServer;
    delete gHarness;
  }
};
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new WebapiClient2018AsyncEnvironment);

// Runs the event loop until aDone holds or aMilliseconds pass.
bool ProcessEventsUntil(const std::function<bool()>& aDone, int aMilliseconds)
{
  QDeadlineTimer deadline(aMilliseconds);
  while (!aDone()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

struct TRecorder
{
  std::vector<std::pair<std::int32_t, QString>> Responses;
  QStringList DebugLog;

  void Attach(TWebapiClient2018Async& aClient)
  {
    aClient.OnResponse([this](QObject*, std::int32_t aIdentifier, const QString& aResponse) {
      Responses.emplace_back(aIdentifier, aResponse);
    });
    aClient.OnDebugLog([this](QObject*, const QString& aText) { DebugLog += aText; });
  }
};

TWebapiClient2018AsyncRequestRecord Request(std::int32_t aIdentifier, TWebapiHttpMethod aMethod,
                                            const QString& aUrl, const QString& aDefault)
{
  TWebapiClient2018AsyncRequestRecord request;
  request.Identifier = aIdentifier;
  request.CommandType = aMethod;
  request.Url = aUrl;
  request.DefaultResult = aDefault;
  return request;
}

QString ProductsUrl()
{
  return gServer->Url() +
         QStringLiteral("signin/api/products?product=Corvanti&application=recognitionconfigurationtool");
}

TEST(WebapiClient2018Async, AnswersInQueueOrderWithDefaultsForEveryFailure)
{
  TRecorder recorder;
  TWebapiClient2018Async client(gHarness->Pins());
  recorder.Attach(client);

  TWebapiClient2018AsyncRequestRecord unauthorised = Request(
      3, TWebapiHttpMethod::Get, gServer->Url() + QStringLiteral("api/integration?userguid=a&tenantguid=b"),
      QStringLiteral("default 3"));
  unauthorised.SecurityToken = QStringLiteral("not-a-token");
  TWebapiClient2018AsyncRequestRecord signIn = Request(
      5, TWebapiHttpMethod::Post, gServer->Url() + QStringLiteral("signin/api/token"), QStringLiteral("d5"));
  signIn.BasicAuthenticationUsername = gHarness->Username();
  signIn.BasicAuthenticationPassword = gHarness->Password();
  signIn.StreamContent = QStringLiteral("{\"ProductName\":\"Corvanti\"}");

  client.AddRequest(Request(1, TWebapiHttpMethod::Get, ProductsUrl(), QStringLiteral("default 1")));
  client.AddRequest(Request(2, TWebapiHttpMethod::Get,
                            gServer->Url(QStringLiteral("127.0.0.1")) + QStringLiteral("signin/api/products"),
                            QStringLiteral("default 2"))); // refused: host mismatch
  client.AddRequest(unauthorised);                         // HTTP 401
  client.AddRequest(Request(4, TWebapiHttpMethod::Head, ProductsUrl(), QStringLiteral("default 4")));
  client.AddRequest(signIn);

  ASSERT_TRUE(ProcessEventsUntil([&] { return recorder.Responses.size() == 5; }, 30000));
  ASSERT_EQ(recorder.Responses.size(), 5u);
  EXPECT_EQ(recorder.Responses[0].first, 1);
  EXPECT_TRUE(recorder.Responses[0].second.contains(QLatin1String("\"CurrentVersion\":\"1.0.0\"")));
  EXPECT_EQ(recorder.Responses[1], std::make_pair(2, QStringLiteral("default 2")));
  EXPECT_EQ(recorder.Responses[2], std::make_pair(3, QStringLiteral("default 3")));
  EXPECT_EQ(recorder.Responses[3], std::make_pair(4, QStringLiteral("default 4")));
  EXPECT_EQ(recorder.Responses[4].first, 5);
  EXPECT_TRUE(recorder.Responses[4].second.contains(QLatin1String("\"SecurityToken\":\"")));

  // Start and end for every performed request; none for the HEAD request.
  ASSERT_TRUE(ProcessEventsUntil([&] { return recorder.DebugLog.size() == 8; }, 5000));
  const QStringList expected = {
      QStringLiteral("Start async http request 1"), QStringLiteral("End async http request 1"),
      QStringLiteral("Start async http request 2"), QStringLiteral("End async http request 2"),
      QStringLiteral("Start async http request 3"), QStringLiteral("End async http request 3"),
      QStringLiteral("Start async http request 5"), QStringLiteral("End async http request 5"),
  };
  EXPECT_EQ(recorder.DebugLog, expected);
}

TEST(WebapiClient2018Async, DeleteAndUnknownMethodsMakeNoTraffic)
{
  TRawTlsServer server;
  ASSERT_EQ(
      server.Start(gHarness->CertificateFile(QStringLiteral("localhost-chain.pem")), gHarness->KeyFile()),
      QString());
  server.SetReply(200, "{\"ok\":true}");
  const QString url = QStringLiteral("https://localhost:%1/api/integration").arg(server.Port());
  TRecorder recorder;
  TWebapiClient2018Async client(gHarness->Pins());
  recorder.Attach(client);
  TWebapiClient2018AsyncRequestRecord deletion =
      Request(10, TWebapiHttpMethod::Delete, url, QStringLiteral("kept"));
  deletion.SecurityToken = QStringLiteral("t");
  client.AddRequest(deletion);
  client.AddRequest(Request(11, TWebapiHttpMethod::Unknown, url, QStringLiteral("unknown")));
  client.AddRequest(Request(12, TWebapiHttpMethod::Options, url, QString()));
  client.AddRequest(Request(13, TWebapiHttpMethod::Put, url, QStringLiteral("not used")));

  ASSERT_TRUE(ProcessEventsUntil([&] { return recorder.Responses.size() == 4; }, 20000));
  EXPECT_EQ(recorder.Responses[0], std::make_pair(10, QStringLiteral("kept")));
  EXPECT_EQ(recorder.Responses[1], std::make_pair(11, QStringLiteral("unknown")));
  EXPECT_EQ(recorder.Responses[2], std::make_pair(12, QString()));
  EXPECT_EQ(recorder.Responses[3], std::make_pair(13, QStringLiteral("{\"ok\":true}")));
  // Only the PUT reached the server.
  ASSERT_EQ(server.Requests().size(), 1);
  EXPECT_TRUE(server.Requests().first().startsWith("PUT /api/integration HTTP/1.1\r\n"));
  EXPECT_EQ(server.Connections(), 1);
  ProcessEventsUntil([&] { return recorder.DebugLog.size() == 2; }, 5000);
  EXPECT_EQ(recorder.DebugLog, (QStringList{QStringLiteral("Start async http request 13"),
                                            QStringLiteral("End async http request 13")}));
}

// Redirects are followed, and every connection of a request must present a pinned chain of its
// own: a redirect cannot lead to a server the pins do not cover.
TEST(WebapiClient2018Async, RedirectTargetsMustPassThePinsThemselves)
{
  TVendorServerProcess unpinned;
  ASSERT_EQ(unpinned.Start(*gHarness, gHarness->CertificateFile(QStringLiteral("untrusted-chain.pem"))),
            QString());
  struct TCase
  {
    const char* Name;
    QString Target;
    bool Answered;
  };
  const TCase cases[] = {
      {"to the pinned service", ProductsUrl(), true},
      {"to an unpinned server",
       unpinned.Url() + QStringLiteral("signin/api/products?product=Corvanti&application="
                                       "recognitionconfigurationtool"),
       false},
  };
  for (const TCase& entry : cases) {
    SCOPED_TRACE(entry.Name);
    TRawTlsServer redirector;
    ASSERT_EQ(redirector.Start(gHarness->CertificateFile(QStringLiteral("localhost-chain.pem")),
                               gHarness->KeyFile()),
              QString());
    redirector.SetReply(302, QByteArray(), "Location: " + entry.Target.toUtf8() + "\r\n");
    TRecorder recorder;
    TWebapiClient2018Async client(gHarness->Pins());
    recorder.Attach(client);
    client.AddRequest(Request(30, TWebapiHttpMethod::Get,
                              QStringLiteral("https://localhost:%1/moved").arg(redirector.Port()),
                              QStringLiteral("refused")));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !recorder.Responses.empty(); }, 15000));
    EXPECT_EQ(redirector.Requests().size(), 1);
    if (entry.Answered) {
      EXPECT_TRUE(recorder.Responses[0].second.contains(QLatin1String("\"CurrentVersion\":\"1.0.0\"")));
    } else {
      EXPECT_EQ(recorder.Responses[0].second, QStringLiteral("refused"));
    }
  }
}

TEST(WebapiClient2018Async, UnansweredAddressGivesDefaultAfterConnectTimeout)
{
  TSilentListener silent;
  ASSERT_TRUE(silent.IsValid());
  TRecorder recorder;
  TWebapiClient2018Async client(gHarness->Pins());
  recorder.Attach(client);
  QElapsedTimer elapsed;
  elapsed.start();
  client.AddRequest(Request(1000, TWebapiHttpMethod::Get,
                            QStringLiteral("https://127.0.0.1:%1/api/integration").arg(silent.Port()),
                            QStringLiteral("unreachable")));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !recorder.Responses.empty(); }, 15000));
  EXPECT_EQ(recorder.Responses[0], std::make_pair(1000, QStringLiteral("unreachable")));
  // The connect time-out (2000 ms) ended it, not the read time-out (5000 ms).
  EXPECT_GE(elapsed.elapsed(), 1900);
  EXPECT_LT(elapsed.elapsed(), 4900);
}

TEST(WebapiClient2018Async, DestructionWaitsForRunningRequestAndDeliversNothing)
{
  TSilentListener silent;
  ASSERT_TRUE(silent.IsValid());
  TRecorder recorder;
  auto client = std::make_unique<TWebapiClient2018Async>(gHarness->Pins());
  recorder.Attach(*client);
  client->AddRequest(Request(7, TWebapiHttpMethod::Get,
                             QStringLiteral("https://127.0.0.1:%1/").arg(silent.Port()),
                             QStringLiteral("late")));
  client->AddRequest(Request(8, TWebapiHttpMethod::Get, ProductsUrl(), QStringLiteral("queued")));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !recorder.DebugLog.isEmpty(); }, 10000));
  EXPECT_EQ(recorder.DebugLog.first(), QStringLiteral("Start async http request 7"));

  QElapsedTimer elapsed;
  elapsed.start();
  client.reset();
  // The running request held the destructor until its connect time-out.
  EXPECT_GE(elapsed.elapsed(), 1000);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(recorder.Responses.empty());
  EXPECT_EQ(recorder.DebugLog, QStringList{QStringLiteral("Start async http request 7")});
}

TEST(WebapiClient2018Async, SslLockKeepsTheWorkerWaiting)
{
  TRecorder recorder;
  TWebapiClient2018Async client(gHarness->Pins());
  recorder.Attach(client);
  client.AcquireSSLCS();
  client.AddRequest(Request(21, TWebapiHttpMethod::Get, ProductsUrl(), QStringLiteral("d")));
  // While the lock is held the worker cannot start: no event in a generous window.
  EXPECT_FALSE(ProcessEventsUntil([&] { return !recorder.DebugLog.isEmpty(); }, 300));
  client.ReleaseSSLCS();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !recorder.Responses.empty(); }, 15000));
  EXPECT_EQ(recorder.Responses[0].first, 21);
  EXPECT_NE(recorder.Responses[0].second, QStringLiteral("d"));
}

} // namespace
