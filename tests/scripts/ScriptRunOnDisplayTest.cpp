// Scripts run on a real X server (xvfb-run): by corvanti-admin script run and by the "Test" link
// of the running tool, each opening a web page, starting a program with call-field arguments and
// typing into a running window.
#include "ProgramRun.h"
#include "QtPrinters.h"
#include "XKeyProbeProcess.h"

#include "core/CallFieldValuesForm.h"
#include "core/ConfigurationFormBinding.h"
#include "core/CorvantiConfiguration2014.h"
#include "mainwindow/ConfigurationForm.h"
#include "widgets/KeyPressPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using TScript = TCorvanti2014CommunicationReplicatorScriptRecord;

// Polls the condition every 20 ms and tries it at least once, even with a timeout of 0. It sleeps
// without running the Qt event loop, so it suits conditions that another process fulfils; one that
// needs an event handled on this thread would time out.
bool WaitFor(const std::function<bool()>& aCondition, int aTimeoutMs = 10000)
{
  QElapsedTimer timer;
  timer.start();
  while (!aCondition()) {
    if (timer.elapsed() > aTimeoutMs)
      return false;
    QThread::msleep(20);
  }
  return true;
}

// A file that cannot be opened gives the same empty string as an empty file, so a caller that must
// tell them apart checks for the file first.
QString ReadText(const QString& aPath)
{
  QFile file(aPath);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The X client of the desktop tests: one window with a title; writes down what it is typed.
class TProbe : public TXKeyProbeProcess
{
public:
  // The path of the probe program comes from the build through X_KEY_PROBE.
  TProbe(const QString& aTitle, const QString& aLogPath)
      : TXKeyProbeProcess(QStringLiteral(X_KEY_PROBE), aTitle, aLogPath)
  {
  }
};

// A folder with the stand-ins a script starts: "xdg-open" (found on the PATH) and "dialer",
// both writing their arguments, one per line, to a file of their own.
class ScriptRunOnDisplayTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Checked before anything else is set up, so a run without a display stops with a clear
    // message.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "this test needs an X server (xvfb-run)";
    ASSERT_TRUE(mFolder.isValid());
    const QDir base(mFolder.path());
    for (const char* name : {"bin", "registry", "keys", "pipes", "run", "data", "program", "out"})
      ASSERT_TRUE(base.mkpath(QLatin1String(name)));
    StandIn(QStringLiteral("xdg-open"));
    StandIn(QStringLiteral("dialer"));
    // Kept before the change below, for TearDown to put back.
    mSavedPath = qgetenv("PATH");
    qputenv("PATH", base.filePath(QStringLiteral("bin")).toLocal8Bit() + ':' + mSavedPath);
    // This path and the ones below lead into the temporary folder, which is new for each test, so
    // tests share no stored state.
    qputenv("CORVANTI_REGISTRY_DIR", base.filePath(QStringLiteral("registry")).toLocal8Bit());
    qputenv("CORVANTI_KEY_DIR", base.filePath(QStringLiteral("keys")).toLocal8Bit());
    qputenv("CORVANTI_PIPE_DIR", base.filePath(QStringLiteral("pipes")).toLocal8Bit());
    qputenv("CORVANTI_SERVICE_RUN_DIR", base.filePath(QStringLiteral("run")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", base.filePath(QStringLiteral("data")).toLocal8Bit());
  }

  // Environment variables belong to the whole process and outlive the fixture, so they are cleaned
  // up here. PATH gets its old value back; the others are removed.
  void TearDown() override
  {
    qputenv("PATH", mSavedPath);
    for (const char* name : {"CORVANTI_REGISTRY_DIR", "CORVANTI_KEY_DIR", "CORVANTI_PIPE_DIR",
                             "CORVANTI_SERVICE_RUN_DIR", "XDG_DATA_HOME"})
      qunsetenv(name);
  }

  // Writes an executable shell script that records its arguments. It can be set up again under any
  // other name, as long as no probe log uses that name in "out".
  void StandIn(const QString& aName)
  {
    const QString path = QDir(mFolder.path()).filePath(QStringLiteral("bin/") + aName);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The shell's printf repeats its format for each argument, which gives one line apiece, and
    // the quoted "$@" keeps an argument with spaces whole. The text goes to a ".part" file that is
    // then renamed, so the final name appears with its content complete and a waiting test cannot
    // read half of it.
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + Recorded(aName).toLocal8Bit() + ".part\"\nmv \"" +
               Recorded(aName).toLocal8Bit() + ".part\" \"" + Recorded(aName).toLocal8Bit() + "\"\n");
    file.close();
    // A newly written file is not executable, and without this permission the script could not be
    // started.
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }

  // The arguments a stand-in was started with; waits for them.
  QString Recorded(const QString& aName) const
  {
    // Builds the path and does not wait; the waiting is done in Arguments().
    return QDir(mFolder.path()).filePath(QStringLiteral("out/") + aName);
  }
  QStringList Arguments(const QString& aName) const
  {
    // The record may appear after the starting program has already returned, hence the wait. When
    // it runs out, the marker text makes the comparison fail with a readable reason.
    if (!WaitFor([&] { return QFile::exists(Recorded(aName)); }))
      return {QStringLiteral("<not started>")};
    // Skipping empty parts removes the piece after the last line break. It would also drop an
    // empty argument, so this helper cannot show one.
    return ReadText(Recorded(aName)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QString Dialer() const { return QDir(mFolder.path()).filePath(QStringLiteral("bin/dialer")); }
  QString ProbeLog(const QString& aName) const
  {
    return QDir(mFolder.path()).filePath(QStringLiteral("out/") + aName);
  }

  QTemporaryDir mFolder;
  QByteArray mSavedPath;
};

// Runs "corvanti-admin script run" with the given arguments added. The argument "-" makes the
// program take the script from standard input, which is what aInput supplies.
TProgramRunResult ScriptRun(const QStringList& aArguments, const QByteArray& aInput = QByteArray())
{
  return RunProjectProgram(QStringLiteral("corvanti-admin"),
                           QStringList{QStringLiteral("script"), QStringLiteral("run")} + aArguments, aInput);
}

// --- corvanti-admin script run -----------------------------------------------------------------

TEST_F(ScriptRunOnDisplayTest, AdminOpensAWebPageFromAJsonScriptOnStandardInput)
{
  // The raw string needs the "js" delimiter: the text holds a closing bracket followed by a quote,
  // in $(Name)", which would end a plain raw string.
  const QByteArray script =
      R"js({"ScriptType":"OpenWebPage","WebPage":"https://crm.example/find?n=#(Caller number)&q=$(Name)",)js"
      R"js("CSDParams":{},"Keystrokes":[]})js";
  const TProgramRunResult result =
      ScriptRun({"--call", "Caller number=+31 20 555", "--field", "Name=Smith & Sons", "-"}, script);
  ASSERT_TRUE(result.Finished) << result.Error.toStdString();
  EXPECT_EQ(result.ExitCode, 0) << result.Out.toStdString() << result.Error.toStdString();
  EXPECT_EQ(result.Out, QString());
  // Filled-in values are percent-encoded while the rest of the address stays as written: "+"
  // becomes %2B, a space %20 and "&" %26. Without that, "Smith & Sons" would be cut off at the
  // "&", as it separates query parameters.
  EXPECT_EQ(Arguments(QStringLiteral("xdg-open")),
            QStringList{QStringLiteral("https://crm.example/find?n=%2B31%2020%20555&q=Smith%20%26%20Sons")});
}

TEST_F(ScriptRunOnDisplayTest, AdminStartsAProgramWithCallFieldArgumentsFromAScriptFile)
{
  const QString file = QDir(mFolder.path()).filePath(QStringLiteral("Dialer.xml"));
  QFile xml(file);
  ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
  // The arguments use double and single quotes, and both must hold a value with spaces together.
  xml.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<script>\n  <type>openapplication</type>\n"
            "  <header><default>Dialer</default></header>\n  <openlink>" +
            Dialer().toUtf8() +
            "</openlink>\n  <openarguments>--number \"#(Caller number)\" --name '#(Caller name)' --who "
            "\"$(Name)\"</openarguments>\n</script>\n");
  // The program reads this file from another process, so the content has to be written out before
  // it starts.
  xml.close();
  // "Caller name" is not given: the tool's sample value stands in, as in a test from the tool.
  const TProgramRunResult result =
      ScriptRun({"--call=Caller number=0612 345", "--field", "Name=Jansen", file});
  ASSERT_TRUE(result.Finished) << result.Error.toStdString();
  EXPECT_EQ(result.ExitCode, 0) << result.Out.toStdString() << result.Error.toStdString();
  EXPECT_EQ(result.Out, QString());
  // Quotes are removed and "0612 345" stays one argument, without the percent-encoding used for
  // web pages. The option was given as "--call=Caller number=0612 345", so the first "=" ends the
  // option name and the next one ends the field name.
  EXPECT_EQ(Arguments(QStringLiteral("dialer")),
            (QStringList{"--number", "0612 345", "--name", "John Doe", "--who", "Jansen"}));
}

TEST_F(ScriptRunOnDisplayTest, AdminFindsARunningWindowAndTypesIntoIt)
{
  // The process id makes the title unlike that of a window from another run on the same display.
  const QString title = QStringLiteral("Customer Desk %1").arg(QCoreApplication::applicationPid());
  TProbe probe(title, ProbeLog(QStringLiteral("probe.log")));
  // The window must exist before the script looks for it.
  ASSERT_TRUE(probe.WaitReady());
  // The caption is passed in lower case while the window title has capitals, so the match has to
  // ignore case.
  const QByteArray script =
      R"js({"ScriptType":"FindApplication","ApplicationCaption":")js" + title.toLower().toUtf8() +
      R"js(","CSDParams":{},"Keystrokes":[{"VirtualKey":193,"ExtraValue":"#(Caller number)"}]})js";
  const TProgramRunResult result = ScriptRun({"--call", "Caller number=+31 6 12", "-"}, script);
  ASSERT_TRUE(result.Finished) << result.Error.toStdString();
  EXPECT_EQ(result.ExitCode, 0) << result.Out.toStdString() << result.Error.toStdString();
  // Keys travel through the X server and can arrive after the program has ended, so the text is
  // awaited until it is complete.
  EXPECT_TRUE(WaitFor([&] { return probe.TypedText() == QStringLiteral("+31 6 12"); }, 5000))
      << probe.TypedText().toStdString();
}

