// The main window under failures, driven the way a user drives it: the real configuration form
// behind the real binding and application object, the reference web services over TLS, stopped
// and started again by the test, and the dialogs answered through their own controls.
#include "ApplicationFixture.h"
#include "FaultyTlsProxy.h"
#include "ModalDialogs.h"
#include "QtPrinters.h"

#include "communication/WebapiClient2018.h"
#include "core/ConfigurationFormBinding.h"
#include "core/LoginForm.h"
#include "localization/BrandingValues.h"
#include "localization/CorvantiConfiguration2014Translator.h"
#include "mainwindow/ConfigurationForm.h"
#include "widgets/KeyPressPanel.h"
#include "servicelink/VESKApi.h"

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include <functional>
#include <ostream>
#include <tuple>

namespace {

// Runs once around the whole test program: Prepare before the first test, Stop after the last.
// Prepare answers an error text, so an empty string means it succeeded.
class VendorEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { ASSERT_EQ(TVendorEnvironment::Instance().Prepare(), QString()); }
  void TearDown() override { TVendorEnvironment::Instance().Stop(); }
};
// The variable exists to make the registration happen during static initialization, before the
// tests are run. GoogleTest takes ownership of the environment, so it must not be deleted here.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new VendorEnvironment);

// Second line of a failure message while the server is stopped; the first line names the action
// that failed.
constexpr const char* Unreachable = "The configuration server cannot be reached";

