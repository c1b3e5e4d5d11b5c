// Pipe throughput: TPipeClient::WriteData → TPipeServer → delivery on the UI thread, beside a
// raw Unix-socket copy of the same bytes (the floor this transport can reach).
#include "servicelink/PipeClient.h"
#include "servicelink/PipePath.h"
#include "servicelink/PipeServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Times one message at a time, from sending it until the receiver has counted it, over the
// project's pipe and over a bare socket. Message() halves the size because a UTF-16 character
// takes two bytes: 1024 bytes become 512 characters. Both benchmarks note a counter before sending
// and wait until it has risen, so messages never overlap. The pipe benchmark waits in the Qt event
// loop, the socket benchmark on a condition variable signalled by its reader thread. main() must
// set gPipes before either runs.
QString Message(qint64 aBytes)
{
  return QString(qsizetype(aBytes / 2), QLatin1Char('m'));
}

// The pipe folder, chosen once in main().
const TPipePath* gPipes = nullptr;

void BM_PipeToUiThread(benchmark::State& aState)
{
  const QString pipe = QStringLiteral("PipeBench");
  TPipeServer server(*gPipes, pipe, false);
  // A plain integer is enough as long as the callback runs on this thread, inside processEvents().
  qint64 delivered = 0;
  server.OnReceivedData([&](TPipeServer*, const QString&, quint64) { ++delivered; });
  const QString message = Message(aState.range(0));
  for (auto _ : aState) {
    const qint64 before = delivered;
    // The result is compared in bytes, so the encoding must keep two bytes per character to match
    // the requested size.
    if (TPipeClient::WriteData(*gPipes, pipe, message, QStringConverter::Utf16LE) != aState.range(0)) {
      aState.SkipWithError("write failed");
      break;
    }
    // Sleeps until an event arrives instead of spinning. The loop is needed because an unrelated
    // event can wake it too.
    while (delivered == before)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  aState.SetBytesProcessed(aState.iterations() * aState.range(0));
  aState.SetItemsProcessed(aState.iterations());
}

// The same bytes over a plain Unix socket: connect, write, half-close, the reader reads to the end.
void BM_RawUnixSocket(benchmark::State& aState)
{
  // The socket file is removed before the bind, which would fail on a leftover one, and again at
  // the end.
  const QByteArray path = QFile::encodeName(gPipes->PipeFolder() + QStringLiteral("/RawBench"));
  ::unlink(path.constData());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  ::listen(listener, 16);
  std::mutex mutex;
  std::condition_variable condition;
  qint64 received = 0;
  std::thread reader([&] {
    // Allocated once and reused, so no allocation is added per message.
    std::vector<char> buffer(524288);
    for (;;) {
      const int connection = ::accept(listener, nullptr, nullptr);
      if (connection < 0)
        return;
      qint64 total = 0;
      ssize_t count = 0;
      // Reads until the sender's half-close, which shows up as a read of 0 bytes.
      while ((count = ::read(connection, buffer.data(), buffer.size())) > 0)
        total += count;
      ::close(connection);
      std::lock_guard lock(mutex);
      // The smallest message is 1024 bytes, so an empty connection cannot be mistaken for one.
      if (total == 0)
        return; // the stop signal
      ++received;
      condition.notify_all();
    }
  });
  const QByteArray bytes(aState.range(0), 'm');
  for (auto _ : aState) {
    // Must be read before connecting; afterwards the reader might already have counted this
    // message, and the wait would never end.
    qint64 before = 0;
    {
      std::lock_guard lock(mutex);
      before = received;
    }
    const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    qsizetype written = 0;
    while (written < bytes.size())
      written += ::write(client, bytes.constData() + written, size_t(bytes.size() - written));
    ::shutdown(client, SHUT_WR);
    ::close(client);
    std::unique_lock lock(mutex);
    // The condition also covers a message counted before the wait begins, and wake-ups without a
    // new message.
    condition.wait(lock, [&] { return received > before; });
  }
  {
    // Connects and closes without writing, which makes the reader thread return.
    const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    ::close(client);
  }
  // The reader uses the listener and the local mutex, so it must be finished before they go.
  reader.join();
  ::close(listener);
  ::unlink(path.constData());
  aState.SetBytesProcessed(aState.iterations() * aState.range(0));
  aState.SetItemsProcessed(aState.iterations());
}

// Wall time is needed because part of the work happens outside the benchmark's own thread.
BENCHMARK(BM_PipeToUiThread)->Arg(1024)->Arg(65536)->Arg(2 * 1024 * 1024)->UseRealTime();
BENCHMARK(BM_RawUnixSocket)->Arg(1024)->Arg(65536)->Arg(2 * 1024 * 1024)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  // Removed with its contents when main() returns, so it outlasts the benchmarks that put sockets
  // in it.
  QTemporaryDir folder;
  // CORVANTI_PIPE_DIR when set, else a folder of this run.
  const TPipePath fromEnvironment = TPipePath::FromProcessEnvironment();
  const TPipePath pipes =
      qEnvironmentVariableIsEmpty("CORVANTI_PIPE_DIR") ? TPipePath(folder.path()) : fromEnvironment;
  // Points to a local of main(), which is valid because the benchmarks run before main() returns.
  gPipes = &pipes;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
