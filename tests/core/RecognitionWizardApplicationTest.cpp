// "Add application" and the recognition page's Configure actions of the real configuration form
// open the recognition wizard through the real binding and application object; what it finishes
// reaches the reference web services.
#include "ApplicationFixture.h"
#include "ModalDialogs.h"
#include "QtPrinters.h"

#include "core/ConfigurationFormBinding.h"
#include "core/LoginForm.h"
#include "datasources/connectors/WizardStepDataSourceSettingsTextFileFrame.h"
#include "mainwindow/ConfigurationForm.h"
#include "servicelink/VESKApi.h"
#include "widgets/KeyPressPanel.h"
#include "wizard/recognition/CorvantiConfiguration2014WizardForm.h"
#include "wizard/recognition/WizardStepApplicationFrame.h"
#include "wizard/recognition/WizardStepClientNotificationFrame.h"
#include "wizard/recognition/WizardStepScriptsFrame.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Brings the reference web services up once for the whole test program and stops them after the
// last test. A text returned by Prepare() is the reason of a failure and ends the run before the
// first test.
class VendorEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { ASSERT_EQ(TVendorEnvironment::Instance().Prepare(), QString()); }
  void TearDown() override { TVendorEnvironment::Instance().Stop(); }
};
// The variable exists for its initialiser, which registers the environment before the tests run;
// googletest keeps and deletes the object.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new VendorEnvironment);

using TWizard = TCorvantiConfiguration2014WizardForm;

// Differs from a fixture with a fixed reply in that mMessageBoxAnswer decides how questions are
// answered, and ClickAndDriveWizard changes it while cleaning up.
class RecognitionWizardApplicationTest : public ApplicationTest
{
protected:
  TCorvantiConfiguration2014& NewSignedInApplication()
  {
    auto binding = std::make_unique<TConfigurationFormBinding>();
    // The form is reached through binding, so its address has to be fetched before the move below
    // empties that pointer.
    mConfigurationForm = &binding->Form();
    TCorvantiConfiguration2014::TSettings settings;
    settings.Arguments = {QStringLiteral("corvanti-config")};
    settings.ProgramFolder = QDir(mFolder->path()).filePath(QStringLiteral("program"));
    settings.SigninBaseUrl = TVendorEnvironment::Instance().SigninUrl();
    settings.ConfigurationForm = std::move(binding);
    settings.TimerEnabled = false;
    mApplication = std::make_unique<TCorvantiConfiguration2014>(std::move(settings));
    mApplication->OnMessageBox([this](int, const QString& aText, int) {
      mMessageBoxes += aText;
      // Read at the time of each box, so a change of the member also affects a handler that is
      // already installed.
      return mMessageBoxAnswer;
    });
    mApplication->Start();
    const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
    auto& login = mApplication->LoginForm();
    login.SetUsername(user.Username);
    login.SetPassword(user.Password);
    login.SetRememberMe(false);
    // A failed sign-in is reported but does not stop the test here, because a function with a
    // return value cannot use ASSERT. The state text of the login form says why.
    EXPECT_TRUE(mApplication->SignIn(true)) << login.StateText().toStdString();
    return *mApplication;
  }

