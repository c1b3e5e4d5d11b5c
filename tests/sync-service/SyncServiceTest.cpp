// recognition-sync-service end to end: the test process plays the tool (signed by the development
// kit, with its own pipe and TVESKApi), the service runs as a child process, and the reference
// web services run over TLS on loopback.
#include "ServiceTestSupport.h"
#include "SpreadsheetFixtures.h"
#include "SyncJob.h"
#include "VendorServerHarness.h"

#include "ChildDiesWithTest.h"
#include "QtPrinters.h"

#include "communication/CommunicationJsonWriter.h"
#include "communication/CommunicationRecords.h"
#include "communication/WebapiClient2018.h"
#include "platform/DataProtection.h"
#include "platform/RecognitionToolSettings.h"
#include "platform/SystemIdentity.h"
#include "platform/linux/FileRegistryStore.h"
#include "platform/linux/LinuxSystemIdentity.h"
#include "platform/linux/SystemServiceControl.h"
#include "servicelink/CodesignChecker.h"
#include "servicelink/PipeClientServer.h"
#include "servicelink/VESKApi.h"
#include "json/JsonParser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

// Send posts to ServicePipe, and the tool's endpoint is created under ToolPipe, so requests and
// replies travel over two different pipes. The doubled backslashes give names of the form
// \\.\pipe\name.
const QString ServicePipe = QStringLiteral("\\\\.\\pipe\\VESK20151029");
const QString ToolPipe = QStringLiteral("\\\\.\\pipe\\Lumo20151029");
// The same text is used to save the extra pass and to announce it to the service. The announcement
// carries a security id and a product but not the pass itself, so the two places have to agree on
// this name.
const QString Product = QStringLiteral("Corvanti");

QString BinPath(const QString& aName)
{
  // Helper programs are looked up beside the test executable, so the working directory the tests
  // are started from does not matter.
  return QDir(QCoreApplication::applicationDirPath()).filePath(aName);
}

// The tool's end: its own pipe, the extra pass it announced and its protocol object.
struct TTool
{
  // The service manager of this computer as the tool sees it (the service's pidfile).
  std::unique_ptr<TSystemServiceControl> Services;
  // Holds a raw pointer to Services, handed over with SetServiceControl. Members are destroyed in
  // reverse order, so declaring the endpoint below Services makes it go first.
  std::unique_ptr<TPipeClientServer> Endpoint;
  QByteArray ExtraPass;
  // Made once the service's folder is prepared: the key files its variables name.
  std::shared_ptr<const TDataProtection> Protection =
      std::make_shared<const TDataProtection>(TKeyLocations::FromProcessEnvironment());
  // Built from Protection by its initializer, so it has to stay declared below that member.
  TVESKApi Api{Protection};
  // Grows for the whole run and is not cleared between tests. A test remembers size() before its
  // own step and looks from that index on, so what earlier tests received does not count.
  QStringList Received;      // every message as read, in order ("" when it could not be unprotected)
  // The receive handler adds just the exact authme text here, so the size of this list serves as a
  // count of authme replies.
  QStringList ClearReceived; // the raw texts of messages that came unprotected

  // Returns the error text of the post, empty on success. Success means the text was handed over,
  // not that the service has acted on it; Probe is the way to wait for that. aExtraPass replaces
  // the tool's own pass for this one message and is ignored when aProtect is false.
  QString Send(const QString& aMessage, bool aProtect, const QByteArray& aExtraPass = {})
  {
    const QString text = aProtect ? TVESKApi::ProtectMessage(*Protection, aMessage,
                                                             aExtraPass.isEmpty() ? ExtraPass : aExtraPass)
                                  : aMessage;
    return Endpoint->PostMessageCheckCertCompany(ServicePipe, text);
  }
  // Index of the first message after aFrom whose kind ("Event" or "Response") is aKind.
  qsizetype Find(const QString& aKind, qsizetype aFrom = 0) const
  {
    // The message at aFrom itself is included, which is what a caller wants who passes the size of
    // Received taken before a step. The result is -1 when nothing matches.
    for (qsizetype index = aFrom; index < Received.size(); ++index) {
      const std::optional<TJsonValue> message = ParseJson(Received.at(index));
      // Entries that are not JSON objects are passed over, among them the empty text left by a
      // message that could not be unprotected.
      if (!message || !message->IsObject())
        continue;
      const TJsonValue* event = message->Find(u"Event");
      const TJsonValue* response = message->Find(u"Response");
      if ((event && event->Text() == aKind) || (response && response->Text() == aKind))
        return index;
    }
    return -1;
  }
};

// gtest makes a new fixture object for each test, so everything that must outlive one test is
// static. Tests therefore see the recognitions, messages and sign-in state left by those before
// them and have to tell their own apart by id or by position in Received.
class SyncServiceTest : public ::testing::Test
{
public:
  // One service, one tool and one set of reference services for every test of this program.
  static void SetUpEnvironment()
  {
    // The order of the steps below matters: the service's folder comes first, then the reference
    // services, then the variables and the stored extra pass, and the service itself starts last.
    // A failed assertion returns from this function at once and leaves the later pointers null,
    // which TearDownEnvironment has to cope with.
    gFolder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(gFolder->isValid());
    gService = std::make_unique<TSyncServiceUnderTest>(gFolder->path(),
                                                       QStringLiteral("Corvanti Sync Test Publisher"));
    // Prepare, like Start and Stop below, reports by text: an empty string is success, and
    // comparing with QString() puts the reason into the test output.
    ASSERT_EQ(gService->Prepare(), QString());

    gHarness = std::make_unique<TVendorServerHarness>();
    ASSERT_EQ(gHarness->Prepare(), QString());
    // The pins exist once the harness is prepared. They go into the environment as one
    // comma-separated list, and this has to happen before the service starts, because a child
    // process receives its environment at start.
    qputenv("CORVANTI_PINNED_FINGERPRINTS", gHarness->Pins().join(QLatin1Char(',')).toLatin1());
    gVendor = std::make_unique<TVendorServerProcess>();
    ASSERT_EQ(gVendor->Start(*gHarness, gHarness->CertificateFile(QStringLiteral("localhost-chain.pem"))),
              QString());
    // The address is known after the reference server has started. Paths are appended to Url()
    // directly here and in the helpers below, so it has to end with a slash.
    qputenv("CORVANTI_SIGNIN_URL", (gVendor->Url() + QStringLiteral("signin/api/")).toLatin1());

    // The tool has signed in and stored a fresh extra pass for the service.
    const QString extraPass = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    // Has to follow gService->Prepare(), since constructing TTool already reads the key locations
    // from the environment.
    gTool = std::make_unique<TTool>();
    TRecognitionToolSettings(std::make_shared<TFileRegistryStore>(TRegistryHive::eCurrentUser),
                             std::make_shared<TFileRegistryStore>(TRegistryHive::eLocalMachine),
                             gTool->Protection, Product)
        .SaveExtraPass(extraPass);

    // Kept as bytes made from the very text that was saved above; Send protects with them, and the
    // receive handler unprotects with them.
    gTool->ExtraPass = TVESKApi::ExtraPassBytes(extraPass);
    gTool->Services = std::make_unique<TSystemServiceControl>();
    // Chosen once, as the tool's main does, from the trust the service under test was started with.
    const TCodesignTrust trust = TCodesignTrust::FromProcessEnvironment();
    gTool->Endpoint =
        std::make_unique<TPipeClientServer>(TPipePath::FromProcessEnvironment(), trust, ToolPipe);
    // The pointer is borrowed: gTool keeps owning the service control, and the verification
    // handler below uses it too.
    gTool->Endpoint->SetServiceControl(gTool->Services.get());
    ASSERT_TRUE(gTool->Endpoint->HasServer()) << gTool->Endpoint->ServerError().toStdString();
    // trust is captured by value because the handler lives on in the endpoint long after this
    // function and its local variable are gone.
    gTool->Endpoint->OnVerifyPipeServerPartner([trust](TPipeClientServer*, quint64 aProcessId) {
      return TCodesignChecker::CheckProcess(trust, qint64(aProcessId), nullptr, gTool->Services.get())
          .Accepted;
    });
    gTool->Endpoint->OnReceivedData([](TPipeClientServer*, const QString& aText) {
      // Compared on the raw text, before unprotecting, so that an authme counts here when it
      // really came in the clear.
      if (aText == QLatin1String("{\"Event\":\"authme\"}"))
        gTool->ClearReceived << aText;
      const QString plain = TVESKApi::UnprotectMessage(*gTool->Protection, aText, gTool->ExtraPass);
      // Recorded before it is dispatched. When a handler of Api sets a test's flag, the message
      // that caused it is already in Received, so a test can call Find right after its wait
      // without waiting again.
      gTool->Received << plain;
      gTool->Api.ProcessVESKMessage(plain);
    });

    // Started last, when the variables, the stored extra pass and the tool's listening pipe are in
    // place.
    ASSERT_EQ(gService->Start(), QString());
  }

