// The text-file and ODBC pages against the real reference synchronization service: the page's
// requests go over the real pipes, protected with the extra pass of a signed-in session, and the
// service's readers answer from a CSV file and from an SQLite database through the SQLite ODBC
// driver. Both ends are signed by the development kit; the reference web services run over TLS.
#include "ChildDiesWithTest.h"
#include "ConnectorPageHarness.h"
#include "OdbcTestEnvironment.h"
#include "QtPrinters.h"
#include "ServiceTestSupport.h"
#include "VendorServerHarness.h"

#include "datasources/CorvantiConfiguration2014DatasourcePool.h"
#include "datasources/connectors/WizardStepDataSourceSettingsOdbcFrame.h"
#include "platform/DataProtection.h"
#include "platform/RecognitionToolSettings.h"
#include "platform/linux/FileRegistryStore.h"
#include "platform/linux/LinuxSystemIdentity.h"
#include "platform/linux/SystemServiceControl.h"
#include "servicelink/CodesignChecker.h"
#include "servicelink/PipeClientServer.h"
#include "servicelink/VESKApi.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Send posts to the service pipe, while the tool's own endpoint listens on the other one for the
// answers.
const QString ServicePipe = QStringLiteral("\\\\.\\pipe\\VESK20151029");
const QString ToolPipe = QStringLiteral("\\\\.\\pipe\\Lumo20151029");
// Used both for the saved settings and in the message that opens the session, so the two must stay
// the same.
const QString Product = QStringLiteral("Corvanti");
const QString Publisher = QStringLiteral("Corvanti Pages Test Publisher");

// The tool's end of the pipes, the service and the web services, for the whole program.
struct TServiceWorld
{
  // Members are destroyed from last to first: the service goes before the endpoint, the web
  // services and the folder it works with. Endpoint keeps a raw pointer to Services, which
  // therefore has to be declared before it.
  QTemporaryDir Folder;
  std::unique_ptr<TOdbcTestEnvironment> Odbc;
  std::unique_ptr<TVendorServerHarness> Harness;
  std::unique_ptr<TVendorServerProcess> Vendor;
  // The service manager of this computer as the tool sees it (the service's pidfile).
  std::unique_ptr<TSystemServiceControl> Services;
  std::unique_ptr<TPipeClientServer> Endpoint;
  // The byte form of the pass that SetUp saves in the settings. Sending and receiving both use it,
  // so a change on one side alone would make messages unreadable.
  QByteArray ExtraPass;
  // The tool's own side, with the key files the service's folder names (made once it is prepared).
  std::shared_ptr<const TDataProtection> Protection;
  std::unique_ptr<TVESKApi> Api;
  std::unique_ptr<TSyncServiceUnderTest> Service;

  // Posts one message to the service and returns an error text, empty on success. The message that
  // opens the session goes unprotected, and later ones are protected with the extra pass.
  QString Send(const QString& aMessage, bool aProtect)
  {
    return Endpoint->PostMessageCheckCertCompany(
        ServicePipe, aProtect ? TVESKApi::ProtectMessage(*Protection, aMessage, ExtraPass) : aMessage);
  }
  QString Log() const { return Service ? Service->Log() : QString(); }
};
// Global because the tests and the callbacks reach the same world without capturing it. It exists
// from the start of SetUp to the end of TearDown.
std::unique_ptr<TServiceWorld> gWorld;

