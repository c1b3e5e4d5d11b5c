// The client notification and scripts pages used as a user uses them: opened from the recognition
// page's Configure actions of the real configuration form, through the real binding and
// application object, edited with keys, menus and the script wizard, and stored on the reference
// web services.
#include "ApplicationFixture.h"
#include "QtPrinters.h"

#include "core/ConfigurationFormBinding.h"
#include "core/LoginForm.h"
#include "mainwindow/ConfigurationForm.h"
#include "scripts/wizard/ScriptWizardForm.h"
#include "scripts/wizard/WizardStepScriptTypeFrame.h"
#include "widgets/KeyPressPanel.h"
#include "wizard/recognition/CorvantiConfiguration2014WizardForm.h"
#include "wizard/recognition/WizardStepClientNotificationFrame.h"
#include "wizard/recognition/WizardStepScriptsFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

// Prepare() returns an empty text on success, so a failure prints its reason. googletest calls
// SetUp once before the first test, and a fatal failure here keeps the tests from running.
class VendorEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { ASSERT_EQ(TVendorEnvironment::Instance().Prepare(), QString()); }
  void TearDown() override { TVendorEnvironment::Instance().Stop(); }
};
// Registers the environment during static initialisation, before the tests run. googletest owns
// and deletes the object, so it must not be deleted through this pointer.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new VendorEnvironment);

using TWizard = TCorvantiConfiguration2014WizardForm;

// Compares the whole text, case included, and does not look into submenus. Returns null without a
// match, so callers assert before they trigger the entry.
QAction* MenuEntry(QMenu* aMenu, const QString& aText)
{
  for (QAction* action : aMenu->actions())
    if (action->text() == aText)
      return action;
  return nullptr;
}

// The helpers depend on each other's order: NewSignedInApplication sets mApplication and
// mConfigurationForm, StoreRecognition needs the signed-in application, and ClickAndDriveWizard
// needs the form with a recognition selected.
class NotificationScriptsPagesApplicationTest : public ApplicationTest
{
protected:
  // Uses EXPECT because the ASSERT macros return without a value, which a function returning a
  // reference does not allow.
  TCorvantiConfiguration2014& NewSignedInApplication()
  {
    // An installed script file beside the program, offered by the script wizard.
    const QString scripts = QDir(mFolder->path()).filePath(QStringLiteral("program/scripts"));
    EXPECT_TRUE(QDir().mkpath(scripts));
    QFile file(QDir(scripts).filePath(QStringLiteral("MapAddress.xml")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<script><type>OpenWebPage</type>"
               "<header><default>Show the caller on a map</default></header>"
               "<webpage>https://maps.example/?q=%(Name)</webpage></script>\n");
    file.close();

    auto binding = std::make_unique<TConfigurationFormBinding>();
    // Taken before binding is moved into the settings, because the local pointer is empty
    // afterwards. The form itself keeps its address.
    mConfigurationForm = &binding->Form();
    TCorvantiConfiguration2014::TSettings settings;
    settings.Arguments = {QStringLiteral("corvanti-config")};
    settings.ProgramFolder = QDir(mFolder->path()).filePath(QStringLiteral("program"));
    settings.SigninBaseUrl = TVendorEnvironment::Instance().SigninUrl();
    settings.ConfigurationForm = std::move(binding);
    settings.TimerEnabled = false;
    mApplication = std::make_unique<TCorvantiConfiguration2014>(std::move(settings));
    // Installed before Start and SignIn so that boxes raised there are recorded too. The answer
    // Yes keeps the run from waiting for a user.
    mApplication->OnMessageBox([this](int, const QString& aText, int) {
      mMessageBoxes += aText;
      return QMessageBox::Yes;
    });
    mApplication->Start();
    const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
    auto& login = mApplication->LoginForm();
    login.SetUsername(user.Username);
    login.SetPassword(user.Password);
    login.SetRememberMe(false);
    EXPECT_TRUE(mApplication->SignIn(true)) << login.StateText().toStdString();
    return *mApplication;
  }

  // Returns the identifier of the stored recognition, or an empty string when the list has no
  // "Orders" after CreateIntegration. Callers must check this before selecting it.
  QString StoreRecognition()
  {
    TCorvanti2014CommunicationCommandReplicatorInfoRecord record;
    record.ApplicationName = QStringLiteral("Orders");
    record.DatasourceType = QStringLiteral("csv/text file");
    record.DatasourceSettings = {{QStringLiteral("filename"), QStringLiteral("/srv/orders.csv")}};
    // The closing parenthesis inside "Total (net)" would end a placeholder too early, so the
    // notification test expects it escaped with a backslash.
    record.DatasourceFields = {
        {QStringLiteral("Phone"), QStringLiteral("Phone"), QStringLiteral("Phone number"), {}, {}, false},
        {QStringLiteral("Customer"), QStringLiteral("Customer"), QStringLiteral("Name"), {}, {}, false},
        {QStringLiteral("Total (net)"),
         QStringLiteral("Total"),
         QStringLiteral("Custom field"),
         {},
         {},
         false}};
    record.NotificationTemplate = {QStringLiteral("Incoming call"),
                                   {QStringLiteral("Customer: $(Customer)")}};
    record.AutoUpdateFlags = QStringLiteral("day");
    TCorvanti2014CommunicationReplicatorScriptRecord script;
    script.Name = QStringLiteral("Search the caller");
    script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
    script.WebPage = QStringLiteral("https://crm.example/?q=$(Customer)");
    record.Scripts = {script};
    mApplication->CreateIntegration(record);
    for (const auto& stored : mApplication->ReplicatorList())
      if (stored.ApplicationName == QLatin1String("Orders"))
        return stored.ReplicatorId;
    return {};
  }

  // Runs aDrive on the recognition wizard once it is the modal window, then clicks aPanel.
  void ClickAndDriveWizard(const QString& aPanel, std::function<void(TWizard&)> aDrive)
  {
    // A failed ASSERT leaves only this helper, not the test that called it; the test's later
    // checks still run.
    TKeyPressPanel* panel = mConfigurationForm->findChild<TKeyPressPanel*>(aPanel);
    ASSERT_NE(nullptr, panel) << aPanel.toStdString();
    bool driven = false;
    // Context object of the timer. If the click opens no wizard, it is destroyed on return and the
    // pending call is dropped, so the lambda never touches locals that are gone.
    QObject frame;
    // Has to be queued before the click, which returns only when the modal wizard has closed. The
    // timer then fires inside the wizard's own event loop.
    QTimer::singleShot(0, &frame, [&] {
      auto* wizard = qobject_cast<TWizard*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, wizard);
      driven = true;
      aDrive(*wizard);
      // After a failed ASSERT in aDrive the wizard is still open, and without this the click below
      // would not return.
      if (wizard->isVisible())
        wizard->reject();
    });
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_TRUE(driven) << "the click opened no recognition wizard";
  }