  // gtest calls this also after a set-up that stopped half way, hence the null checks on the
  // harness and the service.
  static void TearDownEnvironment()
  {
    // The password is handed to LogProblems together with the log check, and an empty answer is
    // the expected result.
    QStringList secrets;
    if (gHarness)
      secrets << gHarness->Password();
    if (gService) {
      // Stop is tried only on a process that is still running, so a service that ended early is
      // not reported a second time as a failed stop.
      if (gService->Process() && gService->Process()->state() == QProcess::Running) {
        EXPECT_EQ(gService->Stop(), QString());
      }
      EXPECT_EQ(gService->LogProblems(secrets), QString());
    }
    // Taken before the resets below, because ServiceLog reads through gService and gives an empty
    // string once that is gone.
    const QString log = ServiceLog();
    // Secrets and data-source settings never reach the service's log.
    EXPECT_FALSE(log.contains(QLatin1String("kept-only-here.csv")))
        << "local data-source settings in the log";
    EXPECT_FALSE(log.contains(QLatin1String("contacts.csv"))) << "data-source settings in the log";
    // The service goes first, while the tool and the web services it talks to still exist. The
    // server process goes before the harness it was started with, and the folder last, because
    // destroying a QTemporaryDir deletes the files the others work on. Resetting here also keeps
    // this work out of static destruction after main.
    gService.reset();
    gTool.reset();
    gVendor.reset();
    gHarness.reset();
    gFolder.reset();
  }

  static QString ServiceLog() { return gService ? gService->Log() : QString(); }

  // extrapass → sendsignindata → SignIn → SignedInEvent, once for the suite.
  static void EnsureSignedIn()
  {
    // Later tests return here, so a single sign-in serves the run and each test can still be run
    // by itself. A failed assertion further down leaves only this helper, not the calling test,
    // which then goes on and fails at its own checks.
    if (!gTool->Api.VESKSignedInAs().isEmpty())
      return;
    bool askedForSignIn = false;
    // The handler writes into a local variable by reference, so the guard below must remove it on
    // each way out, a failed assertion included.
    gTool->Api.OnSendSigninData([&](TVESKApi*) { askedForSignIn = true; });
    const auto unbind = qScopeGuard([] { gTool->Api.OnSendSigninData(nullptr); });
    // Sent in the clear, because this message is what tells the service whose extra pass to use; a
    // protected message can be read only after that.
    ASSERT_EQ(gTool->Send(TVESKApi::GetPipeExtraPassMessage(TLinuxSystemIdentity().UserSecurityId(), Product),
                          false),
              QString());
    // The credentials follow once the service has asked for them. That request shows it has taken
    // in the announcement, so the protected sign-in below can be read.
    ASSERT_TRUE(WaitFor([&] { return askedForSignIn; })) << ServiceLog().toStdString();
    ASSERT_EQ(gTool->Send(gTool->Api.SignInMessage(gHarness->Username(), gHarness->Password()), true),
              QString());
    ASSERT_TRUE(WaitFor([&] { return !gTool->Api.VESKSignedInAs().isEmpty(); }))
        << ServiceLog().toStdString();
  }

  // The reference services' side: a token of the demo user, recognitions and uploaded contacts.
  static QString VendorToken()
  {
    // One token for the whole run: every sign-in costs the server a slow password hash.
    static QString token;
    // An empty token is not treated as cached, so after a failed request the next caller tries
    // again.
    if (!token.isEmpty())
      return token;
    TWebapiClient2018 client(gHarness->Pins());
    TCorvanti2014CommunicationCommandGetTokenRecord request;
    request.ApplicationType = eCorvanti2014CommunicationApplicationRecognitionConfigurationTool;
    request.ProductName = Product;
    const QString answer =
        client.Post(gVendor->Url() + QStringLiteral("signin/api/token"), gHarness->Username(),
                    gHarness->Password(), CommandGetTokenToJson(request), 10000);
    const std::optional<TJsonValue> result = ParseJson(answer);
    // A reply that is not JSON or has no SecurityToken gives an empty token. The failure then
    // shows up in the request that uses it.
    token = result && result->Find(u"SecurityToken") ? result->Find(u"SecurityToken")->Text() : QString();
    return token;
  }

  // Creates a recognition on the server and returns its ReplicatorId, or an empty string when the
  // reply does not list it. The id is found by name, and the first match wins, so names have to be
  // unique within the run; a reused name could give the id of an earlier recognition.
  static QString CreateRecognition(const QString& aName,
                                   const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                   const QString& aDatasourceType = QStringLiteral("csv/text file"),
                                   bool aNameAndPhoneOnly = false)
  {
    TCorvanti2014CommunicationCommandIntegrationCreateRecord create;
    create.UserGuid = gHarness->UserGuid();
    create.TenantGuid = gHarness->TenantGuid();
    // Computer and user are those the test itself runs as, taken from the same identity class that
    // supplies the security id for the extra pass message.
    create.ComputerName = TLinuxSystemIdentity().ComputerName();
    create.WindowsUserName = TLinuxSystemIdentity().UserName();
    auto& settings = create.IntegrationSettings;
    settings.ApplicationName = aName;
    // With these settings a local number is completed with country 31 and area 20: "1000005"
    // becomes 31201000005. The expected numbers in the tests below depend on them.
    settings.NumberSettings = {{QStringLiteral("CountryCode"), QStringLiteral("31")},
                               {QStringLiteral("AreaCode"), QStringLiteral("20")}};
    settings.DatasourceType = aDatasourceType;
    settings.DatasourceSettings = aSettings;
    // Label and identifier get the same text, which must match a column heading of the source.
    const auto field = [](const char* aLabel, const char* aType, bool aDisabled = false) {
      TCorvanti2014CommunicationReplicatorDatasourceFieldRecord record;
      record.FieldLabel = record.Identifier = QString::fromLatin1(aLabel);
      record.FieldType = QString::fromLatin1(aType);
      record.Disabled = aDisabled;
      return record;
    };
    // Two fields have the type "Phone number", so one row can give two contacts. Email is
    // disabled, which lets a test check that its value is left out of the upload.
    settings.DatasourceFields = {field("Name", "Name"), field("Phone", "Phone number"),
                                 field("Mobile", "Phone number"), field("Email", "Email", true)};
    // For sources that have just a name and a phone column; it replaces the four fields set above.
    if (aNameAndPhoneOnly)
      settings.DatasourceFields = {field("Name", "Name"), field("Phone", "Phone number")};
    // A daily interval keeps a recognition that has run from falling due again at the scheduler
    // checks of later tests.
    settings.AutoUpdateFlags = QStringLiteral("day");
    settings.Enabled = true;
    TWebapiClient2018 client(gHarness->Pins());
    const QString answer = client.Post(gVendor->Url() + QStringLiteral("api/integration"), VendorToken(),
                                       CommandIntegrationCreateToJson(create), 10000);
    const std::optional<TJsonValue> list = ParseJson(answer);
    if (!list)
      return QString();
    // A reply without InfoRecords gives an empty loop and so the empty result below. The list in
    // the conditional is a temporary that the range-based for keeps alive while it runs.
    for (const TJsonValue& info :
         list->Find(u"InfoRecords") ? list->Find(u"InfoRecords")->Elements() : std::vector<TJsonValue>{})
      if (info.Find(u"ApplicationName") && info.Find(u"ApplicationName")->Text() == aName)
        return info.Find(u"ReplicatorId")->Text();
    return QString();
  }

  // An update command of the tool; returns the error text, empty on success.
  static QString UpdateRecognition(const QString& aIntegrationGuid,
                                   TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum aUpdateType,
                                   const QString& aAutoUpdateFlags = QString())
  {
    TCorvanti2014CommunicationCommandIntegrationUpdateRecord update;
    update.UserGuid = gHarness->UserGuid();
    update.TenantGuid = gHarness->TenantGuid();
    update.IntegrationSettings.IntegrationGuid = aIntegrationGuid;
    // Empty unless the caller changes the interval; the update type tells the server which change
    // is meant.
    update.IntegrationSettings.AutoUpdateFlags = aAutoUpdateFlags;
    update.UpdateType = aUpdateType;
    // A refused update becomes a text the test can compare. CreateRecognition and StoredContacts
    // do not catch this exception, so there it ends the test as a failure.
    try {
      TWebapiClient2018 client(gHarness->Pins());
      client.Put(gVendor->Url() + QStringLiteral("api/integration"), VendorToken(),
                 CommandIntegrationUpdateToJson(update), 10000);
    } catch (const EWebapiClient2018Error& aError) {
      return aError.Message();
    }
    return QString();
  }