// Builds one running service and one signed-in session for the whole program, since starting them
// for each test would repeat all of this work. If SetUp fails fatally, the test framework runs
// none of the tests but still calls TearDown.
class TServiceEnvironment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    gWorld = std::make_unique<TServiceWorld>();
    ASSERT_TRUE(gWorld->Folder.isValid());
    // The service and its reader processes inherit the private ODBC configuration.
    gWorld->Odbc = std::make_unique<TOdbcTestEnvironment>();
    ASSERT_TRUE(gWorld->Odbc->IsValid());
    gWorld->Service = std::make_unique<TSyncServiceUnderTest>(gWorld->Folder.path(), Publisher);
    // The helpers report problems as text, so comparing with an empty string makes the reason
    // appear in the failure message.
    ASSERT_EQ(gWorld->Service->Prepare(), QString());

    gWorld->Harness = std::make_unique<TVendorServerHarness>();
    ASSERT_EQ(gWorld->Harness->Prepare(), QString());
    // This and the sign-in address must be set before the copy of the environment is taken for the
    // service further down, or the service would start without them.
    qputenv("CORVANTI_PINNED_FINGERPRINTS", gWorld->Harness->Pins().join(QLatin1Char(',')).toLatin1());
    gWorld->Vendor = std::make_unique<TVendorServerProcess>();
    ASSERT_EQ(gWorld->Vendor->Start(*gWorld->Harness,
                                    gWorld->Harness->CertificateFile(QStringLiteral("localhost-chain.pem"))),
              QString());
    // The address is read after Start, when the web server is running.
    qputenv("CORVANTI_SIGNIN_URL", (gWorld->Vendor->Url() + QStringLiteral("signin/api/")).toLatin1());

    // Comes after the service's Prepare, because the key locations are read from the process
    // environment at this moment.
    gWorld->Protection = std::make_shared<const TDataProtection>(TKeyLocations::FromProcessEnvironment());
    gWorld->Api = std::make_unique<TVESKApi>(gWorld->Protection);
    // A new pass for every run. The text is saved in the settings and the bytes are derived from
    // that same text, which keeps both uses in step.
    const QString extraPass = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    TRecognitionToolSettings(std::make_shared<TFileRegistryStore>(TRegistryHive::eCurrentUser),
                             std::make_shared<TFileRegistryStore>(TRegistryHive::eLocalMachine),
                             gWorld->Protection, Product)
        .SaveExtraPass(extraPass);
    gWorld->ExtraPass = TVESKApi::ExtraPassBytes(extraPass);
    gWorld->Services = std::make_unique<TSystemServiceControl>();
    // Chosen once, as the tool's main does, from the trust the service under test was started with.
    const TCodesignTrust trust = TCodesignTrust::FromProcessEnvironment();
    gWorld->Endpoint =
        std::make_unique<TPipeClientServer>(TPipePath::FromProcessEnvironment(), trust, ToolPipe);
    gWorld->Endpoint->SetServiceControl(gWorld->Services.get());
    ASSERT_TRUE(gWorld->Endpoint->HasServer()) << gWorld->Endpoint->ServerError().toStdString();
    // Decides whether the process at the other end of the pipe is accepted, by checking the
    // signature of its program. The trust is captured by value because the callback is used long
    // after SetUp has returned.
    gWorld->Endpoint->OnVerifyPipeServerPartner([trust](TPipeClientServer*, quint64 aProcessId) {
      return TCodesignChecker::CheckProcess(trust, qint64(aProcessId), nullptr, gWorld->Services.get())
          .Accepted;
    });
    // The way back for everything the service sends: the text is unprotected with the extra pass
    // and handed to Api, which calls the handler set for that kind of message.
    gWorld->Endpoint->OnReceivedData([](TPipeClientServer*, const QString& aText) {
      gWorld->Api->ProcessVESKMessage(
          TVESKApi::UnprotectMessage(*gWorld->Protection, aText, gWorld->ExtraPass));
    });

    // The SQLite ODBC driver loads and unloads the ODBC installer library on every connection of a
    // reader process, orphaning that library's configuration cache; the leak checker then reports
    // it from an unknown module, which no suppression can name. Memory errors still abort.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added at the end because the last setting of an option wins: abort_on_error=1 becomes
    // abort_on_error=1:detect_leaks=0. It goes into a copy, so leak checking in the test program
    // itself is not affected.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    ASSERT_EQ(gWorld->Service->Start(environment), QString());

    // The session the wizard's requests belong to.
    bool askedForSignIn = false;
    gWorld->Api->OnSendSigninData([&](TVESKApi*) { askedForSignIn = true; });
    // The handler refers to a local variable, so it has to be removed on every way out, including
    // a failed assertion.
    const auto unbind = qScopeGuard([] { gWorld->Api->OnSendSigninData(nullptr); });
    // Sent unprotected, as the first step of the session. The service replies by asking for the
    // sign-in data.
    ASSERT_EQ(gWorld->Send(
                  TVESKApi::GetPipeExtraPassMessage(TLinuxSystemIdentity().UserSecurityId(), Product), false),
              QString());
    // The credentials may go out only after the service has asked for them, so the test waits here
    // instead of sending both messages at once.
    ASSERT_TRUE(WaitFor([&] { return askedForSignIn; })) << gWorld->Log().toStdString();
    ASSERT_EQ(gWorld->Send(
                  gWorld->Api->SignInMessage(gWorld->Harness->Username(), gWorld->Harness->Password()), true),
              QString());
    // Posting the message proves only that it was delivered. The session exists once Api reports a
    // signed-in name.
    ASSERT_TRUE(WaitFor([] { return !gWorld->Api->VESKSignedInAs().isEmpty(); }))
        << gWorld->Log().toStdString();
  }

  void TearDown() override
  {
    // Either pointer can be empty when SetUp stopped halfway.
    if (gWorld && gWorld->Service) {
      if (gWorld->Service->Process() && gWorld->Service->Process()->state() == QProcess::Running) {
        EXPECT_EQ(gWorld->Service->Stop(), QString());
      }
      // Hands over the password from the ODBC test's connection string, so the log is searched for
      // it after all tests have run.
      EXPECT_EQ(gWorld->Service->LogProblems({QStringLiteral("Geheim-42")}), QString());
    }
    // Done here so that the processes and Qt objects are gone before the program's static objects
    // are destroyed.
    gWorld.reset();
  }
};
// Registered while static objects are initialized, before any test runs. The test framework takes
// ownership of the object and deletes it, and the variable is there just to hold the call.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new TServiceEnvironment);

