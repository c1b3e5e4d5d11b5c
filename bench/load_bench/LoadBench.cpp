// The reference web services under load: CORVANTI_LOAD_CLIENTS (200) clients list their
// recognitions as fast as they can for CORVANTI_LOAD_SECONDS (60), each request on a fresh TLS
// connection as the tool makes it, while CORVANTI_LOAD_IDLE (200) connections stay idle at the
// same time: half never start their handshake, half finish it and then send nothing. An idle
// connection the server drops at its deadline is opened again at once, so the idle count holds
// for the whole run. Every client and every idle connection comes from its own loopback address,
// as they would from their own computers. Reported: requests, errors, list latency percentiles.
#include "BenchVendorSession.h"
#include "VendorServerHarness.h"

#include "communication/WebapiClient2018.h"
#include "json/JsonParser.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/ssl.h>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Measures list latency while many clients and idle connections press on one server. Prepare()
// fills gState before any thread starts, and the threads only read it afterwards. The benchmark
// first opens the idle connections, then hands them to a keeper thread, and then starts one worker
// per client. Workers collect latencies privately and merge them under a mutex when they finish.
// Shutdown runs in a fixed order: workers, keeper, idle connections and last the TLS context they
// share.
constexpr int RecognitionCount = 20;

// An unset, non-numeric, zero or negative value gives the default, so setting CORVANTI_LOAD_IDLE
// to 0 yields 200 idle connections and not none.
int Setting(const char* aName, int aDefault)
{
  const char* text = std::getenv(aName);
  const int value = text != nullptr ? std::atoi(text) : 0;
  return value > 0 ? value : aDefault;
}

// 127.<aBlock>.x.y, distinct for every aIndex below 65536.
std::string LoopbackAddress(int aBlock, int aIndex)
{
  return "127." + std::to_string(aBlock) + "." + std::to_string(aIndex / 250) + "." +
         std::to_string(1 + aIndex % 250);
}

struct TBenchState
{
  // Declared before Server so that it is destroyed after it.
  TVendorServerHarness Harness;
  TVendorServerProcess Server;
  QString Token;
  // Kept as std::string because the workers pass it to libcurl as a C string.
  std::string ListUrl;
  std::string RootFile;
};
TBenchState* gState = nullptr;

QString Prepare()
{
  QString error = gState->Harness.Prepare();
  if (error.isEmpty())
    error = gState->Server.Start(gState->Harness,
                                 gState->Harness.CertificateFile(QStringLiteral("localhost-chain.pem")));
  if (!error.isEmpty())
    return error;
  const QString base = gState->Server.Url();
  error = SignInAndAddRecognitions(
      gState->Harness, base, RecognitionCount,
      QStringLiteral("{\"ApplicationName\":\"Recognition %1\",\"DatasourceType\":\"csv\","
                     "\"AutoUpdateFlags\":\"day\",\"Enabled\":true}"),
      gState->Token);
  if (!error.isEmpty())
    return error;
  gState->ListUrl = (base + QStringLiteral("api/integration?userguid=%1&tenantguid=%2&nolog=1")
                                .arg(gState->Harness.UserGuid(), gState->Harness.TenantGuid()))
                        .toStdString();
  gState->RootFile =
      QFile::encodeName(gState->Harness.CertificateFile(QStringLiteral("root.pem"))).toStdString();
  return {};
}

// Runs on the worker threads without a lock, because each worker passes its own body as the
// buffer. The return value must equal the bytes received, or libcurl ends the transfer with an
// error.
size_t Collect(char* aData, size_t aSize, size_t aCount, void* aBuffer)
{
  static_cast<std::string*>(aBuffer)->append(aData, aSize * aCount);
  return aSize * aCount;
}

// One connection that stays idle: a bare TCP connection, or one that finished its handshake.
class TIdleConnection
{
public:
  // The context is borrowed and must outlive the connection; it is used only when a handshake is
  // wanted.
  TIdleConnection(int aPort, std::string aFrom, bool aHandshake, SSL_CTX* aContext)
      : mPort(aPort), mFrom(std::move(aFrom)), mHandshake(aHandshake), mContext(aContext)
  {
  }
  ~TIdleConnection() { Close(); }
  // A copy would close the same socket and free the same TLS object a second time.
  TIdleConnection(const TIdleConnection&) = delete;
  TIdleConnection& operator=(const TIdleConnection&) = delete;

