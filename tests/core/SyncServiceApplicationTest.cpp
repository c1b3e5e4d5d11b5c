// The application object end to end with the real synchronization service: the test program is
// the tool (signed by the development kit), recognition-sync-service runs as a child process on
// real pipes, and both talk to the reference web services over TLS on loopback.
#include "ApplicationFixture.h"
#include "ServiceTestSupport.h"

#include "ModalDialogs.h"
#include "ProgramRun.h"
#include "QtPrinters.h"

#include "core/ConfigurationFormBinding.h"
#include "core/LogForm.h"
#include "core/LoginForm.h"
#include "datasources/WizardStepDataSourceSettingsFrame.h"
#include "communication/CommunicationJsonWriter.h"
#include "communication/WebapiClient2018.h"
#include "json/JsonParser.h"
#include "mainwindow/ConfigurationForm.h"
#include "widgets/KeyPressPanel.h"
#include "platform/SystemIdentity.h"
#include "servicelink/VESKApi.h"
#include "wizard/recognition/CorvantiConfiguration2014WizardForm.h"
#include "wizard/recognition/WizardStepApplicationFrame.h"
#include "wizard/recognition/WizardStepDataSourceOptionsFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <QUuid>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int ServiceWaitMs = TSyncServiceUnderTest::StartWaitMs;

// The reference web services, a signing kit and one running synchronization service for the whole
// program. Every test has its own demo user and application object.
class TSyncServiceEnvironment : public ::testing::Environment
{
public:
  static QTemporaryDir* Folder() { return gFolder.get(); }
  static QProcess* Service() { return gService->Process(); }
  static QString ServiceLog() { return gService->Log(); }
  static void RememberPassword(const QString& aPassword) { gPasswords += aPassword; }

  void SetUp() override
  {
    ASSERT_EQ(TVendorEnvironment::Instance().Prepare(), QString());
    gFolder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(gFolder->isValid());
    const QDir folder(gFolder->path());
    for (const char* name : {"data", "program"})
      ASSERT_TRUE(folder.mkpath(QString::fromLatin1(name)));
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("CORVANTI_SIGNIN_URL", TVendorEnvironment::Instance().SigninUrl().toLatin1());
    gService = std::make_unique<TSyncServiceUnderTest>(gFolder->path(),
                                                       QStringLiteral("Corvanti Application Test Publisher"));
    ASSERT_EQ(gService->Prepare(), QString());
    ASSERT_EQ(StartService(), QString());
  }

  // Starts the service (again); an error text, empty once it serves its pipe.
  static QString StartService() { return gService->Start(); }

  // Stops the service as its manager does; false when it did not end cleanly.
  static bool StopService()
  {
    const QString error = gService->Stop();
    EXPECT_EQ(error, QString());
    return error.isEmpty();
  }

  // Ends the service as a crash would, with no chance to finish anything; false when it lived on.
  static bool KillService()
  {
    QProcess* service = gService->Process();
    if (service == nullptr || service->state() == QProcess::NotRunning)
      return false;
    service->kill();
    return service->waitForFinished(20000) && service->exitStatus() == QProcess::CrashExit;
  }

  void TearDown() override
  {
    if (gService) {
      if (gService->Process() && gService->Process()->state() == QProcess::Running) {
        EXPECT_EQ(gService->Stop(), QString());
      }
      EXPECT_EQ(gService->LogProblems(gPasswords), QString());
    }
    gService.reset();
    TVendorEnvironment::Instance().Stop();
    gFolder.reset();
  }

private:
  static inline std::unique_ptr<QTemporaryDir> gFolder;
  static inline std::unique_ptr<TSyncServiceUnderTest> gService;
  static inline QStringList gPasswords;
};
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new TSyncServiceEnvironment);

// The recording form, plus every state change of a recognition as the application reports it.
class TProgressFormLink : public TRecordingFormLink
{
public:
  std::function<void(const QString&)> StateChanged;
  int VESKStateChanges = 0;
  void VESKStateChanged() override { ++VESKStateChanges; }
  void IntegrationStateChanged(const QString& aReplicatorId) override
  {
    if (StateChanged)
      StateChanged(aReplicatorId);
  }
};

// The real form binding, telling the test after every state change of a recognition, once the
// form has shown it.
class TWatchedFormBinding : public TConfigurationFormBinding
{
public:
  std::function<void(const QString&)> StateShown;
  void IntegrationStateChanged(const QString& aReplicatorId) override
  {
    TConfigurationFormBinding::IntegrationStateChanged(aReplicatorId);
    if (StateShown)
      StateShown(aReplicatorId);
  }
};

class SyncServiceApplicationTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    if (mApplication) {
      // Secrets never reach the application's own log window.
      if (mApplication->LogForm() != nullptr && !mUser.Password.isEmpty()) {
        EXPECT_FALSE(mApplication->LogForm()->Text().contains(mUser.Password))
            << "password in the log window";
      }
      mApplication.reset();
    }
    EXPECT_EQ(TSyncServiceEnvironment::Service()->state(), QProcess::Running)
        << TSyncServiceEnvironment::ServiceLog().toStdString();
  }

  TCorvantiConfiguration2014& NewApplication(bool aTimerEnabled)
  {
    auto form = std::make_unique<TProgressFormLink>();
    mForm = form.get();
    TCorvantiConfiguration2014::TSettings settings;
    settings.Arguments = {QStringLiteral("corvanti-config")};
    settings.ProgramFolder =
        QDir(TSyncServiceEnvironment::Folder()->path()).filePath(QStringLiteral("program"));
    settings.SigninBaseUrl = TVendorEnvironment::Instance().SigninUrl();
    settings.ConfigurationForm = std::move(form);
    settings.TimerEnabled = aTimerEnabled;
    mApplication = std::make_unique<TCorvantiConfiguration2014>(std::move(settings));
    mApplication->OnMessageBox([this](int, const QString& aText, int) {
      mMessageBoxes += aText;
      return 0;
    });
    return *mApplication;
  }

  // The application with the real configuration form behind the real binding; the timer runs.
  TCorvantiConfiguration2014& NewBoundApplication(const QString& aSigninUrl = QString())
  {
    auto binding = std::make_unique<TWatchedFormBinding>();
    mBinding = binding.get();
    TCorvantiConfiguration2014::TSettings settings;
    settings.Arguments = {QStringLiteral("corvanti-config")};
    settings.ProgramFolder =
        QDir(TSyncServiceEnvironment::Folder()->path()).filePath(QStringLiteral("program"));
    settings.SigninBaseUrl = aSigninUrl.isEmpty() ? TVendorEnvironment::Instance().SigninUrl() : aSigninUrl;
    settings.ConfigurationForm = std::move(binding);
    settings.TimerEnabled = true;
    mApplication = std::make_unique<TCorvantiConfiguration2014>(std::move(settings));
    mApplication->OnMessageBox([this](int, const QString& aText, int) {
      mMessageBoxes += aText;
      return 0;
    });
    return *mApplication;
  }
  QString FooterText() const
  {
    const auto* label = mBinding->Form().findChild<QLabel*>(QStringLiteral("Label_VESKState"));
    return label != nullptr && label->isVisibleTo(&mBinding->Form()) ? label->text() : QString();
  }
  int LoggedCount(const QString& aPart) const
  {
    return mApplication->LogForm() ? int(mApplication->LogForm()->Text().count(aPart)) : 0;
  }

  // Signs in on the form; the application then announces its extra pass, the service asks for the
  // sign-in data, signs in itself and reports the user.
  void SignInThroughTheService(TCorvantiConfiguration2014& aApplication)
  {
    SignInThroughTheService(aApplication, TVendorEnvironment::Instance().NewDemoUser());
  }
  void SignInThroughTheService(TCorvantiConfiguration2014& aApplication, const TDemoUser& aUser)
  {
    mUser = aUser;
    ASSERT_FALSE(mUser.Username.isEmpty());
    TSyncServiceEnvironment::RememberPassword(mUser.Password);
    aApplication.Start();
    auto& login = aApplication.LoginForm();
    login.SetUsername(mUser.Username);
    login.SetPassword(mUser.Password);
    login.SetRememberMe(false);
    ASSERT_TRUE(aApplication.SignIn(true)) << login.StateText().toStdString();
    ASSERT_TRUE(WaitFor([&] { return !aApplication.VESKApi().VESKSignedInAs().isEmpty(); }, ServiceWaitMs))
        << TSyncServiceEnvironment::ServiceLog().toStdString();
  }

  std::unique_ptr<TCorvantiConfiguration2014> mApplication;
  TProgressFormLink* mForm = nullptr;
  TWatchedFormBinding* mBinding = nullptr;
  QStringList mMessageBoxes;
  TDemoUser mUser;
};