// Sends the page's last request to the service and gives the page the answer, as the wizard does.
void ForwardLastRequest(TConnectorPageHarness& aHarness, TWizardStepDataSourceSettingsFrame* aPage)
{
  // Taking the last element of an empty list is undefined, so this check has to be fatal.
  ASSERT_FALSE(aHarness.Requests.empty());
  // A copy, because handling the answer may make the page record another request, which could move
  // the stored ones.
  const TRecordedRequest request = aHarness.Requests.back();
  bool answered = false;
  // Both handlers refer to variables of this function and must not outlive it, even when an
  // assertion returns early.
  const auto unbind = qScopeGuard([] {
    gWorld->Api->OnGetDataResponse(nullptr);
    gWorld->Api->OnGetInfoResponse(nullptr);
  });
  const auto deliver = [&](bool aData, const QString& aId, const TJsonValue* aResult, const QString& aError) {
    // An answer has to match the request that was sent and also the one the page is waiting for
    // now. Anything else is ignored and the wait goes on.
    if (aId != request.RequestIdentifier || aId != aPage->AsyncRequestIdentifier())
      return;
    answered = true;
    if (aData)
      aPage->DatasourceRequestDataResponse(aError, aResult);
    else
      aPage->DatasourceRequestInfoResponse(aError, aResult);
  };
  // Both handlers are set whatever the kind of request, and the flag passed to deliver picks the
  // matching response method of the page.
  gWorld->Api->OnGetDataResponse([&](TVESKApi*, const QString& aId, const TJsonValue* aResult,
                                     const QString& aError) { deliver(true, aId, aResult, aError); });
  gWorld->Api->OnGetInfoResponse([&](TVESKApi*, const QString& aId, const TJsonValue* aResult,
                                     const QString& aError) { deliver(false, aId, aResult, aError); });
  // A data request asks for a number of rows and an info request for a named resource such as the
  // tables. The rest of the message is the same.
  const QString message = request.Kind == QLatin1String("data")
                              ? TVESKApi::GetDataMessage(request.RequestIdentifier, request.DatasourceType,
                                                         request.Settings, request.RowCount)
                              : TVESKApi::GetInfoMessage(request.RequestIdentifier, request.DatasourceType,
                                                         request.Settings, request.Resource);
  ASSERT_EQ(gWorld->Send(message, true), QString());
  ASSERT_TRUE(WaitFor([&] { return answered; }, 60000)) << gWorld->Log().toStdString();
}

