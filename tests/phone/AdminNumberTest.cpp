// corvanti-admin number, run as the real program.
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

struct TRun
{
  int ExitCode = -1;
  QString Output;
};

// Starts the program and waits up to 30 seconds. A timeout is recorded as a failure but does not
// stop the test, so the checks on the result still run. Only standard output is returned; error
// output is not looked at.
TRun RunAdmin(const QStringList& aArguments)
{
  QProcess process;
  process.start(QStringLiteral(CORVANTI_ADMIN_PATH), aArguments);
  EXPECT_TRUE(process.waitForFinished(30000));
  return TRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

} // namespace

TEST(AdminNumber, PrintsResultAndErrorPerNumber)
{
  // Arguments go to the program without a shell, so "0800 1234" and the empty string each arrive
  // as one number.
  const TRun run =
      RunAdmin({"number", "--country", "31", "--area", "020", "020-1234567", "0800 1234", "+999 1", ""});
  EXPECT_EQ(run.ExitCode, 0);
  // Each number gives one line: result, tab, error. "0800 1234" leaves both empty, and a number
  // with an error does not change exit code 0.
  EXPECT_EQ(run.Output, "31201234567\t\n\t\n\tCountry code not recognized\n\tNumber too short\n");
}

TEST(AdminNumber, FormatsAndOptions)
{
  const struct
  {
    QStringList Arguments;
    const char* Output;
  } cases[] = {
      {{"--format", "national", "+49 30 1234567"}, "0049301234567\t\n"},
      {{"--format", "wizard", "1234567"}, "1234567\t\n"},
      {{"--format", "wizard", "--options", "force,plus", "1234567", "#31#020 1234567"},
       "+31201234567\t\n#31#+31201234567\t\n"},
      {{"--format", "wizard", "--options", "own", "+31201234567"}, "0031201234567\t\n"},
      {{"--format", "wizard", "+999 1"}, "+9991\tCountry code not recognized\n"},
  };
  for (const auto& testCase : cases) {
    const TRun run =
        RunAdmin(QStringList({"number", "--country", "31", "--area", "20"}) + testCase.Arguments);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, testCase.Output) << testCase.Arguments.join(' ').toStdString();
  }
}

TEST(AdminNumber, RefusesWrongUsage)
{
  // In order: no country, no number, an unknown format, an unknown option beside a valid one, and
  // an unknown switch. Each must give exit code 2 and print nothing to standard output.
  const QStringList cases[] = {
      {"number", "020-1234567"},
      {"number", "--country", "31"},
      {"number", "--country", "31", "--format", "e164", "1"},
      {"number", "--country", "31", "--options", "plus,loud", "1"},
      {"number", "--country", "31", "--colour", "1"},
  };
  for (const QStringList& arguments : cases) {
    const TRun run = RunAdmin(arguments);
    EXPECT_EQ(run.ExitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_EQ(run.Output, "");
  }
}
