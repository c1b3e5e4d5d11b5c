// The data sources seen from the application object: the real configuration form behind the real
// binding shows the connector summary of a recognition stored on the reference web services, and
// the wizard's requests go through the pool to the local service and come back to the wizard.
#include "ApplicationFixture.h"
#include "QtPrinters.h"

#include "core/ConfigurationFormBinding.h"
#include "core/LogForm.h"
#include "core/LoginForm.h"
#include "datasources/CorvantiConfiguration2014DatasourcePool.h"
#include "mainwindow/ConfigurationForm.h"
#include "servicelink/VESKApi.h"
#include "json/JsonValue.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

namespace {

// Registered with the test framework as a global environment: SetUp runs once before the first
// test and TearDown once after the last. The services behind TVendorEnvironment::Instance() are
// therefore shared by the tests, and the fixture takes a separate demo user from them for each
// test.
class VendorEnvironment : public ::testing::Environment
{
public:
  // Prepare reports by text: an empty string is success, anything else is printed as the failure.
  // A fatal failure here makes the framework run no tests at all, though TearDown is still called.
  void SetUp() override { ASSERT_EQ(TVendorEnvironment::Instance().Prepare(), QString()); }
  void TearDown() override { TVendorEnvironment::Instance().Stop(); }
};
// The initialiser registers the environment before main runs; the variable exists only to make
// that happen. The framework takes ownership of the object, so it must not be deleted here.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new VendorEnvironment);

using TSettings = TCorvanti2014CommunicationIdentifierValueRecordArray;

// Gives each test its own folder tree, demo user and application, and records the message boxes
// and pipe messages the application produces. Tests drive the application directly and feed it
// service answers through Receive.
class DatasourceApplicationTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mFolder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(mFolder->isValid());
    const QDir folder(mFolder->path());
    // The folders are created up front, so the paths put in the environment below already exist
    // when the application is built.
    for (const char* name : {"registry", "keys", "pipes", "run", "data", "program"})
      folder.mkpath(QLatin1String(name));
    // These variables belong to the whole process and are not restored afterwards; each SetUp
    // overwrites them with paths in its new folder. They have to be set before the application is
    // constructed further down.
    qputenv("CORVANTI_REGISTRY_DIR", folder.filePath(QStringLiteral("registry")).toLocal8Bit());
    qputenv("CORVANTI_KEY_DIR", folder.filePath(QStringLiteral("keys")).toLocal8Bit());
    qputenv("CORVANTI_PIPE_DIR", folder.filePath(QStringLiteral("pipes")).toLocal8Bit());
    qputenv("CORVANTI_SERVICE_RUN_DIR", folder.filePath(QStringLiteral("run")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
    mUser = TVendorEnvironment::Instance().NewDemoUser();
    // Stops SetUp before an application exists. The test body is then skipped but TearDown still
    // runs, where resetting the empty mApplication does nothing.
    ASSERT_FALSE(mUser.Username.isEmpty());

    auto binding = std::make_unique<TConfigurationFormBinding>();
    // The raw pointer is taken before ownership moves into the settings and on to the application;
    // afterwards the unique_ptr is empty and this is the fixture's only way to the form.
    mBinding = binding.get();
    TCorvantiConfiguration2014::TSettings settings;
    settings.Arguments = {QStringLiteral("corvanti-config")};
    settings.ProgramFolder = folder.filePath(QStringLiteral("program"));
    settings.SigninBaseUrl = TVendorEnvironment::Instance().SigninUrl();
    settings.ConfigurationForm = std::move(binding);
    settings.TimerEnabled = false;
    mApplication = std::make_unique<TCorvantiConfiguration2014>(std::move(settings));
    // Message boxes are answered with 0 at once and only their text is kept, which the tests can
    // print to explain a failure.
    mApplication->OnMessageBox([this](int, const QString& aText, int) {
      mMessageBoxes += aText;
      return 0;
    });
    // Both lists grow together, so entry i of mPipeSentEnciphered tells whether entry i of
    // mPipeSent was enciphered. Clear them together or the indexes no longer match.
    mApplication->OnPipeSent([this](const QString& aMessage, bool aEnciphered) {
      mPipeSent += aMessage;
      mPipeSentEnciphered.push_back(aEnciphered);
    });
  }

  void TearDown() override
  {
    // The application goes first, while its folders and the lists its callbacks write to still
    // exist. Left to member destruction, the lists would go before it, since they are declared
    // after it.
    mApplication.reset();
    mFolder.reset();
  }

  // A message of the local service as it arrives on the program's pipe, protected with the extra pass.
  void Receive(const QString& aMessage)
  {
    // The message is protected with the application's own data protection and extra pass, so that
    // the same application can read it back.
    mApplication->PipeReceivedData(TVESKApi::ProtectMessage(*mApplication->Platform().DataProtection,
                                                            aMessage, mApplication->PipeExtraPass()));
  }

  // Start comes before the login form is filled in. The assertion leaves only this helper: after a
  // failed sign-in the calling test carries on, already marked as failed.
  void SignIn()
  {
    mApplication->Start();
    auto& login = mApplication->LoginForm();
    login.SetUsername(mUser.Username);
    login.SetPassword(mUser.Password);
    login.SetRememberMe(false);
    ASSERT_TRUE(mApplication->SignIn(true)) << login.StateText().toStdString();
  }

  std::unique_ptr<QTemporaryDir> mFolder;
  TDemoUser mUser;
  std::unique_ptr<TCorvantiConfiguration2014> mApplication;
  // Not owned; use it only while mApplication is alive.
  TConfigurationFormBinding* mBinding = nullptr;
  QStringList mMessageBoxes;
  QStringList mPipeSent;
  std::vector<bool> mPipeSentEnciphered;
};

// A recognition stored with a data-source type and its settings, and the source line the main
// window shows for it.
struct TSourceInfoCase
{
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // letters, digits and underscores.
  const char* Name;
  const char* DatasourceType;
  TSettings Settings;
  // The expected texts below are English for 9 and Dutch for 19.
  int LanguageId;
  const char* SourceInfo;
};

// The framework finds this overload through the type's namespace; without it a failing case would
// be printed as raw bytes.
void PrintTo(const TSourceInfoCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << ", language " << aCase.LanguageId;
}

class SourceInfoTest : public DatasourceApplicationTest, public ::testing::WithParamInterface<TSourceInfoCase>
{
};

TEST_P(SourceInfoTest, MainWindowShowsTheConnectorSummaryOfTheSelectedRecognition)
{
  const TSourceInfoCase& testCase = GetParam();
  SignIn();
  // Set before the recognition is created, so the summary is first built in the language of the
  // case.
  mApplication->SetCurrentLanguageId(testCase.LanguageId);
  TCorvanti2014CommunicationCommandReplicatorInfoRecord record;
  record.ApplicationName = QStringLiteral("Contacts");
  record.DatasourceType = QString::fromUtf8(testCase.DatasourceType);
  record.DatasourceSettings = testCase.Settings;
  record.AutoUpdateFlags = QStringLiteral("day");
  // The same in all cases; only the type, the settings and the language decide the expected line.
  record.NumberSettings = {{QStringLiteral("AreaCode"), QStringLiteral("20")},
                           {QStringLiteral("CountryCode"), QStringLiteral("31")}};
  mApplication->CreateIntegration(record);
  // Fatal because ReplicatorId(0) below needs an entry. If creation was refused, the recorded
  // message boxes say why.
  ASSERT_EQ(mApplication->ReplicatorCount(), 1) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  // The label describes the selected recognition, so the new one must be selected for the check
  // below to mean anything.
  ASSERT_EQ(mBinding->Form().SelectedReplicatorId(), mApplication->ReplicatorId(0));

  auto* label = mBinding->Form().findChild<QLabel*>(QStringLiteral("Label_ReplicatorSourceInfo"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QString::fromUtf8(testCase.SourceInfo));
}

// The cases fix which setting ends up in the line. In odbc_query both a query and the table People
// are given, and the query wins: the line says "by custom query" and leaves out the table. The
// excel case shows the file but not the sheet, and online services show only their name, so
// "salesforce simple" with no settings still gives "Salesforce".
INSTANTIATE_TEST_SUITE_P(
    Recognitions, SourceInfoTest,
    ::testing::Values(TSourceInfoCase{"text_file",
                                      "csv/text file",
                                      {{QStringLiteral("filename"), QStringLiteral("/srv/contacts.csv")}},
                                      9,
                                      "Recognition from import file /srv/contacts.csv"},
                      TSourceInfoCase{"text_file_dutch",
                                      "csv/text file",
                                      {{QStringLiteral("filename"), QStringLiteral("/srv/c.csv")}},
                                      19,
                                      "Herkenning uit een importbestand /srv/c.csv"},
                      TSourceInfoCase{"odbc_table",
                                      "adodb",
                                      {{QStringLiteral("tablename"), QStringLiteral("Customers")}},
                                      9,
                                      "Recognition from ODBC table Customers"},
                      TSourceInfoCase{"excel",
                                      "excel",
                                      {{QStringLiteral("File"), QStringLiteral("/srv/book.xlsx")},
                                       {QStringLiteral("Sheet"), QStringLiteral("Contacts$")}},
                                      9,
                                      "Recognition from excel file /srv/book.xlsx"},
                      TSourceInfoCase{"odbc_query",
                                      "adodb",
                                      {{QStringLiteral("connectionstring"), QStringLiteral("DSN=Crm")},
                                       {QStringLiteral("query"), QStringLiteral("SELECT Name FROM People")},
                                       {QStringLiteral("tablename"), QStringLiteral("People")}},
                                      9,
                                      "Recognition from ODBC by custom query"},
                      TSourceInfoCase{"online_service",
                                      "Zendesk",
                                      {{QStringLiteral("Url"), QStringLiteral("https://x.zendesk.com")}},
                                      9,
                                      "Recognition from Zendesk"},
                      TSourceInfoCase{
                          "online_service_dutch", "salesforce simple", {}, 19, "Herkenning uit Salesforce"},
                      // A type this version no longer knows is read as a text file.
                      TSourceInfoCase{"unknown_type",
                                      "retired connector",
                                      {{QStringLiteral("filename"), QStringLiteral("old.csv")}},
                                      9,
                                      "Recognition from import file old.csv"},
                      TSourceInfoCase{"no_source", "none", {}, 9, "No recognition has been configured"}),
    [](const ::testing::TestParamInfo<TSourceInfoCase>& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(DatasourceApplicationTest, WizardRequestsReachTheServiceEncipheredAndItsAnswersReachTheWizard)
{
  // Opened before the requests are made, so that there is a log form to read them from later.
  mApplication->ShowLogs();
  SignIn();
  // Drops what starting and signing in may have sent, leaving the two requests below at indexes 0
  // and 1.
  mPipeSent.clear();
  mPipeSentEnciphered.clear();
  const TSettings settings = {{QStringLiteral("Url"), QStringLiteral("https://x.zendesk.com")},
                              {QStringLiteral("UserName"), QStringLiteral("ann")},
                              {QStringLiteral("ApiKey"), QStringLiteral("key-4f1d-secret")}};
  mApplication->DatasourceRequestData(QStringLiteral("Zendesk"), QStringLiteral("101"), 50, settings);
  mApplication->DatasourceRequestInfo(QStringLiteral("Brightpearl"), QStringLiteral("102"),
                                      QStringLiteral("Domains"), settings);
  ASSERT_EQ(mPipeSent.size(), 2);
  // The message builder takes the identifier before the type, the reverse of DatasourceRequestData
  // above.
  EXPECT_EQ(mPipeSent[0],
            TVESKApi::GetDataMessage(QStringLiteral("101"), QStringLiteral("Zendesk"), settings, 50));
  EXPECT_EQ(mPipeSent[1], TVESKApi::GetInfoMessage(QStringLiteral("102"), QStringLiteral("Brightpearl"),
                                                   settings, QStringLiteral("Domains")));
  EXPECT_EQ(mPipeSentEnciphered, std::vector<bool>({true, true}));
  // The request is logged, its settings are not.
  ASSERT_NE(mApplication->LogForm(), nullptr);
  const QString log = mApplication->LogForm()->Text();
  // Finding the request name shows that the log was written, so the missing key in the next check
  // is not just due to an empty log.
  EXPECT_TRUE(log.contains(QLatin1String("WizardGetData"))) << log.toStdString();
  EXPECT_FALSE(log.contains(QLatin1String("key-4f1d-secret"))) << log.toStdString();

  // Without a wizard waiting the answers are dropped; with one they reach it with their result.
  Receive(
      QStringLiteral(R"({"Response":"WizardGetDataResponse","Id":"100","Result":{"DatasourceRows":[]}})"));
  QStringList received;
  // Set only after the answer with Id 100 came in. As the final list has no entry for 100, that
  // answer was dropped and not kept for a later listener.
  mApplication->OnDatasourceRequestDataResponse(
      [&received](const QString& aId, const QString& aFailReason, const TJsonValue* aResult) {
        // With no error the fail reason is empty, which leaves two spaces in a row: Id 101 gives
        // "data 101  fields". Id 103 has an error and no fields, giving "data 103 Unauthorized".
        received +=
            QStringLiteral("data ") + aId + QLatin1Char(' ') + aFailReason +
            (aResult != nullptr && aResult->Find(u"DatasourceFields") != nullptr ? QStringLiteral(" fields")
                                                                                 : QString());
      });
  mApplication->OnDatasourceRequestInfoResponse([&received](const QString& aId, const QString& aFailReason,
                                                            const TJsonValue* aResult) {
    // The value passed here still has a "Result" member, while the data callback gets the object
    // inside it. This lets an info result be a plain list or string, as for 102 and 104.
    received +=
        QStringLiteral("info ") + aId + QLatin1Char(' ') + aFailReason +
        (aResult != nullptr && aResult->Find(u"Result") != nullptr ? QStringLiteral(" result") : QString());
  });
  Receive(QStringLiteral(
      R"({"Response":"WizardGetDataResponse","Id":"101","Result":{"DatasourceFields":[],"DatasourceRows":[]}})"));
  Receive(QStringLiteral(R"({"Response":"WizardGetInfoResponse","Id":"102","Result":["eu1","use1"]})"));
  // Ids 104 and 103 were never requested, yet both reach the callbacks: the application passes on
  // the identifier and leaves matching it to a request to the listener.
  Receive(QStringLiteral(R"({"Response":"WizardGetInfoResponse","Id":"104","Result":"uk-77aa-secret"})"));
  Receive(QStringLiteral(R"({"Response":"WizardGetDataResponse","Id":"103","Error":"Unauthorized"})"));
  // Compares order as well as content, so answers must be passed on in the order they arrived.
  EXPECT_EQ(received, QStringList({"data 101  fields", "info 102  result", "info 104  result",
                                   "data 103 Unauthorized"}));
  // The answers are logged as they arrive; a key the service hands back is not.
  const QString receivedLog = mApplication->LogForm()->Text();
  EXPECT_TRUE(receivedLog.contains(QLatin1String("WizardGetInfoResponse"))) << receivedLog.toStdString();
  EXPECT_FALSE(receivedLog.contains(QLatin1String("uk-77aa-secret"))) << receivedLog.toStdString();
}

TEST_F(DatasourceApplicationTest, PoolAnswersTheWizardsQuestionsAboutConnectors)
{
  TCorvantiConfiguration2014DatasourcePool& pool = mApplication->DatasourcePool();
  // Has to be updated whenever a connector type is added to or removed from the pool.
  EXPECT_EQ(pool.DatasourceTypeCount(), 52);
  mApplication->SetCurrentLanguageId(19);
  // The pool translates with the application's translator.
  EXPECT_EQ(pool.GetDatasourceTypeSubheader(QStringLiteral("Zendesk")),
            QStringLiteral("Herkenning via Zendesk"));
  // Asking the same pool again after the switch shows that the text follows the current language
  // and is not kept from the first call.
  mApplication->SetCurrentLanguageId(9);
  EXPECT_EQ(pool.GetDatasourceTypeSubheader(QStringLiteral("Zendesk")),
            QStringLiteral("Use Zendesk to gain recognition"));
}

} // namespace