// Each test gets its own folder, server process and user from SetUp. A test then calls
// NewApplication and after that SignInWithOneRecognition, in that order, because the second works
// on the application the first one made.
class MainWindowFailureTest : public ::testing::Test
{
public:
  // What the action tables use to act as the user does.
  TCorvantiConfiguration2014& Application() { return *mApplication; }
  // Needs NewApplication to have run: mBinding is null before it, and the form goes away with the
  // application in TearDown.
  TCorvantiConfiguration2014ConfigurationForm& Form() { return mBinding->Form(); }
  // Searches the whole widget tree below the form by object name. A missing control marks the test
  // as failed but does not stop it, and null is returned, so a caller must pass it to Click, which
  // checks, or be certain of the name.
  template <typename TWidget> TWidget* Control(const QString& aName)
  {
    auto* control = Form().findChild<TWidget*>(aName);
    EXPECT_NE(control, nullptr) << aName.toStdString();
    return control;
  }
  // A failed ASSERT leaves this helper only, not the calling test. When the click opens a modal
  // dialog the call does not come back until that dialog is closed, so the answer has to be
  // arranged beforehand.
  void Click(QWidget* aControl)
  {
    ASSERT_NE(aControl, nullptr);
    QTest::mouseClick(aControl, Qt::LeftButton, {}, aControl->rect().center());
  }

protected:
  // The folders and environment variables have to be in place before NewApplication, since the
  // application reads its surroundings from them. When an ASSERT fails here, GoogleTest skips the
  // test body but still runs TearDown.
  void SetUp() override
  {
    mFolder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(mFolder->isValid());
    const QDir folder(mFolder->path());
    // "run" exists but holds no pidfile, which is the state in which the form offers to start the
    // service; "program" becomes the program folder in NewApplication.
    for (const char* name : {"registry", "keys", "pipes", "run", "data", "program"})
      folder.mkpath(QLatin1String(name));
    // These variables belong to the whole process, so they outlive the test and are overwritten by
    // the next SetUp. Tests of this fixture can therefore not run side by side in one process.
    qputenv("CORVANTI_REGISTRY_DIR", folder.filePath(QStringLiteral("registry")).toLocal8Bit());
    qputenv("CORVANTI_KEY_DIR", folder.filePath(QStringLiteral("keys")).toLocal8Bit());
    qputenv("CORVANTI_PIPE_DIR", folder.filePath(QStringLiteral("pipes")).toLocal8Bit());
    qputenv("CORVANTI_SERVICE_RUN_DIR", folder.filePath(QStringLiteral("run")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
    // StartServer answers an error text; empty means the server is up.
    ASSERT_EQ(TVendorEnvironment::Instance().StartServer(mServer), QString());
    mUser = TVendorEnvironment::Instance().NewDemoUser();
    ASSERT_FALSE(mUser.Username.isEmpty());
  }

  // The application goes first, while the server and the folder it works with still exist, and the
  // folder goes last. A test may have stopped the server already, and after a failed SetUp there
  // may be no application; resetting an empty pointer does nothing.
  void TearDown() override
  {
    mApplication.reset();
    mServer.Stop();
    mFolder.reset();
  }

  // Builds the application with settings that keep it inside the test's folder and server. aAdjust
  // runs last, just before construction, so it can override any of them, but it must leave
  // ConfigurationForm alone: replacing that would destroy the binding mBinding points to.
  TCorvantiConfiguration2014& NewApplication(
      std::function<void(TCorvantiConfiguration2014::TSettings&)> aAdjust = {})
  {
    auto binding = std::make_unique<TConfigurationFormBinding>();
    // Taken before the move below. Moving a unique_ptr does not move the object, so the pointer
    // stays good for as long as the application holds the binding.
    mBinding = binding.get();
    TCorvantiConfiguration2014::TSettings settings;
    settings.Arguments = {QStringLiteral("corvanti-config")};
    settings.ProgramFolder = QDir(mFolder->path()).filePath(QStringLiteral("program"));
    // The path is appended without a slash of its own, so the server's address has to end in one.
    settings.SigninBaseUrl = mServer.Url() + QStringLiteral("signin/api/");
    settings.ConfigurationForm = std::move(binding);
    // Nothing happens on a timer of its own; the test that needs a tick calls SecondTick itself.
    settings.TimerEnabled = false;
    if (aAdjust)
      aAdjust(settings);
    mApplication = std::make_unique<TCorvantiConfiguration2014>(std::move(settings));
    // Messages are collected instead of shown, so no box waits for an answer and a test can
    // compare the exact texts. The handler refers to the fixture, which is why TearDown destroys
    // the application before the fixture itself ends.
    mApplication->OnMessageBox([this](int, const QString& aText, int) {
      mMessageBoxes += aText;
      return 0;
    });
    mApplication->OnPipeSent([this](const QString& aMessage, bool) { mPipeSent += aMessage; });
    return *mApplication;
  }

  // Signs in on the sign-in form and creates one recognition, selected on the form.
  QString SignInWithOneRecognition()
  {
    // Expects NewApplication to have been called; mApplication is null otherwise.
    auto& application = *mApplication;
    application.Start();
    auto& login = application.LoginForm();
    login.SetUsername(mUser.Username);
    login.SetPassword(mUser.Password);
    login.SetRememberMe(false);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. A
    // failed sign-in therefore runs on, and tests that depend on the recognition check the
    // returned id.
    EXPECT_TRUE(application.SignIn(true)) << login.StateText().toStdString();
    TCorvanti2014CommunicationCommandReplicatorInfoRecord record;
    record.ApplicationName = QStringLiteral("Contacts");
    record.DatasourceType = QStringLiteral("csv/text file");
    record.DatasourceSettings = {{QStringLiteral("filename"), QStringLiteral("/srv/contacts.csv")}};
    // The starting values matter to the action tables: name "Contacts", area code "20" and
    // interval "day" are what must still be shown after a failure, and each action changes one of
    // them to something else.
    record.AutoUpdateFlags = QStringLiteral("day");
    record.NumberSettings = {{QStringLiteral("AreaCode"), QStringLiteral("20")},
                             {QStringLiteral("CountryCode"), QStringLiteral("31")}};
    application.CreateIntegration(record);
    // One recognition after creating one also shows that the user began with an empty list.
    EXPECT_EQ(application.ReplicatorCount(), 1);
    const QString id = application.ReplicatorId(0);
    // The actions in the tables work on the selected recognition, so the new one has to be the
    // selection.
    EXPECT_EQ(Form().SelectedReplicatorId(), id);
    return id;
  }

  std::unique_ptr<QTemporaryDir> mFolder;
  TVendorServerProcess mServer;
  TDemoUser mUser;
  std::unique_ptr<TCorvantiConfiguration2014> mApplication;
  // Not owned: the binding belongs to the application made in NewApplication.
  TConfigurationFormBinding* mBinding = nullptr;
  // Grows over the whole test. A test that checks a second phase clears it first, or the messages
  // of the first phase would still be counted.
  QStringList mMessageBoxes;
  QStringList mPipeSent;
};

// One user action on the selected recognition, the message it gives while the server is down,
// and what the server holds after it went through.
struct TServerActionCase
{
  // Becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores.
  const char* Name;
  // Is run twice in a test, so it must arrange its own dialog answer each time.
  std::function<void(MainWindowFailureTest&)> Act;
  const char* Failure;
  // Gets the record looked up by the recognition's id after the action. For a deletion that lookup
  // is expected to give a record with an empty ReplicatorId.
  std::function<bool(const TCorvanti2014CommunicationEventReplicatorInfoRecord&)> Applied;
};

// GoogleTest finds this by argument type and prints the case by name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const TServerActionCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class ServerActionTest : public MainWindowFailureTest, public ::testing::WithParamInterface<TServerActionCase>
{
};

// Call this before the click that opens the dialog, since that click blocks until the dialog is
// closed. aFill is copied into the handler because it runs after this function has returned. A
// dialog without Button_OK is closed instead, so the test fails on its result and does not hang.
void AnswerDialog(std::function<void(QWidget*)> aFill)
{
  WhenModalShown([aFill](QWidget* aDialog) {
    aFill(aDialog);
    if (auto* ok = aDialog->findChild<QPushButton*>(QStringLiteral("Button_OK")))
      ok->click();
    else
      aDialog->close();
  });
}

// A missing edit is passed over silently; the test then notices it because the new value never
// reaches the record.
void SetEdit(QWidget* aDialog, const char* aName, const QString& aText)
{
  if (auto* edit = aDialog->findChild<QLineEdit*>(QLatin1String(aName)))
    edit->setText(aText);
}

// The number settings are a list of names with values, so the area code is looked up by name: "20"
// as created, "10" after the Location action.
QString AreaCode(const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecord)
{
  return GetIdentifierValue(aRecord.NumberSettings, QStringLiteral("AreaCode")).toString();
}

// ServiceActions below picks entries by position: 0 is the rename, 3 the disabling and 4 the
// deletion. Inserting or reordering entries here silently changes what is tested there.
const TServerActionCase ServerActionCases[] = {
    {"Rename",
     [](MainWindowFailureTest& aTest) {
       AnswerDialog([](QWidget* aDialog) { SetEdit(aDialog, "Edit_Name", QStringLiteral("Customers")); });
       aTest.Click(aTest.Control<TKeyPressPanel>(QStringLiteral("mActionReplicatorRename")));
     },
     "The recognition could not be renamed",
     [](const auto& aRecord) { return aRecord.ApplicationName == QLatin1String("Customers"); }},
    {"Location",
     [](MainWindowFailureTest& aTest) {
       AnswerDialog([](QWidget* aDialog) {
         SetEdit(aDialog, "Edit_AreaCode", QStringLiteral("10"));
         SetEdit(aDialog, "Edit_CountryCode", QStringLiteral("32"));
       });
       aTest.Click(aTest.Control<TKeyPressPanel>(QStringLiteral("mActionReplicatorLocationInfo")));
     },
     "The location settings could not be saved",
     [](const auto& aRecord) { return AreaCode(aRecord) == QLatin1String("10"); }},
    {"SynchronizationInterval",
     [](MainWindowFailureTest& aTest) {
       AnswerDialog([](QWidget* aDialog) {
         // Index 1 is the hourly interval, as Applied confirms by looking for "hour" where the
         // recognition started with "day".
         if (auto* box = aDialog->findChild<QComboBox*>(QStringLiteral("ComboBox_Synchronization")))
           box->setCurrentIndex(1);
       });
       aTest.Click(aTest.Control<TKeyPressPanel>(QStringLiteral("mActionReplicatorSynchronizationInfo")));
     },
     "The synchronization interval could not be saved",
     [](const auto& aRecord) { return aRecord.AutoUpdateFlags == QLatin1String("hour"); }},
    {"Disable",
     [](MainWindowFailureTest& aTest) {
       // The button is a toggle, so the second run depends on the first having changed nothing.
       // After the failure it still says "Disable" and the repeated click disables; had the state
       // flipped anyway, the same click would enable again.
       aTest.Click(aTest.Control<QPushButton>(QStringLiteral("Button_ReplicatorEnable")));
     },
     "The recognition could not be disabled", [](const auto& aRecord) { return !aRecord.Enabled; }},
    {"Delete",
     [](MainWindowFailureTest& aTest) {
       // The confirmation must be answered from inside the blocking click on the next line, so its
       // answer is set up first.
       AnswerNextModal(QStringLiteral("Yes"));
       aTest.Click(aTest.Control<QPushButton>(QStringLiteral("BitBtn_ReplicatorDelete")));
     },
     "The recognition could not be deleted",
     [](const auto& aRecord) { return aRecord.ReplicatorId.isEmpty(); }},
};

// Runs the same action twice, first with the server stopped and then with it restarted. The first
// run must leave both the records and the page as they were, otherwise the second would start from
// a different state.
TEST_P(ServerActionTest, FailureIsToldAndTheServerStateStaysShownUntilItGoesThrough)
{
  const TServerActionCase& action = GetParam();
  auto& application = NewApplication();
  const QString id = SignInWithOneRecognition();
  ASSERT_FALSE(id.isEmpty());
  ASSERT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();

  ASSERT_EQ(mServer.Stop(), 0);
  action.Act(*this);
  // No waiting is needed: these actions have finished, failure message included, by the time the
  // click returns. ASSERT guards the first() below, which needs a non-empty list.
  ASSERT_EQ(mMessageBoxes.size(), 1) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  // For the rename this reads "The recognition could not be renamed", a line break, then "The
  // configuration server cannot be reached".
  EXPECT_EQ(mMessageBoxes.first(), QString::fromLatin1(action.Failure) + QLatin1Char('\n') +
                                       QString::fromLatin1(Unreachable));
  // Nothing changed in the list, and the page shows the recognition as the server holds it.
  const auto record = application.ReplicatorInfoRecord(id);
  EXPECT_EQ(application.ReplicatorCount(), 1);
  EXPECT_EQ(record.ApplicationName, QStringLiteral("Contacts"));
  EXPECT_EQ(AreaCode(record), QStringLiteral("20"));
  EXPECT_EQ(record.AutoUpdateFlags, QStringLiteral("day"));
  EXPECT_TRUE(record.Enabled);
  EXPECT_EQ(Form().SelectedReplicatorId(), id);
  KeepScreenshot(&Form(), QStringLiteral("en-after-failed-") + QLatin1String(action.Name));
  // The record above is what the tool holds; these labels are what the user sees. Both are
  // checked, since a form could keep an edited value on screen although the record was left alone.
  EXPECT_EQ(Control<QLabel>(QStringLiteral("Label_TabHeader"))->text(), QStringLiteral("Contacts"));
  EXPECT_EQ(Control<QLabel>(QStringLiteral("Label_ReplicatorAreaCodeValue"))->text(), QStringLiteral("20"));
  EXPECT_EQ(Control<QPushButton>(QStringLiteral("Button_ReplicatorEnable"))->text(), QStringLiteral("Disable"));

  // The same action once the server is back goes through without a word.
  ASSERT_EQ(mServer.Restart(TVendorEnvironment::Instance().Harness(),
                            TVendorEnvironment::Instance().Harness().CertificateFile(
                                QStringLiteral("localhost-chain.pem"))),
            QString());
  // Removes the message of the failed attempt, so that an empty list below means the repeated
  // action gave none.
  mMessageBoxes.clear();
  action.Act(*this);
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(action.Applied(application.ReplicatorInfoRecord(id)));
}

// The generator puts the case name in the test name, as in
// "Actions/ServerActionTest.<test>/Rename", so one case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Actions, ServerActionTest, ::testing::ValuesIn(ServerActionCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// --- The configuration web service failing half-way ---------------------------------------------

struct TServiceFault
{
  const char* Name;
  TFaultyTlsProxy::TFault Fault;
  const char* Reason; // the second line of the message
  // Decides what the list must show after recovery: when true the change is already there and the
  // action is not repeated, when false it is absent and the action is run again.
  bool Handled;       // the service handled the request before its answer broke off
};

void PrintTo(const TServiceFault& aFault, std::ostream* aStream)
{
  *aStream << aFault.Name;
}

// Only the cut answer is marked as handled: there the service has done the work and just its reply
// is lost. With the other two faults the request leaves no trace in the list.
const TServiceFault ServiceFaults[] = {
    {"ServerError", TFaultyTlsProxy::TFault::eServerError,
     "The configuration server could not handle the request", false},
    {"Silent", TFaultyTlsProxy::TFault::eSilent, "The configuration server did not answer in time", false},
    {"ClosedMidAnswer", TFaultyTlsProxy::TFault::eCutMidAnswer,
     "The connection to the configuration server failed", true},
};

// A user action on the configuration web service; Applied (none for reading the list) tells from
// the list the tool shows whether the service holds its result.
struct TServiceAction
{
  const char* Name;
  std::function<void(MainWindowFailureTest&)> Act;
  const char* Failure;
  // An empty function is allowed and tests as false, which is how the List case says there is
  // nothing to look for.
  std::function<bool(MainWindowFailureTest&, const QString& aId)> Applied;
};

void PrintTo(const TServiceAction& aAction, std::ostream* aStream)
{
  *aStream << aAction.Name;
}

// Searches by name because the test never learns the id of a recognition created during a fault.
// It looks at the tool's own list, so the list has to be read again before the answer says
// anything about the service.
bool ListHolds(TCorvantiConfiguration2014& aApplication, const QString& aName)
{
  for (int index = 0; index < aApplication.ReplicatorCount(); ++index)
    if (aApplication.ReplicatorInfoRecord(aApplication.ReplicatorId(index)).ApplicationName == aName)
      return true;
  return false;
}

// The selected recognition's part of a case of the table above.
TServiceAction OnSelected(const TServerActionCase& aCase)
{
  // Wraps a check on one record as a check on the whole test by looking the record up first. The
  // function is captured by copy, so the result does not depend on the lifetime of the table
  // entry.
  return {aCase.Name, aCase.Act, aCase.Failure,
          [applied = aCase.Applied](MainWindowFailureTest& aTest, const QString& aId) {
            return applied(aTest.Application().ReplicatorInfoRecord(aId));
          }};
}

// Has to stay below ServerActionCases: both are built at program start in the order they appear,
// and the last entries copy from that table.
const TServiceAction ServiceActions[] = {
    {"List",
     [](MainWindowFailureTest& aTest) {
       // Calling click() on the button works whether or not its page is the one showing, unlike a
       // mouse click at a position.
       aTest.Control<QPushButton>(QStringLiteral("Button_PellamReset"))->click();
     },
     "The recognitions could not be retrieved", nullptr},
    {"Create",
     [](MainWindowFailureTest& aTest) {
       // Goes straight to the application without a dialog. The name differs from "Contacts", so
       // ListHolds can tell the new recognition from the first.
       TCorvanti2014CommunicationCommandReplicatorInfoRecord record;
       record.ApplicationName = QStringLiteral("Suppliers");
       record.DatasourceType = QStringLiteral("csv/text file");
       record.DatasourceSettings = {{QStringLiteral("filename"), QStringLiteral("/srv/suppliers.csv")}};
       record.AutoUpdateFlags = QStringLiteral("day");
       aTest.Application().CreateIntegration(record);
     },
     "The recognition could not be created",
     [](MainWindowFailureTest& aTest, const QString&) {
       return ListHolds(aTest.Application(), QStringLiteral("Suppliers"));
     }},
    OnSelected(ServerActionCases[0]), // rename
    OnSelected(ServerActionCases[3]), // disable
    OnSelected(ServerActionCases[4]), // delete
};

class ServiceFaultTest : public MainWindowFailureTest,
                         public ::testing::WithParamInterface<std::tuple<TServiceFault, TServiceAction>>
{
};

// The service answers 500, falls silent or breaks off its answer: the user is told, the window
// keeps showing what the service last sent, and once the service answers whole again the list
// shows what it holds and the action goes through.
TEST_P(ServiceFaultTest, FailureIsToldAndTheNextActionGoesThrough)
{
  const auto& [fault, action] = GetParam();
  const auto& harness = TVendorEnvironment::Instance().Harness();
  TFaultyTlsProxy proxy;
  // The proxy presents the same localhost certificate as the server and passes requests on to the
  // server's port.
  ASSERT_EQ(proxy.Start(harness.CertificateFile(QStringLiteral("localhost-chain.pem")), harness.KeyFile(),
                        mServer.Port()),
            QString());
  // Capturing the proxy by reference is fine because NewApplication calls this function before it
  // returns.
  auto& application = NewApplication([&proxy](TCorvantiConfiguration2014::TSettings& aSettings) {
    aSettings.SigninBaseUrl = proxy.Url() + QStringLiteral("signin/api/");
  });
  const QString id = SignInWithOneRecognition();
  ASSERT_FALSE(id.isEmpty());
  // Sign-in supplies the address of the configuration service. Unless that also leads through the
  // proxy, the fault set below would never touch the action.
  ASSERT_TRUE(application.PellamBaseUrl().startsWith(proxy.Url()))
      << application.PellamBaseUrl().toStdString();
  ASSERT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();

  // Set only now, because signing in and creating the recognition need whole answers.
  proxy.SetFault(fault.Fault, "/api/");
  action.Act(*this);
  // Shows that the message comes from the fault and not from something else; an action may send
  // more than one request.
  EXPECT_GE(proxy.Faulted(), 1);
  ASSERT_EQ(mMessageBoxes.size(), 1) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(mMessageBoxes.first(),
            QString::fromLatin1(action.Failure) + QLatin1Char('\n') + QString::fromLatin1(fault.Reason));
  // The tool must not guess. When Create is cut off mid-answer the service already holds two
  // recognitions, but the tool keeps showing one until the list is read again.
  EXPECT_EQ(application.ReplicatorCount(), 1);
  EXPECT_EQ(application.ReplicatorInfoRecord(id).ApplicationName, QStringLiteral("Contacts"));
  EXPECT_EQ(Form().SelectedReplicatorId(), id);

  // The service is well again: the list comes without a word and shows what the service holds.
  proxy.SetFault(TFaultyTlsProxy::TFault::eNone);
  mMessageBoxes.clear();
  Control<QPushButton>(QStringLiteral("Button_PellamReset"))->click();
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(application.PellamState(), ePellamStateOK);
  // Reading the list is the List case's own action, and the click above has just done that
  // successfully.
  if (!action.Applied)
    return;
  // Create with ClosedMidAnswer: "Suppliers" is now in the list, true on both sides. Create with
  // ServerError: it is absent, false on both sides. A mismatch stops the test, because repeating
  // the action would then start from the wrong state.
  ASSERT_EQ(action.Applied(*this, id), fault.Handled);
  // A handled action must not be repeated: Disable would switch the recognition on again, Create
  // would ask for a second "Suppliers" and Delete would have nothing left to delete.
  if (fault.Handled)
    return;
  action.Act(*this);
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(action.Applied(*this, id));
}

// Three faults times five actions give fifteen tests.
INSTANTIATE_TEST_SUITE_P(Cases, ServiceFaultTest,
                         ::testing::Combine(::testing::ValuesIn(ServiceFaults),
                                            ::testing::ValuesIn(ServiceActions)),
                         [](const auto& aInfo) {
                           // The first name is made a std::string so that + joins text; on plain
                           // character pointers it would not compile. The result is a name such as
                           // "ServerError_List".
                           return std::string(std::get<0>(aInfo.param).Name) + "_" +
                                  std::get<1>(aInfo.param).Name;
                         });

TEST_F(MainWindowFailureTest, ConnectButtonSaysWhyTheListCouldNotBeRetrieved)
{
  NewApplication();
  SignInWithOneRecognition();
  ASSERT_EQ(mServer.Stop(), 0);
  auto* connect = Control<QPushButton>(QStringLiteral("Button_PellamReset"));
  ASSERT_NE(connect, nullptr);
  connect->click();
  ASSERT_EQ(mMessageBoxes.size(), 1);
  EXPECT_EQ(mMessageBoxes.first(), QStringLiteral("The recognitions could not be retrieved\n") +
                                       QString::fromLatin1(Unreachable));
  // The failed reading must not empty the list: the recognition fetched earlier stays.
  EXPECT_EQ(mApplication->ReplicatorCount(), 1);
}

TEST_F(MainWindowFailureTest, NewIntervalIsShownAtOnceAndTheServiceReplans)
{
  // The service counts as running (its pidfile names a live process, this one), so the page shows
  // the schedule rather than "not active".
  QFile pidFile(QDir(mFolder->path()).filePath(QStringLiteral("run/RecognitionUpdateClientService.pid")));
  ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
  // The process id of the test itself is certain to belong to a live process for as long as the
  // test runs.
  pidFile.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
  // Closing writes the buffered text to disk before the application looks at the file.
  pidFile.close();
  auto& application = NewApplication();
  const QString id = SignInWithOneRecognition();
  // A finished run stamps the recognition: the next one follows a day later.
  const auto& session = application.SignInResult();
  // A client of its own plays the part of the service, reporting a finished run with the session
  // the application signed in with.
  TWebapiClient2018 client;
  // All four values go in with one arg call, so a percent sign inside one of them cannot be
  // mistaken for a later placeholder. The recognition's id is what ties the report to the right
  // schedule.
  const QString body = QStringLiteral(R"({"UserGuid":"%1","TenantGuid":"%2","IntegrationGuid":"%3",)"
                                      R"("SyncId":"%4","Final":true,"Status":"Completed"})")
                           .arg(session.UserGuid, session.TenantGuid, id,
                                QUuid::createUuid().toString(QUuid::WithoutBraces));
  ASSERT_NO_THROW(client.Post(application.PellamBaseUrl() + QStringLiteral("contacts"),
                              session.SecurityToken, body, 10000));
  // No service runs here: its report that the run is over is handed in as it would arrive.
  application.VESKApi().ProcessProgressUrl(
      QStringLiteral(R"({"Message":"{\"IntegrationGuid\":\"%1\",\"TaskStatus\":\"Idle\"}"})").arg(id));
  // The run was reported behind the application's back, so the list has to be read again before
  // the page can plan from it.
  application.RequestReplicatorList();
  auto* next = Control<QLabel>(QStringLiteral("Label_ReplicatorNextSynchronization"));
  // Interval "day" counted from a run that has only just ended: 24 hours. This fixes the starting
  // point, so the change to minutes below can only come from the new interval.
  ASSERT_EQ(next->text(), QStringLiteral("Automatic synchronization in 24 hours"));

  // Only messages sent because of the interval change may count; earlier ones would spoil the
  // check for exactly one CheckScheduler.
  mPipeSent.clear();
  AnswerDialog([](QWidget* aDialog) {
    if (auto* box = aDialog->findChild<QComboBox*>(QStringLiteral("ComboBox_Synchronization")))
      box->setCurrentIndex(1); // every hour
  });
  Click(Control<TKeyPressPanel>(QStringLiteral("mActionReplicatorSynchronizationInfo")));
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(application.ReplicatorInfoRecord(id).AutoUpdateFlags, QStringLiteral("hour"));
  // The page shows the hourly schedule now, not the daily one until the next run.
  EXPECT_TRUE(next->text().startsWith(QStringLiteral("Automatic synchronization in")) &&
              next->text().endsWith(QStringLiteral("minutes")))
      << next->text().toStdString();
  // The service is asked to plan again; nothing is marked as running.
  EXPECT_EQ(mPipeSent.filter(QStringLiteral("CheckScheduler")).size(), 1) << mPipeSent.join(QLatin1Char('\n')).toStdString();
  // The Idle report handed in earlier leaves no status behind, and planning again must not set
  // one.
  EXPECT_EQ(application.VESKApi().GetVESKIntegrationProgressInfo(id).TaskStatus, QString());
}

// --- The service's start command and the document opener --------------------------------------------

// Writes an executable shell script named aName into the test's folder; answers its path.
QString FakeProgram(const QTemporaryDir& aFolder, const QString& aName, const QByteArray& aScript)
{
  // Creates the folder on first use and also succeeds when it already exists.
  QDir(aFolder.path()).mkpath(QStringLiteral("bin"));
  const QString path = QDir(aFolder.path()).filePath(QStringLiteral("bin/") + aName);
  QFile file(path);
  // An empty path tells the caller that writing failed; write answers -1 on an error.
  if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + aScript + "\n") < 0)
    return {};
  // Must come before the script is run: closing flushes the buffer, and Linux refuses to execute a
  // file that is still open for writing.
  file.close();
  // Without the execute permission the script could not be started, and the test would see the
  // missing-program message in place of the one its exit status leads to.
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

struct TStartFailureCase
{
  const char* Name;
  // The fake keeps the real program's file name, because that name, the exit status and the error
  // output are what the tool has to judge by.
  const char* Program; // the program run, written as a script; empty: a program that does not exist
  const char* Script;
  // Also the value the start command must receive; true skips the button and calls the operation
  // directly.
  bool Restart;
  const char* Shown; // empty: nothing is shown
};

void PrintTo(const TStartFailureCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class VESKStartFailureTest : public MainWindowFailureTest, public ::testing::WithParamInterface<TStartFailureCase>
{
};

TEST_P(VESKStartFailureTest, StartButtonSaysWhyTheServiceDidNotStart)
{
  const TStartFailureCase& entry = GetParam();
  // An empty name gives a path in a folder that was never created, so starting the program itself
  // fails instead of ending with an error status.
  const QString program = entry.Program[0] == '\0'
                              ? QDir(mFolder->path()).filePath(QStringLiteral("bin/missing"))
                              : FakeProgram(*mFolder, QString::fromLatin1(entry.Program), entry.Script);
  ASSERT_FALSE(program.isEmpty());
  QList<bool> restarts;
  NewApplication([program, &restarts](TCorvantiConfiguration2014::TSettings& aSettings) {
    aSettings.VESKStartCommand = [program, &restarts](bool aRestart) {
      // Recorded so the end of the test can show that the command was asked for once and with the
      // right flag.
      restarts += aRestart;
      // First the program, then its arguments. The fake scripts ignore the arguments and just end
      // with their fixed status.
      return QStringList{program, QStringLiteral("systemctl"), QStringLiteral("start"),
                         QStringLiteral("RecognitionUpdateClientService.service")};
    };
  });
  SignInWithOneRecognition();
  if (entry.Restart) {
    // "Restart" needs a running but silent service; the operation behind it is the same.
    mApplication->StartVESKService(true);
  } else {
    // No service process and its run folder in place: the state line offers "Start".
    Form().SecondTick();
    auto* button = Control<QPushButton>(QStringLiteral("Button_VESKStart"));
    ASSERT_NE(button, nullptr);
    // isHidden tells whether the button itself was hidden; isVisible would also be false when
    // merely a parent widget is not showing.
    ASSERT_FALSE(button->isHidden()) << Control<QLabel>(QStringLiteral("Label_VESKState"))->text().toStdString();
    ASSERT_EQ(button->text(), QStringLiteral("Start"));
    button->click();
  }
  if (entry.Shown[0] == '\0') {
    // There is no event to wait for when nothing should appear, so the event loop gets a fixed
    // second in which an unwanted message could arrive.
    QTest::qWait(1000);
    EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  } else {
    // The program runs beside the application and its end is handled later, so the list is polled
    // with the event loop running, unlike the server actions, which have their message at once.
    QTRY_COMPARE_WITH_TIMEOUT(mMessageBoxes.size(), 1, 10000);
    EXPECT_EQ(mMessageBoxes.first(), QString::fromUtf8(entry.Shown));
  }
  // Exactly one entry: a second attempt would fail this just as a wrong flag would.
  EXPECT_EQ(restarts, QList<bool>{entry.Restart});
}

// The cases differ in what the tool can observe: pkexec ending with 126 is a refusal and with 127
// a missing authorization, systemctl ending with 5 means an unknown unit, and a status of 0 must
// stay silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, VESKStartFailureTest,
    ::testing::Values(
        TStartFailureCase{"NoSystemd", "systemctl",
                          "echo 'System has not been booted with systemd as init system (PID 1).' >&2\n"
                          "exit 1",
                          false,
                          "The Recognition Synchronization Service could not be started\n"
                          "This computer has no service manager that can start the service"},
        TStartFailureCase{"ElevationRefused", "pkexec", "exit 126", true,
                          "The Recognition Synchronization Service could not be restarted\n"
                          "Administrator rights were refused"},
        TStartFailureCase{"NotAuthorized", "pkexec", "echo 'Error executing command as another user: Not authorized' >&2\nexit 127",
                          false,
                          "The Recognition Synchronization Service could not be started\n"
                          "Administrator rights could not be obtained"},
        TStartFailureCase{"UnitMissing", "systemctl",
                          "echo 'Failed to start RecognitionUpdateClientService.service: Unit RecognitionUpdateClientService.service not found.' >&2\nexit 5",
                          false,
                          "The Recognition Synchronization Service could not be started\n"
                          "The Recognition Synchronization Service is not installed"},
        TStartFailureCase{"MissingProgram", "", "", false,
                          "The Recognition Synchronization Service could not be started\n"
                          "The service manager of this computer could not be run"},
        TStartFailureCase{"Started", "pkexec", "exit 0", false, ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

struct TOpenFailureCase
{
  const char* Name;
  // The script's exit status is what matters: 0 counts as opened, while 3 and 4 both give the
  // message that no program can open the address.
  const char* Opener; // script of the opener; empty: no opener installed
  bool Manual;        // the manual (true) or the web site
  bool ManualPresent;
  const char* Shown;  // first two lines; the third is the address
};

void PrintTo(const TOpenFailureCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class OpenFailureTest : public MainWindowFailureTest, public ::testing::WithParamInterface<TOpenFailureCase>
{
};

TEST_P(OpenFailureTest, LinkSaysWhenNothingCouldOpenItWithTheAddress)
{
  const TOpenFailureCase& entry = GetParam();
  // With no script given the path names a file that was never written, which stands for a computer
  // without an opener.
  const QString opener = entry.Opener[0] == '\0'
                             ? QDir(mFolder->path()).filePath(QStringLiteral("bin/xdg-open"))
                             : FakeProgram(*mFolder, QStringLiteral("xdg-open"), entry.Opener);
  NewApplication([opener](TCorvantiConfiguration2014::TSettings& aSettings) { aSettings.ShellOpenProgram = opener; });
  SignInWithOneRecognition();
  // Fixed values are filled into a local set of branding, so the expected address and file name do
  // not depend on those built in.
  TBrandingValues branding = BrandingValues();
  branding.ManualExtension = QStringLiteral(".pdf");
  branding.WebsiteAddress = QStringLiteral("https://www.corvanti.example/support");
  Form().SetBranding(branding);
  // The manual is looked for directly in the test's folder here, not in its "program" subfolder,
  // matching the path built below.
  Form().SetProgramFolder(mFolder->path());
  Form().LanguageChanged();
  const QString manual = QDir(mFolder->path()).filePath(branding.Application + QStringLiteral(".pdf"));
  // In the ManualMissing case the opener would answer 0, so the message can only come from the
  // absence of this file. The file is closed at the end of the block, before the click.
  if (entry.ManualPresent) {
    QFile file(manual);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
  }
  Click(Control<TKeyPressPanel>(entry.Manual ? QStringLiteral("mActionOpenManual")
                                             : QStringLiteral("mActionVisitWebsite")));
  const QString address = entry.Manual ? QDir::toNativeSeparators(manual) : branding.WebsiteAddress;
  if (entry.Shown[0] == '\0') {
    QTest::qWait(1000);
    EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
    return;
  }
  QTRY_COMPARE_WITH_TIMEOUT(mMessageBoxes.size(), 1, 10000);
  // Three lines in all: what could not be opened, why, and the address, so the user can still open
  // it by hand.
  EXPECT_EQ(mMessageBoxes.first(), QString::fromUtf8(entry.Shown) + QLatin1Char('\n') + address);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFailureTest,
    ::testing::Values(
        TOpenFailureCase{"WebsiteWithoutOpener", "", false, false,
                         "The website could not be opened\nNo program on this computer can open it:"},
        TOpenFailureCase{"WebsiteNoProgramForIt", "echo 'xdg-open: no method available for opening' >&2\nexit 3",
                         false, false, "The website could not be opened\nNo program on this computer can open it:"},
        TOpenFailureCase{"ManualNoProgramForIt", "exit 4", true, true,
                         "The manual could not be opened\nNo program on this computer can open it:"},
        TOpenFailureCase{"ManualMissing", "exit 0", true, false,
                         "The manual could not be opened\nThe file does not exist:"},
        TOpenFailureCase{"WebsiteOpened", "exit 0", false, false, ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// --- The user's language ---------------------------------------------------------------------------

// With Dutch chosen on the general page, everything the window and its dialogs and messages show
// comes from the Dutch table: the confirmation buttons, the dialog titles, the failure messages.
TEST_F(MainWindowFailureTest, DutchSessionShowsNoUntranslatedFixedText)
{
  // Never created, so starting the service fails at the end of the test and gives a second message
  // to check in Dutch.
  const QString program = QDir(mFolder->path()).filePath(QStringLiteral("bin/missing"));
  auto& application = NewApplication([program](TCorvantiConfiguration2014::TSettings& aSettings) {
    aSettings.VESKStartCommand = [program](bool) { return QStringList{program}; };
  });
  const QString id = SignInWithOneRecognition();
  auto* language = Control<QComboBox>(QStringLiteral("ComboBox_GeneralInformationLanguage"));
  Click(Control<TKeyPressPanel>(QStringLiteral("mMenuGeneralInformation")));
  // Index 1 is Dutch. The language id and a translated caption are checked right after, because
  // everything below rests on the switch having worked.
  language->setCurrentIndex(1);
  ASSERT_EQ(application.CurrentLanguageId(), 19);
  EXPECT_EQ(Control<TKeyPressPanel>(QStringLiteral("mActionSignOut"))->Caption(), QStringLiteral("Afmelden"));

  // The menu entry carries the recognition's id in its name. Clicking it leaves the general page
  // for the one with the recognition's actions.
  Click(Control<TKeyPressPanel>(QStringLiteral("mMenuReplicator_") + id));
  // Each dialog, closed with its translated Cancel; its caption is read while it is open.
  QStringList captions;
  for (const char* action : {"mActionReplicatorRename", "mActionReplicatorLocationInfo",
                             "mActionReplicatorSynchronizationInfo"}) {
    // captions can be captured by reference because the handler runs inside the blocking click
    // below; the action's name is copied.
    WhenModalShown([&captions, action](QWidget* aDialog) {
      captions += aDialog->windowTitle();
      KeepScreenshot(aDialog, QStringLiteral("nl-") + QLatin1String(action));
      // A Cancel button with any other text is not clicked; the dialog is closed instead, so a
      // missing translation cannot leave the test hanging.
      if (auto* cancel = aDialog->findChild<QPushButton*>(QStringLiteral("Button_Cancel")); cancel != nullptr &&
          cancel->text() == QLatin1String("Annuleren"))
        cancel->click();
      else
        aDialog->close();
    });
    Click(Control<TKeyPressPanel>(QLatin1String(action)));
  }
  // Three captions in this order also prove that each of the three dialogs opened once.
  EXPECT_EQ(captions, (QStringList{QStringLiteral("Naam van de herkenning"),
                                   QStringLiteral("Vul de nummerinstellingen voor de import in"),
                                   QStringLiteral("Synchronisatie")}));

  // The delete confirmation answers with "Nee".
  QString question;
  QStringList buttons;
  KeepScreenshot(&Form(), QStringLiteral("nl-recognition-page"));
  WhenModalShown([&question, &buttons](QWidget* aBox) {
    KeepScreenshot(aBox, QStringLiteral("nl-delete-confirmation"));
    if (auto* box = qobject_cast<QMessageBox*>(aBox))
      question = box->text();
    // The ampersand marks a keyboard shortcut in a button's text and is removed so that plain
    // words are compared.
    for (QAbstractButton* button : aBox->findChildren<QAbstractButton*>())
      buttons += button->text().remove(QLatin1Char('&'));
    for (QAbstractButton* button : aBox->findChildren<QAbstractButton*>())
      if (button->text().remove(QLatin1Char('&')) == QLatin1String("Nee"))
        button->click();
    // Reached with the box still open only when no button said "Nee"; closing it lets the click
    // that opened it return.
    if (aBox->isVisible())
      aBox->close();
  });
  Click(Control<QPushButton>(QStringLiteral("BitBtn_ReplicatorDelete")));
  // The order of the buttons depends on the platform's layout, so they are sorted before the
  // comparison: "Ja", then "Nee".
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nee")}));
  EXPECT_FALSE(question.startsWith(QLatin1String("Are you sure"))) << question.toStdString();
  // Answering "Nee" must leave the recognition in place.
  EXPECT_EQ(application.ReplicatorCount(), 1);

  // Failures in the user's language.
  ASSERT_EQ(mServer.Stop(), 0);
  AnswerDialog([](QWidget* aDialog) { SetEdit(aDialog, "Edit_Name", QStringLiteral("Klanten")); });
  Click(Control<TKeyPressPanel>(QStringLiteral("mActionReplicatorRename")));
  application.StartVESKService(false);
  // The rename has its message as soon as the click returns, the service start reports later. That
  // fixes their order in the list and is why only the second needs waiting for.
  QTRY_COMPARE_WITH_TIMEOUT(mMessageBoxes.size(), 2, 10000);
  EXPECT_EQ(mMessageBoxes.at(0),
            QStringLiteral("De herkenning kon niet worden hernoemd\nDe configuratieserver is niet bereikbaar"));
  EXPECT_EQ(mMessageBoxes.at(1), QStringLiteral("De Recognition Synchronization Service kon niet worden gestart\n"
                                                "De servicebeheerder van deze computer kon niet worden uitgevoerd"));

  // Nothing the tool asked the translator for was missing from the Dutch table, except texts that
  // are only a branding placeholder.
  QStringList missing = application.Translator().UntranslatedTexts();
  // Drops texts such as "$Name", which are a placeholder and nothing more, but keeps "$Name is
  // ready", which has words to translate. The translator's list is read last so that it covers the
  // dialogs and messages shown above.
  missing.removeIf([](const QString& aText) { return aText.startsWith(QLatin1Char('$')) && !aText.contains(u' '); });
  EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