TEST_F(ScriptRunOnDisplayTest, AdminPrintsTheResultTextOfAFailedScript)
{
  const QByteArray script =
      R"js({"ScriptType":"FindApplication","ApplicationCaption":"no window has this caption","CSDParams":{},"Keystrokes":[]})js";
  const TProgramRunResult result = ScriptRun({"-"}, script);
  ASSERT_TRUE(result.Finished) << result.Error.toStdString();
  // Exit code 1 means the script was understood but failed, with the reason on standard output.
  // Refused input gives 2 and an error text instead, as the next test checks.
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, QStringLiteral("Unable to find the application\n"));
}

TEST_F(ScriptRunOnDisplayTest, AdminRefusesInputThatIsNoScript)
{
  // One row per refused input: a name, the arguments, the standard input and a part of the
  // expected error text.
  const struct
  {
    const char* Case;
    QStringList Arguments;
    QByteArray Input;
    const char* ErrorPart;
  } cases[] = {
      {"plain text", {"-"}, "open the CRM", "is no usable script"},
      {"broken JSON", {"-"}, "{\"ScriptType\":", "is no JSON script object"},
      {"unknown type",
       {"-"},
       R"js({"ScriptType":"Teleport","CSDParams":{},"Keystrokes":[]})js",
       "known \"ScriptType\""},
      {"missing file", {"/nonexistent/script.xml"}, "", "cannot read /nonexistent/script.xml"},
      {"call without value",
       {"--call", "Caller number", "-"},
       R"js({"ScriptType":"OpenWebPage","CSDParams":{},"Keystrokes":[]})js",
       "--call needs ID=VALUE"},
      {"field for show", {"--field", "a=b", "-"}, "", "usage:"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Case);
    // This row tests another subcommand, "script show", so it is run directly and its Arguments
    // and Input are not used.
    const TProgramRunResult result = QLatin1String(entry.Case) == QLatin1String("field for show")
                                         ? RunProjectProgram(QStringLiteral("corvanti-admin"),
                                                             {"script", "show", "--field", "a=b", "x.xml"})
                                         : ScriptRun(entry.Arguments, entry.Input);
    ASSERT_TRUE(result.Finished) << result.Error.toStdString();
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Out, QString());
    EXPECT_TRUE(result.Error.contains(QLatin1String(entry.ErrorPart))) << result.Error.toStdString();
  }
  // Looks for the file itself, because Arguments() would wait ten seconds for a record that must
  // not come. The row "call without value" carries a web page script, so a start would have been
  // possible.
  EXPECT_FALSE(QFile::exists(Recorded(QStringLiteral("xdg-open"))));
}