  // Whether a scheduler check starts a run of the recognition: every message between two probes.
  static bool CheckSchedulerTakesUp(const QString& aIntegrationGuid)
  {
    // The window opens before the first probe and closes after the second. A report naming the
    // recognition anywhere in it counts, including one that was still on its way from earlier
    // work.
    const qsizetype before = gTool->Received.size();
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns bool.
    EXPECT_TRUE(Probe());
    EXPECT_EQ(gTool->Send(TVESKApi::CheckSchedulerMessage(), true), QString());
    // The answer to this probe shows the check has been handled, so a false result does not come
    // from looking too early.
    EXPECT_TRUE(Probe());
    for (qsizetype index = before; index < gTool->Received.size(); ++index)
      if (gTool->Received.at(index).contains(aIntegrationGuid))
        return true;
    return false;
  }

  // Number → the "Fields" object of every stored contact of a recognition.
  static QHash<QString, TJsonValue> StoredContacts(const QString& aIntegrationGuid,
                                                   qint64* aRecordCount = nullptr)
  {
    TWebapiClient2018 client(gHarness->Pins());
    const QString answer = client.Get(
        gVendor->Url() + QStringLiteral("api/contacts?userguid=%1&tenantguid=%2&integrationguid=%3")
                             .arg(gHarness->UserGuid(), gHarness->TenantGuid(), aIntegrationGuid),
        VendorToken(), 120000); // a set of many thousand contacts is written whole before it is sent
    // An unreadable reply gives an empty hash and leaves *aRecordCount untouched. Callers start it
    // at -1, so this case differs from a set that is stored but empty.
    QHash<QString, TJsonValue> contacts;
    const std::optional<TJsonValue> reply = ParseJson(answer);
    if (!reply)
      return contacts;
    if (aRecordCount != nullptr)
      *aRecordCount = reply->Find(u"RecordCount")->ToInt64();
    // Contacts with the same number overwrite each other in the hash, while RecordCount is the
    // server's own figure. Checking both the keys and the count therefore also reveals duplicates.
    for (const TJsonValue& contact : reply->Find(u"Contacts")->Elements())
      contacts.insert(contact.Find(u"Number")->Text(), *contact.Find(u"Fields"));
    return contacts;
  }

  struct TProgressSeen
  {
    // Consecutive equal entries are collected once, so the list shows the course of the run and
    // not how often progress was reported.
    QStringList States; // "TaskStatus/Status"
    // Stays -1 when the run did not finish in time or its last report carried no Progress.
    qint64 CompletedRecords = -1;
    QString FailReason;
  };
  // Runs the scheduler and follows the recognition's progress reports to their end.
  static TProgressSeen SynchronizeAndFollow(const QString& aIntegrationGuid)
  {
    TProgressSeen seen;
    // Taken before the check is sent, so a report that arrives at once is not missed.
    const qsizetype start = gTool->Received.size();
    // A failed send leaves States empty. Callers assert that it is not empty before they use
    // last().
    if (!gTool->Send(TVESKApi::CheckSchedulerMessage(), true).isEmpty())
      return seen;
    // Lives outside the predicate, so each new look continues where the previous one stopped and
    // no message is parsed twice.
    qsizetype next = start;
    bool finished = false;
    WaitFor(
        [&] {
          for (; next < gTool->Received.size(); ++next) {
            const std::optional<TJsonValue> message = ParseJson(gTool->Received.at(next));
            const TJsonValue* event = message ? message->Find(u"Event") : nullptr;
            if (!event || event->Text() != QLatin1String("ReplicationProgressEvent"))
              continue;
            const TJsonValue* result = message->Find(u"Result");
            // One check starts whatever is due, including recognitions other tests left behind;
            // their reports are skipped here.
            if (result->Find(u"IntegrationGuid")->Text() != aIntegrationGuid)
              continue;
            const QString status = result->Find(u"TaskStatus")->Text();
            const TJsonValue* info = result->Find(u"ProgressInfo");
            // A report without ProgressInfo or Status gives an empty phase, which is where entries
            // such as "Initializing/" come from.
            const QString phase = info && info->Find(u"Status") ? info->Find(u"Status")->Text() : QString();
            // Three upload reports with a growing Progress add "Active/UploadingData" once. The
            // same state would be added again if another one had come in between.
            if (seen.States.isEmpty() || seen.States.last() != status + QLatin1Char('/') + phase)
              seen.States << status + QLatin1Char('/') + phase;
            // Completed and Failed end the wait. Messages that have already arrived are still read
            // to the end of the list before the predicate answers.
            if (status == QLatin1String("Completed") || status == QLatin1String("Failed")) {
              seen.CompletedRecords =
                  info && info->Find(u"Progress") ? info->Find(u"Progress")->ToInt64() : -1;
              seen.FailReason =
                  info && info->Find(u"FailReason") ? info->Find(u"FailReason")->Text() : QString();
              finished = true;
            }
          }
          // If neither end state comes within two minutes, the caller gets the states seen so far,
          // and its check on the last one fails.
          return finished;
        },
        120000);
    return seen;
  }

  // A request that always gets an answer: everything sent before it has been handled by then.
  static bool Probe()
  {
    // A fresh id for each probe keeps a late answer to an earlier request from being taken for
    // this one.
    const QString id = QUuid::createUuid().toString();
    bool answered = false;
    // Takes over the shared data-response handler and clears it at the end. A test that has its
    // own handler installed loses it by calling Probe, so the two must not be mixed.
    gTool->Api.OnGetDataResponse(
        [&](TVESKApi*, const QString& aId, const TJsonValue* aResult, const QString&) {
          // An answer that carries an error has no result and does not count, so Probe also shows
          // that the service can still read a file for this session.
          if (aId == id && aResult != nullptr)
            answered = true;
        });
    const TCorvanti2014CommunicationIdentifierValueRecordArray settings{
        {QStringLiteral("filename"), Fixture()}};
    const bool sent =
        gTool->Send(TVESKApi::GetDataMessage(id, QStringLiteral("csv/text file"), settings, 1), true)
            .isEmpty();
    // When the send fails there is nothing to wait for, and the result is false straight away.
    const bool result = sent && WaitFor([&] { return answered; });
    // Reached on each path, since there is no assertion above that could return early; the handler
    // would otherwise keep references to this frame.
    gTool->Api.OnGetDataResponse(nullptr);
    return result;
  }

  static QString Fixture() { return QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/fixtures/contacts.csv"); }

  static std::unique_ptr<QTemporaryDir> gFolder;
  static std::unique_ptr<TVendorServerHarness> gHarness;
  static std::unique_ptr<TVendorServerProcess> gVendor;
  static std::unique_ptr<TTool> gTool;
  static std::unique_ptr<TSyncServiceUnderTest> gService;
};

std::unique_ptr<QTemporaryDir> SyncServiceTest::gFolder;
std::unique_ptr<TVendorServerHarness> SyncServiceTest::gHarness;
std::unique_ptr<TVendorServerProcess> SyncServiceTest::gVendor;
std::unique_ptr<TTool> SyncServiceTest::gTool;
std::unique_ptr<TSyncServiceUnderTest> SyncServiceTest::gService;

class TSyncServiceEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { SyncServiceTest::SetUpEnvironment(); }
  void TearDown() override { SyncServiceTest::TearDownEnvironment(); }
};
// Registering from an initializer lets the environment be in place before main calls
// RUN_ALL_TESTS. gtest takes ownership of the object, so it is not deleted here, and the variable
// exists just to have the call made.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new TSyncServiceEnvironment);

TEST_F(SyncServiceTest, ExtraPassThenSignInReportsTheSignedInUser)
{
  // The SignedInEvent has to arrive after this index, so this test must be the one that performs
  // the sign-in. It is declared before the other tests; had another one signed in first,
  // EnsureSignedIn would return at once and the event would lie before start.
  qsizetype start = gTool->Received.size();
  EnsureSignedIn();
  EXPECT_EQ(gTool->Api.VESKSignedInAs(), gHarness->Username());
  // No wait is needed: EnsureSignedIn returned because that event was dispatched, and messages are
  // recorded before they are dispatched.
  const qsizetype signedIn = gTool->Find(QStringLiteral("SignedInEvent"), start);
  ASSERT_GE(signedIn, 0);
  // Right after sign-in: the kept local settings and a keep-alive naming the user.
  ASSERT_TRUE(WaitFor([&] { return gTool->Find(QStringLiteral("KeepAliveEvent"), signedIn) >= 0; }));
  const std::optional<TJsonValue> keepAlive =
      ParseJson(gTool->Received.at(gTool->Find(QStringLiteral("KeepAliveEvent"), signedIn)));
  ASSERT_TRUE(keepAlive);
  EXPECT_EQ(keepAlive->Find(u"Result")->Find(u"Username")->Text(), gHarness->Username());
  // The list may be empty; what is checked is that it is an array at all.
  ASSERT_TRUE(keepAlive->Find(u"Result")->Find(u"Tasks")->IsArray());
  // Searched from start and not from signedIn, so the test does not depend on which of the two
  // messages comes first.
  EXPECT_GE(gTool->Find(QStringLiteral("LocalDatasourceSettings"), start), 0);
}