TEST_F(SyncServiceApplicationTest, SignInOnTheFormIsReportedByTheServiceAsTheSignedInUser)
{
  auto& application = NewApplication(false);
  application.ShowLogs();
  SignInThroughTheService(application);
  if (HasFatalFailure())
    return;

  EXPECT_EQ(application.VESKApi().VESKSignedInAs(), mUser.Username);
  EXPECT_EQ(application.VESKSignedInAs(), mUser.Username);
  EXPECT_GE(mForm->VESKStateChanges, 1);
  EXPECT_GE(mForm->MessagesReceived, 2); // at least sendsignindata and the sign-in event
  const QString log = application.LogForm()->Text();
  EXPECT_TRUE(log.contains(QLatin1String("sendsignindata"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QLatin1String("SignedInEvent"))) << log.toStdString();
  EXPECT_EQ(log.count(QLatin1String("[PIPE TX FAILED")), 0) << log.toStdString();
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SyncServiceApplicationTest, SynchronizeRequestOnATextFileRecognitionRunsToCompleted)
{
  auto& application = NewApplication(true);
  application.ShowLogs();
  SignInThroughTheService(application);
  if (HasFatalFailure())
    return;

  QString id;
  QStringList states; // the application's stored task status after every change of the recognition
  mForm->StateChanged = [&](const QString& aReplicatorId) {
    if (!id.isEmpty() && aReplicatorId.compare(id, Qt::CaseInsensitive) == 0)
      states += application.VESKApi().GetVESKIntegrationProgressInfo(id).TaskStatus;
  };
  // The form outlives this body: a failed assertion returns early, and the next event must not reach
  // the locals captured above.
  const auto unbindStateChanged = qScopeGuard([this] { mForm->StateChanged = nullptr; });
  const auto completedReports = [&] {
    QStringList lines = application.LogForm()->Text().split(QLatin1Char('\n'));
    qsizetype count = 0;
    for (const QString& line : lines)
      if (line.contains(QLatin1String("[PIPE RX]")) &&
          line.contains(QLatin1String("ReplicationProgressEvent")) &&
          line.contains(id, Qt::CaseInsensitive) &&
          line.contains(QLatin1String("\"TaskStatus\":\"Completed\"")))
        ++count;
    return count;
  };

  TCorvanti2014CommunicationCommandReplicatorInfoRecord record;
  record.ApplicationName = QStringLiteral("Contacts file");
  record.DatasourceType = QStringLiteral("csv/text file");
  record.DatasourceSettings = {
      {QStringLiteral("filename"),
       QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/../sync-service/fixtures/contacts.csv")}};
  record.AutoUpdateFlags = QStringLiteral("day");
  record.NumberSettings = {{QStringLiteral("AreaCode"), QStringLiteral("20")},
                           {QStringLiteral("CountryCode"), QStringLiteral("31")}};
  const auto field = [](const char* aLabel, const char* aType, bool aDisabled = false) {
    TCorvanti2014CommunicationReplicatorDatasourceFieldRecord result;
    result.FieldLabel = result.Identifier = QString::fromLatin1(aLabel);
    result.FieldType = QString::fromLatin1(aType);
    result.Disabled = aDisabled;
    return result;
  };
  record.DatasourceFields = {field("Name", "Name"), field("Phone", "Phone number"),
                             field("Mobile", "Phone number"), field("Email", "Email", true)};
  // Creating it asks the service to check its schedule: the first run of a new recognition.
  application.CreateIntegration(record);
  ASSERT_EQ(application.ReplicatorCount(), 1) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  id = application.ReplicatorId(0);
  ASSERT_FALSE(id.isEmpty());
  ASSERT_TRUE(WaitFor([&] { return completedReports() >= 1; }, 120000))
      << application.LogForm()->Text().toStdString() << "\n"
      << TSyncServiceEnvironment::ServiceLog().toStdString();

  // The synchronize request: marked pending at once, then the timer asks the service to check
  // its schedule and the service runs the recognition again to its end.
  states.clear();
  application.SynchronizeIntegration(id);
  EXPECT_TRUE(mForm->SynchronizationMessages.isEmpty())
      << mForm->SynchronizationMessages.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(application.VESKApi().GetVESKIntegrationProgressInfo(id).TaskStatus, QStringLiteral("Pending"));
  ASSERT_TRUE(WaitFor([&] { return completedReports() >= 2; }, 120000))
      << states.join(QLatin1Char(',')).toStdString() << "\n"
      << application.LogForm()->Text().toStdString() << "\n"
      << TSyncServiceEnvironment::ServiceLog().toStdString();
  // The application followed the run and dropped the finished state.
  ASSERT_GE(states.size(), 2) << states.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(states.first(), QStringLiteral("Pending")) << states.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(states.last(), QString()) << states.join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(states.contains(QStringLiteral("Active"))) << states.join(QLatin1Char(',')).toStdString();
  EXPECT_FALSE(states.contains(QStringLiteral("Failed"))) << states.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(application.VESKApi().GetVESKIntegrationProgressInfo(id).TaskStatus, QString());
  RecordProperty("states", states.join(QLatin1Char(',')).toStdString());

  // The recognition's list entry now shows the uploaded contacts without a failure remark.
  application.RequestReplicatorList();
  const auto info = application.ReplicatorInfoRecord(id);
  EXPECT_EQ(info.ReplicatorId, id);
  EXPECT_EQ(info.LastUpdateRemark, QString());
  EXPECT_GT(info.SynchronizedTimeStamp, 0.0);
  // Five rows with five phone numbers and three mobile numbers: one stored contact per number.
  EXPECT_EQ(info.RecordCount, 8);
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
}

constexpr const char* RunningOk = "The Recognition Synchronization Service is running ok";
constexpr const char* NotRunning = "The Recognition Synchronization Service is not running";

// The service restarts underneath the tool: the tool notices, announces itself again and the
// service signs in, without the user doing anything.
TEST_F(SyncServiceApplicationTest, ServiceRestartedUnderneathIsSignedInAgainWithinSeconds)
{
  auto& application = NewBoundApplication();
  application.ShowLogs();
  SignInThroughTheService(application);
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(WaitFor([&] { return FooterText() == QLatin1String(RunningOk); }, 20000)) << FooterText().toStdString();
  const int signIns = LoggedCount(QStringLiteral("SignedInEvent"));

  ASSERT_TRUE(TSyncServiceEnvironment::StopService());
  ASSERT_TRUE(WaitFor([&] { return FooterText() == QLatin1String(NotRunning); }, 10000)) << FooterText().toStdString();
  ASSERT_EQ(TSyncServiceEnvironment::StartService(), QString());
  QElapsedTimer recovery;
  recovery.start();
  ASSERT_TRUE(WaitFor([&] { return LoggedCount(QStringLiteral("SignedInEvent")) > signIns; }, 15000))
      << application.LogForm()->Text().toStdString() << "\n"
      << TSyncServiceEnvironment::ServiceLog().toStdString();
  EXPECT_TRUE(WaitFor([&] { return FooterText() == QLatin1String(RunningOk); }, 5000)) << FooterText().toStdString();
  RecordProperty("recovery_ms", static_cast<int>(recovery.elapsed()));
  EXPECT_EQ(application.VESKSignedInAs(), mUser.Username);
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
}

// What the page's synchronization line shows while a run is under way.
bool IsRunningLine(const QString& aText)
{
  for (const char* running :
       {"Pending", "Initializing", "Retrieving data", "Determining changes", "Uploading data",
        "Deleting old records", "Adding new records", "Updating database", "Cancelling"})
    if (aText.startsWith(QLatin1String(running)))
      return true;
  return false;
}

struct TRestartCase
{
  const char* Name;
  bool Killed; // ended as a crash ends it (SIGKILL), else stopped by its manager
};

void PrintTo(const TRestartCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class ServiceRestartTest : public SyncServiceApplicationTest, public ::testing::WithParamInterface<TRestartCase>
{
};

// The service is stopped, or killed, while it synchronizes a recognition and started again: it asks
// the tool who it is, the tool announces its extra pass again, the service signs in, the page lets go
// of the interrupted run, and the run ends visibly: completed with every contact of the source
// stored, or failed with its reason, never left running on the page.
TEST_P(ServiceRestartTest, ServiceRestartedDuringASynchronizationEndsTheRunVisibly)
{
  // Long enough that the run is still reading or uploading when the service is stopped.
  constexpr int Rows = 60000;
  const QString source = QDir(TSyncServiceEnvironment::Folder()->path()).filePath(QStringLiteral("many.csv"));
  {
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = "Name;Phone\n";
    for (int row = 0; row < Rows; ++row)
      text += "Person " + QByteArray::number(row) + ";020-" + QByteArray::number(1000000 + row) + '\n';
    ASSERT_EQ(file.write(text), text.size());
  }
  const auto removeSource = qScopeGuard([&] { QFile::remove(source); });
  auto& application = NewBoundApplication();
  application.ShowLogs();
  SignInThroughTheService(application);
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(WaitFor([&] { return FooterText() == QLatin1String(RunningOk); }, 20000))
      << FooterText().toStdString();

  auto& form = mBinding->Form();
  auto* line = form.findChild<QLabel*>(QStringLiteral("Label_ReplicatorNextSynchronization"));
  auto* records = form.findChild<QLabel*>(QStringLiteral("Label_ReplicatorSynchronizationRecordsFound"));
  ASSERT_NE(line, nullptr);
  ASSERT_NE(records, nullptr);
  // Every state change of the recognition as the page showed it: the line, after the state the
  // application holds ("-" for none).
  QString id;
  QStringList shown;
  mBinding->StateShown = [&](const QString& aReplicatorId) {
    if (id.isEmpty() || aReplicatorId.compare(id, Qt::CaseInsensitive) != 0)
      return;
    const QString status = application.VESKApi().GetVESKIntegrationProgressInfo(id).TaskStatus;
    shown += (status.isEmpty() ? QStringLiteral("-") : status) + QStringLiteral(": ") + line->text();
  };
  // The binding outlives this body: a failed assertion returns early, and the next change must not
  // reach the locals captured above.
  const auto unwatch = qScopeGuard([this] { mBinding->StateShown = nullptr; });
  const auto trail = [&] { return shown.join(QLatin1Char('\n')).toStdString(); };

  TCorvanti2014CommunicationCommandReplicatorInfoRecord record;
  record.ApplicationName = QStringLiteral("Many contacts");
  record.DatasourceType = QStringLiteral("csv/text file");
  record.DatasourceSettings = {{QStringLiteral("filename"), source}};
  record.AutoUpdateFlags = QStringLiteral("day");
  record.NumberSettings = {{QStringLiteral("AreaCode"), QStringLiteral("20")},
                           {QStringLiteral("CountryCode"), QStringLiteral("31")}};
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecord name, phone;
  name.FieldLabel = name.Identifier = name.FieldType = QStringLiteral("Name");
  phone.FieldLabel = phone.Identifier = QStringLiteral("Phone");
  phone.FieldType = QStringLiteral("Phone number");
  record.DatasourceFields = {name, phone};
  // Creating it selects it on the page and asks the service for its first run.
  application.CreateIntegration(record);
  ASSERT_EQ(application.ReplicatorCount(), 1) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  id = application.ReplicatorId(0);
  ASSERT_EQ(mBinding->SelectedReplicatorId(), id);

  // The page shows the run reading or uploading.
  ASSERT_TRUE(WaitFor(
      [&] {
        return line->text().startsWith(QLatin1String("Retrieving data")) ||
               line->text().startsWith(QLatin1String("Uploading data"));
      },
      120000))
      << line->text().toStdString() << "\n"
      << trail() << "\n"
      << TSyncServiceEnvironment::ServiceLog().toStdString();
  RecordProperty("shown_at_the_stop", line->text().toStdString());

  const int signIns = LoggedCount(QStringLiteral("SignedInEvent"));
  const int authMes = LoggedCount(QStringLiteral("{\"Event\":\"authme\"}"));
  const int extraPasses = LoggedCount(QStringLiteral("\"command\":\"extrapass\""));
  if (GetParam().Killed)
    ASSERT_TRUE(TSyncServiceEnvironment::KillService());
  else
    ASSERT_TRUE(TSyncServiceEnvironment::StopService());
  ASSERT_TRUE(WaitFor([&] { return FooterText() == QLatin1String(NotRunning); }, 10000))
      << FooterText().toStdString();
  // The recognition's line follows the service: the run it showed has stopped with it.
  EXPECT_TRUE(WaitFor(
      [&] { return line->text() == QLatin1String("Synchronization service is not active"); }, 5000))
      << line->text().toStdString();
  const qsizetype shownBeforeStart = shown.size();
  ASSERT_EQ(TSyncServiceEnvironment::StartService(), QString());

  // The tool sees it come back and signs it in again without the user doing anything.
  ASSERT_TRUE(WaitFor([&] { return LoggedCount(QStringLiteral("SignedInEvent")) > signIns; }, ServiceWaitMs))
      << application.LogForm()->Text().toStdString() << "\n"
      << TSyncServiceEnvironment::ServiceLog().toStdString();
  EXPECT_GT(LoggedCount(QStringLiteral("\"command\":\"extrapass\"")), extraPasses);
  // Whenever the new service asked who the tool is, the tool announced its extra pass again.
  {
    const QString log = application.LogForm()->Text();
    const QString authMe = QStringLiteral("{\"Event\":\"authme\"}");
    const qsizetype lastAuthMe = log.lastIndexOf(authMe);
    if (lastAuthMe >= 0) {
      EXPECT_GT(log.indexOf(QLatin1String("\"command\":\"extrapass\""), lastAuthMe), lastAuthMe);
    }
    RecordProperty("authme_after_restart", LoggedCount(authMe) - authMes);
  }
  EXPECT_EQ(application.VESKSignedInAs(), mUser.Username);
  EXPECT_TRUE(WaitFor([&] { return FooterText() == QLatin1String(RunningOk); }, 20000))
      << FooterText().toStdString();

  // The run ends on the page: the next run planned after a completed one, or the failure with its
  // reason; a line left running or waiting never gets there.
  const auto settled = [&] {
    const auto progress = application.VESKApi().GetVESKIntegrationProgressInfo(id);
    if (progress.TaskStatus == QLatin1String("Failed"))
      return !IsRunningLine(line->text());
    // Until the new run starts, the line may still show the interrupted run's plan; only a run
    // that completed shows a current set.
    return progress.TaskStatus.isEmpty() &&
           line->text().startsWith(QLatin1String("Automatic synchronization in")) &&
           records->text().startsWith(QLatin1String("Current set"));
  };
  ASSERT_TRUE(WaitFor(settled, 300000)) << line->text().toStdString() << "\n"
                                        << trail() << "\n"
                                        << TSyncServiceEnvironment::ServiceLog().toStdString();
  const QStringList afterStart = shown.mid(shownBeforeStart);
  RecordProperty("after_start", afterStart.join(QLatin1String(" | ")).toStdString());
  // The interrupted run's state is let go of once the service is back: the new service's first
  // report of the recognition does not land on the old run's progress.
  const auto newRun = std::find_if(afterStart.cbegin(), afterStart.cend(), [](const QString& aShown) {
    return aShown.startsWith(QLatin1String("Initializing:")) || aShown.startsWith(QLatin1String("Active:"));
  });
  if (newRun != afterStart.cend()) {
    const qsizetype at = shownBeforeStart + (newRun - afterStart.cbegin());
    ASSERT_GT(at, 0) << trail();
    EXPECT_TRUE(shown.at(at - 1).startsWith(QLatin1String("-: "))) << trail();
  }

  const QString status = application.VESKApi().GetVESKIntegrationProgressInfo(id).TaskStatus;
  application.RequestReplicatorList();
  const auto info = application.ReplicatorInfoRecord(id);
  // What the web services keep of the recognition's contacts.
  const auto& session = application.SignInResult();
  QString answer;
  ASSERT_NO_THROW(answer = TWebapiClient2018().Get(
                      application.PellamBaseUrl() +
                          QStringLiteral("contacts?userguid=%1&tenantguid=%2&integrationguid=%3")
                              .arg(session.UserGuid, session.TenantGuid, id),
                      session.SecurityToken, 60000));
  const std::optional<TJsonValue> stored = ParseJson(answer);
  ASSERT_TRUE(stored && stored->Find(u"RecordCount")) << answer.left(400).toStdString();
  const qint64 storedCount = stored->Find(u"RecordCount")->ToInt64();
  RecordProperty("outcome", status.isEmpty() ? "completed" : "failed");
  if (status.isEmpty()) {
    // Shown as done: every row has one phone number, so one stored contact per row, none missing.
    EXPECT_EQ(storedCount, Rows);
    EXPECT_EQ(info.RecordCount, Rows);
    EXPECT_EQ(info.LastUpdateRemark, QString());
    EXPECT_TRUE(line->text().startsWith(QLatin1String("Automatic synchronization in")))
        << line->text().toStdString();
    EXPECT_TRUE(records->text().startsWith(QStringLiteral("Current set: %1 phone number records").arg(Rows)))
        << records->text().toStdString();
  } else {
    // Failed, with its reason on the page and in the list.
    const QString reason = application.VESKApi().GetVESKIntegrationProgressInfo(id).FailReason;
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(line->text(), reason);
    EXPECT_FALSE(info.LastUpdateRemark.isEmpty());
  }
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ServiceRestartTest,
                         ::testing::Values(TRestartCase{"StoppedByItsManager", false},
                                           TRestartCase{"Killed", true}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// The service starts only after the user signed in: the tool signs it in as soon as it runs.
TEST_F(SyncServiceApplicationTest, ServiceStartedAfterTheSignInIsSignedIn)
{
  ASSERT_TRUE(TSyncServiceEnvironment::StopService());
  auto& application = NewBoundApplication();
  application.ShowLogs();
  mUser = TVendorEnvironment::Instance().NewDemoUser();
  TSyncServiceEnvironment::RememberPassword(mUser.Password);
  application.Start();
  auto& login = application.LoginForm();
  login.SetUsername(mUser.Username);
  login.SetPassword(mUser.Password);
  login.SetRememberMe(false);
  ASSERT_TRUE(application.SignIn(true)) << login.StateText().toStdString();
  ASSERT_TRUE(WaitFor([&] { return FooterText() == QLatin1String(NotRunning); }, 10000)) << FooterText().toStdString();
  ASSERT_EQ(TSyncServiceEnvironment::StartService(), QString());
  ASSERT_TRUE(WaitFor([&] { return application.VESKSignedInAs() == mUser.Username; }, 15000))
      << FooterText().toStdString() << "\n"
      << application.LogForm()->Text().toStdString();
  EXPECT_TRUE(WaitFor([&] { return FooterText() == QLatin1String(RunningOk); }, 5000)) << FooterText().toStdString();
}

// A recognition of this computer added by another session: the service is asked at once and the
// page settles on the schedule as soon as the service has reported on it.
TEST_F(SyncServiceApplicationTest, RecognitionAddedElsewhereSettlesOnceTheServiceReports)
{
  auto& application = NewBoundApplication();
  application.ShowLogs();
  SignInThroughTheService(application);
  if (HasFatalFailure())
    return;

  // Another session of the same user on this computer creates it.
  const auto& session = application.SignInResult();
  TCorvanti2014CommunicationCommandIntegrationCreateRecord create;
  create.UserGuid = session.UserGuid;
  create.TenantGuid = session.TenantGuid;
  create.ComputerName = application.Platform().SystemIdentity->ComputerName();
  create.WindowsUserName = application.Platform().SystemIdentity->UserName();
  auto& settings = create.IntegrationSettings;
  settings.ApplicationName = QStringLiteral("Added elsewhere");
  settings.DatasourceType = QStringLiteral("csv/text file");
  settings.DatasourceSettings = {
      {QStringLiteral("filename"),
       QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/../sync-service/fixtures/contacts.csv")}};
  settings.AutoUpdateFlags = QStringLiteral("day");
  settings.NumberSettings = {{QStringLiteral("AreaCode"), QStringLiteral("20")},
                             {QStringLiteral("CountryCode"), QStringLiteral("31")}};
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecord phone;
  phone.FieldLabel = phone.Identifier = QStringLiteral("Phone");
  phone.FieldType = QStringLiteral("Phone number");
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecord name;
  name.FieldLabel = name.Identifier = QStringLiteral("Name");
  name.FieldType = QStringLiteral("Name");
  settings.DatasourceFields = {name, phone};
  settings.Enabled = true;
  TWebapiClient2018 other;
  ASSERT_NO_THROW(other.Post(application.PellamBaseUrl() + QStringLiteral("integration"), session.SecurityToken,
                             CommandIntegrationCreateToJson(create), 10000));

  // The tool's next background look at the list finds it.
  ASSERT_TRUE(WaitFor([&] { return application.ReplicatorCount() == 1; }, 45000));
  const QString id = application.ReplicatorId(0);
  auto& form = mBinding->Form();
  auto* entry = form.findChild<TKeyPressPanel*>(QStringLiteral("mMenuReplicator_") + id);
  ASSERT_NE(entry, nullptr);
  entry->Click();
  auto* next = form.findChild<QLabel*>(QStringLiteral("Label_ReplicatorNextSynchronization"));
  auto* synchronize = form.findChild<QPushButton*>(QStringLiteral("Button_ReplicatorSynchronizeNow"));
  ASSERT_NE(next, nullptr);
  ASSERT_NE(synchronize, nullptr);
  // The service checks its schedule only hourly here: without being asked it would not run it.
  ASSERT_TRUE(WaitFor(
      [&] {
        return next->text().startsWith(QLatin1String("Automatic synchronization in")) && synchronize->isEnabled();
      },
      90000))
      << next->text().toStdString() << "\n"
      << application.LogForm()->Text().toStdString();
  // Five rows with five phone numbers (the mobile column is not a field here).
  EXPECT_EQ(application.ReplicatorInfoRecord(id).RecordCount, 5);
}

// --- The recognition wizard end to end ----------------------------------------------------------

// "Add application" on the real main window, a preset of the text-file connector, the sample read
// by the real synchronization service from a CSV file, every page to the summary, and the finished
// recognition as the reference web services store it.
TEST_F(SyncServiceApplicationTest, AddApplicationCreatesARecognitionFromAPresetAndACsvFile)
{
  const QDir program(QDir(TSyncServiceEnvironment::Folder()->path()).filePath(QStringLiteral("program")));
  ASSERT_TRUE(program.mkpath(QStringLiteral("applications")));
  ASSERT_TRUE(program.mkpath(QStringLiteral("scripts")));
  // A script file the preset offers, as installed beside the program.
  ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/../../data/scripts/WebSearchCaller.xml"),
                          program.filePath(QStringLiteral("scripts/WebSearchCaller.xml"))) ||
              QFile::exists(program.filePath(QStringLiteral("scripts/WebSearchCaller.xml"))));
  const QString csv = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/fixtures/wizard-contacts.csv");
  ASSERT_TRUE(QFile::exists(csv));
  {
    QFile preset(program.filePath(QStringLiteral("applications/Contact list.xml")));
    ASSERT_TRUE(preset.open(QIODevice::WriteOnly));
    preset.write(
        QStringLiteral(
            "<application><datasource><id>Contact list</id><type>csv/text file</type>"
            "<basesetting><identifier>filename</identifier><value>%1</value></basesetting>"
            "<fieldtype><value>Phone number</value><fieldname>Telephone</fieldname></fieldtype>"
            "<fieldtype><value>Organization</value><fieldname>Firm</fieldname></fieldtype>"
            "<script><filename>WebSearchCaller.xml</filename></script>"
            "<clientnotification><requiredfield>Firm</requiredfield>"
            "<line><text><default>Call from </default></text><recognitionfield>Firm</recognitionfield></line>"
            "<line><recognitionfield>Contact</recognitionfield></line></clientnotification>"
            "</datasource></application>")
            .arg(csv)
            .toUtf8());
  }

  auto& application = NewBoundApplication();
  SignInThroughTheService(application);
  if (HasFatalFailure())
    return;

  auto* addApplication = mBinding->Form().findChild<TKeyPressPanel*>(QStringLiteral("mActionAddReplicator"));
  ASSERT_NE(nullptr, addApplication);
  bool finished = false;
  QString failure;
  QObject frame;
  QTimer::singleShot(0, &frame, [&] {
    auto* wizard = qobject_cast<TCorvantiConfiguration2014WizardForm*>(QApplication::activeModalWidget());
    if (wizard == nullptr) {
      failure = QStringLiteral("no wizard");
      return;
    }
    const auto visibleStep = [wizard] {
      return wizard->VisibleFrame() ? wizard->VisibleFrame()->StepType()
                                    : eCorvanti2014ConfigurationStepUndefined;
    };
    const auto next = [&](TCorvanti2014ConfigurationStepEnum aOn) {
      if (visibleStep() != aOn || !wizard->Button_Next->isEnabled()) {
        failure +=
            QStringLiteral("not ready on step %1 (visible %2); ").arg(int(aOn)).arg(int(visibleStep()));
        return;
      }
      QTest::mouseClick(wizard->Button_Next, Qt::LeftButton);
    };
    auto* presets = qobject_cast<TWizardStepApplicationFrame*>(wizard->VisibleFrame());
    const QList<QListWidgetItem*> items =
        presets ? presets->ListView_Applications->findItems(QStringLiteral("Contact list"), Qt::MatchExactly)
                : QList<QListWidgetItem*>();
    if (items.size() != 1) {
      failure = QStringLiteral("the preset is not listed");
      wizard->done(QDialog::Rejected); // no close question in a failed run
      return;
    }
    presets->ListView_Applications->setCurrentItem(items.first());
    QTest::keyClick(presets->ListView_Applications, Qt::Key_Return);
    // The connector's page is filled from the preset; Next asks the service for the sample.
    next(eCorvanti2014ConfigurationStepDatasourceSettings);
    if (!WaitFor([&] { return visibleStep() == eCorvanti2014ConfigurationStepDatasourceFields; }, 60000)) {
      failure += QStringLiteral("no sample read; ");
      wizard->done(QDialog::Rejected); // no close question in a failed run
      return;
    }
    KeepScreenshot(wizard, QStringLiteral("recognition-wizard-fields-from-service"));
    next(eCorvanti2014ConfigurationStepDatasourceFields);
    // The country code the user types (this computer's region may propose none).
    if (auto* options = qobject_cast<TWizardStepDataSourceOptionsFrame*>(wizard->VisibleFrame())) {
      options->Edit_CountryCode->setFocus();
      options->Edit_CountryCode->selectAll();
      QTest::keyClicks(options->Edit_CountryCode, QStringLiteral("31"));
      options->Edit_AreaCode->setFocus();
      options->Edit_AreaCode->selectAll();
      QTest::keyClicks(options->Edit_AreaCode, QStringLiteral("20"));
    }
    KeepScreenshot(wizard, QStringLiteral("recognition-wizard-options-in-wizard"));
    next(eCorvanti2014ConfigurationStepDatasourceOptions);
    KeepScreenshot(wizard, QStringLiteral("recognition-wizard-notification-in-wizard"));
    next(eCorvanti2014ConfigurationStepClientNotification);
    KeepScreenshot(wizard, QStringLiteral("recognition-wizard-scripts-in-wizard"));
    next(eCorvanti2014ConfigurationStepScripts);
    KeepScreenshot(wizard, QStringLiteral("recognition-wizard-summary-in-wizard"));
    if (wizard->Button_Next->text() != QLatin1String("Finish"))
      failure += QStringLiteral("no Finish on the summary; ");
    next(eCorvanti2014ConfigurationStepFinish);
    finished = !wizard->isVisible();
    if (!finished)
      wizard->done(QDialog::Rejected); // no close question in a failed run
  });
  QTest::mouseClick(addApplication, Qt::LeftButton);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString()
                                 << TSyncServiceEnvironment::ServiceLog().toStdString();
  ASSERT_TRUE(finished);
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();

  // What the reference web services keep, fetched again.
  ASSERT_EQ(QString(), application.RequestReplicatorList());
  ASSERT_EQ(1u, application.ReplicatorList().size());
  const TCorvanti2014CommunicationEventReplicatorInfoRecord stored = application.ReplicatorList().front();
  EXPECT_EQ(QStringLiteral("Contact list"), stored.ApplicationName);
  EXPECT_EQ(QStringLiteral("csv/text file"), stored.DatasourceType);
  EXPECT_EQ(csv, GetIdentifierValue(stored.DatasourceSettings, QStringLiteral("filename")).toString());
  EXPECT_EQ(program.filePath(QStringLiteral("applications/Contact list.xml")),
            GetIdentifierValue(stored.WizardSettings, QStringLiteral("xmlfile")).toString());
  EXPECT_EQ(QStringLiteral("day"), stored.AutoUpdateFlags);
  EXPECT_EQ(QStringLiteral("31"),
            GetIdentifierValue(stored.NumberSettings, QStringLiteral("CountryCode")).toString());
  EXPECT_EQ(QStringLiteral("20"),
            GetIdentifierValue(stored.NumberSettings, QStringLiteral("AreaCode")).toString());
  QStringList fields;
  for (const auto& field : stored.DatasourceFields)
    fields += field.FieldLabel + QLatin1Char('/') + field.FieldType +
              (field.Disabled ? QStringLiteral("/off") : QString());
  EXPECT_EQ((QStringList{QStringLiteral("Contact/Custom field"), QStringLiteral("Telephone/Phone number"),
                         QStringLiteral("Firm/Organization"), QStringLiteral("Remark/Custom field/off")}),
            fields);
  EXPECT_EQ(QStringLiteral("Call from $(Firm)"), stored.NotificationTemplate.Header);
  EXPECT_EQ(QStringList{QStringLiteral("$(Contact)")}, stored.NotificationTemplate.Body);
  ASSERT_EQ(1, stored.Scripts.size());
  EXPECT_EQ(QStringLiteral("WebSearchCaller.xml"), stored.Scripts.first().XmlFile);
}

// --- Secrets in every log ----------------------------------------------------------------------

// Qt's own messages of the tool (this program) while a test runs.
class TQtMessageCapture
{
public:
  TQtMessageCapture() : mPrevious(qInstallMessageHandler(&Handle)) { gCapture = this; }
  ~TQtMessageCapture()
  {
    qInstallMessageHandler(mPrevious);
    gCapture = nullptr;
  }
  TQtMessageCapture(const TQtMessageCapture&) = delete;
  TQtMessageCapture& operator=(const TQtMessageCapture&) = delete;
  QString Text() const { return mLines.join(QLatin1Char('\n')); }

private:
  static void Handle(QtMsgType aType, const QMessageLogContext& aContext, const QString& aMessage)
  {
    if (gCapture != nullptr) {
      gCapture->mLines += aMessage;
      if (gCapture->mPrevious != nullptr)
        gCapture->mPrevious(aType, aContext, aMessage);
    }
  }
  static inline TQtMessageCapture* gCapture = nullptr;
  QtMessageHandler mPrevious;
  QStringList mLines;
};

// Every row the web services keep of the remote log records of one tenant, one line per row.
QString StoredRemoteLogs(const QString& aTenantGuid)
{
  sqlite3* database = nullptr;
  QString rows;
  const QByteArray path = QFile::encodeName(TVendorEnvironment::Instance().Harness().DatabasePath());
  if (sqlite3_open_v2(path.constData(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(database, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database,
                           "SELECT user_guid, email, client_time, message_type, message FROM logs "
                           "WHERE tenant_guid = ?1 ORDER BY id",
                           -1, &statement, nullptr) == SQLITE_OK) {
      const QByteArray tenant = aTenantGuid.toUtf8();
      sqlite3_bind_text(statement, 1, tenant.constData(), int(tenant.size()), SQLITE_TRANSIENT);
      while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList columns;
        for (int column = 0; column < 5; ++column)
          columns += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
        rows += columns.join(QLatin1Char(' ')) + QLatin1Char('\n');
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(database);
  return rows;
}

// The contents of every file below aFolder, by path; what a crash dump or a copied folder would
// give away.
QList<QPair<QString, QByteArray>> FileContents(const QString& aFolder)
{
  QList<QPair<QString, QByteArray>> files;
  QDirIterator iterator(aFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (iterator.hasNext()) {
    const QString path = iterator.next();
    QFile file(path);
    // Programs and the signing kit's keys are no place for a secret of a run; sockets cannot be read.
    if (QFileInfo(path).isExecutable() || !file.open(QIODevice::ReadOnly))
      continue;
    files.append({path, file.readAll()});
  }
  return files;
}

QByteArray Utf16Bytes(const QString& aText)
{
  return QByteArray(reinterpret_cast<const char*>(aText.utf16()), aText.size() * 2);
}

// A full session of a user whose data-source settings stay on this computer: sign-in on the form,
// a recognition created and synchronized by the service, sign-out on the form. Every secret of the
// session has a fresh value of its own, and none of them may reach any log of any party, nor any
// file in the clear: the tool's log window and Qt messages, the remote log records the web
// services keep, the service's log, the web services' own output, the hives, the service's state
// and the web services' database.
TEST_F(SyncServiceApplicationTest, NoSecretOfASessionReachesAnyLogOrFileInTheClear)
{
  const auto randomPart = [] { return QUuid::createUuid().toString(QUuid::Id128).left(20); };
  const QString password = QStringLiteral("Pw") + randomPart() + QStringLiteral("x7");
  const QString folderSecret = QStringLiteral("src") + randomPart();
  const QString odbcPassword = QStringLiteral("Odbc") + randomPart();
  const QString odbcDatabase = QStringLiteral("db") + randomPart();

  // The source file lives in a folder whose name is a secret of its own: a path is a setting value.
  QTemporaryDir sourceFolder;
  ASSERT_TRUE(sourceFolder.isValid());
  ASSERT_TRUE(QDir(sourceFolder.path()).mkdir(folderSecret));
  const QString csv = QDir(sourceFolder.path()).filePath(folderSecret + QStringLiteral("/contacts.csv"));
  ASSERT_TRUE(
      QFile::copy(QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/../sync-service/fixtures/contacts.csv"), csv));

  // The web services for this session only, so that their output can be read, on the shared database.
  TVendorServerProcess webServices;
  webServices.CaptureErrorOutput();
  ASSERT_EQ(TVendorEnvironment::Instance().StartServer(webServices), QString());
  const QString signinUrl = webServices.Url() + QStringLiteral("signin/api/");
  const QByteArray previousSigninUrl = qgetenv("CORVANTI_SIGNIN_URL");
  struct TServiceBack
  {
    QByteArray SigninUrl;
    ~TServiceBack()
    {
      // The other tests get the service as it was.
      EXPECT_TRUE(TSyncServiceEnvironment::StopService());
      qputenv("CORVANTI_SIGNIN_URL", SigninUrl);
      EXPECT_EQ(TSyncServiceEnvironment::StartService(), QString());
    }
  };
  ASSERT_TRUE(TSyncServiceEnvironment::StopService());
  const TServiceBack serviceBack{previousSigninUrl};
  qputenv("CORVANTI_SIGNIN_URL", signinUrl.toLatin1());
  ASSERT_EQ(TSyncServiceEnvironment::StartService(), QString());

  TDemoUser user = TVendorEnvironment::Instance().NewDemoUser(true);
  ASSERT_FALSE(user.Username.isEmpty());
  const TProgramRunResult passwd =
      RunProjectProgram(QStringLiteral("corvanti-vendor-server"),
                        {QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("--db"),
                         TVendorEnvironment::Instance().Harness().DatabasePath(),
                         QStringLiteral("--password-stdin"), user.Username},
                        (password + QLatin1Char('\n')).toUtf8());
  ASSERT_TRUE(passwd.Finished && passwd.ExitCode == 0) << passwd.Error.toStdString();
  user.Password = password;

  const TQtMessageCapture qtMessages;
  auto& application = NewBoundApplication(signinUrl);
  application.ShowLogs();
  SignInThroughTheService(application, user);
  if (HasFatalFailure())
    return;
  QMap<QString, QString> secrets{{QStringLiteral("password"), password},
                                 {QStringLiteral("text-file folder"), folderSecret},
                                 {QStringLiteral("ODBC password"), odbcPassword},
                                 {QStringLiteral("ODBC database"), odbcDatabase}};
  const auto rememberSessionSecrets = [&] {
    secrets.insert(QStringLiteral("security token"), application.SignInResult().SecurityToken);
    secrets.insert(QStringLiteral("session cookie"), application.SignInResult().SessionCookie);
    const QByteArray extraPass = application.PipeExtraPass();
    secrets.insert(
        QStringLiteral("extra pass"),
        QString::fromUtf16(reinterpret_cast<const char16_t*>(extraPass.constData()), extraPass.size() / 2)
            .remove(QLatin1Char('{'))
            .remove(QLatin1Char('}')));
  };
  rememberSessionSecrets();
  for (const QString& kind :
       {QStringLiteral("security token"), QStringLiteral("session cookie"), QStringLiteral("extra pass")})
    ASSERT_GE(secrets.value(kind).size(), 16) << kind.toStdString();

  // A recognition whose settings the server never sees; the service reads them from its own store.
  TCorvanti2014CommunicationCommandReplicatorInfoRecord record;
  record.ApplicationName = QStringLiteral("Kept settings");
  record.DatasourceType = QStringLiteral("csv/text file");
  record.DatasourceSettings = {{QStringLiteral("filename"), csv},
                               {QStringLiteral("connectionstring"),
                                QStringLiteral("Driver=SQLite3;Database=/srv/%1.sqlite;UID=reader;PWD=%2")
                                    .arg(odbcDatabase, odbcPassword)}};
  record.AutoUpdateFlags = QStringLiteral("day");
  record.NumberSettings = {{QStringLiteral("AreaCode"), QStringLiteral("20")},
                           {QStringLiteral("CountryCode"), QStringLiteral("31")}};
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecord name, phone;
  name.FieldLabel = name.Identifier = QStringLiteral("Name");
  name.FieldType = QStringLiteral("Name");
  phone.FieldLabel = phone.Identifier = QStringLiteral("Phone");
  phone.FieldType = QStringLiteral("Phone number");
  record.DatasourceFields = {name, phone};
  application.CreateIntegration(record);
  ASSERT_EQ(application.ReplicatorCount(), 1) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
  const QString id = application.ReplicatorId(0);
  const auto completed = [&] {
    for (const QString& line : application.LogForm()->Text().split(QLatin1Char('\n')))
      if (line.contains(QLatin1String("ReplicationProgressEvent")) &&
          line.contains(id, Qt::CaseInsensitive) &&
          line.contains(QLatin1String("\"TaskStatus\":\"Completed\"")))
        return true;
    return false;
  };
  ASSERT_TRUE(WaitFor(completed, 120000)) << TSyncServiceEnvironment::ServiceLog().toStdString();
  // The settings did reach the service and came back to the tool, only in the enciphered messages.
  ASSERT_TRUE(application.LogForm()->Text().contains(QLatin1String("SetDatasourceSettingsLocal")));
  rememberSessionSecrets(); // the token may have been renewed meanwhile

  // Sign-out on the form; the service signs out as well.
  const qsizetype serviceSignOuts = TSyncServiceEnvironment::ServiceLog().count(QLatin1String("signed out"));
  auto* signOut = mBinding->Form().findChild<TKeyPressPanel*>(QStringLiteral("mActionSignOut"));
  ASSERT_NE(signOut, nullptr);
  signOut->Click();
  ASSERT_TRUE(WaitFor(
      [&] {
        return TSyncServiceEnvironment::ServiceLog().count(QLatin1String("signed out")) > serviceSignOuts;
      },
      ServiceWaitMs))
      << TSyncServiceEnvironment::ServiceLog().toStdString();
  // The remote records of the session have reached the log host by now or soon.
  QString remoteLogs;
  ASSERT_TRUE(WaitFor(
      [&] {
        remoteLogs = StoredRemoteLogs(user.TenantGuid);
        return remoteLogs.contains(QLatin1String("gettoken response")) &&
               remoteLogs.contains(QLatin1String("PostUrl="));
      },
      30000))
      << remoteLogs.toStdString();

  QList<QPair<QString, QByteArray>> sources{
      {QStringLiteral("log window"), application.LogForm()->Text().toUtf8()},
      {QStringLiteral("Qt messages of the tool"), qtMessages.Text().toUtf8()},
      {QStringLiteral("remote log records"), remoteLogs.toUtf8()},
      {QStringLiteral("service log"), TSyncServiceEnvironment::ServiceLog().toUtf8()},
      {QStringLiteral("web services output"), webServices.ErrorOutput().toUtf8()}};
  sources += FileContents(TSyncServiceEnvironment::Folder()->path());
  sources += FileContents(TVendorEnvironment::Instance().Harness().Folder());
  // A finding is shown with every secret replaced by its name.
  const auto masked = [&secrets](const QByteArray& aContent) {
    QString text = QString::fromUtf8(aContent);
    for (auto it = secrets.cbegin(); it != secrets.cend(); ++it)
      text.replace(it.value(), QStringLiteral("<") + it.key() + QLatin1Char('>'));
    return text.left(4000).toStdString();
  };
  for (auto it = secrets.cbegin(); it != secrets.cend(); ++it) {
    const QByteArray utf8 = it.value().toUtf8();
    const QByteArray utf16 = Utf16Bytes(it.value());
    for (const auto& [where, content] : sources)
      EXPECT_FALSE(content.contains(utf8) || content.contains(utf16))
          << "the " << it.key().toStdString() << " in " << where.toStdString() << ":\n"
          << masked(content);
  }
  // What was searched is what a reader of those logs would see.
  EXPECT_TRUE(application.LogForm()->Text().contains(QLatin1String("[PIPE TX]")));
  EXPECT_TRUE(TSyncServiceEnvironment::ServiceLog().contains(QLatin1String("synchronization of ")));
  EXPECT_TRUE(mMessageBoxes.isEmpty()) << mMessageBoxes.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// A settings page that reads one file, standing for any connector page.
class TFileSettingsPage : public TWizardStepDataSourceSettingsFrame
{
public:
  explicit TFileSettingsPage(QString aFileName)
      : TWizardStepDataSourceSettingsFrame(nullptr, QStringLiteral("Text file"),
                                           QStringLiteral("csv/text file")),
        mFileName(std::move(aFileName))
  {
  }
  TSettings DatasourceSettings() const override { return {{QStringLiteral("filename"), mFileName}}; }

private:
  QString mFileName;
};

// A settings page asks for its sample the way the recognition wizard does: through the application
// object and the connector pool to the real service, which reads the file; the answer comes back
// to the page whose request it was, and the page moves on.
TEST_F(SyncServiceApplicationTest, SettingsPageReadsItsSampleFromTheServiceThroughThePool)
{
  auto& application = NewApplication(false);
  SignInThroughTheService(application);
  if (HasFatalFailure())
    return;

  TFileSettingsPage page(QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/../sync-service/fixtures/contacts.csv"));
  TFileSettingsPage missing(
      QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/../sync-service/fixtures/no-such-file.csv"));
  int movedOn = 0;
  for (TFileSettingsPage* each : {&page, &missing}) {
    each->OnDatasourceRequestData(
        [&application](const QString& aType, const QString& aId, int aRowCount,
                       const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) {
          application.DatasourceRequestData(aType, aId, aRowCount, aSettings);
        });
    each->OnCommandNext([&movedOn](bool aFinished) { movedOn += aFinished ? 1 : 0; });
  }
  application.OnDatasourceRequestDataResponse(
      [&](const QString& aRequestId, const QString& aFailReason, const TJsonValue* aResult) {
        for (TFileSettingsPage* each : {&page, &missing})
          if (aRequestId == each->AsyncRequestIdentifier())
            each->DatasourceRequestDataResponse(aFailReason, aResult);
      });

  EXPECT_FALSE(page.FinishConfiguration());
  ASSERT_TRUE(WaitFor([&] { return page.State() == eDataSourceSettingsFrameStateIdle; }, ServiceWaitMs))
      << TSyncServiceEnvironment::ServiceLog().toStdString();
  EXPECT_EQ(movedOn, 1) << page.StateText().toStdString();
  EXPECT_EQ(page.StateText(), QStringLiteral("Data read successfully"));
  const auto fields = page.PreviewFields();
  QStringList labels;
  for (const auto& field : fields)
    labels += field.FieldLabel;
  EXPECT_EQ(labels, QStringList({"Name", "Phone", "Mobile", "Email"}));
  const auto rows = page.PreviewRows();
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.first().value(0), QStringLiteral("Jansen; J."));

  // A file that is not there: the service's reason on the state line, no sample, no moving on.
  EXPECT_FALSE(missing.FinishConfiguration());
  ASSERT_TRUE(WaitFor([&] { return missing.State() == eDataSourceSettingsFrameStateIdle; }, ServiceWaitMs));
  EXPECT_EQ(movedOn, 1);
  EXPECT_FALSE(missing.StateText().isEmpty());
  EXPECT_NE(missing.StateText(), QStringLiteral("Data read successfully"));
  EXPECT_TRUE(missing.PreviewFields().isEmpty());
  application.OnDatasourceRequestDataResponse(nullptr);
}
