/*
 * Tests the launcher with real processes: programs started detached and found again by path or id,
 * commands run to their end with a report, and command lines with an elevation program in front. A
 * detached program lives on by itself until it is asked to end, while a command started with Run
 * is tied to an owner object. Reports come in while Qt handles events, so the tests wait with the
 * QTest functions, which keep event handling going.
 */
#include "QtPrinters.h"

#include "platform/linux/LinuxProcessLauncher.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

// A program of the test's own, so no other process on this computer runs it.
QString CopyOfSleep(const QTemporaryDir& aFolder)
{
  // The blank in the name shows that the path is passed on and compared as a whole.
  const QString copy = aFolder.filePath(QStringLiteral("helper program"));
  // QFile::copy takes the permissions along, so the copy can be executed. An empty result tells
  // the caller that copying failed.
  if (!QFile::copy(QStringLiteral("/bin/sleep"), copy))
    return {};
  return copy;
}

TEST(LinuxProcessLauncher, DetachedProgramIsFoundUntilItEndsWhenAsked)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString program = CopyOfSleep(folder);
  ASSERT_FALSE(program.isEmpty());
  TLinuxProcessLauncher launcher;
  EXPECT_TRUE(launcher.Running(program).isEmpty());

  qint64 processId = 0;
  ASSERT_EQ(launcher.StartDetached(program, {QStringLiteral("30")}, &processId), QString());
  // Ends the helper if an assertion leaves the test early; sleep would otherwise run on for its 30
  // seconds.
  auto cleanup = qScopeGuard([processId] { ::kill(static_cast<pid_t>(processId), SIGKILL); });
  ASSERT_GT(processId, 0);
  // It may take a moment until the new process shows up as this program, so the check is repeated
  // for up to five seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return launcher.Running(program) == QList<qint64>{processId}; }, 5000));
  EXPECT_TRUE(launcher.IsRunning(processId));
  // Through a link, and after the file was replaced on disk, it is still the same program.
  const QString link = folder.filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(program, link));
  EXPECT_EQ(launcher.Running(link), QList<qint64>{processId});
  // Linux lets a process go on after its program file is removed, and Running still has to find it
  // by the former path.
  ASSERT_TRUE(QFile::remove(program));
  EXPECT_EQ(launcher.Running(program), QList<qint64>{processId});

  EXPECT_EQ(launcher.RequestEnd(processId), QString());
  // RequestEnd only asks, so the end has to be waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !launcher.IsRunning(processId); }, 5000));
  EXPECT_TRUE(launcher.Running(program).isEmpty());
}

TEST(LinuxProcessLauncher, ProgramThatCannotRunIsAnErrorNamingIt)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString notExecutable = folder.filePath(QStringLiteral("plain file"));
  QFile file(notExecutable);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The content is a valid script, so only the missing execute permission stops it.
  file.write("#!/bin/sh\nexit 0\n");
  file.close();
  TLinuxProcessLauncher launcher;
  for (const QString& program : {folder.filePath(QStringLiteral("missing")), notExecutable}) {
    // No process has a negative id, so finding -5 again proves that a failed start did not write
    // here.
    qint64 processId = -5;
    const QString error = launcher.StartDetached(program, {}, &processId);
    EXPECT_TRUE(error.contains(program)) << error.toStdString();
    EXPECT_EQ(processId, -5) << "left untouched";
  }
  // To kill(), 0 means the caller's own process group and -1 every process it may signal, so
  // neither may be passed on as an id.
  EXPECT_FALSE(launcher.RequestEnd(0).isEmpty());
  EXPECT_FALSE(launcher.RequestEnd(-1).isEmpty());
  EXPECT_FALSE(launcher.IsRunning(0));
}

struct TRunCase
{
  const char* Name;
  QStringList Command;
  bool Started;
  // -1 when there is no exit code to give. Started tells the cases apart: true for a killed
  // command, false for one that never ran.
  int ExitCode;
  QByteArray StandardError;
  TProcessLauncher::TStandardError StandardErrorMode = TProcessLauncher::TStandardError::eRead;
};

