/*
 * Clicks keys on the on-screen keyboard to build a script record, lets the executor play that
 * record, and compares the key events logged by a probe process with the expected keysyms. The
 * order within a layout is fixed: set the X layout, click the keys, start the probe, wait for its
 * ready line, then execute and poll the log. The log file carries the results from the probe to
 * the test, so both waits read it again and again until it holds what they need or the time is up.
 */
#include "QtPrinters.h"

#include "platform/linux/X11DesktopAutomation.h"
#include "scripts/ScreenpopExecuter2014.h"
#include "scripts/wizard/VirtualKeyboardFrame.h"
#include "scripts/wizard/WizardStepScriptKeystrokesFrame.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// What the keys of the on-screen keyboard type: keystrokes made by clicking the keystrokes page's
// keys are typed by the screen-pop executor on a real X server into a small X client of ours
// (screenpop_x_probe), in the matching X keyboard layout.

namespace {

// The probe's "press NAME" / "release NAME" lines.
QStringList KeyEvents(const QString& aLogPath)
{
  // A log that cannot be opened gives an empty list, so callers can start polling before the probe
  // has created it.
  QStringList events;
  QFile file(aLogPath);
  if (!file.open(QIODevice::ReadOnly))
    return events;
  for (const QByteArray& line : file.readAll().split('\n')) {
    // Splitting an empty line still gives one empty part, so at(0) exists for every line, while
    // at(1) needs the size check.
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() >= 2 && (parts.at(0) == "press" || parts.at(0) == "release"))
      events += QString::fromUtf8(parts.at(0) + ' ' + parts.at(1));
    else if (parts.at(0) == "ready")
      events += QStringLiteral("ready");
  }
  return events;
}

// The condition is tested before the clock, so one that already holds returns without sleeping.
// The wait sleeps without running Qt's event loop, so the condition must not depend on events of
// this thread.
template <typename TCondition> bool WaitFor(TCondition aCondition, int aTimeoutMs = 5000)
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

bool SetLayout(const QString& aLayout)
{
  // A setxkbmap that cannot be started or crashes gives a negative result, which also counts as
  // failure.
  return QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), aLayout}) == 0;
}

struct TLayoutCase
{
  // Also used as the index in the keyboard combo box, so the enum values have to follow the order
  // of its items.
  TVirtualKeyboardTypeEnum Keyboard;
  QString XLayout;
  // Keys clicked in turn, by their top-left corner on the keyboard, and the keysym each types.
  QList<std::pair<QPoint, QString>> Keys;
};

class KeyboardTypingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "this test needs an X server (xvfb-run)";
    ASSERT_TRUE(mFolder.isValid());
  }
  // The layout belongs to the X server and not to this process, so the German one would otherwise
  // outlive the test.
  void TearDown() override { SetLayout(QStringLiteral("us")); }

  QTemporaryDir mFolder;
  // Open before the layout is set: an X server without clients resets to its default keymap.
  TX11DesktopAutomation mDesktop;
};

