// The application object around the edges of a session: clearing stored credentials, the remote
// log queue, and the helper program it starts and stops.
#include "ApplicationFixture.h"
#include "QtPrinters.h"
#include "RawTlsServer.h"

#include "core/LoginForm.h"
#include "platform/DataProtection.h"
#include "platform/RecognitionToolSettings.h"
#include "platform/SystemIdentity.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/test/MemoryRegistryStore.h"
#include "wizard/WizardStepFrame.h"
#include "wizard/recognition/CorvantiConfiguration2014WizardForm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Port 1 of the local machine, where normally nothing listens, so a test can start the application
// without getting a session.
const QString UnreachableSigninUrl = QStringLiteral("https://127.0.0.1:1/signin/api/");

// Reads the autostart entry through the application's own platform services, so it sees the same
// settings store the application writes to, whether that is in memory or the system's.
QString StoredAutostart(const TCorvantiConfiguration2014& aApplication)
{
  const TRecognitionToolSettings settings(aApplication.Platform().UserRegistry,
                                          aApplication.Platform().MachineRegistry,
                                          aApplication.Platform().DataProtection);
  QString value;
  // No autostart value reads as empty, which is what the tests compare with.
  static_cast<void>(aApplication.Platform().UserRegistry->ReadString(TRecognitionToolSettings::RunKey(),
                                                                     settings.AutostartValueName(), value));
  return value;
}

// --- Clearing stored credentials -----------------------------------------------------------------

TEST_F(ApplicationTest, ClearStoredCredentialsFromTheMenuClearsEveryValueEvenWithOneMissing)
{
  TPlatform platform;
  const auto hive = std::make_shared<TMemoryRegistryStore>();
  // The test and the application share these stores through the pointers, so the test can prepare
  // values beforehand and inspect them afterwards.
  platform.UserRegistry = hive;
  platform.MachineRegistry = std::make_shared<TMemoryRegistryStore>();
  platform.DataProtection = std::make_shared<const TDataProtection>(TKeyLocations::FromProcessEnvironment());
  const TRecognitionToolSettings settings(platform.UserRegistry, platform.MachineRegistry,
                                          platform.DataProtection);
  settings.SaveCredentials(true, QStringLiteral("ann@example.com"), QStringLiteral("secret"));
  TRegistryStore& store = *hive;
  // Removes one of the stored values, so that clearing meets a gap. DeleteValue answers with an
  // error text, and an empty one means it worked.
  ASSERT_EQ(store.DeleteValue(settings.SettingsKey(), QStringLiteral("Username")), QString());

  auto& application = NewApplication({}, UnreachableSigninUrl, platform);
  application.Start();
  auto& login = application.LoginForm();
  ASSERT_TRUE(login.isVisible());
  // Typed over whatever the form loaded, so the empty fields at the end can only come from the
  // menu action.
  login.SetUsername(QStringLiteral("typed@example.com"));
  login.SetPassword(QStringLiteral("typed"));
  // The check box keeps its state although the stored RememberMe value is deleted, so it is
  // compared with the state before the click and not with a fixed value.
  const bool rememberMe = login.RememberMe();

  login.MenuItem_ClearSignInData->trigger();

  for (const char* name : {"RememberMe", "Username", "Password"})
    EXPECT_FALSE(store.ValueExists(settings.SettingsKey(), QString::fromLatin1(name))) << name;
  EXPECT_TRUE(login.Username().isEmpty());
  EXPECT_TRUE(login.Password().isEmpty());
  EXPECT_EQ(login.RememberMe(), rememberMe);
}

// --- Remote log queue ----------------------------------------------------------------------------