TEST(PagesWithSyncServiceTest, TextFilePageReadsTheFileThroughTheService)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString csv = folder.filePath(QStringLiteral("export.csv"));
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Name;Phone;City\nAnna de Vries;020-1234567;Amsterdam\nBram Jansen;010-7654321;Rotterdam\n");
  // Closing writes the buffered text to disk, so that the service finds the complete file.
  file.close();
  // A temporary folder is open to its owner alone. A reader under another account needs read
  // access to the file, and on the folder also the right to pass through it.
  QFile::setPermissions(csv, QFile::permissions(csv) | QFile::ReadOther);
  QFile::setPermissions(folder.path(),
                        QFile::permissions(folder.path()) | QFile::ExeOther | QFile::ReadOther);

  TCorvantiConfiguration2014DatasourcePool pool;
  // Created without a parent, so the pointer owns the page. The harness is declared after it and
  // therefore destroyed first.
  std::unique_ptr<TWizardStepDataSourceSettingsFrame> page(
      pool.CreateWizardStepFrame(QStringLiteral("csv/text file"), nullptr));
  TConnectorPageHarness harness(page.get());
  page->Initialize();
  page->SetDatasourceSettings({{QStringLiteral("filename"), csv}});
  ASSERT_TRUE(page->ReadyToProceed());
  // False means that the page cannot say yet whether the wizard may go on. The file is read by the
  // service, and the answer below settles it.
  EXPECT_FALSE(page->FinishConfiguration());
  EXPECT_EQ(page->StateText(), QStringLiteral("Checking file"));
  ForwardLastRequest(harness, page.get());

  EXPECT_EQ(page->StateText(), QStringLiteral("File read successfully"));
  EXPECT_EQ(harness.CommandNext, std::vector<bool>({true}));
  QStringList labels;
  for (const auto& field : page->PreviewFields())
    labels << field.FieldLabel;
  // The labels come from the first line of the file, which is why two preview rows remain out of
  // three lines.
  EXPECT_EQ(labels, QStringList({"Name", "Phone", "City"}));
  ASSERT_EQ(page->PreviewRows().size(), 2);
  // Rows and columns count from 0, so this is the third column of the second data row.
  EXPECT_EQ(page->PreviewRows().at(1).value(2), QStringLiteral("Rotterdam"));
}