TEST_F(KeyboardTypingTest, ClickedKeysTypeTheirOwnCharacters)
{
  // One corner can give different keysyms: (352, 106) types semicolon in the first case and
  // odiaeresis in the second.
  const QList<TLayoutCase> cases = {
      {eVirtualKeyboardTypeUnitedStates,
       QStringLiteral("us"),
       {{{2, 42}, "grave"},
        {{366, 74}, "bracketleft"},
        {{352, 106}, "semicolon"},
        {{384, 106}, "apostrophe"},
        {{400, 170}, "Menu"},
        {{702, 42}, "KP_Subtract"}}},
      {eVirtualKeyboardTypeGermanT2,
       QStringLiteral("de"),
       {{{376, 74}, "udiaeresis"},
        {{352, 106}, "odiaeresis"},
        {{384, 106}, "adiaeresis"},
        {{416, 106}, "numbersign"},
        {{46, 138}, "less"},
        {{354, 42}, "ssharp"},
        {{386, 42}, "dead_acute"},
        {{2, 42}, "dead_circumflex"},
        {{408, 74}, "plus"},
        {{216, 74}, "z"},
        {{400, 170}, "Menu"}}},
  };
  for (const auto& layout : cases) {
    SCOPED_TRACE(layout.XLayout.toStdString());
    ASSERT_TRUE(SetLayout(layout.XLayout));

    TWizardStepScriptKeystrokesFrame page(nullptr, {});
    page.Initialize();
    page.resize(780, 460);
    // Chosen before the keys are looked up, because the corners in the case belong to this
    // keyboard type.
    page.VirtualKeyboardFrame()->ComboBox_KeyboardTypes->setCurrentIndex(layout.Keyboard);
    QStringList expected;
    for (const auto& [topLeft, keysym] : layout.Keys) {
      TVirtualKeyboardKey* key = nullptr;
      for (auto* candidate : page.VirtualKeyboardFrame()->Keys())
        if (candidate->geometry().topLeft() == topLeft)
          key = candidate;
      ASSERT_NE(key, nullptr) << topLeft.x() << "," << topLeft.y();
      QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
      // Each click adds two entries: the six US keys give 12, and the shortcut below brings the
      // total to 18.
      expected << QStringLiteral("press ") + keysym << QStringLiteral("release ") + keysym;
    }
    // Ctrl + Shift + C from the keyboard, too.
    QTest::mouseClick(page.VirtualKeyboardFrame()->FindKey(0, 162), Qt::LeftButton);
    QTest::mouseClick(page.VirtualKeyboardFrame()->FindKey(0, 160), Qt::LeftButton);
    QTest::mouseClick(page.VirtualKeyboardFrame()->FindKey(67), Qt::LeftButton);
    // The modifiers stay down until C is released, and Shift makes the keysym an upper case C.
    expected << QStringLiteral("press Control_L") << QStringLiteral("press Shift_L")
             << QStringLiteral("press C") << QStringLiteral("release C")
             << QStringLiteral("release Control_L") << QStringLiteral("release Shift_L");

    // Each layout gets its own log, so the ready line of the previous probe cannot end the wait
    // too early.
    const QString log = QDir(mFolder.path()).filePath(layout.XLayout + QStringLiteral(".log"));
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(X_KEY_PROBE), {QStringLiteral("Keyboard probe"), log});
    ASSERT_TRUE(WaitFor([&] { return KeyEvents(log).contains(QStringLiteral("ready")); }));

    // The desktop object was opened before the layout changed, so it has to report the current
    // layout and not the one it started with.
    ASSERT_EQ(mDesktop.KeyboardLayout(), layout.Keyboard == eVirtualKeyboardTypeGermanT2
                                             ? eDesktopKeyboardLayoutGerman
                                             : eDesktopKeyboardLayoutUnitedStates);
    TScreenpopExecuter2014 executer(mDesktop, TCodesignTrust(QString(), {}),
                                    QStringLiteral("https://localhost:1/files/"), {});
    TCorvanti2014CommunicationReplicatorScriptRecord script = page.ScriptRecord();
    script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
    // The probe was started with a capital K, so this search must not depend on case.
    script.ApplicationCaption = QStringLiteral("keyboard probe");
    EXPECT_EQ(executer.ExecutePopup(script), QString());
    const bool arrived = WaitFor([&] {
      const QStringList events = KeyEvents(log);
      // Only the tail is compared, which leaves out the ready line and anything else logged
      // earlier. That line is also why the log must be longer than the expected list.
      return events.size() > expected.size() && events.mid(events.size() - expected.size()) == expected;
    });
    // Not a fatal check, so the probe is still ended below when events are missing.
    EXPECT_TRUE(arrived) << KeyEvents(log).join(QLatin1Char(',')).toStdString() << "\nexpected "
                         << expected.join(QLatin1Char(',')).toStdString();
    probe.terminate();
    if (!probe.waitForFinished(3000))
      probe.kill();
    // Collects the process after a kill; after a normal exit it returns at once.
    probe.waitForFinished(1000);
  }
}

} // namespace
