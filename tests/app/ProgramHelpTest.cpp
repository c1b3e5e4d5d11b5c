// Every program we ship answers --help with its usage on standard output and exit code 0, and
// corvanti-admin takes a pipe message from standard input.
#include "ProgramRun.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Each row gives a program, its arguments and a piece of text that its output has to contain. The
// match is by substring, so the rest of the usage text may change without touching the row.
struct THelpCase
{
  const char* Program;
  QStringList Arguments;
  const char* UsageLine; // must appear in what the program prints
};

TEST(ProgramHelp, EveryProgramPrintsItsUsageOnStandardOutput)
{
  const THelpCase cases[] = {
      {"corvanti-config", {QStringLiteral("--help")}, "Usage: corvanti-config"},
      {"corvanti-admin", {QStringLiteral("--help")}, "Usage: corvanti-admin COMMAND"},
      {"corvanti-admin", {QStringLiteral("pipe"), QStringLiteral("--help")}, "corvanti-admin pipe send NAME"},
      {"corvanti-admin", {QStringLiteral("codec"), QStringLiteral("--help")}, "Usage: corvanti-admin codec"},
      {"recognition-sync-service",
       {QStringLiteral("--help")},
       "Usage: recognition-sync-service --foreground"},
      {"recognition-sync-service",
       {QStringLiteral("--foreground"), QStringLiteral("--help")},
       "Usage: recognition-sync-service"},
      {"corvanti-vendor-server", {QStringLiteral("--help")}, "corvanti-vendor-server serve --db FILE"},
      {"corvanti-vendor-server",
       {QStringLiteral("serve"), QStringLiteral("--help")},
       "corvanti-vendor-server init"},
  };
  for (const THelpCase& entry : cases) {
    // All rows go through the same checks, so the trace puts the command line, such as
    // "corvanti-admin pipe --help", into the failure message.
    SCOPED_TRACE(QStringLiteral("%1 %2")
                     .arg(QLatin1String(entry.Program), entry.Arguments.join(QLatin1Char(' ')))
                     .toStdString());
    const TProgramRunResult run = RunProjectProgram(QString::fromLatin1(entry.Program), entry.Arguments);
    // ASSERT leaves the whole test, so a program that does not finish also ends the rows after it,
    // while a failed EXPECT below lets the loop go on.
    ASSERT_TRUE(run.Finished) << run.Error.toStdString();
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Out.contains(QLatin1String(entry.UsageLine))) << run.Out.toStdString();
    EXPECT_EQ(run.Error, QString());
  }
}

// A message far longer than a command line may carry goes through standard input.
TEST(ProgramHelp, AdminPipeSendReadsTheMessageFromStandardInput)
{
  QTemporaryDir pipeFolder;
  ASSERT_TRUE(pipeFolder.isValid());
  const QByteArray runPipeFolder = qgetenv("CORVANTI_PIPE_DIR");
  // The listener inherits this process's environment when it starts, so the variable has to be set
  // before that.
  qputenv("CORVANTI_PIPE_DIR", QFile::encodeName(pipeFolder.path()));
  QProcess listener;
  listener.start(ProjectProgramPath(QStringLiteral("corvanti-admin")),
                 {QStringLiteral("pipe"), QStringLiteral("listen"), QStringLiteral("AdminStdin"),
                  QStringLiteral("--count"), QStringLiteral("1")});
  ASSERT_TRUE(listener.waitForStarted(10000));
  QElapsedTimer waited;
  waited.start();
  // Sending makes sense only once the listener has created its pipe under this name. After 20
  // seconds the loop gives up and the checks below report the failure.
  while (!QFileInfo::exists(QDir(pipeFolder.path()).filePath(QStringLiteral("AdminStdin"))) &&
         waited.elapsed() < 20000)
    QThread::msleep(20);

  QByteArray message = "{\"Text\":\"";
  for (int index = 0; message.size() < 200 * 1024; ++index)
    message += "line " + QByteArray::number(index) + " ";
  message += "\"}";
  const TProgramRunResult sent = RunProjectProgram(
      QStringLiteral("corvanti-admin"),
      {QStringLiteral("pipe"), QStringLiteral("send"), QStringLiteral("AdminStdin"), QStringLiteral("-")},
      message);
  EXPECT_TRUE(sent.Finished) << sent.Error.toStdString();
  EXPECT_EQ(sent.ExitCode, 0) << sent.Out.toStdString() << sent.Error.toStdString();
  // The listener was started with a count of 1, so it has to end by itself after this one message.
  EXPECT_TRUE(listener.waitForFinished(20000));
  const QByteArray received = listener.readAllStandardOutput();
  // The listener prints the message as a JSON string: quotes inside come escaped.
  QByteArray expected = message;
  expected.replace("\"", "\\\"");
  EXPECT_EQ(received.trimmed(), "\"" + expected + "\"");
  if (listener.state() != QProcess::NotRunning) {
    listener.kill();
    listener.waitForFinished(5000);
  }
  qputenv("CORVANTI_PIPE_DIR", runPipeFolder);
}

} // namespace
