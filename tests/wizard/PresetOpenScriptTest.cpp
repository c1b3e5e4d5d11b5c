/*
 * Follows a preset whose script asks to be opened straight away. The preset and its script files
 * are written to a temporary folder and chosen in the recognition wizard; the next click then
 * brings up the script wizard as a modal dialog. The test changes the link there and follows that
 * change back through the scripts page and the summary into the finished record.
 */
#include "wizard/recognition/CorvantiConfiguration2014WizardForm.h"
#include "wizard/recognition/WizardStepApplicationFrame.h"
#include "wizard/recognition/WizardStepDataSourceInformationFrame.h"
#include "wizard/recognition/WizardStepScriptsFrame.h"
#include "wizard/recognition/WizardStepSummaryFrame.h"

#include "ModalDialogs.h"
#include "QtPrinters.h"
#include "scripts/wizard/ScriptWizardForm.h"
#include "scripts/wizard/WizardStepScriptOpenWebpageFrame.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The file is closed when it goes out of scope, so the content is on disk before the wizard looks
// for it. A failed open ends this helper only, not the test.
void WriteFile(const QString& aPath, const QByteArray& aContent)
{
  QFile file(aPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(aContent);
}

// A preset that opens one of its scripts at once: the recognition wizard steps aside while the
// script wizard shows, and the recognition goes on with the changed script afterwards.
TEST(PresetOpenScriptTest, OpenedScriptIsEditedWhileTheRecognitionWizardWaits)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir root(folder.path());
  ASSERT_TRUE(root.mkpath(QStringLiteral("applications")));
  ASSERT_TRUE(root.mkpath(QStringLiteral("scripts")));
  // The type none means no data source is read. The two initial states differ so that the effect
  // of each can be told apart later: Lookup is opened, Notes is disabled.
  WriteFile(root.filePath(QStringLiteral("applications/Search.xml")),
            "<application><datasource><id>Search</id><type>none</type>"
            "<script><filename>Lookup.xml</filename><initialstate>opened</initialstate></script>"
            "<script><filename>Notes.xml</filename><initialstate>disabled</initialstate></script>"
            "</datasource></application>");
  // The #( ) placeholder has to come through the edit and the summary as plain text; nothing fills
  // it in here.
  WriteFile(root.filePath(QStringLiteral("scripts/Lookup.xml")),
            "<script><type>OpenWebPage</type><header><default>Look the caller up</default></header>"
            "<webpage>https://search.example/?q=#(Caller number)</webpage></script>");
  WriteFile(root.filePath(QStringLiteral("scripts/Notes.xml")),
            "<script><type>FindApplication</type><header><default>Notes</default></header>"
            "<searchcaption>Notes</searchcaption></script>");

  TCorvantiConfiguration2014WizardForm wizard(nullptr, root.filePath(QStringLiteral("applications")));
  // QDir::filePath gives no trailing slash, so it is added.
  wizard.SetScriptsFolder(root.filePath(QStringLiteral("scripts")) + QLatin1Char('/'));
  QList<TCorvanti2014CommunicationCommandReplicatorInfoRecord> finished;
  wizard.OnWizardFinished([&](const TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord) {
    finished.append(aRecord);
  });
  wizard.OnMessageBox([](int, const QString&, int) { return 0; });
  wizard.resize(800, 600);
  wizard.CreateReplicator();
  wizard.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));

  auto* application = qobject_cast<TWizardStepApplicationFrame*>(wizard.VisibleFrame());
  ASSERT_NE(nullptr, application);
  const QList<QListWidgetItem*> items =
      application->ListView_Applications->findItems(QStringLiteral("Search"), Qt::MatchExactly);
  ASSERT_EQ(1, items.size());
  application->ListView_Applications->setCurrentItem(items.first());
  // Return on the selected entry chooses it and moves the wizard on.
  QTest::keyClick(application->ListView_Applications, Qt::Key_Return);
  ASSERT_NE(nullptr, qobject_cast<TWizardStepDataSourceInformationFrame*>(wizard.VisibleFrame()));

  bool recognitionWizardHidden = false;
  bool onWebpagePage = false;
  QString nextCaption;
  // Registered before the click on Next, because that click returns only after the modal script
  // wizard has closed. What can be seen only while the dialog is open goes into the locals above
  // and is checked afterwards.
  WhenModalShown([&](QWidget* aModal) {
    auto* scriptWizard = qobject_cast<TCorvantiConfiguration2014ScriptWizardForm*>(aModal);
    // An unexpected dialog is closed so that it does not block the test; both flags then stay
    // false and the checks below fail.
    if (scriptWizard == nullptr) {
      aModal->close();
      return;
    }
    recognitionWizardHidden = !wizard.isVisible();
    auto* page = qobject_cast<TWizardStepScriptOpenWebpageFrame*>(scriptWizard->VisibleFrame());
    onWebpagePage = page != nullptr;
    if (page != nullptr)
      page->Edit_Link->setText(QStringLiteral("https://search.example/?number=#(Caller number)"));
    // Clicks on until the script wizard has gone. The limit of four ends the loop if a page
    // refuses to move on. The caption is read before each click, so in the end it is that of the
    // last button pressed.
    for (int clicks = 0; clicks < 4 && scriptWizard->isVisible(); ++clicks) {
      nextCaption = scriptWizard->Button_Next->text();
      QTest::mouseClick(scriptWizard->Button_Next, Qt::LeftButton);
    }
  });
  QTest::mouseClick(wizard.Button_Next, Qt::LeftButton);
  EXPECT_TRUE(recognitionWizardHidden);
  EXPECT_TRUE(onWebpagePage);
  // Even the last button of the script wizard reads Next, since the recognition is not finished at
  // that point.
  EXPECT_EQ(QStringLiteral("Next"), nextCaption);

  // The recognition wizard is back, still running, on the scripts page with the changed script.
  EXPECT_TRUE(wizard.isVisible());
  // Closing the script wizard must not finish the recognition as well.
  EXPECT_TRUE(finished.isEmpty());
  auto* scripts = qobject_cast<TWizardStepScriptsFrame*>(wizard.VisibleFrame());
  ASSERT_NE(nullptr, scripts);
  ASSERT_EQ(2, scripts->Scripts().size());
  EXPECT_EQ(QStringLiteral("https://search.example/?number=#(Caller number)"),
            scripts->Scripts().at(0).WebPage);
  // The opened script counts as enabled, and the one with the initial state disabled stays in the
  // list but is off.
  EXPECT_TRUE(scripts->Scripts().at(0).Enabled);
  EXPECT_FALSE(scripts->Scripts().at(1).Enabled);

  // With scripts on the page Next is available, so there is no need for Skip.
  QTest::mouseClick(wizard.Button_Next, Qt::LeftButton);
  auto* summary = qobject_cast<TWizardStepSummaryFrame*>(wizard.VisibleFrame());
  ASSERT_NE(nullptr, summary);
  // One line per script, each ended by a line break. The disabled script is listed too.
  EXPECT_EQ(
      QStringLiteral("Look the caller up: Open webpage https://search.example/?number=#(Caller number)\n"
                     "Notes: Perform an action in application with caption Notes\n"),
      summary->Label_ScriptsValue->text());
  QTest::mouseClick(wizard.Button_Next, Qt::LeftButton);
  ASSERT_EQ(1, finished.size());
  ASSERT_EQ(2, finished.first().Scripts.size());
  // The edited script still carries the name of the file it came from.
  EXPECT_EQ(QStringLiteral("Lookup.xml"), finished.first().Scripts.at(0).XmlFile);
}

} // namespace