// --- the running tool: the "Test" link through the form binding and the application object ----

TEST_F(ScriptRunOnDisplayTest, TheToolsTestLinkRunsScriptsOnTheDisplay)
{
  const QString title = QStringLiteral("Helpdesk %1").arg(QCoreApplication::applicationPid());
  TProbe probe(title, ProbeLog(QStringLiteral("tool-probe.log")));
  ASSERT_TRUE(probe.WaitReady());

  auto binding = std::make_unique<TConfigurationFormBinding>();
  // Taken before the binding is moved into the settings. Moving the pointer leaves the object
  // where it is, so the reference stays good.
  TCorvantiConfiguration2014ConfigurationForm& form = binding->Form();
  TCorvantiConfiguration2014::TSettings settings;
  settings.Arguments = {QStringLiteral("corvanti-config")};
  settings.ProgramFolder = QDir(mFolder.path()).filePath(QStringLiteral("program"));
  settings.SigninBaseUrl = QStringLiteral("https://localhost:1/signin/api/");
  settings.ConfigurationForm = std::move(binding);
  settings.TimerEnabled = false; // no desktop given: the system's own, this X display
  QStringList messageBoxes; // declared first: it outlives the application that writes into it
  auto application = std::make_unique<TCorvantiConfiguration2014>(std::move(settings));
  // Collects the texts and returns at once; a real message box would wait for a user and hold up
  // the test.
  application->OnMessageBox([&messageBoxes](int, const QString& aText, int) {
    messageBoxes += aText;
    return 0;
  });

  TScript webPage;
  webPage.Name = QStringLiteral("Open the CRM");
  webPage.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
  webPage.WebPage = QStringLiteral("https://crm.example/find?n=#(Caller number)");
  TScript dialer;
  dialer.Name = QStringLiteral("Dial");
  dialer.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication;
  dialer.ApplicationExePath = Dialer();
  dialer.ApplicationArguments = QStringLiteral("--number \"#(Caller number)\"");
  TScript typeInto;
  typeInto.Name = QStringLiteral("Type into the helpdesk");
  typeInto.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  typeInto.ApplicationCaption = title;
  // One keystroke with no modifiers and key 193, whose extra text is typed once the call field is
  // filled in.
  typeInto.KeyStrokes = {{0, 193, QStringLiteral("#(Caller number)")}};
  TCorvanti2014CommunicationEventReplicatorListResultRecord list;
  TCorvanti2014CommunicationEventReplicatorInfoRecord recognition;
  recognition.ReplicatorId = QStringLiteral("3f9c0d2e6a7b4c1d8e5f0a1b2c3d4e5f");
  recognition.ApplicationName = QStringLiteral("Customers");
  recognition.Enabled = true;
  recognition.Scripts = {webPage, dialer, typeInto};
  list.InfoRecords = {recognition};
  application->ProcessReplicatorListResult(list);
  // Comes after the list was processed, since the id selected here is known to the application
  // through that list.
  form.SelectReplicator(recognition.ReplicatorId, -1);

  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    // The link names end in the script's index, so index 0 is the web page, 1 the dialer and 2 the
    // typing script.
    auto* link = form.findChild<TKeyPressPanel*>(QStringLiteral("mActionReplicatorScriptTest_%1").arg(index));
    ASSERT_NE(link, nullptr);
    // Set before the click, because the click does not return while the dialog is open. The
    // dialog's own event loop then fires the timer, which fills in the number and accepts.
    QTimer::singleShot(0, [] {
      auto* dialog = dynamic_cast<TCallFieldValuesForm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->SetCallerNumber(QStringLiteral("+31 20 777"));
      dialog->accept();
    });
    QTest::mouseClick(link, Qt::LeftButton);
  }
  // A failing script would have left its text here, so an empty list means that none of the three
  // reported an error.
  EXPECT_TRUE(messageBoxes.isEmpty()) << messageBoxes.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Arguments(QStringLiteral("xdg-open")),
            QStringList{QStringLiteral("https://crm.example/find?n=%2B31%2020%20777")});
  EXPECT_EQ(Arguments(QStringLiteral("dialer")), (QStringList{"--number", "+31 20 777"}));
  EXPECT_TRUE(WaitFor([&] { return probe.TypedText() == QStringLiteral("+31 20 777"); }, 5000))
      << probe.TypedText().toStdString();
  // Ended here, while the environment still points into the temporary folder; TearDown changes
  // that after the body.
  application.reset();
}

} // namespace
