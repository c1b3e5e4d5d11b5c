/*
 * Drives TX11DesktopAutomation against a real X server. A probe program shows a window and logs
 * the focus and key events it gets, and the tests compare that log with what a script asked for.
 * The scripts run through a TScreenpopExecuter2014 built on the same desktop object, which finds
 * the window, brings it to the front and sends the key strokes. A probe must be ready before its
 * window is used, and its events are polled for because they arrive in another process.
 */
#include "QtPrinters.h"
#include "XKeyProbeProcess.h"

#include "platform/linux/X11DesktopAutomation.h"
#include "scripts/ScreenpopExecuter2014.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

using TScript = TCorvanti2014CommunicationReplicatorScriptRecord;

// One window of our probe program and what it received.
class TProbe : public TXKeyProbeProcess
{
public:
  TProbe(const QString& aTitle, const QString& aLogPath)
      : TXKeyProbeProcess(QStringLiteral(X_KEY_PROBE), aTitle, aLogPath)
  {
  }
};

// The layout belongs to the X server, so this changes it for all its clients, including probes
// already running. A setxkbmap that is missing or fails gives false.
bool SetLayout(const QString& aLayout)
{
  return QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), aLayout}) == 0;
}

class X11DesktopAutomationTest : public ::testing::Test
{
protected:
  // A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override
  {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "this test needs an X server (xvfb-run)";
    ASSERT_TRUE(mFolder.isValid());
    ASSERT_TRUE(mDesktop.HasDesktop());
  }
  // Puts the layout back, as the change would otherwise reach the tests that run later on the same
  // server.
  void TearDown() override { SetLayout(QStringLiteral("us")); }

  QString LogPath(const QString& aName) const { return QDir(mFolder.path()).filePath(aName); }

  QTemporaryDir mFolder;
  // Must stay declared before mExecuter, whose initialiser uses it; members are constructed in the
  // order of declaration.
  TX11DesktopAutomation mDesktop;
  // No macro runs here, so no publisher is trusted.
  TScreenpopExecuter2014 mExecuter{
      mDesktop, TCodesignTrust(QString(), {}), QStringLiteral("https://localhost:1/files/"), {}};
};

TEST_F(X11DesktopAutomationTest, FindsWindowsByCaptionAndProgramAndBringsThemToTheFront)
{
  TProbe first(QStringLiteral("Corvanti Probe \u00dcber 4711"), LogPath(QStringLiteral("first.log")));
  ASSERT_TRUE(first.WaitReady());
  TProbe second(QStringLiteral("Another Window"), LogPath(QStringLiteral("second.log")));
  ASSERT_TRUE(second.WaitReady());

  EXPECT_EQ(mDesktop.WindowTitle(first.Window(), 128), QStringLiteral("Corvanti Probe \u00dcber 4711"));
  // The second argument limits the length: the first 8 characters of the title are "Corvanti".
  EXPECT_EQ(mDesktop.WindowTitle(first.Window(), 8), QStringLiteral("Corvanti"));
  EXPECT_EQ(mDesktop.WindowProcessId(first.Window()), first.ProcessId());
  EXPECT_TRUE(mDesktop.ProcessImagePath(first.ProcessId()).endsWith(QStringLiteral("/screenpop_x_probe")));
  EXPECT_TRUE(mDesktop.IsWindowVisible(first.Window()));
  EXPECT_FALSE(mDesktop.HasOwnerWindow(first.Window()));

  TScript script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  script.ApplicationCaption = QStringLiteral("PROBE \u00fcber");
  ASSERT_EQ(mExecuter.ExecutePopup(script), QString());
  EXPECT_EQ(mDesktop.ForegroundWindow(), first.Window());
  EXPECT_TRUE(TProbe::WaitFor([&] { return !first.Lines(QStringLiteral("focus")).isEmpty(); }));

  // By a part of the program's path, written with "/" as scripts from Windows use "\".
  script.ApplicationCaption = QStringLiteral("another");
  // Both windows belong to the same program, so the path fits both and the caption has to pick the
  // second one. The case of the path does not matter either.
  script.ApplicationExePath = QStringLiteral("bin/SCREENPOP_X_PROBE");
  ASSERT_EQ(mExecuter.ExecutePopup(script), QString());
  EXPECT_EQ(mDesktop.ForegroundWindow(), second.Window());
  EXPECT_TRUE(TProbe::WaitFor([&] { return !second.Lines(QStringLiteral("focus")).isEmpty(); }));

  script.ApplicationCaption.clear();
  script.ApplicationExePath = QStringLiteral("no-such-program");
  EXPECT_EQ(mExecuter.ExecutePopup(script), QStringLiteral("Unable to find the application"));
}