// A token answer without "Email" is a session in which nobody counts as signed in: every record
// sent is queued again. Taking the queue before walking it keeps those records, and keeps the
// walk off a list that grows under it.
TEST_F(ApplicationTest, RecordsQueuedAgainWhileTheQueueIsSentAreKept)
{
  TRawTlsServer raw;
  const auto& harness = TVendorEnvironment::Instance().Harness();
  ASSERT_EQ(raw.Start(harness.CertificateFile(QStringLiteral("localhost-chain.pem")), harness.KeyFile()),
            QString());
  // One canned answer serves every request. Both host entries point back to this server, as arg
  // puts the port in place of each %1, and the far expiry date keeps the token valid during the
  // test.
  raw.SetReply(200,
               QStringLiteral(R"({"SecurityToken":"token-1","SecurityTokenExpirationTime":"2099-01-01 00:00:00",)"
                              R"("BrisolHost":"localhost:%1","Host":"localhost:%1","UserGuid":"u-1"})")
                   .arg(raw.Port())
                   .toUtf8(),
               "Content-Type: application/json\r\n");
  auto& application = NewApplication({}, QStringLiteral("https://localhost:%1/signin/api/").arg(raw.Port()));
  application.Start();
  application.LoginForm().SetUsername(QStringLiteral("ann@example.com"));
  application.LoginForm().SetPassword(QStringLiteral("secret"));
  ASSERT_TRUE(application.SignIn(true));
  // Makes sure the session really lacks an email address, since the queueing tested here depends
  // on that.
  ASSERT_TRUE(application.SignInResult().Email.isEmpty());
  ASSERT_FALSE(application.BrisolBaseUrl().isEmpty());
  EXPECT_GE(application.BrisolQueueCount(), 1) << "the token answer is still queued";
  // Signing in leaves a number of records that the test does not fix, so the queue is filled up to
  // 8 instead of adding a set amount.
  while (application.BrisolQueueCount() < 8)
    application.Log(eCorvanti2014CommunicationLogTypeLumo, QStringLiteral("line"));
  // Drops what was handed on during sign-in and filling, so the count below covers the flush
  // alone.
  mRemoteLogs.clear();

  application.FlushBrisolQueue();

  // The 8 records are sent and queued again, so the count ends where it began. A walk over the
  // live list would keep meeting the records it had just put back.
  EXPECT_EQ(application.BrisolQueueCount(), 8);
  EXPECT_EQ(mRemoteLogs.size(), 8) << "each record was handed on once";
}

// --- The Outlook exporter rule -------------------------------------------------------------------

TCorvanti2014CommunicationCommandReplicatorInfoRecord Recognition(const QString& aName, const QString& aType)
{
  // Fields not set here keep the record's defaults, such as Enabled being true and the update type
  // covering everything.
  TCorvanti2014CommunicationCommandReplicatorInfoRecord record;
  record.ApplicationName = aName;
  record.DatasourceType = aType;
  record.DatasourceSettings = {{QStringLiteral("AddressBookEntryIdsDelimited"), QString()}};
  record.AutoUpdateFlags = QStringLiteral("day");
  record.NumberSettings = {{QStringLiteral("AreaCode"), QStringLiteral("20")},
                           {QStringLiteral("CountryCode"), QStringLiteral("31")}};
  return record;
}

class OutlookExporterTest : public ApplicationTest
{
protected:
  void SetUp() override
  {
    // Has to come first, because it creates the folder and the program directory the exporter is
    // copied into.
    ApplicationTest::SetUp();
    mExporter = QDir(mFolder->path()).filePath(QStringLiteral("program/OutlookExporter.exe"));
    // NewApplication passes the same directory on as the program folder, which is where the
    // application finds the exporter.
    ASSERT_TRUE(QFile::copy(QStringLiteral(OUTLOOK_EXPORTER_STANDIN), mExporter));
  }
  void TearDown() override
  {
    // Whatever the test left running ends with it.
    for (const qint64 processId : mProcesses.Running(mExporter))
      mProcesses.RequestEnd(processId);
    // RequestEnd only asks, so the processes get up to ten seconds to leave before the base class
    // removes the folder their program file is in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mProcesses.Running(mExporter).isEmpty(); }, 10000));
    ApplicationTest::TearDown();
  }
  QString mExporter;
  // The exporter is a real program: the system's own view of the processes tells whether it runs.
  TLinuxProcessLauncher mProcesses;
};