  // Fetches the list again first, so the checks see what the server holds and not a local copy.
  TCorvanti2014CommunicationEventReplicatorInfoRecord Stored(const QString& aId)
  {
    mApplication->RequestReplicatorList();
    return mApplication->ReplicatorInfoRecord(aId);
  }

  TCorvantiConfiguration2014ConfigurationForm* mConfigurationForm = nullptr;
};

// The first line of the editor becomes the header and each further line a body entry. A field name
// typed in another case is stored in the field's own spelling: $(customer) becomes $(Customer).
TEST_F(NotificationScriptsPagesApplicationTest, NotificationTypedWithKeysAndMenusIsStored)
{
  NewSignedInApplication();
  const QString id = StoreRecognition();
  ASSERT_FALSE(id.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  // The index -1 selects the recognition itself and none of its scripts.
  mConfigurationForm->SelectReplicator(id, -1);

  ClickAndDriveWizard(QStringLiteral("mActionReplicatorClientNotification"), [](TWizard& aWizard) {
    auto* page = qobject_cast<TWizardStepClientNotificationFrame*>(aWizard.VisibleFrame());
    ASSERT_NE(nullptr, page);
    QTextEdit* editor = page->RichEdit_NotificationTemplate;
    editor->setFocus();
    // Select all and delete remove the template that StoreRecognition put there, so only the typed
    // text is stored.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, QStringLiteral("Call from $(customer)"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("Amount: "));
    page->Button_AddRecognitionField->click();
    QAction* total = MenuEntry(page->PopupMenu_Recognition, QStringLiteral("Total (net)"));
    ASSERT_NE(nullptr, total);
    total->trigger();
    // Triggering an action from code does not close its menu, so the open popup is closed by hand
    // before typing goes on.
    page->PopupMenu_Recognition->close();
    QTest::keyClick(editor, Qt::Key_Return);
    page->Button_AddCallField->click();
    QAction* caller = MenuEntry(page->PopupMenu_Call, QStringLiteral("Caller number"));
    ASSERT_NE(nullptr, caller);
    caller->trigger();
    page->PopupMenu_Call->close();
    ASSERT_TRUE(aWizard.Button_Next->isEnabled());
    QTest::mouseClick(aWizard.Button_Next, Qt::LeftButton);
  });
  const auto stored = Stored(id);
  EXPECT_EQ(QStringLiteral("Call from $(Customer)"), stored.NotificationTemplate.Header);
  // Recognition fields are written as $(...) and call fields as #(...). After C++ unescaping the
  // first entry reads Amount: $(Total (net\)).
  EXPECT_EQ((QStringList{QStringLiteral("Amount: $(Total (net\\))"), QStringLiteral("#(Caller number)")}),
            stored.NotificationTemplate.Body);
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(NotificationScriptsPagesApplicationTest, ScriptAddedThroughTheScriptWizardAndOneDeletedAreStored)
{
  NewSignedInApplication();
  const QString id = StoreRecognition();
  ASSERT_FALSE(id.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  mConfigurationForm->SelectReplicator(id, -1);

  QString deleteQuestion;
  ClickAndDriveWizard(QStringLiteral("mActionReplicatorScriptsInfo"), [&](TWizard& aWizard) {
    auto* page = qobject_cast<TWizardStepScriptsFrame*>(aWizard.VisibleFrame());
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(1, page->Scripts().size());

    // The script wizard offers the installed script through the page and the application object.
    bool offered = false;
    // Context for both timers below; it lives until the end of this lambda, so neither call can
    // outlast the locals it uses.
    QObject scriptFrame;
    QTimer::singleShot(0, &scriptFrame, [&] {
      auto* scriptWizard =
          qobject_cast<TCorvantiConfiguration2014ScriptWizardForm*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, scriptWizard);
      auto* type = qobject_cast<TWizardStepScriptTypeFrame*>(scriptWizard->StepFrames().front());
      const int index = type->ComboBox_ExistingScript->findText(QStringLiteral("Show the caller on a map"));
      offered = index >= 0;
      // Closing the script wizard lets the click on Button_AddScript return, and the ASSERT after
      // it reports the missing entry.
      if (!offered) {
        scriptWizard->reject();
        return;
      }
      type->ComboBox_ExistingScript->setCurrentIndex(index);
      // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the
      // user, so the test emits it itself.
      emit type->ComboBox_ExistingScript->activated(index);
      // Stops as soon as the wizard closes; the limit of four clicks prevents an endless loop if a
      // page refuses to go on.
      for (int clicks = 0; clicks < 4 && scriptWizard->isVisible(); ++clicks)
        QTest::mouseClick(scriptWizard->Button_Next, Qt::LeftButton);
    });
    QTest::mouseClick(page->Button_AddScript, Qt::LeftButton);
    ASSERT_TRUE(offered);
    ASSERT_EQ(2, page->Scripts().size());

    // The first script is removed after the question.
    QTimer::singleShot(0, &scriptFrame, [&] {
      // This question is a real QMessageBox and does not pass through the OnMessageBox handler,
      // which is why mMessageBoxes can still be empty at the end.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, box);
      deleteQuestion = box->text();
      box->button(QMessageBox::Yes)->click();
    });
    // The number in the object name is the script's index, so this removes "Search the caller" and
    // leaves the added script at index 0.
    QLabel* remove = page->Panel_Scripts->findChild<QLabel*>(QStringLiteral("ScriptDelete0"));
    ASSERT_NE(nullptr, remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_EQ(1, page->Scripts().size());
    EXPECT_EQ(QStringLiteral("OK"), aWizard.Button_Next->text());
    QTest::mouseClick(aWizard.Button_Next, Qt::LeftButton);
  });
  EXPECT_EQ(QStringLiteral("Are you sure you want to delete this script? This action cannot be reversed."),
            deleteQuestion);
  const auto stored = Stored(id);
  ASSERT_EQ(1, stored.Scripts.size());
  EXPECT_EQ(QStringLiteral("Show the caller on a map"), stored.Scripts.at(0).Name);
  EXPECT_EQ(QStringLiteral("https://maps.example/?q=$(Customer)"), stored.Scripts.at(0).WebPage);
  EXPECT_EQ(QStringLiteral("MapAddress.xml"), stored.Scripts.at(0).XmlFile);
  // The rest of the recognition is as it was.
  EXPECT_EQ(QStringLiteral("Customer: $(Customer)"), stored.NotificationTemplate.Body.value(0));
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
}

} // namespace