struct TGetDataCase
{
  // Serves as the request id and as the gtest name of the case, so it has to be unique and may
  // hold only letters, digits and underscores.
  const char* Name;
  const char* DatasourceType;
  QString FileName;
  // The number of rows asked for; Rows below is the number expected back, which is smaller when
  // the file is shorter.
  int Count;
  QString Error;
  int Rows;
};

// gtest finds this overload by argument lookup and prints the name of the case; without it a
// failure would show the bytes of the struct.
void PrintTo(const TGetDataCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class SyncServiceGetDataTest : public SyncServiceTest, public ::testing::WithParamInterface<TGetDataCase>
{
};

TEST_P(SyncServiceGetDataTest, AnswersWithFieldsAndRowsOrAClearError)
{
  EnsureSignedIn();
  const TGetDataCase& testCase = GetParam();
  const QString id = QString::fromLatin1(testCase.Name);
  bool answered = false;
  QString error;
  QStringList labels;
  QList<QStringList> rows;
  // Installed before the request is sent, so that a quick answer finds its handler.
  gTool->Api.OnGetDataResponse(
      [&](TVESKApi*, const QString& aId, const TJsonValue* aResult, const QString& aError) {
        // The endpoint is shared, and an answer to another request may still arrive; it must not
        // end this test's wait.
        if (aId != id)
          return;
        answered = true;
        error = aError;
        // An error answer has no result, so labels and rows stay empty and the cases with an error
        // expect zero rows.
        if (aResult == nullptr)
          return;
        for (const TJsonValue& field : aResult->Find(u"DatasourceFields")->Elements())
          labels << field.Find(u"FieldLabel")->Text();
        for (const TJsonValue& row : aResult->Find(u"DatasourceRows")->Elements()) {
          QStringList values;
          for (const TJsonValue& value : row.Elements())
            values << value.Text();
          rows << values;
        }
      });
  // A failed assertion below must not leave the shared endpoint writing into this frame.
  const auto unbind = qScopeGuard([] { gTool->Api.OnGetDataResponse(nullptr); });
  const TCorvanti2014CommunicationIdentifierValueRecordArray settings{
      {QStringLiteral("filename"), testCase.FileName}};
  ASSERT_EQ(gTool->Send(TVESKApi::GetDataMessage(id, QString::fromLatin1(testCase.DatasourceType), settings,
                                                 testCase.Count),
                        true),
            QString());
  ASSERT_TRUE(WaitFor([&] { return answered; })) << ServiceLog().toStdString();
  EXPECT_EQ(error, testCase.Error);
  EXPECT_EQ(rows.size(), testCase.Rows);
  // Applies to the case that asks for zero rows as well: the field names are returned even when no
  // row is.
  if (testCase.Error.isEmpty()) {
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Name"), QStringLiteral("Phone"), QStringLiteral("Mobile"),
                                   QStringLiteral("Email")}));
  }
  if (testCase.Rows > 0) {
    // Stops the test before at(0) would read from an empty list.
    ASSERT_GE(rows.size(), 1);
    // The name contains the file's delimiter, so this also checks that a quoted value is not
    // split. The numbers come back as typed: the preview does not normalize them.
    EXPECT_EQ(rows.at(0), (QStringList{QStringLiteral("Jansen; J."), QStringLiteral("020-1234567"),
                                       QStringLiteral("06 12345678"), QStringLiteral("j@example.com")}));
  }
}

const QString FixtureFile = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/fixtures/contacts.csv");

