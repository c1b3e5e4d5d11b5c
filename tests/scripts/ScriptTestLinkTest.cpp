/*
 * Clicks the "Test" links of the configuration form and checks what they would do to the desktop,
 * without needing a real one. SetUp builds the application around the real form and a recording
 * desktop, which notes program starts as text and lets a test choose the next process id. A click
 * may open a modal dialog for call values, so the test queues an answer before it clicks. Results
 * come back in two ways: as desktop events, and as texts in mMessageBoxes when a script fails.
 */
#include "QtPrinters.h"

#include "core/CallFieldValuesForm.h"
#include "core/ConfigurationFormBinding.h"
#include "core/CorvantiConfiguration2014.h"
#include "mainwindow/ConfigurationForm.h"
#include "widgets/KeyPressPanel.h"
#include "platform/test/RecordingDesktopAutomation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using TScript = TCorvanti2014CommunicationReplicatorScriptRecord;

// The "Test" links of the main window run a script through the real form binding, the real
// application object and the screen-pop executor, on a recording desktop.
class ScriptTestLinkTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mFolder.isValid());
    const QDir base(mFolder.path());
    for (const char* name : {"registry", "keys", "pipes", "run", "data", "program"})
      base.mkpath(QLatin1String(name));
    qputenv("CORVANTI_REGISTRY_DIR", base.filePath(QStringLiteral("registry")).toLocal8Bit());
    qputenv("CORVANTI_KEY_DIR", base.filePath(QStringLiteral("keys")).toLocal8Bit());
    qputenv("CORVANTI_PIPE_DIR", base.filePath(QStringLiteral("pipes")).toLocal8Bit());
    qputenv("CORVANTI_SERVICE_RUN_DIR", base.filePath(QStringLiteral("run")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", base.filePath(QStringLiteral("data")).toLocal8Bit());

    auto binding = std::make_unique<TConfigurationFormBinding>();
    // Fetched while the binding is still at hand; its ownership moves to the settings below.
    mForm = &binding->Form();
    TCorvantiConfiguration2014::TSettings settings;
    settings.Arguments = {QStringLiteral("corvanti-config")};
    settings.ProgramFolder = base.filePath(QStringLiteral("program"));
    settings.SigninBaseUrl = QStringLiteral("https://localhost:1/signin/api/");
    settings.ConfigurationForm = std::move(binding);
    settings.TimerEnabled = false;
    // The desktop is shared, so the test can read its events while the application is using it.
    settings.Platform.DesktopAutomation = mDesktop;
    mApplication = std::make_unique<TCorvantiConfiguration2014>(std::move(settings));
    // The callback writes into this fixture, so the application must be gone before mMessageBoxes
    // is.
    mApplication->OnMessageBox([this](int, const QString& aText, int) {
      mMessageBoxes += aText;
      return 0;
    });
  }

  void TearDown() override
  {
    // Goes first, while the variables still point at the test's folders. It is also needed because
    // members are destroyed in reverse order: mMessageBoxes would go before mApplication, and a
    // late message would then write into a dead list.
    mApplication.reset();
    for (const char* name : {"CORVANTI_REGISTRY_DIR", "CORVANTI_KEY_DIR", "CORVANTI_PIPE_DIR",
                             "CORVANTI_SERVICE_RUN_DIR", "XDG_DATA_HOME"})
      qunsetenv(name);
  }

  // Searches the form's children by object name and gives null when there is none, so callers
  // check the result.
  TKeyPressPanel* Link(const QString& aName)
  {
    return mForm->findChild<TKeyPressPanel*>(aName);
  }

  QTemporaryDir mFolder;
  std::shared_ptr<TRecordingDesktopAutomation> mDesktop = std::make_shared<TRecordingDesktopAutomation>();
  std::unique_ptr<TCorvantiConfiguration2014> mApplication;
  // Not owned here; the binding that holds the form was handed over in SetUp.
  TCorvantiConfiguration2014ConfigurationForm* mForm = nullptr;
  QStringList mMessageBoxes;
};

