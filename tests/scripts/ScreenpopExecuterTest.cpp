/*
 * Runs screen-pop scripts against a desktop double that logs what it is asked to do as short text
 * events, so the tests can compare exact strings and window handles without touching real windows.
 * A script record may first go through PrepareScriptRecord, which fills placeholders in place, and
 * then through ExecutePopup, which returns an empty string on success or the failure text.
 * Windows, process ids and image paths must be registered on the double before the script runs,
 * because the executer finds its targets there. Further tests check URL encoding, argument
 * splitting and the real X11 desktop class when no display can be reached.
 */
#include "QtPrinters.h"

#include "platform/linux/X11DesktopAutomation.h"
#include "platform/test/RecordingDesktopAutomation.h"
#include "scripts/ScreenpopExecuter2014.h"
#include "scripts/ScreenpopShellOpen.h"
#include "scripts/ScreenpopWindowSearch.h"
#include "scripts/UrlEncodeText.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

using TScript = TCorvanti2014CommunicationReplicatorScriptRecord;
using TFields = TCorvanti2014CommunicationIdentifierValueRecordArray;
using TWindow = TRecordingDesktopAutomation::TWindow;

// Modifiers are packed one key code per byte, so 162 | (160 << 8) holds 162 in the low byte and
// 160 in the next. The extra value carries the text to type or the length of a pause, depending on
// the virtual key.
TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord Key(quint32 aModifiers, quint32 aVirtualKey,
                                                              const QString& aExtraValue = QString())
{
  return {aModifiers, aVirtualKey, aExtraValue};
}

// Fills in the identity of a window and leaves the other fields at their defaults. Tests that need
// an owned, hidden, minimized or unfocusable window change the returned value before they register
// it.
TWindow Window(TDesktopWindowHandle aHandle, const QString& aTitle, qint64 aProcessId)
{
  TWindow window;
  window.Handle = aHandle;
  window.Title = aTitle;
  window.ProcessId = aProcessId;
  return window;
}

// GoogleTest builds a new fixture for each test, so windows and events never carry over from one
// test to the next. Within a single test they do accumulate.
class ScreenpopExecuterTest : public ::testing::Test
{
protected:
  // Must stay declared before mExecuter, whose initializer takes it, since members are constructed
  // in declaration order.
  TRecordingDesktopAutomation mDesktop;
  // No macro runs here, so no publisher is trusted.
  TScreenpopExecuter2014 mExecuter{
      mDesktop, TCodesignTrust(QString(), {}), QStringLiteral("https://localhost:1/files/"), {}};
};

// --- Preparation -----------------------------------------------------------------------------

TEST(UrlEncodeTextTest, EncodesEveryCodeUnitOutsideTheUnreservedSet)
{
  // Encoding works on UTF-16 code units, not on UTF-8 bytes: U+00E9 becomes %E9 rather than
  // %C3%A9, and U+20AC becomes the four-digit %20AC, with the 5 after it left as it is.
  const struct
  {
    QString Text;
    QString Encoded;
  } cases[] = {
      {QStringLiteral("Smith & Sons"), QStringLiteral("Smith%20%26%20Sons")},
      {QStringLiteral("a-b.c_d~e"), QStringLiteral("a-b.c_d~e")},
      {QStringLiteral("caf\u00e9"), QStringLiteral("caf%E9")},
      {QStringLiteral("\u20ac5"), QStringLiteral("%20AC5")},
      {QStringLiteral("a/b?c=d"), QStringLiteral("a%2Fb%3Fc%3Dd")},
      {QString(), QString()},
  };
  for (const auto& entry : cases)
    EXPECT_EQ(UrlEncodeText(entry.Text), entry.Encoded) << entry.Text.toStdString();
}