  // Runs aDrive on the recognition wizard once it is the modal window, then clicks aPanel.
  void ClickAndDriveWizard(const QString& aPanel, std::function<void(TWizard&)> aDrive)
  {
    TKeyPressPanel* panel = mConfigurationForm->findChild<TKeyPressPanel*>(aPanel);
    ASSERT_NE(nullptr, panel) << aPanel.toStdString();
    bool driven = false;
    // Ties the timer to this call: when no wizard opens, destroying the object cancels the lambda
    // before its references become invalid.
    QObject frame;
    // The click blocks until the wizard closes, so the driver must already be waiting in the event
    // queue when the click is made.
    QTimer::singleShot(0, &frame, [&] {
      auto* wizard = qobject_cast<TWizard*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, wizard);
      driven = true;
      aDrive(*wizard);
      if (wizard->isVisible()) {
        // Closing a changed wizard can raise a question, and the default No could keep it open and
        // the click blocked. The answer remains Yes for the rest of the test.
        mMessageBoxAnswer = QMessageBox::Yes;
        wizard->reject();
      }
    });
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_TRUE(driven) << "the click opened no recognition wizard";
  }

  // A recognition on the server, made as the wizard would finish it.
  QString StoreRecognition()
  {
    TCorvanti2014CommunicationCommandReplicatorInfoRecord record;
    record.ApplicationName = QStringLiteral("Contacts");
    record.DatasourceType = QStringLiteral("csv/text file");
    record.DatasourceSettings = {{QStringLiteral("filename"), QStringLiteral("/srv/contacts.csv")}};
    record.DatasourceFields = {
        {QStringLiteral("Phone"), QStringLiteral("Phone"), QStringLiteral("Phone number"), {}, {}, false},
        {QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("Name"), {}, {}, false}};
    // These starting values are what the tests compare with later: the body line is read back from
    // the notification page, and the single script is renamed on the scripts page.
    record.NotificationTemplate = {QStringLiteral("Incoming call"), {QStringLiteral("Name: $(Name)")}};
    record.AutoUpdateFlags = QStringLiteral("day");
    TCorvanti2014CommunicationReplicatorScriptRecord script;
    script.Name = QStringLiteral("Search the caller");
    script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
    script.WebPage = QStringLiteral("https://crm.example/?q=$(Name)");
    record.Scripts = {script};
    mApplication->CreateIntegration(record);
    // Finds the new record by its name, as the identifier is needed to select it. An empty result
    // means that nothing was stored, and callers assert on it.
    for (const auto& stored : mApplication->ReplicatorList())
      if (stored.ApplicationName == QLatin1String("Contacts"))
        return stored.ReplicatorId;
    return {};
  }

  TCorvantiConfiguration2014ConfigurationForm* mConfigurationForm = nullptr;
  // No by default, so an unexpected question while a test drives the wizard is not agreed to.
  int mMessageBoxAnswer = QMessageBox::No;
};

// Covers opening for a new application, the refusal of a second wizard, and leaving without
// storing anything.
TEST_F(RecognitionWizardApplicationTest, AddApplicationOpensTheWizardOnceAtATime)
{
  auto& application = NewSignedInApplication();
  ClickAndDriveWizard(QStringLiteral("mActionAddReplicator"), [&](TWizard& aWizard) {
    EXPECT_NE(nullptr, qobject_cast<TWizardStepApplicationFrame*>(aWizard.VisibleFrame()));
    EXPECT_EQ(QStringLiteral("Application pop-up installation"), aWizard.windowTitle());
    // On this page there is no Next button to click; it is hidden, not merely disabled.
    EXPECT_FALSE(aWizard.Button_Next->isVisible());
    // The timer tick reaches the wizard's pages while it is open.
    application.SecondTimerTick();
    // A second "Add application" while it is open is refused with a message.
    application.OpenWizardFormRecognition(QString(),
                                          eCorvanti2014CommunicationCommandReplicatorInfoUpdateAll);
    // Compares the complete list, so any other message raised since the application was created
    // would fail here as well.
    EXPECT_EQ(QStringList{QStringLiteral("The recognition wizard is already open")}, mMessageBoxes);
    EXPECT_TRUE(aWizard.isVisible());
    // Cancel on the first page closes without a question.
    QTest::mouseClick(aWizard.Button_Cancel, Qt::LeftButton);
    EXPECT_FALSE(aWizard.isVisible());
  });
  // Still only the refusal from above: Cancel added no question.
  EXPECT_EQ(1, mMessageBoxes.size());
  EXPECT_TRUE(application.ReplicatorList().empty());
}