// The file has five rows, so asking for 3 gives 3 and asking for 50 gives 5. The case with the
// other connector names a file that exists, which leaves the source type as the reason for its
// refusal.
INSTANTIATE_TEST_SUITE_P(
    Requests, SyncServiceGetDataTest,
    ::testing::Values(
        TGetDataCase{"three_rows", "csv/text file", FixtureFile, 3, QString(), 3},
        TGetDataCase{"more_than_the_file", "csv/text file", FixtureFile, 50, QString(), 5},
        TGetDataCase{"fields_only", "csv/text file", FixtureFile, 0, QString(), 0},
        TGetDataCase{"missing_file", "csv/text file", QStringLiteral("/nonexistent/contacts.csv"), 50,
                     QStringLiteral("Unable to find the selected file"), 0},
        TGetDataCase{"other_connector", "hubspot simple", FixtureFile, 50,
                     QStringLiteral("This data source is not supported by this synchronization service"), 0}),
    [](const ::testing::TestParamInfo<TGetDataCase>& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(SyncServiceTest, WizardGetInfoDescribesTheTextFileAndRefusesOtherConnectors)
{
  EnsureSignedIn();
  struct TAnswer
  {
    bool Arrived = false;
    QString Error;
    QStringList Fields;
    QString Delimiter;
  };
  // Three requests are under way at once, so the answers are collected by id instead of in one set
  // of variables.
  QHash<QString, TAnswer> answers;
  gTool->Api.OnGetInfoResponse(
      [&](TVESKApi*, const QString& aId, const TJsonValue* aResult, const QString& aError) {
        TAnswer& answer = answers[aId];
        answer.Arrived = true;
        answer.Error = aError;
        // An object result reaches the handler as it is (strings and arrays come wrapped).
        const TJsonValue* result = aResult;
        // Error answers and results without Fields stop here, with Arrived and Error already
        // recorded.
        if (result == nullptr || !result->IsObject() || !result->Find(u"Fields"))
          return;
        answer.Delimiter = result->Find(u"Delimiter")->Text();
        for (const TJsonValue& field : result->Find(u"Fields")->Elements())
          answer.Fields << field.Text();
      });
  const auto unbind = qScopeGuard([] { gTool->Api.OnGetInfoResponse(nullptr); });
  const TCorvanti2014CommunicationIdentifierValueRecordArray settings{
      {QStringLiteral("filename"), Fixture()}};
  ASSERT_EQ(gTool->Send(TVESKApi::GetInfoMessage(QStringLiteral("info-csv"), QStringLiteral("csv/text file"),
                                                 settings, QStringLiteral("Fields")),
                        true),
            QString());
  ASSERT_EQ(
      gTool->Send(TVESKApi::GetInfoMessage(QStringLiteral("info-outlook"), QStringLiteral("outlook exporter"),
                                           {}, QStringLiteral("AddressBooks")),
                  true),
      QString());
  ASSERT_EQ(
      gTool->Send(TVESKApi::GetInfoMessage(QStringLiteral("info-other"), QStringLiteral("hubspot simple"),
                                           settings, QStringLiteral("tables")),
                  true),
      QString());
  // Waiting for the last request is enough as long as answers come in the order of the requests;
  // the assertion on csv.Arrived below fails if they do not.
  ASSERT_TRUE(WaitFor([&] { return answers.value(QStringLiteral("info-other")).Arrived; }));
  const TAnswer csv = answers.value(QStringLiteral("info-csv"));
  ASSERT_TRUE(csv.Arrived);
  EXPECT_EQ(csv.Error, QString());
  // The request named just the file, so the delimiter was worked out from its contents.
  EXPECT_EQ(csv.Delimiter, QStringLiteral(";"));
  EXPECT_EQ(csv.Fields, (QStringList{QStringLiteral("Name"), QStringLiteral("Phone"),
                                     QStringLiteral("Mobile"), QStringLiteral("Email")}));
  EXPECT_EQ(answers.value(QStringLiteral("info-outlook")).Error,
            QStringLiteral("Outlook address books cannot be read: there is no Outlook on this system"));
  EXPECT_EQ(answers.value(QStringLiteral("info-other")).Error,
            QStringLiteral("This data source is not supported by this synchronization service"));
}

// The Excel page's road: the sheets of the chosen workbook, then the rows of the chosen sheet.
TEST_F(SyncServiceTest, WorkbookSheetsAndRowsAreReadThroughTheService)
{
  EnsureSignedIn();
  const QString path = QDir(gFolder->path()).filePath(QStringLiteral("contacts.xlsx"));
  ASSERT_EQ(SpreadsheetFixtures::WriteContacts(path, false), QString());
  QStringList sheets;
  // A start value that tells "no reply yet" from a reply with an empty error. The wait below can
  // thus end on an error as well as on a list of sheets.
  QString infoError = QStringLiteral("no answer");
  gTool->Api.OnGetInfoResponse(
      [&](TVESKApi*, const QString& aId, const TJsonValue* aResult, const QString& aError) {
        if (aId != QLatin1String("sheets"))
          return;
        infoError = aError;
        if (aResult != nullptr && aResult->Find(u"Sheets") != nullptr)
          for (const TJsonValue& sheet : aResult->Find(u"Sheets")->Elements())
            sheets << sheet.Text();
      });
  bool answered = false;
  QString dataError;
  QStringList labels;
  QList<QStringList> rows;
  // A value no count can have, so a result that did not arrive cannot pass for an empty sheet.
  qint64 totalRecords = -2;
  QString returnedSheet;
  gTool->Api.OnGetDataResponse(
      [&](TVESKApi*, const QString& aId, const TJsonValue* aResult, const QString& aError) {
        if (aId != QLatin1String("sheet-rows"))
          return;
        answered = true;
        dataError = aError;
        if (aResult == nullptr)
          return;
        for (const TJsonValue& field : aResult->Find(u"DatasourceFields")->Elements())
          labels << field.Find(u"FieldLabel")->Text();
        for (const TJsonValue& row : aResult->Find(u"DatasourceRows")->Elements()) {
          QStringList values;
          for (const TJsonValue& value : row.Elements())
            values << value.Text();
          rows << values;
        }
        totalRecords = aResult->Find(u"TotalRecords")->ToInt64();
        returnedSheet = aResult->Find(u"DatasourceSettings")->StringMember(u"Sheet");
      });
  // Both handlers refer to local variables of this test, so one guard removes them together.
  const auto unbind = qScopeGuard([] {
    gTool->Api.OnGetInfoResponse(nullptr);
    gTool->Api.OnGetDataResponse(nullptr);
  });
  ASSERT_EQ(gTool->Send(TVESKApi::GetInfoMessage(QStringLiteral("sheets"), QStringLiteral("excel"),
                                                 {{QStringLiteral("File"), path}}, QStringLiteral("Sheets")),
                        true),
            QString());
  ASSERT_TRUE(WaitFor([&] { return !sheets.isEmpty() || infoError != QLatin1String("no answer"); }));
  EXPECT_EQ(infoError, QString());
  // The names come back with a trailing "$", and the request for the rows below passes the name on
  // in that same form.
  EXPECT_EQ(sheets, (QStringList{QStringLiteral("Contacts$"), QStringLiteral("Notes$")}));
  ASSERT_EQ(gTool->Send(TVESKApi::GetDataMessage(QStringLiteral("sheet-rows"), QStringLiteral("excel"),
                                                 {{QStringLiteral("File"), path},
                                                  {QStringLiteral("Sheet"), QStringLiteral("Contacts$")}},
                                                 2),
                        true),
            QString());
  ASSERT_TRUE(WaitFor([&] { return answered; })) << ServiceLog().toStdString();
  EXPECT_EQ(dataError, QString());
  EXPECT_EQ(labels, SpreadsheetFixtures::ContactsHeader());
  EXPECT_EQ(rows, SpreadsheetFixtures::ContactsRows().mid(0, 2));
  // Two rows were asked for and returned, yet the total is that of the whole sheet.
  EXPECT_EQ(totalRecords, 3);
  EXPECT_EQ(returnedSheet, QStringLiteral("Contacts$"));
}

// 10,000 rows in the forms people type numbers in; every number is expected in international
// digits with the recognition's home settings (31, area 20).
TEST_F(SyncServiceTest, CheckSchedulerUploadsEveryNormalizedNumberAndReportsProgressToCompleted)
{
  EnsureSignedIn();
  const QString path = QDir(gFolder->path()).filePath(QStringLiteral("export-10000.csv"));
  // Filled alongside the file by the same loop, from the plain digits and not from the typed form,
  // so it does not depend on the code that normalizes.
  QSet<QString> expected;
  {
    // The inner block ends the life of the file object, which flushes and closes it before the
    // service is told to read the file.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes = "Name;Phone;Mobile;Email\n";
    for (int row = 0; row < 10000; ++row) {
      // Rows 0 to 9999 give 1000000 to 1009999, seven digits throughout, which with area code 20
      // form a complete number.
      const QByteArray subscriber = QByteArray::number(1000000 + row);
      // The forms take turns by row % 4. Row 5 is written "+31 (0)20 1000005" and row 3 as a bare
      // "1000003"; they must end up as 31201000005 and 31201000003.
      static const char* const phoneForms[] = {"020-%1", "+31 (0)20 %1", "0031 20 %1", "%1"};
      bytes += "Contact " + QByteArray::number(row) + ';' +
               QString::fromLatin1(phoneForms[row % 4]).arg(QString::fromLatin1(subscriber)).toLatin1() + ';';
      expected.insert(QStringLiteral("3120") + QString::fromLatin1(subscriber));
      // Rows divisible by three keep an empty Mobile column: 3334 of the 10,000. The other 6666
      // add a mobile number each, so 10,000 + 6666 = 16666 contacts are expected.
      if (row % 3 != 0) {
        // Eight digits after "06-": row 1 gives 06-10000001, expected as 31610000001.
        const QByteArray mobile = QByteArray::number(10000000 + row);
        bytes += "06-" + mobile;
        expected.insert(QStringLiteral("316") + QString::fromLatin1(mobile));
      }
      bytes += ";contact" + QByteArray::number(row) + "@example.com\n";
    }
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  // Checks the test's own data: had two rows given the same number, the set would be smaller and
  // the counts below would mean nothing.
  ASSERT_EQ(expected.size(), 16666);
  const QString id = CreateRecognition(QStringLiteral("Export 10000"), {{QStringLiteral("filename"), path}});
  ASSERT_FALSE(id.isEmpty());

  const TProgressSeen seen = SynchronizeAndFollow(id);
  // The whole list is compared, so a phase that is skipped, repeated or out of order fails the
  // test, not just a wrong end state.
  EXPECT_EQ(seen.States,
            (QStringList{QStringLiteral("Initializing/"), QStringLiteral("Active/RetrievingData"),
                         QStringLiteral("Active/UploadingData"), QStringLiteral("Completed/Completed")}))
      << seen.FailReason.toStdString();
  // Counts contacts, not rows of the file.
  EXPECT_EQ(seen.CompletedRecords, 16666);
  // The tool drops a finished state.
  EXPECT_EQ(gTool->Api.GetVESKIntegrationProgressInfo(id).TaskStatus, QString());

  qint64 recordCount = -1;
  const QHash<QString, TJsonValue> stored = StoredContacts(id, &recordCount);
  EXPECT_EQ(recordCount, 16666);
  // Compares the exact sets, so a missing number and one too many are both found; the count alone
  // would let them cancel out.
  EXPECT_EQ(QSet<QString>(stored.keyBegin(), stored.keyEnd()), expected);
  ASSERT_TRUE(stored.contains(QStringLiteral("31201000005")));
  const TJsonValue& fields = stored.value(QStringLiteral("31201000005"));
  EXPECT_EQ(fields.Find(u"Name")->Text(), QStringLiteral("Contact 5"));
  EXPECT_EQ(fields.Find(u"Email"), nullptr) << "a disabled field was uploaded";

  // Synchronized now, so the next check leaves it alone (its interval is a day).
  const qsizetype before = gTool->Received.size();
  // Waits until the reports of the finished run have been handled before the next check is sent.
  ASSERT_TRUE(Probe());
  ASSERT_EQ(gTool->Send(TVESKApi::CheckSchedulerMessage(), true), QString());
  ASSERT_TRUE(Probe());
  for (qsizetype index = before; index < gTool->Received.size(); ++index)
    EXPECT_FALSE(gTool->Received.at(index).contains(id))
        << gTool->Received.at(index).toStdString() << "\n"
        << gTool->Received.mid(before - 3).join(QLatin1Char('\n')).toStdString() << "\n"
        << ServiceLog().toStdString();
}

// The job's own upload against the reference services: values that need escaping are stored as
// they were read, and a run refused after some of its batches were stored leaves the earlier set.
TEST_F(SyncServiceTest, SynchronizationJobStoresValuesAsReadAndAFailedRunKeepsTheEarlierSet)
{
  // The settings stay empty on the server, because the job below gets its own from its input. It
  // runs inside the test process and not in the service, which is why this test needs no sign-in.
  const QString id =
      CreateRecognition(QStringLiteral("Job values"), {}, QStringLiteral("csv/text file"), true);
  ASSERT_FALSE(id.isEmpty());
  // Writes the text to a file, runs one job on it to the end and returns the job's error, empty on
  // success. The record count is filled after a failed run as well, which the second half of the
  // test needs.
  const auto run = [&](const QByteArray& aFileText, int aBatchSize, qint64* aRecordCount) {
    // The batch size goes into the name, so the two runs of this test use different files.
    const QString path = QDir(gFolder->path()).filePath(QStringLiteral("job-%1.csv").arg(aBatchSize));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(aFileText) != aFileText.size())
      return QStringLiteral("cannot write the file");
    // Writes out what is still buffered; the job opens the file by its path.
    file.close();
    TSyncJob::TInput input;
    input.Recognition.ReplicatorId = id;
    input.Recognition.DatasourceType = QStringLiteral("csv/text file");
    input.Recognition.NumberSettings = {{QStringLiteral("CountryCode"), QStringLiteral("31")},
                                        {QStringLiteral("AreaCode"), QStringLiteral("20")}};
    // The same two fields the recognition was created with on the server.
    for (const auto& [name, type] : {std::pair{"Name", "Name"}, std::pair{"Phone", "Phone number"}}) {
      TCorvanti2014CommunicationReplicatorDatasourceFieldRecord field;
      field.FieldLabel = field.Identifier = QString::fromLatin1(name);
      field.FieldType = QString::fromLatin1(type);
      input.Recognition.DatasourceFields << field;
    }
    input.DatasourceSettings = {{QStringLiteral("filename"), path}};
    input.ConfigBaseUrl = gVendor->Url() + QStringLiteral("api/");
    input.SecurityToken = VendorToken();
    input.UserGuid = gHarness->UserGuid();
    input.TenantGuid = gHarness->TenantGuid();
    input.BatchSize = aBatchSize;
    TSyncJob job(std::move(input), nullptr);
    const QString error = job.Run();
    *aRecordCount = job.RecordCount();
    QFile::remove(path);
    return error;
  };
  // Reduces the stored contacts to number and name. A contact without a Name field becomes
  // "(none)", so it cannot be mistaken for one whose name is stored empty.
  const auto storedNames = [&](qint64* aRecordCount) {
    QMap<QString, QString> names;
    const QHash<QString, TJsonValue> stored = StoredContacts(id, aRecordCount);
    for (auto contact = stored.begin(); contact != stored.end(); ++contact)
      names.insert(contact.key(), contact.value().Find(u"Name") ? contact.value().Find(u"Name")->Text()
                                                                : QStringLiteral("(none)"));
    return names;
  };

  // The last row has no name in the file; its contact must still be stored, with an empty name.
  const QMap<QString, QString> expected{
      {QStringLiteral("31201000001"), QStringLiteral("Ann \"A\" back\\slash/solidus")},
      {QStringLiteral("31201000002"), QStringLiteral("Zo\u00EB \u20AC \U0001F600 <&>")},
      {QStringLiteral("31201000003"), QString()},
  };
  qint64 uploaded = -1;
  // The first name is quoted in the file with its inner quotes doubled, and is read back with
  // single ones. The second holds characters of two, three and four bytes in UTF-8.
  const QByteArray first = "Name;Phone\n"
                           "\"Ann \"\"A\"\" back\\slash/solidus\";020-1000001\n" +
                           QStringLiteral("Zo\u00EB \u20AC \U0001F600 <&>;020-1000002\n").toUtf8() +
                           ";020-1000003\n";
  // Three rows with a batch size of 2 make two batches, so the successful run also covers a set
  // that is put together from parts.
  ASSERT_EQ(run(first, 2, &uploaded), QString());
  EXPECT_EQ(uploaded, 3);
  qint64 recordCount = -1;
  EXPECT_EQ(storedNames(&recordCount), expected);
  EXPECT_EQ(recordCount, 3);

  // Two batches of 20,000 contacts: the first is stored, the second is larger than the server takes.
  QByteArray second = "Name;Phone\n";
  // With 900 characters per name the second batch carries at least 18 million bytes, while the
  // first, with "New" as its name, stays small.
  const QByteArray longName(900, 'x');
  for (int row = 0; row < 40000; ++row)
    second +=
        (row < 20000 ? QByteArray("New") : longName) + ";020-" + QByteArray::number(2000000 + row) + '\n';
  const QString error = run(second, 20000, &uploaded);
  EXPECT_TRUE(error.startsWith(QStringLiteral("Upload failed"))) << error.toStdString();
  EXPECT_EQ(uploaded, 20000) << "the run failed before any of its batches was stored";
  // The batch of 20,000 was accepted, yet the earlier three contacts are still what the server
  // returns: the uploaded parts of a run do not replace the set until the run is complete.
  EXPECT_EQ(storedNames(&recordCount), expected);
  EXPECT_EQ(recordCount, 3);
}

// A scheduled synchronization reads a workbook through the same reader as the wizard's preview.
TEST_F(SyncServiceTest, WorkbookRecognitionSynchronizesEveryRow)
{
  EnsureSignedIn();
  const QString path = QDir(gFolder->path()).filePath(QStringLiteral("contacts-2000.xlsx"));
  ASSERT_EQ(SpreadsheetFixtures::WriteLarge(path, 2000), QString());
  // A workbook is named under "File", where the text source uses "filename". No sheet is given, so
  // the run has to choose one by itself.
  const QString id = CreateRecognition(QStringLiteral("Workbook 2000"), {{QStringLiteral("File"), path}},
                                       QStringLiteral("excel"), true);
  ASSERT_FALSE(id.isEmpty());
  const TProgressSeen seen = SynchronizeAndFollow(id);
  ASSERT_FALSE(seen.States.isEmpty());
  EXPECT_EQ(seen.States.last(), QStringLiteral("Completed/Completed")) << seen.FailReason.toStdString();
  EXPECT_EQ(seen.CompletedRecords, 2000);
  qint64 recordCount = -1;
  const QHash<QString, TJsonValue> stored = StoredContacts(id, &recordCount);
  EXPECT_EQ(recordCount, 2000);
  ASSERT_FALSE(stored.isEmpty());
  bool found = false;
  // Rows are numbered from zero, so the last of 2000 is "Contact 1999". Looking for it by name
  // shows that reading went on to the end of the sheet.
  for (const TJsonValue& fields : stored)
    found = found || (fields.Find(u"Name") != nullptr &&
                      fields.Find(u"Name")->Text() == QLatin1String("Contact 1999"));
  EXPECT_TRUE(found) << "the last row of the sheet was not uploaded";
}

// The list's dates mean the same to the server and the service in any zone: an hourly recognition
// synchronized a moment ago waits for its hour, and "Synchronize now" runs at the next check.
TEST_F(SyncServiceTest, HourlyRunWaitsItsHourAndSynchronizeNowRunsAtTheNextCheck)
{
  EnsureSignedIn();
  const QString id =
      CreateRecognition(QStringLiteral("Zone check"), {{QStringLiteral("filename"), Fixture()}});
  ASSERT_FALSE(id.isEmpty());
  // The first run gives the recognition a moment of last synchronization, which the interval is
  // then measured from.
  TProgressSeen seen = SynchronizeAndFollow(id);
  ASSERT_FALSE(seen.States.isEmpty());
  ASSERT_EQ(seen.States.last(), QStringLiteral("Completed/Completed")) << seen.FailReason.toStdString();

  // An hour is shorter than most zone offsets. If the server's time were read two hours off, a run
  // of a moment ago would look two hours old and due again, which a daily interval would hide.
  ASSERT_EQ(UpdateRecognition(id, eCorvanti2014CommunicationCommandReplicatorInfoUpdateSynchronizationInfo,
                              QStringLiteral("hour")),
            QString());
  EXPECT_FALSE(CheckSchedulerTakesUp(id)) << ServiceLog().toStdString();

  // The interval stays at an hour and has not passed, so a run after this can only come from the
  // request itself.
  ASSERT_EQ(UpdateRecognition(id, eCorvanti2014CommunicationCommandReplicatorInfoUpdateSynchronize),
            QString());
  seen = SynchronizeAndFollow(id);
  ASSERT_FALSE(seen.States.isEmpty()) << "synchronize now was not taken up";
  EXPECT_EQ(seen.States.last(), QStringLiteral("Completed/Completed")) << seen.FailReason.toStdString();
}

// Settings kept on this computer stand in for the server's placeholder and never leave it.
TEST_F(SyncServiceTest, LocalDatasourceSettingsAreKeptProtectedAndUsed)
{
  EnsureSignedIn();
  // The file name is distinctive because it is searched for afterwards, in the kept settings here
  // and in the service's log when the environment is torn down.
  const QString path = QDir(gFolder->path()).filePath(QStringLiteral("kept-only-here.csv"));
  // QFile::copy does not overwrite, so it would fail if the file were already there.
  ASSERT_TRUE(QFile::copy(Fixture(), path));
  // The server gets this placeholder in place of the path.
  const QString id = CreateRecognition(QStringLiteral("Local settings"),
                                       {{QStringLiteral("Source"), QStringLiteral("Local")}});
  ASSERT_FALSE(id.isEmpty());

  QString reported;
  gTool->Api.OnSetLocalDatasourceSettings([&](TVESKApi*, const QString& aText) { reported = aText; });
  const auto unbind = qScopeGuard([] { gTool->Api.OnSetLocalDatasourceSettings(nullptr); });
  const QString settings = IdentifierValuesToJson({{QStringLiteral("filename"), path}});
  ASSERT_EQ(gTool->Send(TVESKApi::SetDatasourceSettingsLocalMessage(id, settings), true), QString());
  // The report may first come without this recognition; the wait goes on until one names it.
  ASSERT_TRUE(WaitFor([&] { return reported.contains(id); }));
  EXPECT_TRUE(reported.contains(QLatin1String("kept-only-here.csv")));

  QFile kept(QDir(gFolder->path()).filePath(QStringLiteral("state/local-datasource-settings.dat")));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // Read from the file the service wrote, and searched without the extension, so part of the name
  // in the clear is enough to fail.
  EXPECT_FALSE(kept.readAll().contains("kept-only-here")) << "local settings stored in the clear";

  const TProgressSeen seen = SynchronizeAndFollow(id);
  ASSERT_FALSE(seen.States.isEmpty());
  // The server knows the placeholder but not the path, so a completed run shows the kept settings
  // were used.
  EXPECT_EQ(seen.States.last(), QStringLiteral("Completed/Completed")) << seen.FailReason.toStdString();
  // Five rows: 5 phone numbers and 3 mobiles; "14020" is a dialable-only number kept as dialled.
  const QHash<QString, TJsonValue> stored = StoredContacts(id);
  // Eight numbers are listed, but 31201234567 appears twice and the set keeps it once, so seven
  // keys are expected.
  EXPECT_EQ(QSet<QString>(stored.keyBegin(), stored.keyEnd()),
            (QSet<QString>{QStringLiteral("31201234567"), QStringLiteral("31612345678"),
                           QStringLiteral("31207654321"), QStringLiteral("31201112222"),
                           QStringLiteral("3225551212"), QStringLiteral("14020"),
                           QStringLiteral("31201234567"), QStringLiteral("31687654321")}));
}

// The tool creates a recognition with locally kept settings on the server first and hands the
// settings over a moment later: a check in between finds a recognition without settings. One that
// never ran waits for them instead of failing, and runs once they are here; one that ran before
// fails at once when they are gone; and settings that never come are reported as missing when the
// wait ends, without the tool asking again.
TEST_F(SyncServiceTest, NewRecognitionWaitsForItsLocalSettingsOneThatRanFailsWithoutThem)
{
  EnsureSignedIn();
  const QString notKept =
      QStringLiteral("The data-source settings of this recognition are not kept on this computer");
  const TCorvanti2014CommunicationIdentifierValueRecordArray placeholder{
      {QStringLiteral("Source"), QStringLiteral("Local")}};
  // Both recognitions start without settings: the first gets them in the course of the test, the
  // second is left waiting while the rest goes on.
  const QString arriving = CreateRecognition(QStringLiteral("Settings on their way"), placeholder);
  const QString neverSent = CreateRecognition(QStringLiteral("Settings never sent"), placeholder);
  ASSERT_FALSE(arriving.isEmpty());
  ASSERT_FALSE(neverSent.isEmpty());
  // Every failure report of a recognition, with its reason, in arrival order.
  const auto failures = [](const QString& aIntegrationGuid, qsizetype aFrom) {
    QStringList reasons;
    for (qsizetype index = aFrom; index < gTool->Received.size(); ++index) {
      const std::optional<TJsonValue> message = ParseJson(gTool->Received.at(index));
      const TJsonValue* result = message ? message->Find(u"Result") : nullptr;
      const TJsonValue* event = message ? message->Find(u"Event") : nullptr;
      // Only failure reports of this one recognition pass; StringMember reads the values without a
      // separate test for a missing member.
      if (result == nullptr || event == nullptr ||
          event->Text() != QLatin1String("ReplicationProgressEvent") ||
          result->StringMember(u"IntegrationGuid") != aIntegrationGuid ||
          result->StringMember(u"TaskStatus") != QLatin1String("Failed"))
        continue;
      const TJsonValue* info = result->Find(u"ProgressInfo");
      // A failure without a reason is added as an empty text, so it still counts as a report.
      reasons << (info && info->Find(u"FailReason") ? info->Find(u"FailReason")->Text() : QString());
    }
    return reasons;
  };

  // The check comes before the settings: neither new recognition is failed or run.
  const qsizetype start = gTool->Received.size();
  EXPECT_FALSE(CheckSchedulerTakesUp(arriving))
      << gTool->Received.mid(start).join(QLatin1Char('\n')).toStdString();
  // The probe that ended the check above covers this recognition too, so an early failure would
  // have been received by now.
  EXPECT_EQ(failures(neverSent, start), QStringList());
  EXPECT_NE(gTool->Api.GetVESKIntegrationProgressInfo(arriving).TaskStatus, QStringLiteral("Failed"));

  // The settings arrive and the next check runs it to its end with them.
  const QString path = QDir(gFolder->path()).filePath(QStringLiteral("first-run.csv"));
  ASSERT_TRUE(QFile::copy(Fixture(), path));
  const auto removeCopy = qScopeGuard([&] { QFile::remove(path); });
  ASSERT_EQ(gTool->Send(TVESKApi::SetDatasourceSettingsLocalMessage(
                            arriving, IdentifierValuesToJson({{QStringLiteral("filename"), path}})),
                        true),
            QString());
  TProgressSeen seen = SynchronizeAndFollow(arriving);
  ASSERT_FALSE(seen.States.isEmpty());
  EXPECT_EQ(seen.States.last(), QStringLiteral("Completed/Completed")) << seen.FailReason.toStdString();
  // Eight contacts were sent, although the fixture gives seven different numbers: the count
  // includes the number that occurs twice.
  EXPECT_EQ(seen.CompletedRecords, 8);
  EXPECT_EQ(failures(arriving, start), QStringList());

  // It ran: settings that are gone now are lost, not on their way, and "Synchronize now" fails at once.
  ASSERT_EQ(gTool->Send(TVESKApi::SetDatasourceSettingsLocalMessage(arriving, QString()), true), QString());
  // The daily interval has not passed since the run above, so without this request the next check
  // would leave the recognition alone.
  ASSERT_EQ(UpdateRecognition(arriving, eCorvanti2014CommunicationCommandReplicatorInfoUpdateSynchronize),
            QString());
  seen = SynchronizeAndFollow(arriving);
  // The failure is the first thing reported: no Initializing entry comes before it, and the phase
  // is empty.
  EXPECT_EQ(seen.States, QStringList{QStringLiteral("Failed/")});
  EXPECT_EQ(seen.FailReason, notKept);

  // The other one's settings never come: when its wait ends the service says so by itself.
  EXPECT_TRUE(WaitFor([&] { return !failures(neverSent, start).isEmpty(); }, 90000))
      << ServiceLog().toStdString();
  // The whole list is compared, so the failure must have been reported once, with this reason and
  // no other.
  EXPECT_EQ(failures(neverSent, start), QStringList{notKept});
}

TEST_F(SyncServiceTest, MessageProtectedWithAnOldExtraPassGetsAuthMe)
{
  EnsureSignedIn();
  bool authMe = false;
  gTool->Api.OnAuthMe([&](TVESKApi*) { authMe = true; });
  const auto unbind = qScopeGuard([] { gTool->Api.OnAuthMe(nullptr); });
  const qsizetype clearBefore = gTool->ClearReceived.size();
  // A newly made pass plays the old one; what matters is that it differs from the pass the service
  // holds.
  const QByteArray oldPass =
      TVESKApi::ExtraPassBytes(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
  // The message is well formed and is posted without error; it just cannot be unprotected on the
  // other side. A sign-out is used because its effect would be easy to see.
  ASSERT_EQ(gTool->Send(TVESKApi::SignOutMessage(), true, oldPass), QString());
  ASSERT_TRUE(WaitFor([&] { return authMe; }));
  EXPECT_EQ(gTool->ClearReceived.size(), clearBefore + 1);
  // The unreadable sign-out did nothing.
  ASSERT_TRUE(Probe());
  // The probe before this was sent with the current pass and answered, so the session works on and
  // the sign-out was not carried out.
  EXPECT_EQ(gTool->Api.VESKSignedInAs(), gHarness->Username());
}

struct THostileCase
{
  const char* Name;
  QString Text;
  bool Protect;
  bool AuthMe; // the service answers it with an authme in the clear
};

QString ExtraPassFor(const QString& aSecurityId, const QString& aProduct)
{
  // Uses the regular message builder, so the form is right and just the user or the product in it
  // is unusual.
  return TVESKApi::GetPipeExtraPassMessage(aSecurityId, aProduct);
}

std::vector<THostileCase> HostileCases()
{
  // The last flag follows from how far a message gets. Clear text that is not an extra pass
  // announcement is answered with an authme, and so is a protected text that is not an object. A
  // protected object with wrong or absent members, and an announcement that is not accepted, get
  // none.
  return {
      THostileCase{"plain_text", QStringLiteral("hello"), false, true},
      THostileCase{"clear_sign_out", TVESKApi::SignOutMessage(), false, true},
      THostileCase{"truncated_json", QStringLiteral("{\"command\":\"extrapass\",\"userkey\":"), false, true},
      THostileCase{"deep_nesting", QString(100000, QLatin1Char('[')), false, true},
      THostileCase{"base64_noise", QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=\r\n"), false, true},
      THostileCase{"protected_array", QStringLiteral("[1,2,3]"), true, true},
      THostileCase{"protected_wrong_types", QStringLiteral("{\"Command\":42,\"Params\":\"x\",\"Id\":[]}"),
                   true, false},
      THostileCase{"get_data_without_params", QStringLiteral("{\"Command\":\"WizardGetData\",\"Id\":\"g\"}"),
                   true, false},
      THostileCase{
          "get_data_negative_size",
          QStringLiteral("{\"Command\":\"WizardGetData\",\"Params\":{\"ReturnSize\":-5,"
                         "\"DatasourceType\":\"csv/text file\",\"DatasourceSettings\":{}},\"Id\":\"n\"}"),
          true, false},
      THostileCase{"local_settings_without_params",
                   QStringLiteral("{\"command\":\"SetDatasourceSettingsLocal\"}"), true, false},
      THostileCase{"sign_in_without_params_is_ignored_when_wrongly_typed",
                   QStringLiteral("{\"Command\":\"SignIn\",\"Params\":[]}"), true, false},
      THostileCase{"extrapass_for_another_user",
                   ExtraPassFor(TSystemIdentity::SecurityIdOfUid(quint32(::getuid()) + 1), Product), false,
                   false},
      THostileCase{"extrapass_walking_the_registry",
                   ExtraPassFor(TLinuxSystemIdentity().UserSecurityId(), QStringLiteral("..\\..\\Other")),
                   false, false},
      THostileCase{"extrapass_without_key", QStringLiteral("{\"command\":\"extrapass\"}"), false, false}};
}

// Every message of the table is sent, then one probe: had any of them been read as a command,
// its effect (a sign-out, a changed session) would show; the unreadable ones get one authme each.
TEST_F(SyncServiceTest, HostileMessagesChangeNothing)
{
  EnsureSignedIn();
  const qsizetype clearBefore = gTool->ClearReceived.size();
  const qsizetype receivedBefore = gTool->Received.size();
  // Counted from the table while sending, so a new case needs just its flag set correctly.
  qsizetype authMeExpected = 0;
  for (const THostileCase& testCase : HostileCases()) {
    // The return value tells whether the message was delivered; each case must reach the service
    // for the test to mean anything.
    ASSERT_EQ(gTool->Send(testCase.Text, testCase.Protect), QString()) << testCase.Name;
    authMeExpected += testCase.AuthMe ? 1 : 0;
  }
  // The service has handled the whole table by the time it answers, so the counts below are final.
  ASSERT_TRUE(Probe()) << ServiceLog().toStdString();
  // Checked separately from the answer, so that a service that ended is named as such in the
  // output.
  EXPECT_EQ(gService->Process()->state(), QProcess::Running);
  EXPECT_EQ(gTool->Api.VESKSignedInAs(), gHarness->Username());
  EXPECT_EQ(gTool->Find(QStringLiteral("SignedOutEvent"), receivedBefore), -1);
  // The exact sum catches an authme too many as well as one that did not come.
  EXPECT_EQ(gTool->ClearReceived.size(), clearBefore + authMeExpected);
  // The session still works with the extra pass it had.
  EXPECT_GE(gTool->Find(QStringLiteral("WizardGetDataResponse"), receivedBefore), 0);
}

// A program without an accepted signature is not listened to: had its message been read, the
// authme for it would arrive before the answer to the probe.
TEST_F(SyncServiceTest, UnsignedSenderIsRefused)
{
  EnsureSignedIn();
  const qsizetype clearBefore = gTool->ClearReceived.size();
  QProcess sender;
  sender.start(BinPath(QStringLiteral("sync_test_unsigned_sender")),
               {ServicePipe, QStringLiteral("not for you")});
  // waitForFinished gives up after 20 seconds and returns false, so a sender that hangs fails the
  // test instead of blocking it.
  ASSERT_TRUE(sender.waitForFinished(20000));
  // Exit code zero means the sender got its message out. Without this check the test would also
  // pass when the sender did not reach the pipe.
  ASSERT_EQ(sender.exitCode(), 0) << "the unsigned sender could not even connect";
  ASSERT_TRUE(Probe());
  EXPECT_EQ(gTool->ClearReceived.size(), clearBefore);
  EXPECT_TRUE(ServiceLog().contains(QLatin1String("refused")));
}

} // namespace

// Fifty recognitions fall due at the same moment: one scheduler check runs every one of them to
// its end, and each has its own contacts stored.
TEST_F(SyncServiceTest, FiftyRecognitionsDueAtOnceAllComplete)
{
  EnsureSignedIn();
  constexpr int Count = 50;
  QSet<QString> ids;
  for (int index = 0; index < Count; ++index) {
    // The index makes the names different, which CreateRecognition needs because it finds the new
    // id by name.
    const QString id = CreateRecognition(QStringLiteral("Due at once %1").arg(index),
                                         {{QStringLiteral("filename"), Fixture()}});
    ASSERT_FALSE(id.isEmpty()) << index;
    ids.insert(id);
  }
  // Fifty distinct ids; with a duplicate the wait below could not reach its count.
  ASSERT_EQ(ids.size(), Count);

  const qsizetype start = gTool->Received.size();
  ASSERT_EQ(gTool->Send(TVESKApi::CheckSchedulerMessage(), true), QString());
  QHash<QString, QString> finished; // id → "Completed" or the fail reason
  // Kept between the looks of the wait, so that messages already read are not parsed again while
  // hundreds of reports come in.
  qsizetype next = start;
  const bool allFinished = WaitFor(
      [&] {
        for (; next < gTool->Received.size(); ++next) {
          const std::optional<TJsonValue> message = ParseJson(gTool->Received.at(next));
          const TJsonValue* event = message ? message->Find(u"Event") : nullptr;
          if (!event || event->Text() != QLatin1String("ReplicationProgressEvent"))
            continue;
          const TJsonValue* result = message->Find(u"Result");
          const QString id = result->Find(u"IntegrationGuid")->Text();
          const QString status = result->Find(u"TaskStatus")->Text();
          // Skips recognitions of other tests and keeps the first end state of each of its own.
          if (!ids.contains(id) || finished.contains(id))
            continue;
          if (status == QLatin1String("Completed")) {
            finished.insert(id, status);
          } else if (status == QLatin1String("Failed")) {
            const TJsonValue* info = result->Find(u"ProgressInfo");
            // Without a reason the plain word "Failed" is stored, so the comparison with
            // "Completed" below still fails.
            finished.insert(id, info && info->Find(u"FailReason") ? info->Find(u"FailReason")->Text()
                                                                  : QStringLiteral("Failed"));
          }
        }
        // Failed runs count as finished too, so one failure does not hold up the wait until its
        // limit of ten minutes; it is reported by the loop below.
        return finished.size() == Count;
      },
      600000);
  ASSERT_TRUE(allFinished) << finished.size() << " of " << Count << " finished\n"
                           << ServiceLog().toStdString();
  for (auto entry = finished.cbegin(); entry != finished.cend(); ++entry)
    EXPECT_EQ(entry.value(), QStringLiteral("Completed")) << entry.key().toStdString();

  // Every run uploaded the file's numbers for its own recognition.
  const QHash<QString, TJsonValue> expected = StoredContacts(*ids.cbegin());
  // Without this check, fifty empty sets would agree with one another and the comparison would
  // pass.
  ASSERT_FALSE(expected.isEmpty());
  for (const QString& id : ids) {
    const QHash<QString, TJsonValue> stored = StoredContacts(id);
    // Numbers are compared, not field values. They were read from the same file with the same
    // settings, so the sets must be equal.
    EXPECT_EQ(QSet<QString>(stored.keyBegin(), stored.keyEnd()),
              QSet<QString>(expected.keyBegin(), expected.keyEnd()))
        << id.toStdString();
  }
}