TEST(PagesWithSyncServiceTest, OdbcPageListsTablesAndTestsTheQueryThroughTheService)
{
  // Fills the database through the driver directly, before the page asks for its tables. The three
  // rows in People are what the counts further down rely on.
  ASSERT_EQ(TOdbcTestEnvironment::Execute(
                QStringLiteral("DSN=%1").arg(TOdbcTestEnvironment::DataSourceName),
                {QStringLiteral("CREATE TABLE People (Name TEXT, Phone TEXT)"),
                 QStringLiteral("INSERT INTO People VALUES ('Anna', '020-1234567'), ('Bram', '010-7654321'), "
                                "('Cor', '030-1112223')"),
                 QStringLiteral("CREATE TABLE Firms (Name TEXT)")}),
            QString());
  // Allows a reader under another account to open the database. The file exists at this point
  // because the statements above created it.
  QFile::setPermissions(gWorld->Odbc->DatabasePath(),
                        QFile::permissions(gWorld->Odbc->DatabasePath()) | QFile::ReadOther);

  TCorvantiConfiguration2014DatasourcePool pool;
  QWidget owner;
  auto* page = dynamic_cast<TWizardStepDataSourceSettingsOdbcFrame*>(
      pool.CreateWizardStepFrame(QStringLiteral("adodb"), &owner));
  ASSERT_NE(page, nullptr);
  TConnectorPageHarness harness(page);
  page->Initialize();
  // The password is there to be looked for afterwards: it must not show up in the label here or in
  // the service log at the end.
  const QString connection = QStringLiteral("DSN=%1;PWD=Geheim-42").arg(TOdbcTestEnvironment::DataSourceName);
  page->SetDatasourceSettings({{QStringLiteral("connectionstring"), connection}});
  EXPECT_FALSE(page->Label_ODBCConnection->text().contains(QStringLiteral("Geheim-42")));
  ForwardLastRequest(harness, page);

  ASSERT_FALSE(page->Panel_ODBCData->isHidden()) << page->StateText().toStdString();
  QStringList tables;
  QTreeWidgetItem* people = nullptr;
  // Walks the databases and their tables, remembers the line for People, and collects names such
  // as main.People for the failure message. No fixed position is assumed, since the driver decides
  // what is listed.
  for (int database = 0; database < page->TreeView_DatabaseTables->topLevelItemCount(); ++database) {
    QTreeWidgetItem* line = page->TreeView_DatabaseTables->topLevelItem(database);
    for (int table = 0; table < line->childCount(); ++table) {
      tables << line->text(0) + QLatin1Char('.') + line->child(table)->text(0);
      if (line->child(table)->text(0) == QLatin1String("People"))
        people = line->child(table);
    }
  }
  ASSERT_NE(people, nullptr) << tables.join(QLatin1Char(' ')).toStdString();
  // The table's database line is open although no table was stored.
  EXPECT_TRUE(people->parent()->isExpanded());

  page->RadioButton_UseACustomODBCQuery->click();
  page->Memo_ODBCQuery->setPlainText(QStringLiteral("SELECT Name, Phone FROM People"));
  // The handler is called directly because the window is never shown in this test, so there is
  // nothing to click with the mouse.
  page->Label_TestQueryClick();
  // The test query is under way, and the page becomes ready again only after the answer has been
  // forwarded.
  EXPECT_FALSE(page->ReadyToProceed());
  ForwardLastRequest(harness, page);
  EXPECT_EQ(page->Label_TestQueryResult->text(), QStringLiteral("3 records found"));
  EXPECT_TRUE(page->ReadyToProceed());

  page->Memo_ODBCQuery->setPlainText(QStringLiteral("SELECT Name FROM NoSuchTable"));
  page->Label_TestQueryClick();
  ForwardLastRequest(harness, page);
  // The rest of the text comes from the driver, so just the beginning is compared.
  EXPECT_TRUE(page->Label_TestQueryResult->text().startsWith(QStringLiteral("Query failed: ")))
      << page->Label_TestQueryResult->text().toStdString();

  // The table itself, read as the wizard reads it on Next.
  page->RadioButton_UseExistingTable->click();
  // Table mode has to be chosen first, because the tree is disabled while the query is in use.
  page->TreeView_DatabaseTables->setCurrentItem(people);
  EXPECT_FALSE(page->FinishConfiguration());
  ForwardLastRequest(harness, page);
  EXPECT_EQ(page->StateText(), QStringLiteral("Data read successfully"));
  // One preview row for each of the three people inserted above.
  EXPECT_EQ(page->PreviewRows().size(), 3);
  EXPECT_EQ(harness.DatasourceClears, 1); // another table than the (empty) stored one
}

} // namespace