TEST_F(ScreenpopExecuterTest, PreparationFillsPlaceholdersByTheirRules)
{
  // $(...) takes its value from the recognition fields and #(...) from the call fields. Field
  // names match without regard to case, as $(NAME) and #(caller NUMBER) show below.
  TScript script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
  script.WebPage = QStringLiteral("https://crm.example/?q=$(Name)&home=$(site)&n=#(Caller number)&u=#(Caller name)");
  // The caption and the CSD file name keep their placeholders: preparation leaves both fields
  // untouched here.
  script.ApplicationCaption = QStringLiteral("$(Name)");
  script.CSDFileName = QStringLiteral("$(Name).csd");
  script.ApplicationExePath = QStringLiteral("/opt/$(NAME)/bin");
  script.ApplicationArguments = QStringLiteral("--who=$(name) --nr=#(caller NUMBER)");
  script.KeyStrokes = {Key(0, 185, QStringLiteral("$(Name)")), Key(0, 193, QStringLiteral("#(Caller number)")),
                       Key(0, 185, QStringLiteral("$(Nested)"))};
  // With fields supplied, parameters of other types turn into text: true becomes "True" and 3
  // becomes "3".
  script.CSDParams = {{QStringLiteral("Flag"), true}, {QStringLiteral("Count"), 3},
                      {QStringLiteral("Who"), QStringLiteral("$(Name)")}};
  // The Nested value holds a call placeholder itself. It must still be resolved after it has been
  // inserted, which gives "call 0123 456", so recognition values have to go in before the call
  // placeholders are replaced.
  const TFields recognition{{QStringLiteral("Name"), QStringLiteral("Smith & Sons")},
                            {QStringLiteral("site"), QStringLiteral("HTTPS://smith.example/a b")},
                            {QStringLiteral("Nested"), QStringLiteral("call #(Caller number)")}};
  const TFields call{{QStringLiteral("Caller number"), QStringLiteral("0123 456")},
                     {QStringLiteral("Caller name"), QStringLiteral("http://x~y")}};
  mExecuter.PrepareScriptRecord(script, recognition, call);

  EXPECT_EQ(script.WebPage, QStringLiteral("https://crm.example/?q=Smith%20%26%20Sons&home=HTTPS://smith.example/a "
                                           "b&n=0123%20456&u=http%3A%2F%2Fx~y"));
  EXPECT_EQ(script.ApplicationCaption, QStringLiteral("$(Name)"));
  EXPECT_EQ(script.CSDFileName, QStringLiteral("$(Name).csd"));
  EXPECT_EQ(script.ApplicationExePath, QStringLiteral("/opt/Smith & Sons/bin"));
  EXPECT_EQ(script.ApplicationArguments, QStringLiteral("--who=Smith & Sons --nr=0123 456"));
  EXPECT_EQ(script.KeyStrokes.at(0).ExtraValue, QStringLiteral("Smith & Sons"));
  EXPECT_EQ(script.KeyStrokes.at(1).ExtraValue, QStringLiteral("0123 456"));
  EXPECT_EQ(script.KeyStrokes.at(2).ExtraValue, QStringLiteral("call 0123 456"));
  // Asserts rather than expects, because the indexed reads that follow would run past the end of a
  // shorter list.
  ASSERT_EQ(script.CSDParams.size(), 3);
  EXPECT_EQ(script.CSDParams.at(0).Value, QVariant(QStringLiteral("True")));
  EXPECT_EQ(script.CSDParams.at(1).Value, QVariant(QStringLiteral("3")));
  EXPECT_EQ(script.CSDParams.at(2).Value, QVariant(QStringLiteral("Smith & Sons")));
  // The fields handed in are also kept in the record, not just used for the replacement.
  EXPECT_EQ(script.RecognitionFields.size(), 3);
  EXPECT_EQ(script.CallFields.size(), 2);
}

TEST_F(ScreenpopExecuterTest, ParametersStayTypedWithoutAnyField)
{
  // With both field lists empty the parameter stays a bool. A single call field is enough to turn
  // it into "False", even though no placeholder refers to that field.
  TScript script;
  script.CSDParams = {{QStringLiteral("Flag"), false}};
  mExecuter.PrepareScriptRecord(script, {}, {});
  EXPECT_EQ(script.CSDParams.at(0).Value.typeId(), QMetaType::Bool);
  mExecuter.PrepareScriptRecord(script, {}, {{QStringLiteral("Caller number"), QStringLiteral("1")}});
  EXPECT_EQ(script.CSDParams.at(0).Value, QVariant(QStringLiteral("False")));
}

// --- Keystrokes ------------------------------------------------------------------------------

