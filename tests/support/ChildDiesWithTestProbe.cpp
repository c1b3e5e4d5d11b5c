// Plays a test program for ChildDiesWithTestTest: starts a long sleep the way tests start their
// servers, prints its process id and waits to be killed.
#include "ChildDiesWithTest.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  QProcess sleeper;
  ChildDiesWithTest(sleeper);
  sleeper.start(QStringLiteral("sleep"), {QStringLiteral("300")});
  if (!sleeper.waitForStarted(10000))
    return 1;
  std::printf("%lld\n", static_cast<long long>(sleeper.processId()));
  std::fflush(stdout);
  return application.exec();
}
