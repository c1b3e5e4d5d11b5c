#include "ChildDiesWithTest.h"

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

void ChildDiesWithTest(QProcess& aProcess)
{
  const pid_t testProcess = getpid();
  aProcess.setChildProcessModifier([testProcess] {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The test may have died between fork and prctl; then the signal would never come.
    if (getppid() != testProcess)
      _exit(127);
  });
}