TEST_F(ScreenpopExecuterTest, ModifiersArePressedLowestByteFirstAndReleasedInTheSameOrder)
{
  mDesktop.AddWindow(Window(7, QStringLiteral("Notes"), 70));
  TScript script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  script.ApplicationCaption = QStringLiteral("notes");
  // The first stroke presses 162, then 160, then the key, and releases the modifiers again in the
  // order 162, 160 instead of reversed. Key 193 sends its extra value as text and produces no down
  // or up event.
  script.KeyStrokes = {Key(162 | (160 << 8), 67), Key(0, 193, QStringLiteral("J\u00fcrgen")), Key(18, 115)};
  EXPECT_EQ(mExecuter.ExecutePopup(script), QString());
  const QStringList expected{QStringLiteral("foreground 7"),
                             QStringLiteral("down 162"),
                             QStringLiteral("down 160"),
                             QStringLiteral("down 67"),
                             QStringLiteral("up 67"),
                             QStringLiteral("up 162"),
                             QStringLiteral("up 160"),
                             QStringLiteral("text J\u00fcrgen"),
                             QStringLiteral("down 18"),
                             QStringLiteral("down 115"),
                             QStringLiteral("up 115"),
                             QStringLiteral("up 18"),
                             QStringLiteral("sleep 10"),
                             QStringLiteral("finish")};
  // Compares the whole log, so an additional, missing or reordered event fails the test, including
  // the closing sleep and finish.
  EXPECT_EQ(mDesktop.Events(), expected);
}

TEST_F(ScreenpopExecuterTest, PausesWaitTheirTimeOrFiftyMilliseconds)
{
  // A lower-case "ms" may stand before or after the number, so "ms10" gives 10. Text that leaves
  // no usable number, an upper-case "MS", an empty value and a negative number all fall back to
  // 50.
  const struct
  {
    QString ExtraValue;
    int Milliseconds;
  } cases[] = {{QStringLiteral("250ms"), 250}, {QStringLiteral("1000"), 1000}, {QStringLiteral("ms10"), 10},
               {QStringLiteral("abc"), 50},    {QStringLiteral("250MS"), 50},  {QString(), 50},
               {QStringLiteral("-5ms"), 50}};
  mDesktop.AddWindow(Window(7, QStringLiteral("Notes"), 70));
  for (const auto& entry : cases) {
    // The double is shared by all cases and four of them expect 50, so a "sleep 50" left from an
    // earlier case would satisfy a later one.
    mDesktop.ClearEvents();
    TScript script;
    script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
    script.ApplicationCaption = QStringLiteral("notes");
    script.KeyStrokes = {Key(0, 184, entry.ExtraValue)};
    EXPECT_EQ(mExecuter.ExecutePopup(script), QString());
    EXPECT_TRUE(mDesktop.Events().contains(QStringLiteral("sleep %1").arg(entry.Milliseconds)))
        << entry.ExtraValue.toStdString() << ": " << mDesktop.Events().join(QLatin1Char(',')).toStdString();
  }
}

// --- Window search ---------------------------------------------------------------------------

TEST_F(ScreenpopExecuterTest, WindowSearchRules)
{
  // Windows 1 to 3 carry a matching title and are added ahead of the others, so they would win the
  // caption searches if owned, hidden or unreadable windows were not skipped.
  TWindow owned = Window(1, QStringLiteral("CRM - Smith"), 10);
  owned.Owned = true;
  TWindow hidden = Window(2, QStringLiteral("CRM - Smith"), 10);
  hidden.Visible = false;
  TWindow hung = Window(3, QStringLiteral("CRM - Smith"), 30);
  hung.TitleReadable = false;
  mDesktop.AddWindow(owned);
  mDesktop.AddWindow(hidden);
  mDesktop.AddWindow(hung);
  mDesktop.AddWindow(Window(4, QStringLiteral("CRM Viewer"), 20));       // caption only
  mDesktop.AddWindow(Window(5, QStringLiteral("Other"), 10));            // program only
  mDesktop.AddWindow(Window(6, QStringLiteral("The CRM Client"), 10));   // both
  mDesktop.AddWindow(Window(8, QStringLiteral("CRM Client two"), 10));   // both, lower
  // The search text "\acme\crm\" has to match this path, which requires ignoring case and treating
  // backslashes and slashes alike.
  mDesktop.SetProcessImagePath(10, QStringLiteral("/opt/Acme/CRM/crm-client"));
  mDesktop.SetProcessImagePath(20, QStringLiteral("/usr/bin/viewer"));

  const struct
  {
    QString Caption;
    QString ExeFile;
    // Highest window that meets just one of two given criteria, or 0 for none. For "crm" with
    // "\acme\crm\" window 4 matches by title alone and becomes the first match, while 6 meets both
    // and beats the lower window 8 as the perfect match.
    TDesktopWindowHandle FirstMatch;
    // When one criterion is empty, meeting the other is already perfect: "crm" alone yields 4 and
    // "crm-client" alone yields 5, both with no first match. Two empty criteria match nothing
    // instead of everything.
    TDesktopWindowHandle PerfectMatch;
  } cases[] = {
      {QStringLiteral("crm"), QStringLiteral("\\acme\\crm\\"), 4, 6},
      {QStringLiteral("viewer"), QStringLiteral("crm-client"), 4, 0},
      {QStringLiteral("crm"), QString(), 0, 4},
      {QString(), QStringLiteral("crm-client"), 0, 5},
      {QStringLiteral("nothing"), QStringLiteral("nothing"), 0, 0},
      {QString(), QString(), 0, 0},
  };
  for (const auto& entry : cases) {
    TApplicationSearchRecord search;
    search.SearchByCaption = entry.Caption;
    search.SearchByExeFile = entry.ExeFile;
    SearchApplicationWindows(mDesktop, search);
    EXPECT_EQ(search.FirstMatch, entry.FirstMatch) << entry.Caption.toStdString() << "/" << entry.ExeFile.toStdString();
    EXPECT_EQ(search.PerfectMatch, entry.PerfectMatch)
        << entry.Caption.toStdString() << "/" << entry.ExeFile.toStdString();
  }
}