// Follows the exporter through the life of a recognition: none at first, one copy after an Outlook
// recognition is created, the same copy through further requests, and none after the deletion,
// with the autostart entry changing along.
TEST_F(OutlookExporterTest, RunsOneCopyWhileAnOutlookRecognitionOfThisComputerExists)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  auto& application = NewApplication();
  application.Start();
  SignInInteractively(user);
  EXPECT_TRUE(mProcesses.Running(mExporter).isEmpty()) << "no Outlook recognition yet";

  application.CreateIntegration(Recognition(QStringLiteral("Mail"), QStringLiteral("outlook exporter")));
  ASSERT_EQ(application.ReplicatorCount(), 1);
  // A copy, because the list changes with the requests below and the id is still needed for the
  // deletion.
  const auto created = application.ReplicatorList().front();
  // The rule looks only at recognitions created on this computer, so the record has to carry its
  // name for the next checks to mean anything.
  ASSERT_EQ(created.CreatorComputerName, application.Platform().SystemIdentity->ComputerName());
  QList<qint64> running = mProcesses.Running(mExporter);
  EXPECT_EQ(running.size(), 1);
  EXPECT_EQ(StoredAutostart(application), QDir::toNativeSeparators(mExporter));

  // The rule runs again after every list, create and delete; the one copy stays the one copy.
  application.RequestReplicatorList();
  application.RequestReplicatorList();
  application.CreateIntegration(Recognition(QStringLiteral("Text"), QStringLiteral("csv/text file")));
  ASSERT_EQ(application.ReplicatorCount(), 2);
  // Compares process ids and not just their number, so an exporter that was stopped and started
  // again would be noticed.
  EXPECT_EQ(mProcesses.Running(mExporter), running);

  // The text file recognition stays in the list, which shows that the exporter depends on the data
  // source type and not on the list being empty.
  application.DeleteIntegration(created.ReplicatorId);
  ASSERT_EQ(application.ReplicatorCount(), 1);
  // The process takes a moment to end, so the check waits for it instead of looking once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return mProcesses.Running(mExporter).isEmpty(); }, 10000));
  EXPECT_EQ(StoredAutostart(application), QString());
  // Failures to start or register are logged with this prefix, so its absence shows that each step
  // went through.
  for (const QString& line : mRemoteLogs)
    EXPECT_FALSE(line.startsWith(QStringLiteral("OutlookExporter: "))) << line.toStdString();
}

// Configuring a data source of the Outlook type in the recognition wizard needs the exporter
// running at once; the autostart entry stays the recognition list's business.
TEST_F(OutlookExporterTest, ConfiguringAnOutlookSourceInTheWizardStartsTheExporterWithoutAutostart)
{
  // Neither started nor signed in, so the recognition list cannot be what starts the exporter
  // here.
  auto& application = NewApplication();
  TCorvanti2014CommunicationEventReplicatorInfoRecord record;
  record.ReplicatorId = QStringLiteral("r-text");
  record.DatasourceType = QStringLiteral("csv/text file");
  application.WizardForm().UpdateReplicator(record, eCorvanti2014CommunicationCommandReplicatorInfoUpdateAll);
  EXPECT_TRUE(mProcesses.Running(mExporter).isEmpty()) << "not for another connector";

  record.ReplicatorId = QStringLiteral("r-mail");
  record.DatasourceType = QStringLiteral("outlook exporter");
  application.WizardForm().UpdateReplicator(record, eCorvanti2014CommunicationCommandReplicatorInfoUpdateAll);
  // A missing frame has to end the test here, because the next check dereferences it.
  ASSERT_NE(nullptr, application.WizardForm().VisibleFrame());
  EXPECT_EQ(eCorvanti2014ConfigurationStepDatasourceSettings,
            application.WizardForm().VisibleFrame()->StepType());
  EXPECT_TRUE(QTest::qWaitFor([&] { return mProcesses.Running(mExporter).size() == 1; }, 10000));
  // Still empty although the exporter runs, which separates starting it from registering it.
  EXPECT_EQ(StoredAutostart(application), QString());
}

TEST_F(OutlookExporterTest, FailuresToStartOrRegisterAreLogged)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  TPlatform platform;
  const auto hive = std::make_shared<TMemoryRegistryStore>();
  // Only the user's settings are replaced; the services left empty are the system's own.
  platform.UserRegistry = hive;
  auto& application = NewApplication({}, {}, platform);
  application.Start();
  SignInInteractively(user);
  // An exporter that cannot be run, and a settings store that cannot be written.
  ASSERT_TRUE(QFile::setPermissions(mExporter, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  // Switched on only after the sign-in, so the writes refused are those that follow, including the
  // autostart entry. The exporter has just lost its execute permission as well, so both steps of
  // the rule fail during the one create call.
  hive->SetRefusesWrites(true);

  application.CreateIntegration(Recognition(QStringLiteral("Mail"), QStringLiteral("outlook exporter")));
  // The recognition is created all the same: trouble with the exporter is logged and does not undo
  // the request.
  ASSERT_EQ(application.ReplicatorCount(), 1);

  EXPECT_TRUE(mProcesses.Running(mExporter).isEmpty());
  const QStringList failures = mRemoteLogs.filter(QStringLiteral("OutlookExporter: "));
  // Two entries show that a failed start does not keep the autostart step from being tried. The
  // start comes first and names the program, the registration second.
  ASSERT_EQ(failures.size(), 2) << mRemoteLogs.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(failures.at(0).contains(mExporter)) << failures.at(0).toStdString();
  EXPECT_TRUE(failures.at(1).contains(QStringLiteral("autostart"))) << failures.at(1).toStdString();
}

} // namespace