// Typing text and key chords in both keyboard layouts.
TEST_F(X11DesktopAutomationTest, TypesTextAndKeyChordsInBothLayouts)
{
  // The same virtual key gives another keysym in each layout: 222 is the apostrophe in "us" and
  // adiaeresis in "de". The order of OemKeys must match the order of the key strokes sent below.
  const struct
  {
    QString Layout;
    TDesktopKeyboardLayoutEnum Expected;
    QStringList OemKeys; // keysyms of the virtual keys 222, 186, 192, 219
  } layouts[] = {
      {QStringLiteral("us"),
       eDesktopKeyboardLayoutUnitedStates,
       {QStringLiteral("apostrophe"), QStringLiteral("semicolon"), QStringLiteral("grave"),
        QStringLiteral("bracketleft")}},
      {QStringLiteral("de"),
       eDesktopKeyboardLayoutGerman,
       {QStringLiteral("adiaeresis"), QStringLiteral("udiaeresis"), QStringLiteral("odiaeresis"),
        QStringLiteral("ssharp")}},
  };
  const QString text = QStringLiteral("Gr\u00fc\u00dfe \u20ac5 @Z\u00f1 \u0141\u00f3d\u017a");
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.Layout.toStdString());
    ASSERT_TRUE(SetLayout(layout.Layout));
    EXPECT_EQ(mDesktop.KeyboardLayout(), layout.Expected);
    // Started after the layout change, so the probe begins with the new key map. The log is named
    // after the layout, which keeps the events of the two rounds apart.
    TProbe probe(QStringLiteral("Typing probe"), LogPath(layout.Layout + QStringLiteral(".log")));
    ASSERT_TRUE(probe.WaitReady());

    TScript script;
    script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
    script.ApplicationCaption = QStringLiteral("typing probe");
    // Modifiers are packed one per byte, the first in the lowest: 162 | (160 << 8) presses 162,
    // then 160. The entry with 184 leaves no key event, so the expected list goes straight from
    // the chord to key 222.
    script.KeyStrokes = {{0, 193, QStringLiteral("#(Caller name)")},
                         {162 | (160 << 8), 67, QString()}, // Ctrl + Shift + C
                         {0, 184, QStringLiteral("10ms")},
                         {0, 222, QString()},
                         {0, 186, QString()},
                         {0, 192, QString()},
                         {0, 219, QString()},
                         {0, 90, QString()},
                         {0, 13, QString()}};
    // Replaces "#(Caller name)" by the text. It has to come before ExecutePopup, which would
    // otherwise have the placeholder to type.
    mExecuter.PrepareScriptRecord(script, {}, {{QStringLiteral("Caller name"), text}});
    ASSERT_EQ(mExecuter.ExecutePopup(script), QString());

    // Covers just the strokes after the text, since the key events that type the text may differ
    // by layout. Key 90 must give z in both layouts, although the German one has z and y
    // exchanged: the code names the letter, not the place on the keyboard.
    const QStringList expectedTail = QStringList{QStringLiteral("press Control_L"), QStringLiteral("press Shift_L"),
                                                 QStringLiteral("press C"), QStringLiteral("release C"),
                                                 QStringLiteral("release Control_L"),
                                                 QStringLiteral("release Shift_L")} +
                                     QStringList{QStringLiteral("press ") + layout.OemKeys.at(0),
                                                 QStringLiteral("release ") + layout.OemKeys.at(0),
                                                 QStringLiteral("press ") + layout.OemKeys.at(1),
                                                 QStringLiteral("release ") + layout.OemKeys.at(1),
                                                 QStringLiteral("press ") + layout.OemKeys.at(2),
                                                 QStringLiteral("release ") + layout.OemKeys.at(2),
                                                 QStringLiteral("press ") + layout.OemKeys.at(3),
                                                 QStringLiteral("release ") + layout.OemKeys.at(3),
                                                 QStringLiteral("press z"), QStringLiteral("release z"),
                                                 QStringLiteral("press Return"), QStringLiteral("release Return")};
    // Return is sent last, so once this tail is there the whole text has arrived as well and can
    // be checked below. The size test keeps the start index from going negative.
    ASSERT_TRUE(TProbe::WaitFor([&] { const QStringList events = probe.KeyEvents();
      return events.size() >= expectedTail.size() && events.mid(events.size() - expectedTail.size()) == expectedTail;
    }))
        << probe.KeyEvents().join(QLatin1Char(',')).toStdString();
    // The text comes first and whole, whatever the layout; the dead keys of the German layout type
    // nothing by themselves.
    EXPECT_TRUE(probe.TypedText().startsWith(text))
        << probe.TypedText().toStdString() << "\n" << probe.Lines(QStringLiteral("press")).join(QLatin1Char('|')).toStdString();
    const QStringList presses = probe.Lines(QStringLiteral("press"));
    // The text has no capital C, so the first such press is the chord.
    const auto chord = std::find_if(presses.begin(), presses.end(),
                                    [](const QString& aPress) { return aPress.startsWith(QStringLiteral("C ")); });
    ASSERT_NE(chord, presses.end());
    // The second word is the modifier mask in hex. Shift is bit 1 and Control bit 4, together 5;
    // the mask drops other bits, so a state of 15 (Num Lock on) passes too: 0x15 & 5 is 5.
    EXPECT_EQ(chord->section(QLatin1Char(' '), 1, 1).toUInt(nullptr, 16) & 5u, 5u) << "Ctrl and Shift are held";
  }
}

} // namespace
