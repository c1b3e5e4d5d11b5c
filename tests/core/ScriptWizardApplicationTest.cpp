/*
 * Drives the script wizard from the configuration form's panels and checks the result on the
 * server and in the form's menu. The fixture builds the application around a real form and a
 * recording desktop, which takes the place of starting programs. The test signs in first, because
 * scripts are stored for the signed-in user. It then adds an unlinked script, changes and tries it
 * out, and cancels a third wizard, fetching the list again after each step. Each step builds on
 * the script left by the one before, so their order matters.
 */
#include "ApplicationFixture.h"
#include "QtPrinters.h"

#include "core/CallFieldValuesForm.h"
#include "core/ConfigurationFormBinding.h"
#include "core/LoginForm.h"
#include "mainwindow/ConfigurationForm.h"
#include "platform/test/RecordingDesktopAutomation.h"
#include "scripts/wizard/ScriptWizardForm.h"
#include "scripts/wizard/WizardStepScriptOpenWebpageFrame.h"
#include "scripts/wizard/WizardStepScriptTypeFrame.h"
#include "widgets/KeyPressPanel.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Prepares the web services once for all tests here. If that fails, the fatal failure prints the
// returned text and no test runs.
class VendorEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { ASSERT_EQ(TVendorEnvironment::Instance().Prepare(), QString()); }
  void TearDown() override { TVendorEnvironment::Instance().Stop(); }
};
// Runs the registration before the tests start; the environment belongs to googletest from then
// on.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new VendorEnvironment);

// "Add script" and "Configure" of the real configuration form, through the real form binding and
// application object, against the reference web services.
class ScriptWizardApplicationTest : public ApplicationTest
{
protected:
  // Returns the application neither started nor signed in; the caller does both before it uses the
  // panels.
  TCorvantiConfiguration2014& NewBoundApplication()
  {
    auto binding = std::make_unique<TConfigurationFormBinding>();
    mConfigurationForm = &binding->Form();
    TCorvantiConfiguration2014::TSettings settings;
    settings.Arguments = {QStringLiteral("corvanti-config")};
    settings.ProgramFolder = QDir(mFolder->path()).filePath(QStringLiteral("program"));
    settings.SigninBaseUrl = TVendorEnvironment::Instance().SigninUrl();
    settings.ConfigurationForm = std::move(binding);
    settings.TimerEnabled = false;
    // The fixture keeps its own reference to the recorder, so the test can read the events after
    // the settings have been moved away.
    settings.Platform.DesktopAutomation = mDesktop;
    mApplication = std::make_unique<TCorvantiConfiguration2014>(std::move(settings));
    mApplication->OnMessageBox([this](int, const QString& aText, int) {
      mMessageBoxes += aText;
      // 0 is neither Yes nor No. The test expects no box at all and checks that mMessageBoxes is
      // empty.
      return 0;
    });
    return *mApplication;
  }

  // Runs aDrive on the script wizard once it is the modal window, then clicks aPanel.
  void ClickAndDriveWizard(TKeyPressPanel* aPanel,
                           std::function<void(TCorvantiConfiguration2014ScriptWizardForm&)> aDrive)
  {
    ASSERT_NE(nullptr, aPanel);
    bool driven = false;
    // Dropped with this frame if the click opens no wizard to take it.
    QObject frame;
    // Queued ahead of the click, because the click does not return while the modal wizard is open.
    QTimer::singleShot(0, &frame, [&] {
      auto* wizard =
          qobject_cast<TCorvantiConfiguration2014ScriptWizardForm*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, wizard);
      driven = true;
      aDrive(*wizard);
      // Closes a wizard that aDrive left open, for example after a failed ASSERT, so that the
      // click can return.
      if (wizard->isVisible())
        wizard->reject();
    });
    QTest::mouseClick(aPanel, Qt::LeftButton);
    EXPECT_TRUE(driven) << "the click opened no script wizard";
  }

  // Returns null for an unknown name; ClickAndDriveWizard asserts on that, other callers must
  // check it themselves.
  TKeyPressPanel* Panel(const QString& aName)
  {
    return mConfigurationForm->findChild<TKeyPressPanel*>(aName);
  }

  std::shared_ptr<TRecordingDesktopAutomation> mDesktop = std::make_shared<TRecordingDesktopAutomation>();
  TCorvantiConfiguration2014ConfigurationForm* mConfigurationForm = nullptr;
};

