/*
 * Forks a writer, kills it after a delay and learns through a pipe how far it got. The child sends
 * a generation's number once its write has returned; the parent reads the numbers after reaping
 * the child, and the last one read becomes the result. The seed function lets a caller repeat its
 * random choices.
 */
#include "KilledWriter.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

quint64 FaultSeed()
{
  bool ok = false;
  quint64 seed = qEnvironmentVariable("CORVANTI_FAULT_SEED").toULongLong(&ok);
  if (!ok)
    seed = (quint64(std::random_device()()) << 32) | std::random_device()();
  std::printf("fault seed: CORVANTI_FAULT_SEED=%llu\n", static_cast<unsigned long long>(seed));
  std::fflush(stdout);
  return seed;
}

TKilledWriterRun RunWriterUntilKilled(int aFirst, std::chrono::microseconds aDelay,
                                      const std::function<void(int aGeneration)>& aWrite)
{
  TKilledWriterRun run;
  // With aFirst 5 and a kill during generation 8, the pipe holds 5, 6 and 7, so this ends as 7;
  // killed during 5, it stays 4.
  run.LastCompleted = aFirst - 1;
  int channel[2];
  if (::pipe(channel) != 0)
    return run;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return run;
  }
  if (child == 0) {
    ::close(channel[0]);
    for (int generation = aFirst;; ++generation) {
      aWrite(generation);
      // Reported only once the write has returned.
      if (::write(channel[1], &generation, sizeof generation) != ssize_t(sizeof generation))
        ::_exit(3);
    }
  }
  ::close(channel[1]);
  std::this_thread::sleep_for(aDelay);
  ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.Killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  int generation = 0;
  ssize_t count = 0;
  // The parent closed its write end and the child is dead, so the read returns 0 after the last
  // number instead of blocking.
  while ((count = ::read(channel[0], &generation, sizeof generation)) == ssize_t(sizeof generation))
    run.LastCompleted = generation;
  ::close(channel[0]);
  return run;
}
