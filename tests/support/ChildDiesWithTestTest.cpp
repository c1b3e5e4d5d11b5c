// A server that a test starts must not outlive the test when the test is killed (time-out,
// sanitizer abort): here the "test" is a probe program that starts a sleep and is then killed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace {

// Gone, or a zombie waiting for whoever adopted it to reap it: either way no longer running.
bool ProcessGone(pid_t aPid)
{
  if (kill(aPid, 0) != 0 && errno == ESRCH)
    return true;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(aPid));
  if (!stat.open(QIODevice::ReadOnly))
    return true;
  const QByteArray text = stat.readAll();
  const qsizetype afterName = text.lastIndexOf(')');
  return afterName > 0 && text.mid(afterName + 2, 1) == "Z";
}

} // namespace

TEST(ChildDiesWithTestTest, ChildIsKilledWhenTheTestProgramIsKilled)
{
  QProcess probe;
  probe.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("child_dies_with_test_probe")),
              {});
  ASSERT_TRUE(probe.waitForStarted(10000));
  ASSERT_TRUE(probe.waitForReadyRead(10000));
  const pid_t sleeper = static_cast<pid_t>(probe.readLine().trimmed().toLongLong());
  ASSERT_GT(sleeper, 0);
  ASSERT_FALSE(ProcessGone(sleeper));

  probe.kill();
  ASSERT_TRUE(probe.waitForFinished(10000));

  // The sleeper is reparented and reaped by init once the kernel has sent it SIGKILL.
  QDeadlineTimer deadline(10000);
  while (!ProcessGone(sleeper) && !deadline.hasExpired())
    QThread::msleep(20);
  const bool gone = ProcessGone(sleeper);
  if (!gone)
    kill(sleeper, SIGKILL);
  EXPECT_TRUE(gone) << "the child of the killed test program still runs";
}