TEST_F(ScriptWizardApplicationTest, AddScriptAndConfigureReachTheServerAndTheMenu)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  auto& application = NewBoundApplication();
  application.Start();
  auto& login = application.LoginForm();
  login.SetUsername(user.Username);
  login.SetPassword(user.Password);
  login.SetRememberMe(false);
  ASSERT_TRUE(application.SignIn(true)) << login.StateText().toStdString();
  // For an unknown identifier the record comes back with an empty ReplicatorId. A new user has no
  // holder of unlinked scripts yet; it appears with the first script.
  ASSERT_TRUE(application.ReplicatorInfoRecord(QStringLiteral("DefaultScripts")).ReplicatorId.isEmpty());

  // "Add script": a new unlinked script, made on the type page and the web-page page.
  ClickAndDriveWizard(Panel(QStringLiteral("mActionAddCallFieldScript")),
                      [](TCorvantiConfiguration2014ScriptWizardForm& aWizard) {
                        auto* type = qobject_cast<TWizardStepScriptTypeFrame*>(aWizard.VisibleFrame());
                        ASSERT_NE(nullptr, type);
                        // Choosing the type moves on without Next, so VisibleFrame() already gives
                        // the web-page page on the following line.
                        type->Button_OpenWebpage->click();
                        auto* page = qobject_cast<TWizardStepScriptOpenWebpageFrame*>(aWizard.VisibleFrame());
                        ASSERT_NE(nullptr, page);
                        page->Edit_ScriptName->setText(QStringLiteral("Look up the caller"));
                        page->Edit_Link->setText(
                            QStringLiteral("https://crm.example/find?n=#(Caller number)"));
                        aWizard.Button_Next->click();
                        // The first click leads to the last step, where the same button reads
                        // Finish; the second click stores the script.
                        ASSERT_EQ(QStringLiteral("Finish"), aWizard.Button_Next->text());
                        aWizard.Button_Next->click();
                      });

  // On the server: the list fetched again holds the holder of unlinked scripts with the script.
  application.RequestReplicatorList();
  const auto holder = application.ReplicatorInfoRecord(QStringLiteral("DefaultScripts"));
  ASSERT_EQ(QStringLiteral("DefaultScripts"), holder.ReplicatorId);
  ASSERT_EQ(1, holder.Scripts.size());
  EXPECT_EQ(QStringLiteral("Look up the caller"), holder.Scripts.at(0).Name);
  EXPECT_EQ(eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage, holder.Scripts.at(0).ScriptType);
  EXPECT_EQ(QStringLiteral("https://crm.example/find?n=#(Caller number)"), holder.Scripts.at(0).WebPage);
  EXPECT_GT(holder.Scripts.at(0).LastModified, 0.0);

  // In the menu, selected.
  TKeyPressPanel* entry = Panel(QStringLiteral("mMenuCallFieldScript_0"));
  ASSERT_NE(nullptr, entry);
  // Only the end is compared, as the caption may have other text before the name.
  EXPECT_TRUE(entry->Caption().endsWith(QStringLiteral("Look up the caller")));
  EXPECT_EQ(QStringLiteral("DefaultScripts"), mConfigurationForm->SelectedReplicatorId());
  EXPECT_EQ(0, mConfigurationForm->SelectedScriptIndex());

  // "Configure" of the unlinked script: its page opens directly; the test runs the executor with
  // the test call fields; the change is stored.
  mConfigurationForm->SelectReplicator(QStringLiteral("DefaultScripts"), 0);
  mDesktop->SetNextProcess(700);
  ClickAndDriveWizard(
      Panel(QStringLiteral("mActionCallFieldScriptInfo")),
      [this](TCorvantiConfiguration2014ScriptWizardForm& aWizard) {
        auto* page = qobject_cast<TWizardStepScriptOpenWebpageFrame*>(aWizard.VisibleFrame());
        ASSERT_NE(nullptr, page);
        // The type page is skipped for an existing script, so there is nothing to go back to.
        EXPECT_FALSE(aWizard.Button_Back->isVisible());
        EXPECT_EQ(QStringLiteral("https://crm.example/find?n=#(Caller number)"), page->Edit_Link->text());
        page->Edit_Link->setText(QStringLiteral("https://crm.example/v2?n=#(Caller number)"));
        // Button_TestScript opens a further modal form inside the wizard, so its driver has to be
        // queued before that click.
        QTimer::singleShot(0, [] {
          auto* values = dynamic_cast<TCallFieldValuesForm*>(QApplication::activeModalWidget());
          ASSERT_NE(nullptr, values);
          values->SetCallerNumber(QStringLiteral("555"));
          values->accept();
        });
        aWizard.Button_TestScript->click();
        // The caller number 555 replaces #(Caller number) in the edited link, which is not stored
        // yet. value(0) gives an empty string when nothing was started, so the check fails without
        // a crash.
        EXPECT_EQ(QStringLiteral("start xdg-open|https://crm.example/v2?n=555"), mDesktop->Events().value(0));
        aWizard.Button_Next->click();
        aWizard.Button_Next->click();
      });
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('|')).toStdString();
  application.RequestReplicatorList();
  const auto changed = application.ReplicatorInfoRecord(QStringLiteral("DefaultScripts"));
  ASSERT_EQ(1, changed.Scripts.size());
  // The placeholder is still in the stored link: the test value 555 was used only for the trial
  // run.
  EXPECT_EQ(QStringLiteral("https://crm.example/v2?n=#(Caller number)"), changed.Scripts.at(0).WebPage);

  // Cancel changes nothing.
  ClickAndDriveWizard(
      Panel(QStringLiteral("mActionAddCallFieldScript")),
      [](TCorvantiConfiguration2014ScriptWizardForm& aWizard) { aWizard.Button_Cancel->click(); });
  application.RequestReplicatorList();
  // Still the one script from the first step, now read from a freshly fetched list.
  EXPECT_EQ(1, application.ReplicatorInfoRecord(QStringLiteral("DefaultScripts")).Scripts.size());
}

} // namespace