void PrintTo(const TRunCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << ": " << ::testing::PrintToString(aCase.Command);
}

class LinuxProcessLauncherRun : public ::testing::TestWithParam<TRunCase>
{
};

TEST_P(LinuxProcessLauncherRun, ReportsHowTheCommandEnded)
{
  const TRunCase& entry = GetParam();
  TLinuxProcessLauncher launcher;
  // Has to live until the report is in, because the end of the owner also ends the command.
  QObject owner;
  struct TEnd
  {
    bool Started;
    int ExitCode;
    QByteArray StandardError;
  };
  // A list, so that a second report is noticed and does not overwrite the first.
  QList<TEnd> ends;
  launcher.Run(&owner, entry.Command, entry.StandardErrorMode,
               [&ends](bool aStarted, int aExitCode, const QByteArray& aStandardError) {
                 ends.append({aStarted, aExitCode, aStandardError});
               });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, 10000));
  QTest::qWait(50); // a second report would come right after the first
  ASSERT_EQ(ends.size(), 1);
  EXPECT_EQ(ends.first().Started, entry.Started);
  EXPECT_EQ(ends.first().ExitCode, entry.ExitCode);
  EXPECT_EQ(ends.first().StandardError, entry.StandardError);
}

// A missing program and an empty command are reported too, so a caller can count on its callback.
// What Success writes to standard output is no part of the report.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinuxProcessLauncherRun,
    ::testing::Values(
        TRunCase{"Success",
                 {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo fine")},
                 true,
                 0,
                 {}},
        TRunCase{"ExitCodeAndError",
                 {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                  QStringLiteral("echo 'Unit not found.' >&2; exit 5")},
                 true,
                 5,
                 "Unit not found.\n"},
        TRunCase{
            "ErrorDiscarded",
            {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo 'no method' >&2; exit 3")},
            true,
            3,
            {},
            TProcessLauncher::TStandardError::eDiscard},
        TRunCase{"Killed",
                 {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("kill -9 $$")},
                 true,
                 -1,
                 {}},
        TRunCase{"MissingProgram", {QStringLiteral("/nonexistent/corvanti-helper")}, false, -1, {}},
        TRunCase{"NoCommand", {}, false, -1, {}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(LinuxProcessLauncher, CommandOfAnOwnerThatIsGoneReportsNothing)
{
  TLinuxProcessLauncher launcher;
  auto owner = std::make_unique<QObject>();
  bool reported = false;
  launcher.Run(owner.get(), {QStringLiteral("/bin/sleep"), QStringLiteral("30")},
               TProcessLauncher::TStandardError::eRead,
               [&reported](bool, int, const QByteArray&) { reported = true; });
  // Gives the command time to start, so that the owner goes away while it is running.
  QTest::qWait(100);
  owner.reset(); // takes the running process with it
  // Keeps handling events, so that a report set off by the end of the process would arrive before
  // the check.
  QTest::qWait(200);
  EXPECT_FALSE(reported);
}

TEST(LinuxProcessLauncher, ElevationGoesInFrontWhereTheSystemHasOne)
{
  const QStringList command{QStringLiteral("/opt/corvanti/Updater.exe"), QStringLiteral("/a=\"b c\"")};
  const TLinuxProcessLauncher with(QStringLiteral("/usr/bin/pkexec"));
  // The arguments stay separate list items, so the quotes and the blank in the second one need no
  // escaping.
  EXPECT_EQ(with.Elevated(command), QStringList{QStringLiteral("/usr/bin/pkexec")} + command);
  EXPECT_TRUE(with.IsElevation(QStringLiteral("/usr/bin/pkexec")));
  EXPECT_TRUE(with.IsElevation(QStringLiteral("pkexec")));
  EXPECT_FALSE(with.IsElevation(command.first()));
  // An empty path means that the system has no elevation program, and the command then stays as it
  // is.
  const TLinuxProcessLauncher without{QString()};
  EXPECT_EQ(without.Elevated(command), command);
}

} // namespace