TEST_F(ScreenpopExecuterTest, FindApplicationBringsThePerfectMatchOrElseTheFirstMatchToTheFront)
{
  // The window that matches by caption alone is added first, so choosing 6 proves that a perfect
  // match outranks an earlier partial one.
  mDesktop.AddWindow(Window(4, QStringLiteral("CRM Viewer"), 20));
  mDesktop.AddWindow(Window(6, QStringLiteral("CRM Client"), 10));
  mDesktop.SetProcessImagePath(10, QStringLiteral("/opt/Acme/crm-client"));
  TScript script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  script.ApplicationCaption = QStringLiteral("CRM");
  script.ApplicationExePath = QStringLiteral("Acme/CRM-CLIENT");
  EXPECT_EQ(mExecuter.ExecutePopup(script), QString());
  EXPECT_EQ(mDesktop.ForegroundWindow(), 6u);

  // No process path contains this text, so both windows match by caption alone and the earlier
  // one, 4, is taken.
  script.ApplicationExePath = QStringLiteral("/nowhere/");
  EXPECT_EQ(mExecuter.ExecutePopup(script), QString());
  EXPECT_EQ(mDesktop.ForegroundWindow(), 4u);
}

TEST_F(ScreenpopExecuterTest, FindApplicationFailures)
{
  // Minimized as well as refusing focus, so the run must restore the window and then still fail.
  TWindow stubborn = Window(4, QStringLiteral("Stubborn"), 20);
  stubborn.AcceptsFocus = false;
  stubborn.Minimized = true;
  mDesktop.AddWindow(stubborn);
  TScript script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  script.ApplicationCaption = QStringLiteral("stubborn");
  script.KeyStrokes = {Key(0, 13)};
  EXPECT_EQ(mExecuter.ExecutePopup(script), QStringLiteral("Unable to set the focus on the application"));
  // One run tries three times to bring the window forward before it gives up.
  EXPECT_EQ(mDesktop.ForegroundAttempts(), 3);
  EXPECT_TRUE(mDesktop.Events().contains(QStringLiteral("restore 4")));
  // Without focus the keys must not be sent, as they would land in whatever window is in front.
  EXPECT_FALSE(mDesktop.Events().contains(QStringLiteral("down 13")));

  script.ApplicationCaption = QStringLiteral("absent");
  EXPECT_EQ(mExecuter.ExecutePopup(script), QStringLiteral("Unable to find the application"));
  // Without this flag a missing window ends in the "find" failure above. With it the executer goes
  // on to start the program, and the missing path changes the failure text.
  script.ApplicationStartWhenNotActive = true;
  script.ApplicationExePath = QStringLiteral("/no/such/program");
  EXPECT_EQ(mExecuter.ExecutePopup(script), QStringLiteral("Unable to start the application"));
}

