/*
 * Walks through the script wizard and saves a picture of each page it reaches, with a count of
 * distinct colours to catch a page that came out blank. SetUp puts two scripts into the harness's
 * folder, Open prepares and shows the form, and Save grabs whatever the window then displays. The
 * tests choose a page on the type page, save it, and return with Back before choosing the next.
 * The dialog of running applications is pictured separately, on a recording desktop.
 */
#include "ScriptWizardTestSupport.h"
#include "ScreenshotSupport.h"

#include "QtPrinters.h"
#include "platform/test/RecordingDesktopAutomation.h"
#include "scripts/wizard/RunningApplicationsForm.h"
#include "scripts/wizard/WizardStepScriptTypeFrame.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

// Pictures of every page of the script wizard on a real X server; CORVANTI_SCREENSHOT_DIR keeps them.
class ScriptWizardScreenshotTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // mFallback is a temporary directory that is deleted with the fixture, so pictures saved there
    // do not outlast the test.
    mFolder = ScreenshotFolder(mFallback);
    // Declares one parameter for each of four presentations, so that the parameters page has an
    // edit, a check box, a list and a password edit to draw.
    mHarness.AddScript(
        QStringLiteral("CallLog"),
        TScriptWizardHarness::ScriptXml(QStringLiteral(
            "<type>CSD</type><header><default>Call log</default></header>"
            "<help><default>Adds a line for every incoming call to a text file.</default></help>"
            "<csdparameter><identifier>LogFile</identifier><type>string</type>"
            "<presentation>edit</presentation><default>calls.csv</default></csdparameter>"
            "<csdparameter><identifier>WriteHeader</identifier><type>boolean</type>"
            "<presentation>checkbox</presentation><default>true</default></csdparameter>"
            "<csdparameter><identifier>Separator</identifier><type>string</type>"
            "<presentation>listbox</presentation><default>;</default><option>;</option>"
            "<option>,</option></csdparameter>"
            "<csdparameter><identifier>Password</identifier><type>string</type>"
            "<presentation>editpassword</presentation><default>secret</default></csdparameter>"
            "<availability><unlinkedscript>yes</unlinkedscript></availability>")));
    mHarness.AddScript(
        QStringLiteral("WebSearch"),
        TScriptWizardHarness::ScriptXml(QStringLiteral(
            "<type>OpenWebPage</type><header><default>Search the web</default></header>"
            "<help><default>Opens a web search for the number of the person calling you.</default></help>"
            "<webpage>https://duckduckgo.com/?q=#(Caller number)</webpage>"
            "<availability><unlinkedscript>yes</unlinkedscript></availability>")));
  }

  // The wait runs the event loop, so pending layout and paint events are handled before the grab.
  // A failed save ends only this helper; the calling test goes on to its next picture.
  void Save(QWidget& aWindow, const char* aName)
  {
    QTest::qWait(60);
    const QImage picture = aWindow.grab().toImage();
    ASSERT_TRUE(picture.save(QDir(mFolder).filePath(QString::fromLatin1(aName))));
    EXPECT_GT(DistinctColours(picture), 20) << aName;
  }

  // Fields make the wizard work for a recognition; an empty array gives the unlinked variant.
  void Open(const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aFields)
  {
    auto& form = *mHarness.mForm;
    form.ApplyStaticLanguage();
    form.PrepareCreateScript(aFields);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  // Relies on the type page being the first of the wizard's step frames.
  TWizardStepScriptTypeFrame* Type() const
  {
    return qobject_cast<TWizardStepScriptTypeFrame*>(mHarness.mForm->StepFrames().front());
  }
  // Clicks until the first step shows, so callers need not know how many steps lie in between.
  // Each click has to lower VisibleStep for the loop to end.
  void Back()
  {
    while (mHarness.mForm->VisibleStep() > 0)
      mHarness.mForm->Button_Back->click();
  }

  QTemporaryDir mFallback;
  QString mFolder;
  TScriptWizardHarness mHarness;
};

TEST_F(ScriptWizardScreenshotTest, EveryPageIsDrawn)
{
  Open({TestField(QStringLiteral("Customer"), QStringLiteral("Name")),
        TestField(QStringLiteral("Mobile"), QStringLiteral("Phone number"))});
  auto& form = *mHarness.mForm;
  Save(form, "script-wizard-type.png");
  Type()->Button_FindApplication->click();
  Save(form, "script-wizard-find-application.png");
  Back();
  Type()->Button_OpenApplication->click();
  Save(form, "script-wizard-open-application.png");
  Back();
  Type()->ComboBox_ExistingScript->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // test emits it to make the wizard open the script. Index 1 leads to the web page script, index
  // 0 to the one with parameters.
  emit Type()->ComboBox_ExistingScript->activated(1);
  Save(form, "script-wizard-open-webpage.png");
  Back();
  Type()->ComboBox_ExistingScript->setCurrentIndex(0);
  emit Type()->ComboBox_ExistingScript->activated(0);
  Save(form, "script-wizard-parameters.png");
}

// Opens the wizard without fields, then pictures the list of running applications with two windows
// in it.
TEST_F(ScriptWizardScreenshotTest, UnlinkedWebpageAndRunningApplications)
{
  Open({});
  Type()->Button_OpenWebpage->click();
  Save(*mHarness.mForm, "script-wizard-open-webpage-unlinked.png");

  TRecordingDesktopAutomation desktop;
  TRecordingDesktopAutomation::TWindow editor;
  editor.Handle = 1;
  editor.Title = QStringLiteral("notes.txt - Text Editor");
  editor.ProcessId = 11;
  editor.Icon.Width = 48;
  editor.Icon.Height = 48;
  editor.Icon.Argb = QList<quint32>(48 * 48, 0xFF2E7D32u);
  desktop.AddWindow(editor);
  // Copying keeps the icon's 48 x 48 size; handle, title, process and colour are changed so that
  // the two rows can be told apart.
  TRecordingDesktopAutomation::TWindow crm = editor;
  crm.Handle = 2;
  crm.Title = QStringLiteral("CRM - Contacts");
  crm.ProcessId = 12;
  crm.Icon.Argb = QList<quint32>(48 * 48, 0xFF1565C0u);
  desktop.AddWindow(crm);
  TRunningApplicationsForm dialog(nullptr, &desktop);
  dialog.Initialize();
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  Save(dialog, "script-wizard-running-applications.png");
}

} // namespace
