/*
 * Sets up the surroundings of the application tests on two levels. Once per program, Prepare
 * creates the certificates and database, starts the shared server and publishes its pins; it has
 * to succeed before users are created or applications sign in. Per test, SetUp makes a fresh
 * folder and points the environment at it, NewApplication builds the object on top of that, and
 * its callbacks collect messages in the fixture for the test to inspect.
 */
#include "ApplicationFixture.h"

#include "core/LoginForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

TVendorEnvironment& TVendorEnvironment::Instance()
{
  static TVendorEnvironment environment;
  return environment;
}

// Returns an error text, empty on success. The server starts only once the harness is ready, and
// the pins are published only when both steps worked.
QString TVendorEnvironment::Prepare()
{
  QString error = mHarness.Prepare();
  if (error.isEmpty())
    error = mServer.Start(mHarness, mHarness.CertificateFile(QStringLiteral("localhost-chain.pem")));
  if (!error.isEmpty())
    return error;
  qputenv("CORVANTI_PINNED_FINGERPRINTS", mHarness.Pins().join(QLatin1Char(',')).toLatin1());
  return {};
}

// The caller owns aServer and stops it. Users made by NewDemoUser exist there too, since both
// servers use the harness's database.
QString TVendorEnvironment::StartServer(TVendorServerProcess& aServer,
                                        const QStringList& aExtraArguments) const
{
  return aServer.Start(mHarness, mHarness.CertificateFile(QStringLiteral("localhost-chain.pem")),
                       aExtraArguments);
}

void TVendorEnvironment::Stop()
{
  // The server goes first, because it runs on the certificates and database removed below.
  mServer.Stop();
  // The certificates and the database go now, not when the program's statics end: by then the
  // temporary folder has been checked for leftovers.
  mHarness = TVendorServerHarness();
}

// Runs the server program once with "init" and reads the new user from its name=value output.
// Without that output the fields stay empty.
TDemoUser TVendorEnvironment::NewDemoUser(bool aStoreDatasourceSettingsLocal)
{
  QProcess init;
  QStringList arguments{QStringLiteral("init"), QStringLiteral("--db"), mHarness.DatabasePath(),
                        QStringLiteral("--demo")};
  if (aStoreDatasourceSettingsLocal)
    arguments += QStringLiteral("--store-datasource-settings-local");
  init.start(TVendorServerHarness::ServerProgram(), arguments);
  init.waitForFinished(30000);
  TDemoUser user;
  for (const QString& line : QString::fromUtf8(init.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    // Takes everything after the first equals sign, so "password=a=b" yields "a=b".
    const QString value = line.section(QLatin1Char('='), 1);
    if (line.startsWith(QLatin1String("username=")))
      user.Username = value;
    else if (line.startsWith(QLatin1String("password=")))
      user.Password = value;
    else if (line.startsWith(QLatin1String("tenantguid=")))
      user.TenantGuid = value;
    else if (line.startsWith(QLatin1String("userguid=")))
      user.UserGuid = value;
  }
  return user;
}

void ApplicationTest::SetUp()
{
  mFolder = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(mFolder->isValid());
  const QDir folder(mFolder->path());
  for (const char* name : {"registry", "keys", "pipes", "run", "data", "program"})
    folder.mkpath(QLatin1String(name));
  qputenv("CORVANTI_REGISTRY_DIR", folder.filePath(QStringLiteral("registry")).toLocal8Bit());
  qputenv("CORVANTI_KEY_DIR", folder.filePath(QStringLiteral("keys")).toLocal8Bit());
  qputenv("CORVANTI_PIPE_DIR", folder.filePath(QStringLiteral("pipes")).toLocal8Bit());
  qputenv("CORVANTI_SERVICE_RUN_DIR", folder.filePath(QStringLiteral("run")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
}

void ApplicationTest::TearDown()
{
  // The application goes before the folder that holds its settings, keys and pipes.
  mApplication.reset();
  mFolder.reset();
}

TCorvantiConfiguration2014& ApplicationTest::NewApplication(const QStringList& aArguments,
                                                            const QString& aSigninUrl, TPlatform aPlatform)
{
  // Ends the earlier application first, so two never share the same folders.
  mApplication.reset();
  auto form = std::make_unique<TRecordingFormLink>();
  // The application will own the form, so mForm is valid only as long as mApplication lives.
  mForm = form.get();
  TCorvantiConfiguration2014::TSettings settings;
  settings.Arguments = QStringList{QStringLiteral("corvanti-config")} + aArguments;
  settings.ProgramFolder = QDir(mFolder->path()).filePath(QStringLiteral("program"));
  settings.SigninBaseUrl = aSigninUrl.isEmpty() ? TVendorEnvironment::Instance().SigninUrl() : aSigninUrl;
  settings.ConfigurationForm = std::move(form);
  settings.TimerEnabled = false;
  settings.Platform = std::move(aPlatform);
  mApplication = std::make_unique<TCorvantiConfiguration2014>(std::move(settings));
  // Answers 0 at once, so no dialog can block a test.
  mApplication->OnMessageBox([this](int, const QString& aText, int) {
    mMessageBoxes += aText;
    return 0;
  });
  mApplication->OnPipeSent([this](const QString& aMessage, bool aEnciphered) {
    mPipeSent.append({aMessage, aEnciphered});
  });
  mApplication->OnRemoteLog(
      [this](const TCorvanti2014CommunicationCommandLogRecord& aRecord) { mRemoteLogs += aRecord.Message; });
  return *mApplication;
}

void ApplicationTest::SignInInteractively(const TDemoUser& aUser, bool aRememberMe)
{
  auto& login = mApplication->LoginForm();
  login.SetUsername(aUser.Username);
  login.SetPassword(aUser.Password);
  login.SetRememberMe(aRememberMe);
  // A failure ends only this helper; the calling test runs on.
  ASSERT_TRUE(mApplication->SignIn(true)) << login.StateText().toStdString();
}