TEST_F(ScreenpopExecuterTest, FindApplicationStartsTheProgramWhenAllowed)
{
  // The running test binary serves as a program that surely exists. Qt needs a QCoreApplication
  // instance to answer this call.
  const QString program = QCoreApplication::applicationFilePath();
  TScript script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  script.ApplicationCaption = QStringLiteral("absent caption");
  script.ApplicationExePath = program;
  script.ApplicationArguments = QStringLiteral("--not-used");
  script.ApplicationStartWhenNotActive = true;
  script.KeyStrokes = {Key(0, 13)};
  // The new window's title does not contain "absent caption", so it cannot have been found through
  // the caption search.
  mDesktop.SetNextProcess(4242, Window(9, QStringLiteral("Started"), 0));
  EXPECT_EQ(mExecuter.ExecutePopup(script), QString());
  // value(0) yields an empty string for an empty log, so a missing start event fails the
  // comparison instead of stopping the test run.
  EXPECT_EQ(mDesktop.Events().value(0), QStringLiteral("start ") + program); // without arguments
  EXPECT_EQ(mDesktop.ForegroundWindow(), 9u);
  EXPECT_TRUE(mDesktop.Events().contains(QStringLiteral("down 13")));

  // The program starts but its window never comes to the front.
  mDesktop.ClearEvents();
  TWindow stubborn = Window(11, QStringLiteral("Started"), 0);
  stubborn.AcceptsFocus = false;
  // Window 9 still holds the foreground from the first half, so it is cleared before the second
  // start.
  mDesktop.SetForeground(0);
  mDesktop.SetNextProcess(4343, stubborn);
  // A focus failure after a fresh start is reported as a start failure, unlike that of a window
  // which was already open.
  EXPECT_EQ(mExecuter.ExecutePopup(script), QStringLiteral("Unable to start the application"));
}

// --- Programs and web pages ------------------------------------------------------------------

TEST_F(ScreenpopExecuterTest, OpenApplicationStartsTheProgramWithSplitArgumentsAndTypes)
{
  const QString program = QCoreApplication::applicationFilePath();
  TScript script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication;
  script.ApplicationExePath = program;
  // Placeholders are filled before the text is split, so the quotes keep "John Doe" together as
  // one argument. $(x) has no matching field and stays as written, and it and the semicolon reach
  // the program as plain text.
  script.ApplicationArguments = QStringLiteral("--number #(Caller number) --name \"#(Caller name)\" 'a;b' $(x)");
  script.KeyStrokes = {Key(0, 185, QStringLiteral("hello"))};
  mExecuter.PrepareScriptRecord(script, {}, {{QStringLiteral("Caller number"), QStringLiteral("0123")},
                                             {QStringLiteral("Caller name"), QStringLiteral("John Doe")}});
  mDesktop.SetNextProcess(77, Window(12, QStringLiteral("Program"), 0));
  EXPECT_EQ(mExecuter.ExecutePopup(script), QString());
  const QStringList events = mDesktop.Events();
  // The log joins the program and its arguments with bars, which makes the argument boundaries
  // visible.
  EXPECT_EQ(events.value(0), QStringLiteral("start ") + program +
                                 QStringLiteral("|--number|0123|--name|John Doe|a;b|$(x)"));
  EXPECT_TRUE(events.contains(QStringLiteral("sleep 50")));
  EXPECT_TRUE(events.contains(QStringLiteral("foreground 12")));
  EXPECT_TRUE(events.contains(QStringLiteral("text hello")));

  script.ApplicationExePath = QStringLiteral("/no/such/program");
  EXPECT_EQ(mExecuter.ExecutePopup(script), QStringLiteral("Unable to start the application"));
  // A bare name without a directory fails with the same text as a missing absolute path.
  script.ApplicationExePath = QStringLiteral("no-such-program-anywhere");
  EXPECT_EQ(mExecuter.ExecutePopup(script), QStringLiteral("Unable to start the application"));
  mDesktop.SetNextProcess(0); // the system refuses to start it
  // The path is valid again, so this failure can come only from the process id 0 set above.
  script.ApplicationExePath = program;
  EXPECT_EQ(mExecuter.ExecutePopup(script), QStringLiteral("Unable to start the application"));
}