TEST_F(ScriptTestLinkTest, TestLinksRunTheScriptsAndShowTheirErrors)
{
  TScript webPage;
  webPage.Name = QStringLiteral("Open the CRM");
  webPage.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
  webPage.WebPage = QStringLiteral("https://crm.example/find?n=#(Caller number)");
  TScript findWindow;
  findWindow.Name = QStringLiteral("Type into the CRM");
  findWindow.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  findWindow.ApplicationCaption = QStringLiteral("No such window");
  TScript program;
  program.Name = QStringLiteral("Dialer");
  program.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication;
  // The test's own executable serves as the program, because that file is certain to exist.
  program.ApplicationExePath = QCoreApplication::applicationFilePath();
  program.ApplicationArguments = QStringLiteral("--dial \"#(Caller name)\"");

  TCorvanti2014CommunicationEventReplicatorListResultRecord list;
  TCorvanti2014CommunicationEventReplicatorInfoRecord recognition;
  recognition.ReplicatorId = QStringLiteral("3f9c0d2e6a7b4c1d8e5f0a1b2c3d4e5f");
  recognition.ApplicationName = QStringLiteral("Customers");
  recognition.Enabled = true;
  recognition.Scripts = {webPage, findWindow};
  TCorvanti2014CommunicationEventReplicatorInfoRecord unlinked;
  unlinked.ReplicatorId = QStringLiteral("DefaultScripts");
  unlinked.Enabled = true;
  unlinked.Scripts = {program};
  list.InfoRecords = {recognition, unlinked};
  mApplication->ProcessReplicatorListResult(list);
  // Makes sure both records arrived before their pages are opened.
  ASSERT_EQ(mApplication->ReplicatorCount(), 2);

  // The recognition page: one "Test" link per script of the Action section.
  mForm->SelectReplicator(recognition.ReplicatorId, -1);
  TKeyPressPanel* testWebPage = Link(QStringLiteral("mActionReplicatorScriptTest_0"));
  TKeyPressPanel* testFindWindow = Link(QStringLiteral("mActionReplicatorScriptTest_1"));
  ASSERT_NE(testWebPage, nullptr);
  ASSERT_NE(testFindWindow, nullptr);
  EXPECT_EQ(testWebPage->Caption(), QStringLiteral("Test"));
  // Pictures are made on request: with the variable unset or empty, this block is skipped and the
  // form is not shown here.
  const QString pictures = qEnvironmentVariable("CORVANTI_SCREENSHOT_DIR");
  if (!pictures.isEmpty()) {
    mForm->resize(900, 640);
    mForm->show();
    // Gives the event loop time to lay out and paint the form before it is grabbed.
    QTest::qWait(50);
    mForm->grab().save(QDir(pictures).filePath(QStringLiteral("script-test-links.png")));
  }

  // A process id other than zero makes the next start succeed; zero, used further down, makes it
  // fail.
  mDesktop->SetNextProcess(501);
  // An assert inside the lambda leaves the lambda and not the test, so this flag tells the test
  // that the dialog was really met.
  bool askedForValues = false;
  // Dropped with this frame if the click opens no dialog to take it.
  QObject frame;
  QTimer::singleShot(0, &frame, [&] {
    auto* dialog = dynamic_cast<TCallFieldValuesForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    askedForValues = true;
    dialog->SetCallerNumber(QStringLiteral("+31 20 123"));
    dialog->accept();
  });
  QTest::mouseClick(testWebPage, Qt::LeftButton);
  EXPECT_TRUE(askedForValues);
  // value(0) gives an empty string when nothing was recorded, so a missing start fails the
  // comparison instead of reading past the end. The event holds the program, a bar and its
  // argument.
  EXPECT_EQ(mDesktop->Events().value(0), QStringLiteral("start xdg-open|https://crm.example/find?n=%2B31%2020%20123"));
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('|')).toStdString();

  // The script contains no call field, so no dialog is expected and no answer is queued for one.
  QTest::mouseClick(testFindWindow, Qt::LeftButton);
  EXPECT_EQ(mMessageBoxes, QStringList{QStringLiteral("Unable to find the application")});

  // The unlinked-script page.
  mDesktop->ClearEvents();
  // The events were cleared just before, so index 0 below is the start made by this click.
  mDesktop->SetNextProcess(502);
  mForm->SelectReplicator(unlinked.ReplicatorId, 0);
  TKeyPressPanel* testProgram = Link(QStringLiteral("mActionCallFieldScriptTest"));
  ASSERT_NE(testProgram, nullptr);
  // Accepts the dialog without typing anything, so the sample values stay in place.
  QTimer::singleShot(0, [] {
    if (auto* dialog = dynamic_cast<TCallFieldValuesForm*>(QApplication::activeModalWidget()))
      dialog->accept();
  });
  QTest::mouseClick(testProgram, Qt::LeftButton);
  // "John Doe" is the sample caller name; the quotes around the field keep it one argument.
  EXPECT_EQ(mDesktop->Events().value(0),
            QStringLiteral("start ") + QCoreApplication::applicationFilePath() + QStringLiteral("|--dial|John Doe"));

  // A program that cannot start reaches the message box too.
  mDesktop->SetNextProcess(0);
  QTimer::singleShot(0, [] {
    if (auto* dialog = dynamic_cast<TCallFieldValuesForm*>(QApplication::activeModalWidget()))
      dialog->accept();
  });
  QTest::mouseClick(testProgram, Qt::LeftButton);
  // Index 0 still holds the text from the window search. Finding this one at index 1 also shows
  // that the successful start in between added no message.
  EXPECT_EQ(mMessageBoxes.value(1), QStringLiteral("Unable to start the application"));
}

} // namespace