// Opens the wizard twice on the same recognition and fetches the list after each time. The second
// round also shows that storing the scripts does not bring back the old notification.
TEST_F(RecognitionWizardApplicationTest, ConfigureNotificationAndActionsChangeTheStoredRecognition)
{
  auto& application = NewSignedInApplication();
  const QString id = StoreRecognition();
  ASSERT_FALSE(id.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  mConfigurationForm->SelectReplicator(id, -1);

  ClickAndDriveWizard(QStringLiteral("mActionReplicatorClientNotification"), [](TWizard& aWizard) {
    auto* page = qobject_cast<TWizardStepClientNotificationFrame*>(aWizard.VisibleFrame());
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(QStringLiteral("Name: $(Name)"), page->NotificationTemplate().Body.value(0));
    // With a single page to edit, the button reads OK and one click stores the change and closes
    // the wizard.
    EXPECT_EQ(QStringLiteral("OK"), aWizard.Button_Next->text());
    page->SetNotificationTemplate(
        {QStringLiteral("Call from $(Name)"), {QStringLiteral("#(Caller number)")}});
    QTest::mouseClick(aWizard.Button_Next, Qt::LeftButton);
  });
  // Without this request the record read next could be the local copy and not what the server
  // stored.
  application.RequestReplicatorList();
  auto stored = application.ReplicatorInfoRecord(id);
  EXPECT_EQ(QStringLiteral("Call from $(Name)"), stored.NotificationTemplate.Header);
  EXPECT_EQ(QStringList{QStringLiteral("#(Caller number)")}, stored.NotificationTemplate.Body);
  EXPECT_EQ(1, stored.Scripts.size());

  ClickAndDriveWizard(QStringLiteral("mActionReplicatorScriptsInfo"), [](TWizard& aWizard) {
    auto* page = qobject_cast<TWizardStepScriptsFrame*>(aWizard.VisibleFrame());
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(1, page->Scripts().size());
    EXPECT_EQ(QStringLiteral("OK"), aWizard.Button_Next->text());
    // A copy of the page's list: the new name reaches the page only through SetScripts.
    auto scripts = page->Scripts();
    scripts[0].Name = QStringLiteral("Open the caller");
    page->SetScripts(scripts);
    QTest::mouseClick(aWizard.Button_Next, Qt::LeftButton);
  });
  application.RequestReplicatorList();
  stored = application.ReplicatorInfoRecord(id);
  ASSERT_EQ(1, stored.Scripts.size());
  EXPECT_EQ(QStringLiteral("Open the caller"), stored.Scripts.first().Name);
  // Only the scripts changed: the rest of the recognition is as it was.
  EXPECT_EQ(QStringLiteral("Contacts"), stored.ApplicationName);
  EXPECT_EQ(QStringLiteral("csv/text file"), stored.DatasourceType);
  EXPECT_EQ(QStringLiteral("Call from $(Name)"), stored.NotificationTemplate.Header);
  EXPECT_EQ(QStringLiteral("day"), stored.AutoUpdateFlags);
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
}

// Configuring the source skips the application page. More pages follow, so the button says Next
// where the single-page edits say OK, and Back is hidden because this is the first page shown.
TEST_F(RecognitionWizardApplicationTest, ConfigureSourceStartsAtTheConnectorsPage)
{
  NewSignedInApplication();
  const QString id = StoreRecognition();
  ASSERT_FALSE(id.isEmpty());
  mConfigurationForm->SelectReplicator(id, -1);
  ClickAndDriveWizard(QStringLiteral("mActionReplicatorSourceInfo"), [&](TWizard& aWizard) {
    ASSERT_NE(nullptr, aWizard.VisibleFrame());
    EXPECT_EQ(eCorvanti2014ConfigurationStepDatasourceSettings, aWizard.VisibleFrame()->StepType());
    EXPECT_EQ(QStringLiteral("Next"), aWizard.Button_Next->text());
    EXPECT_FALSE(aWizard.Button_Back->isVisible());
    // The wizard carries the identifier of the stored recognition, while "Add application" opens
    // it with an empty one.
    EXPECT_EQ(id, aWizard.CurrentSettings().ReplicatorId);
    // Leaving unchanged asks nothing.
    mMessageBoxes.clear();
    QTest::mouseClick(aWizard.Button_Cancel, Qt::LeftButton);
    EXPECT_FALSE(aWizard.isVisible());
    EXPECT_TRUE(mMessageBoxes.isEmpty());
  });
}

// Follows one choice of file through the whole chain: the dialog sets the label, the page sends
// one request over the pipe, and the answer, passed in by the test, shows the fields page.
TEST_F(RecognitionWizardApplicationTest, ChoosingAnotherFileReadsItAndMovesToTheFields)
{
  auto& application = NewSignedInApplication();
  const QString id = StoreRecognition();
  ASSERT_FALSE(id.isEmpty());
  mConfigurationForm->SelectReplicator(id, -1);
  const QString chosen = QDir(mFolder->path()).filePath(QStringLiteral("other.csv"));
  QFile file(chosen);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Name;Phone\n");
  file.close();
  QStringList sent;
  // Records what the application sends over the pipe, so the request can be compared without a
  // service reading it.
  application.OnPipeSent([&sent](const QString& aMessage, bool) { sent += aMessage; });

  ClickAndDriveWizard(QStringLiteral("mActionReplicatorSourceInfo"), [&](TWizard& aWizard) {
    auto* page = qobject_cast<TWizardStepDataSourceSettingsTextFileFrame*>(aWizard.VisibleFrame());
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(QStringLiteral("/srv/contacts.csv"), page->Label_FileName->text());
    EXPECT_TRUE(aWizard.Button_Next->isEnabled());
    // The user picks another file in the file dialog: the wizard starts reading it at once.
    WhenModalShown([chosen](QWidget* aModal) {
      // Any other modal window is closed, so that the click on Button_ChooseFile returns and the
      // checks after it fail instead of the test hanging.
      auto* dialog = qobject_cast<QFileDialog*>(aModal);
      if (dialog == nullptr) {
        aModal->close();
        return;
      }
      // fileNameEdit is the object name of the line edit in Qt's own file dialog, so this depends
      // on that dialog being shown and not the native one of the desktop.
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(chosen);
      // QFileDialog makes done() protected, but QDialog has it public; the call through the base
      // class still runs the override of QFileDialog.
      static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
    // Drops what was sent while the wizard opened, so exactly one message is expected from
    // choosing the file.
    sent.clear();
    QTest::mouseClick(page->Button_ChooseFile, Qt::LeftButton);
    EXPECT_EQ(chosen, page->Label_FileName->text());
    EXPECT_EQ(QStringLiteral("Checking file"), page->StateText());
    ASSERT_EQ(1, sent.size());
    const TCorvanti2014CommunicationIdentifierValueRecordArray settings = {
        {QStringLiteral("filename"), chosen}};
    // The expected request is built with the identifier the page holds now, so it must be read
    // after the click. The answer below carries the same identifier.
    EXPECT_EQ(TVESKApi::GetDataMessage(page->AsyncRequestIdentifier(), QStringLiteral("csv/text file"),
                                       settings, 50),
              sent.first());
    // The service's answer moves the wizard on to the fields.
    application.VESKApi().ProcessVESKMessage(
        QStringLiteral(
            R"({"Response":"WizardGetDataResponse","Id":"%1","Result":{"DatasourceFields":[)"
            R"({"FieldLabel":"Name","Identifier":"Name"},{"FieldLabel":"Phone","Identifier":"Phone"}],)"
            R"("DatasourceRows":[["Anna","020-1234567"]]}})")
            .arg(page->AsyncRequestIdentifier()));
    // The page has changed by the time ProcessVESKMessage returns, so no waiting is needed. The
    // wizard is left open here and closed by ClickAndDriveWizard.
    ASSERT_NE(nullptr, aWizard.VisibleFrame());
    EXPECT_EQ(eCorvanti2014ConfigurationStepDatasourceFields, aWizard.VisibleFrame()->StepType());
  });
}

} // namespace