TEST_F(ScreenpopExecuterTest, OpenWebPageGoesThroughTheDesktopOpener)
{
  TScript script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
  script.WebPage = QStringLiteral("https://crm.example/find?q=$(Name)");
  mExecuter.PrepareScriptRecord(script, {{QStringLiteral("Name"), QStringLiteral("Smith & Sons")}}, {});
  // No window is supplied: opening a page succeeds once the opener has a process id.
  mDesktop.SetNextProcess(88);
  EXPECT_EQ(mExecuter.ExecutePopup(script), QString());
  EXPECT_EQ(mDesktop.Events().value(0),
            QStringLiteral("start xdg-open|https://crm.example/find?q=Smith%20%26%20Sons"));

  // An address made up of blanks is refused with the same text as an opener that fails to start.
  script.WebPage = QStringLiteral("   ");
  EXPECT_EQ(mExecuter.ExecutePopup(script), QStringLiteral("Unable to open the url"));
  mDesktop.SetNextProcess(0);
  script.WebPage = QStringLiteral("https://crm.example/");
  EXPECT_EQ(mExecuter.ExecutePopup(script), QStringLiteral("Unable to open the url"));
}

TEST_F(ScreenpopExecuterTest, ScriptsWithoutTypeAreIllegal)
{
  TScript script;
  EXPECT_EQ(mExecuter.ExecutePopup(script), QStringLiteral("Illegal script type"));
  // The script is rejected before the desktop is used at all, so not even a finish event is
  // logged.
  EXPECT_TRUE(mDesktop.Events().isEmpty());
}

TEST(ScreenpopShellOpenTest, ArgumentsAreSplitAsAShellSplitsThem)
{
  // Quotes group words and a backslash keeps the next character literal, but nothing is expanded
  // or run: $(HOME) and `id` come out unchanged. A pair of empty quotes yields one empty argument,
  // whereas empty text yields none.
  const struct
  {
    QString Text;
    QStringList Arguments;
  } cases[] = {
      {QStringLiteral("  a  b "), {QStringLiteral("a"), QStringLiteral("b")}},
      {QStringLiteral("\"a b\" 'c \"d\"'"), {QStringLiteral("a b"), QStringLiteral("c \"d\"")}},
      {QStringLiteral("x\\ y \"q\\\"r\""), {QStringLiteral("x y"), QStringLiteral("q\"r")}},
      {QStringLiteral("$(HOME) `id` ;rm"), {QStringLiteral("$(HOME)"), QStringLiteral("`id`"), QStringLiteral(";rm")}},
      {QStringLiteral("\"\""), {QString()}},
      {QString(), {}},
  };
  for (const auto& entry : cases)
    EXPECT_EQ(TScreenpopShellOpen::SplitArguments(entry.Text), entry.Arguments) << entry.Text.toStdString();
  // An address needs no slashes after its scheme, and a drive letter with its colon must not be
  // taken for a scheme.
  EXPECT_TRUE(TScreenpopShellOpen::IsAddress(QStringLiteral("mailto:a@b")));
  EXPECT_FALSE(TScreenpopShellOpen::IsAddress(QStringLiteral("C:\\Program Files\\x.exe")));
}

// Without an X display nothing crashes and every desktop type answers its failure text.
TEST(ScreenpopWithoutDisplayTest, AnswersTheFailureTexts)
{
  TX11DesktopAutomation desktop(QByteArrayLiteral(":987"));
  // Stops the test if a display does answer under this number, because the steps below would then
  // act on a real desktop.
  ASSERT_FALSE(desktop.HasDesktop());
  TScreenpopExecuter2014 executer(desktop, TCodesignTrust(QString(), {}),
                                  QStringLiteral("https://localhost:1/files/"), {});
  TScript script;
  script.KeyStrokes = {Key(162, 67), Key(0, 193, QStringLiteral("x"))};
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  script.ApplicationCaption = QStringLiteral("anything");
  EXPECT_EQ(executer.ExecutePopup(script), QStringLiteral("Unable to find the application"));
  script.ApplicationStartWhenNotActive = true;
  // This program exists, so the start failures that follow cannot stem from a missing file.
  script.ApplicationExePath = QCoreApplication::applicationFilePath();
  EXPECT_EQ(executer.ExecutePopup(script), QStringLiteral("Unable to start the application"));
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication;
  EXPECT_EQ(executer.ExecutePopup(script), QStringLiteral("Unable to start the application"));
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
  script.WebPage = QStringLiteral("https://example.com/");
  EXPECT_EQ(executer.ExecutePopup(script), QStringLiteral("Unable to open the url"));
}

} // namespace
