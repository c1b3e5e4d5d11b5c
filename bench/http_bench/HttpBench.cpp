// List requests against the reference service: the tool's client makes a fresh TLS connection
// for every request, while the libcurl baseline keeps one connection open; the ratio shows the
// cost of the handshakes.
#include "BenchVendorSession.h"
#include "VendorServerHarness.h"

#include "communication/WebapiClient2018.h"
#include "json/JsonParser.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

// Compares two ways of fetching the same list over HTTPS. main() creates the shared gState, and
// Prepare() starts the server, adds the recognitions and leaves a token and a list URL in it. Both
// benchmarks then only read those two, so Prepare() has to succeed before either runs. Each
// performs the same fixed number of requests, which keeps their requests/s counters comparable.
constexpr int RecognitionCount = 100;
constexpr int RequestCount = 200;

struct TBenchState
{
  // Server is declared after Harness, so it is destroyed first, while the harness it was started
  // with still exists.
  TVendorServerHarness Harness;
  TVendorServerProcess Server;
  QString Token;
  QString ListUrl;
  qsizetype ListBytes = 0;
};
TBenchState* gState = nullptr;

// Returns an empty string on success and otherwise the first error; each step needs the result of
// the one before it.
QString Prepare()
{
  QString error = gState->Harness.Prepare();
  if (error.isEmpty())
    error = gState->Server.Start(gState->Harness,
                                 gState->Harness.CertificateFile(QStringLiteral("localhost-chain.pem")));
  if (!error.isEmpty())
    return error;
  // The API path is appended without a separator, so the base has to end in a slash.
  const QString base = gState->Server.Url();
  // %1 is left unfilled in this text, which goes along as a template together with the count. The
  // last argument is the one place where Token can get its value.
  error = SignInAndAddRecognitions(
      gState->Harness, base, RecognitionCount,
      QStringLiteral(
          "{\"ApplicationName\":\"Recognition %1\",\"NumberSettings\":{\"CountryCode\":\"31\","
          "\"AreaCode\":\"20\"},\"NotificationTemplate\":{\"Header\":\"$(Name)\",\"Body\":["
          "\"$(Company)\",\"$(City)\"]},\"DatasourceType\":\"csv\",\"DatasourceFields\":[{"
          "\"FieldLabel\":\"Name\",\"Identifier\":\"name\",\"FieldType\":\"Name\"},{"
          "\"FieldLabel\":\"Phone\",\"Identifier\":\"phone\",\"FieldType\":\"Phone number\"}],"
          "\"DatasourceSettings\":{\"File\":\"contacts.csv\"},\"Scripts\":[{\"Name\":"
          "\"Open CRM\",\"ScriptType\":\"OpenWebPage\",\"WebPage\":\"https:\\/\\/crm.example"
          "\\/?q=#(Caller number)\",\"CSDParams\":{},\"Keystrokes\":[],\"RecognitionFields\":{},"
          "\"CallFields\":{}}],\"WizardSettings\":{},\"AutoUpdateFlags\":\"day\",\"Enabled\":true}"),
      gState->Token);
  if (!error.isEmpty())
    return error;
  gState->ListUrl = base + QStringLiteral("api/integration?userguid=%1&tenantguid=%2&nolog=1")
                               .arg(gState->Harness.UserGuid(), gState->Harness.TenantGuid());
  return {};
}

void BM_WebapiClient2018FreshConnections(benchmark::State& aState)
{
  TWebapiClient2018 client(gState->Harness.Pins());
  for (auto _ : aState) {
    // The client object is reused, so its construction stays outside the timing.
    const QString list = client.Get(gState->ListUrl, gState->Token, 10000);
    gState->ListBytes = list.size();
    benchmark::DoNotOptimize(list);
  }
  aState.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(aState.iterations()), benchmark::Counter::kIsRate);
  aState.counters["reply_bytes"] = static_cast<double>(gState->ListBytes);
}
// Wall time is used because the thread mostly waits for the network, which CPU time would leave
// out.
BENCHMARK(BM_WebapiClient2018FreshConnections)
    ->Iterations(RequestCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// libcurl may deliver one reply in several pieces, so each is appended. Returning any count other
// than the bytes received would make libcurl abort the transfer.
size_t Collect(char* aData, size_t aSize, size_t aCount, void* aBuffer)
{
  static_cast<std::string*>(aBuffer)->append(aData, aSize * aCount);
  return aSize * aCount;
}

void BM_CurlOneReusedConnection(benchmark::State& aState)
{
  // The handle owns the connection cache. Creating it inside the loop would cost a new handshake
  // per request.
  CURL* curl = curl_easy_init();
  const QByteArray url = gState->ListUrl.toUtf8();
  const QByteArray authorization = "Authorization: Bearer " + gState->Token.toUtf8();
  const QByteArray rootFile = QFile::encodeName(gState->Harness.CertificateFile(QStringLiteral("root.pem")));
  // libcurl does not copy this list, so it must stay alive until the last transfer is done.
  curl_slist* headers = curl_slist_append(nullptr, authorization.constData());
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_CAINFO, rootFile.constData());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  // The minimum and the maximum version are separate parts of one value; together they pin the
  // connection to TLS 1.2.
  curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                   static_cast<long>(CURL_SSLVERSION_TLSv1_2) |
                       static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
  long connects = 0;
  for (auto _ : aState) {
    // Collect() appends, so without this the replies would pile up.
    body.clear();
    if (curl_easy_perform(curl) != CURLE_OK) {
      aState.SkipWithError("curl request failed");
      break;
    }
    // Counts the connections opened by the last transfer: 1 for the first and 0 for a reused one,
    // so 200 requests on one connection add up to 1.
    long newConnections = 0;
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &newConnections);
    connects += newConnections;
    benchmark::DoNotOptimize(body);
  }
  aState.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(aState.iterations()), benchmark::Counter::kIsRate);
  aState.counters["connections"] = static_cast<double>(connects);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}
BENCHMARK(BM_CurlOneReusedConnection)->Iterations(RequestCount)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  gState = new TBenchState;
  const QString error = Prepare();
  // The error path deletes gState too, so the server object is destroyed before the process ends.
  if (!error.isEmpty()) {
    std::fprintf(stderr, "http_bench: %s\n", error.toUtf8().constData());
    delete gState;
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete gState;
  return 0;
}