  // Opens the connection; false when the server could not be reached.
  bool Open()
  {
    // The keeper calls Open() again on the same object, so the old socket and TLS state are
    // released first.
    Close();
    mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The source port stays 0, which lets the system choose a free one.
    sockaddr_in source{};
    source.sin_family = AF_INET;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(mPort));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The order matters: inet_pton fills in the source address that bind needs, and bind must come
    // before connect to set the address the server sees. After a failure the socket stays in
    // mSocket until the next Close().
    if (mSocket < 0 || ::inet_pton(AF_INET, mFrom.c_str(), &source.sin_addr) != 1 ||
        ::bind(mSocket, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(mSocket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0)
      return false;
    // The server now has an accepted connection on which no handshake ever begins.
    if (!mHandshake)
      return true;
    mTls = SSL_new(mContext);
    SSL_set_fd(mTls, mSocket);
    if (SSL_connect(mTls) != 1)
      return false;
    // Later reads only look for the server's close; session tickets arrive after the handshake.
    SSL_set_mode(mTls, SSL_MODE_AUTO_RETRY);
    // Set only after the handshake, which needs a blocking socket to finish in one call. From here
    // on a read in Dropped() cannot hold up the keeper.
    return ::fcntl(mSocket, F_SETFL, ::fcntl(mSocket, F_GETFL) | O_NONBLOCK) == 0;
  }
  // True when the server has closed it (at its deadline).
  bool Dropped() const
  {
    // A zero timeout makes this a mere look: with nothing to read and no hang-up, the connection
    // still stands.
    pollfd entry{mSocket, POLLIN, 0};
    if (::poll(&entry, 1, 0) <= 0)
      return false;
    char byte = 0;
    // Zero means the server closed the connection and a negative result means an error. Peeking
    // leaves any data in place.
    if (!mHandshake)
      return ::recv(mSocket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    // Readable bytes may be just a session ticket. SSL_read then takes it in and reports that it
    // wants more, which counts as still open; a close notice or a failure counts as dropped.
    const int read = SSL_read(mTls, &byte, 1);
    if (read > 0)
      return false;
    const int error = SSL_get_error(mTls, read);
    return error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE;
  }

private:
  // Can be called repeatedly, since both members return to their empty values. The TLS object goes
  // first because it still refers to the socket, and SSL_free does not close a descriptor set with
  // SSL_set_fd.
  void Close()
  {
    if (mTls != nullptr)
      SSL_free(mTls);
    mTls = nullptr;
    if (mSocket >= 0)
      ::close(mSocket);
    mSocket = -1;
  }

  int mPort;
  std::string mFrom;
  bool mHandshake;
  SSL_CTX* mContext;
  int mSocket = -1;
  SSL* mTls = nullptr;
};

// Expects ascending values and picks the nearest rank without interpolating. For 200 values and a
// share of 0.99 the index is 0.99 * 199 + 0.5 = 197.51, cut to 197. An empty list gives 0.
double Percentile(std::vector<double>& aSorted, double aShare)
{
  if (aSorted.empty())
    return 0;
  const auto index = static_cast<std::size_t>(aShare * static_cast<double>(aSorted.size() - 1) + 0.5);
  return aSorted[std::min(index, aSorted.size() - 1)];
}

void BM_ListUnderLoadWithIdleConnections(benchmark::State& aState)
{
  const int clients = Setting("CORVANTI_LOAD_CLIENTS", 200);
  const int idle = Setting("CORVANTI_LOAD_IDLE", 200);
  const auto duration = std::chrono::seconds(Setting("CORVANTI_LOAD_SECONDS", 60));

  for (auto _ : aState) {
    std::atomic<bool> running{true};
    std::atomic<long> idleFailures{0};
    std::atomic<long> idleReopened{0};
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    std::vector<std::unique_ptr<TIdleConnection>> idleConnections;
    for (int index = 0; index < idle; ++index) {
      // Odd indexes finish the handshake and even ones stay bare TCP. Block 4 keeps these
      // addresses apart from the clients in block 3. The pointers are needed because the class
      // cannot be copied or moved when the vector grows.
      idleConnections.push_back(std::make_unique<TIdleConnection>(
          gState->Server.Port(), LoopbackAddress(4, index), index % 2 == 1, context));
      // A failure is counted and reported later, without stopping the run.
      if (!idleConnections.back()->Open())
        ++idleFailures;
    }
    // Keeps the idle count: what the server dropped at its deadline is opened again.
    std::thread keeper([&] {
      // From here until the join, only this thread touches idleConnections, which is why they need
      // no lock.
      while (running) {
        for (auto& connection : idleConnections) {
          // Checking running again here stops the reopening as soon as the run ends, even halfway
          // through a pass.
          if (running && connection->Dropped()) {
            ++idleReopened;
            if (!connection->Open())
              ++idleFailures;
          }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });

    std::mutex latencyMutex;
    std::vector<double> latencies;
    std::atomic<long> errors{0};
    std::string firstError;
    // Taken after the idle connections are opened, so setting them up does not shorten the load
    // period.
    const auto deadline = std::chrono::steady_clock::now() + duration;
    std::vector<std::thread> workers;
    for (int index = 0; index < clients; ++index) {
      // The index is captured by value because the loop changes it while the threads run; the
      // shared objects are captured by reference.
      workers.emplace_back([&, index] {
        std::vector<double> own;
        CURL* curl = curl_easy_init();
        const std::string authorization = "Authorization: Bearer " + gState->Token.toStdString();
        const std::string from = LoopbackAddress(3, index);
        curl_slist* headers = curl_slist_append(nullptr, authorization.c_str());
        std::string body;
        curl_easy_setopt(curl, CURLOPT_URL, gState->ListUrl.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_CAINFO, gState->RootFile.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl, CURLOPT_INTERFACE, from.c_str());
        // Closes the connection after the transfer, while the next option refuses a cached one.
        // Together they force a new connection per request.
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        // Keeps libcurl from using signals for timeouts, which does not work reliably with several
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 30000L);
        // The deadline is checked between requests only, so a request under way may run past it,
        // up to its own 30-second timeout.
        while (std::chrono::steady_clock::now() < deadline) {
          body.clear();
          const auto start = std::chrono::steady_clock::now();
          const CURLcode result = curl_easy_perform(curl);
          long status = 0;
          curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
          const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
          // A success needs a completed transfer, status 200 and a list in the body. Anything else
          // counts as an error and leaves no latency behind.
          if (result != CURLE_OK || status != 200 || body.find("InfoRecords") == std::string::npos) {
            ++errors;
            std::lock_guard lock(latencyMutex);
            if (firstError.empty())
              firstError = result != CURLE_OK ? curl_easy_strerror(result) : "HTTP " + std::to_string(status);
            continue;
          }
          own.push_back(took.count());
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        // One merge per worker keeps the lock out of the request loop, where waiting for it would
        // disturb the load.
        std::lock_guard lock(latencyMutex);
        latencies.insert(latencies.end(), own.begin(), own.end());
      });
    }
    for (std::thread& worker : workers)
      worker.join();
    // Cleared only after the workers are done, so the idle connections are kept up during the
    // whole load. The keeper must be joined before the vector it walks is cleared.
    running = false;
    keeper.join();
    idleConnections.clear();
    SSL_CTX_free(context);

    std::sort(latencies.begin(), latencies.end());
    aState.counters["clients"] = clients;
    aState.counters["idle"] = idle;
    aState.counters["requests"] = static_cast<double>(latencies.size());
    aState.counters["errors"] = static_cast<double>(errors.load());
    aState.counters["idle_failures"] = static_cast<double>(idleFailures.load());
    aState.counters["idle_reopened"] = static_cast<double>(idleReopened.load());
    // Divides by the configured seconds: 12000 successful requests in 60 seconds give 200.
    aState.counters["requests/s"] =
        static_cast<double>(latencies.size()) / static_cast<double>(duration.count());
    aState.counters["p50_ms"] = Percentile(latencies, 0.50);
    aState.counters["p99_ms"] = Percentile(latencies, 0.99);
    aState.counters["max_ms"] = latencies.empty() ? 0 : latencies.back();
    if (!firstError.empty())
      std::fprintf(stderr, "load_bench: first error: %s\n", firstError.c_str());
  }
}
// One iteration is already a complete timed run, so the library must not repeat it to find a count
// of its own.
BENCHMARK(BM_ListUnderLoadWithIdleConnections)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Done while there is still one thread, because global setup is not thread-safe in every libcurl
  // build.
  curl_global_init(CURL_GLOBAL_ALL);
  gState = new TBenchState;
  const QString error = Prepare();
  if (!error.isEmpty()) {
    std::fprintf(stderr, "load_bench: %s\n", error.toUtf8().constData());
    delete gState;
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete gState;
  curl_global_cleanup();
  return 0;
}
