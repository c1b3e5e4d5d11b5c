// Wall time from starting a program to its first window being painted, and the program's peak
// resident memory, for: the floor (one plain Qt window), corvanti-config to its sign-in form, and
// corvanti-config to its main window after signing in by itself with remembered credentials
// against the reference web services on loopback.
#include "VendorServerHarness.h"

#include "platform/DataProtection.h"
#include "platform/RecognitionToolSettings.h"
#include "platform/linux/FileRegistryStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn in RunOnce, so what the benchmarks put in place with qputenv just before a
// start reaches the started program.
extern char** environ;

namespace {

// The defaults describe a failed run: RunOnce returns them untouched when the pipe or the spawn
// fails, and Measure goes by Shown alone.
struct TRun
{
  double Seconds = 0;
  long PeakKiB = 0;
  bool Shown = false;
};

// Starts aProgram, waits for "shown" on its standard output and for its end.
TRun RunOnce(const std::string& aProgram)
{
  TRun run;
  int output[2];
  if (pipe(output) != 0)
    return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  char* arguments[] = {const_cast<char*>(aProgram.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, aProgram.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its copy of the write end. Otherwise a program that ends without
  // printing "shown" would never bring read() to end of file, and the loop below would wait
  // forever.
  close(output[1]);
  if (spawned != 0) {
    close(output[0]);
    return run;
  }
  std::string text;
  char buffer[256];
  ssize_t got = 0;
  // The whole text so far is searched, not just the last block, so a marker split over two reads
  // ("sho", then "wn\n") is still found. End of file or a read error also ends the loop, with
  // Shown left false.
  while (text.find("shown\n") == std::string::npos && (got = read(output[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(got));
  // Taken before waiting for the child's end, so the program's shutdown is not part of the
  // start-up time.
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.Shown = text.find("shown\n") != std::string::npos;
  close(output[0]);
  int status = 0;
  rusage usage{};
  // wait4 reaps the child and gives the usage of that child alone; a total over all children would
  // carry the peak of earlier runs along. It blocks until the program ends, so the program has to
  // quit by itself after its window is shown.
  wait4(child, &status, 0, &usage);
  run.PeakKiB = usage.ru_maxrss;
  return run;
}

std::string BinPath(const char* aName)
{
  return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(aName)).toStdString();
}

// Reports the time RunOnce measured, which counts only because the registrations below use
// UseManualTime. The peak is the highest of all iterations: runs of 90000 and 92160 KiB give 90
// MiB.
void Measure(benchmark::State& aState, const std::string& aProgram)
{
  long peak = 0;
  for (auto _ : aState) {
    const TRun run = RunOnce(aProgram);
    if (!run.Shown) {
      aState.SkipWithError("the window was never shown");
      return;
    }
    aState.SetIterationTime(run.Seconds);
    peak = std::max(peak, run.PeakKiB);
  }
  aState.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
}

TVendorServerHarness* gHarness = nullptr;
TVendorServerProcess* gServer = nullptr;
// Points at a local of main, which sets it before the benchmarks run and outlives them.
QTemporaryDir* gFolder = nullptr;

void BM_FloorWindow(benchmark::State& aState)
{
  Measure(aState, BinPath("startup_floor_window"));
}

void BM_SignInForm(benchmark::State& aState)
{
  qputenv("CORVANTI_STARTUP_PROBE", "signin");
  // Set here as well as in main, because main leaves the variable on the folder with the saved
  // credentials. This folder is created but nothing is saved for it.
  qputenv("CORVANTI_REGISTRY_DIR",
          QDir(gFolder->path()).filePath(QStringLiteral("empty-registry")).toLocal8Bit());
  Measure(aState, BinPath("corvanti-config"));
}

void BM_MainWindowAfterAutomaticSignIn(benchmark::State& aState)
{
  qputenv("CORVANTI_STARTUP_PROBE", "main");
  // Points back to the folder main saved the credentials for; BM_SignInForm may have run before
  // and changed it.
  qputenv("CORVANTI_REGISTRY_DIR", QDir(gFolder->path()).filePath(QStringLiteral("registry")).toLocal8Bit());
  Measure(aState, BinPath("corvanti-config"));
}

BENCHMARK(BM_FloorWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SignInForm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MainWindowAfterAutomaticSignIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Locals go in reverse order: first the server, then the harness it was started with, then the
  // folder the programs work in.
  QTemporaryDir folder;
  gFolder = &folder;
  TVendorServerHarness harness;
  TVendorServerProcess server;
  if (const QString error = harness.Prepare(); !error.isEmpty()) {
    std::fprintf(stderr, "startup_bench: %s\n", qPrintable(error));
    return 1;
  }
  if (const QString error =
          server.Start(harness, harness.CertificateFile(QStringLiteral("localhost-chain.pem")));
      !error.isEmpty()) {
    std::fprintf(stderr, "startup_bench: %s\n", qPrintable(error));
    return 1;
  }
  gHarness = &harness;
  gServer = &server;
  const QDir base(folder.path());
  for (const char* name : {"registry", "empty-registry", "keys", "pipes", "run", "data"})
    base.mkpath(QLatin1String(name));
  qputenv("CORVANTI_PINNED_FINGERPRINTS", harness.Pins().join(QLatin1Char(',')).toLatin1());
  qputenv("CORVANTI_SIGNIN_URL", (server.Url() + QStringLiteral("signin/api/")).toLatin1());
  qputenv("CORVANTI_KEY_DIR", base.filePath(QStringLiteral("keys")).toLocal8Bit());
  qputenv("CORVANTI_PIPE_DIR", base.filePath(QStringLiteral("pipes")).toLocal8Bit());
  qputenv("CORVANTI_SERVICE_RUN_DIR", base.filePath(QStringLiteral("run")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", base.filePath(QStringLiteral("data")).toLocal8Bit());
  // The process id keeps the instance name of two simultaneous runs apart.
  qputenv("CORVANTI_INSTANCE_NAME", QByteArray("corvanti-startup-bench-") + QByteArray::number(getpid()));
  // Remembered credentials, so that the program signs in by itself.
  qputenv("CORVANTI_REGISTRY_DIR", base.filePath(QStringLiteral("registry")).toLocal8Bit());
  // Has to follow the qputenv calls above, as the key locations are taken from this process's
  // environment.
  TRecognitionToolSettings(std::make_shared<TFileRegistryStore>(TRegistryHive::eCurrentUser),
                           std::make_shared<TFileRegistryStore>(TRegistryHive::eLocalMachine),
                           std::make_shared<const TDataProtection>(TKeyLocations::FromProcessEnvironment()))
      .SaveCredentials(true, harness.Username(), harness.Password());

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
