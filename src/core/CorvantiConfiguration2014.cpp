/*
 * Creates the program's parts, connects them through callbacks and steers them from start to
 * shutdown. The constructor builds everything without opening a session; Start then loads
 * language, scripts and credentials, signs in or shows the sign-in form, and connects the pipe.
 * From then on a one-second tick drives the forms, the token check and three countdowns for
 * service messages and list requests. Script tests go through a dialog for the call fields to the
 * shared executor. Nearly all callbacks capture this object, so the destructor silences and
 * releases the parts in a deliberate order.
 */
#include "core/CorvantiConfiguration2014.h"

#include "communication/CommunicationVocabulary.h"
#include "communication/ProgramSettingsFile.h"
#include "communication/WebapiClient2018.h"
#include "communication/WebapiClient2018Async.h"
#include "core/CallFieldValuesForm.h"
#include "core/CommandLineValue.h"
#include "core/LogForm.h"
#include "core/LoginForm.h"
#include "core/MessageHandler.h"
#include "core/ScriptCallFieldUsage.h"
#include "core/SplashForm.h"
#include "datasources/CorvantiConfiguration2014DatasourcePool.h"
#include "localization/BrandingValues.h"
#include "localization/CorvantiConfiguration2014Translator.h"
#include "mainwindow/TranslatedMessageBox.h"
#include "platform/DesktopAutomation.h"
#include "platform/RecognitionToolSettings.h"
#include "platform/ServiceControl.h"
#include "scripts/ScreenpopExecuter2014.h"
#include "scripts/ScriptTestRun.h"
#include "scripts/ScriptManager.h"
#include "servicelink/CodesignChecker.h"
#include "servicelink/PipeClientServer.h"
#include "servicelink/ProcessPathCache.h"
#include "servicelink/VESKApi.h"
#include "wizard/recognition/CorvantiConfiguration2014WizardForm.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>

QString TCorvantiConfiguration2014::ConfiguredSigninBaseUrl()
{
  QString url =
      TProgramSettingsFile::ValueOrEnvironment("CORVANTI_SIGNIN_URL", QStringLiteral("signin/base_url"),
                                               QStringLiteral("https://signin.corvanti.com/signin/api/"));
  // Endpoint names can then be appended directly: a base ending in "/api" becomes "/api/".
  if (!url.endsWith(QLatin1Char('/')))
    url += QLatin1Char('/');
  return url;
}

// Empty settings are replaced by defaults first, so a caller can supply its own folder, backends,
// pipes, trust or form and leave the rest out.
TCorvantiConfiguration2014::TCorvantiConfiguration2014(TSettings aSettings) : mSettings(std::move(aSettings))
{
  const TBrandingValues& branding = BrandingValues();
  if (mSettings.ProgramFolder.isEmpty())
    mSettings.ProgramFolder = QCoreApplication::applicationDirPath();
  if (mSettings.SigninBaseUrl.isEmpty())
    mSettings.SigninBaseUrl = ConfiguredSigninBaseUrl();
  // Must run before the parts below, which take their backends out of mSettings.Platform.
  CompleteWithSystemBackends(mSettings.Platform);
  if (!mSettings.Pipes)
    mSettings.Pipes = TPipePath::FromProcessEnvironment();
  if (!mSettings.CodesignTrust)
    mSettings.CodesignTrust = TCodesignTrust::FromProcessEnvironment();

  // What needs what: the form is bound to the message handler, and the executor's macros call
  // back through it, so it comes first. The executor takes the web client's pinned fingerprints.
  // The form is bound before anything that can report to it, and its window exists before the
  // recognition wizard, which it parents; the desktop backend and the executor exist before the
  // wizard and before any script test run. The test call fields are read from the per-user
  // settings. The one-second timer comes last: its tick uses all of the above.
  mMessageHandler = std::make_unique<TCorvantiConfiguration2014MessageHandler>(*this);

  mWebapiClient = std::make_unique<TWebapiClient2018>();
  mWebapiClientAsync = std::make_unique<TWebapiClient2018Async>();
  mWebapiClientAsync->OnResponse([this](QObject*, std::int32_t aIdentifier, const QString& aResponse) {
    AsyncResponse(aIdentifier, aResponse);
  });

  mLogQueue.clear();
  // Ownership moves out of the settings, so mSettings.ConfigurationForm is empty from here on.
  mConfigurationForm = std::move(mSettings.ConfigurationForm);
  // The base link does nothing, so the rest of the class can call the form without testing for
  // null.
  if (!mConfigurationForm)
    mConfigurationForm = std::make_unique<TConfigurationFormLink>();
  mConfigurationForm->SetVisible(false);
  mConfigurationForm->Bind(*this);

  mDatasourcePool = std::make_unique<TCorvantiConfiguration2014DatasourcePool>();
  mDatasourcePool->OnSendToCrmConnector([this](const QString& aMessage) { return SendToVESK(aMessage, true); });
  mDatasourcePool->OnTranslate([this](const QString& aText) { return Translate(aText); });

  mLoginForm = std::make_unique<TCorvantiConfiguration2014LoginForm>(
      branding.Product, branding.FontRegular, branding.FontBold, branding.UsernameIdentifier);
  mLoginForm->OnSignIn([this] { SignIn(true); });
  mLoginForm->OnCheckForUpdates([this] { CheckForUpdates(); });
  mLoginForm->OnClearSignInData([this] { ClearSignInData(); });
  mLoginForm->OnTranslate([this](const QString& aText) { return Translate(aText); });
  mLoginForm->OnWarning(
      [this](const QString& aText) { ShowMessageBox(QMessageBox::Warning, aText, QMessageBox::Ok); });
  mLoginForm->OnClose([] { QCoreApplication::quit(); });

  mVESKApi = std::make_unique<TVESKApi>(mSettings.Platform.DataProtection);
  mVESKApi->SetBrandingValues({branding.Product, branding.SigninMethod, branding.PasswordEncryption});
  mVESKApi->OnAuthMe([this](TVESKApi*) { AnnounceToVESK(); });
  mVESKApi->OnIntegrationStateChanged(
      [this](TVESKApi*, const QString& aId) { IntegrationStateChanged(aId); });
  // Username and password are read from the sign-in form when the request arrives, so the message
  // carries whatever the form holds then.
  mVESKApi->OnSendSigninData([this](TVESKApi*) {
    SendToVESK(mVESKApi->SignInMessage(mLoginForm->Username(), mLoginForm->Password()), true);
  });
  mVESKApi->OnSetLocalDatasourceSettings(
      [this](TVESKApi*, const QString& aText) { SetLocalDatasourceSettings(aText); });
  mVESKApi->OnShowLogs([this](TVESKApi*) { ShowLogs(); });
  mVESKApi->OnGetDataResponse([this](TVESKApi*, const QString& aId, const TJsonValue* aResult,
                                     const QString& aError) { DatasourceRequestDataResponse(aId, aError, aResult); });
  mVESKApi->OnGetInfoResponse([this](TVESKApi*, const QString& aId, const TJsonValue* aResult,
                                     const QString& aError) { DatasourceRequestInfoResponse(aId, aError, aResult); });
  mVESKApi->OnStateChanged([this](TVESKApi*) { mConfigurationForm->VESKStateChanged(); });

  // A second reference to the backend in the settings; the destructor releases both.
  mDesktopAutomation = mSettings.Platform.DesktopAutomation;
  mScreenpopExecuter = TScriptTestRun::NewExecuter(*mDesktopAutomation, *mSettings.CodesignTrust,
                                                   mWebapiClient->PinnedFingerprints(), branding.Product);
  mMacroFolder = mScreenpopExecuter->MacroFolder();
  mScreenpopExecuter->OnGetLanguageId(
      [this](TScreenpopExecuter2014*) { return static_cast<quint16>(CurrentLanguageId()); });
  mScreenpopExecuter->OnLog([this](TScreenpopExecuter2014*, const QString& aMessage) {
    Log(eCorvanti2014CommunicationLogTypeLumo, aMessage);
  });
  // A macro may show windows of its own; they should open over the program's window.
  mScreenpopExecuter->OnActivateMainWindow([] {
    if (QWidget* window = QApplication::activeWindow()) {
      window->raise();
      window->activateWindow();
    }
  });
  // Macro callbacks come back as messages to this handler, and HandleMessage passes them to the
  // executor.
  TScreenpopExecuter2014::SetCallbackWindow(mMessageHandler.get());
  // Installs the normal way to run a script test. TestScript goes only through this event, so the
  // execution can be exchanged without touching the dialog or the error display.
  OnExecuteScript([this](const TCorvanti2014CommunicationReplicatorScriptRecord& aScript,
                         const TCorvanti2014CommunicationIdentifierValueRecordArray& aCallFields) {
    return TScriptTestRun::Run(*mScreenpopExecuter, aScript, {}, aCallFields);
  });

  mScriptManager = std::make_unique<TScriptManager>();
  mSplashForm =
      std::make_unique<TCorvantiConfiguration2014SplashForm>(branding.FontRegular, branding.FontBold);
  CreateWizardForm();

  mSignInUsername.clear();
  mSignInPassword.clear();
  mSignInResultRecord = {};

  mTranslator = std::make_unique<TCorvantiConfiguration2014Translator>(branding);
  mReplicatorList.clear();
  mPellamTimeDifference = 0;

  // Has to exist before the installed version and the test call fields are read through it below.
  mToolSettings = std::make_unique<TRecognitionToolSettings>(
      mSettings.Platform.UserRegistry, mSettings.Platform.MachineRegistry, mSettings.Platform.DataProtection,
      branding.Product, branding.ProductHeader);
  mInstalledProgramVersion = mToolSettings->ReadInstalledVersion();
  mPellamAsyncErrorCounter = 0;
  mPellamState = ePellamStateNeverOk;

  QGuiApplication::setApplicationDisplayName(branding.Application);
  mLoginForm->setWindowTitle(branding.Application);

  // Pipes and trust are handed over by reference from mSettings. The handlers follow only in
  // Start.
  mPipeClientServer = std::make_unique<TPipeClientServer>(*mSettings.Pipes, *mSettings.CodesignTrust,
                                                          mSettings.OwnPipe, QStringConverter::Utf16LE);
  mPipeClientServer->SetServiceControl(mSettings.Platform.ServiceControl.get());
  mProcessPathCache = std::make_unique<TProcessPathCache>();
  mStoreDatasourceSettingsLocal = false;
  mVESKLocalDatasourceSettings.clear();

  mTestScriptCallFields = TScriptTestRun::TestCallFields(*mToolSettings);
  mBrisolQueue.clear();

  mSecondTimer = std::make_unique<QTimer>();
  mSecondTimer->setInterval(1000);
  // Connected without a receiver object, so the connection lasts as long as the timer; the
  // destructor must delete the timer before the objects its tick uses.
  QObject::connect(mSecondTimer.get(), &QTimer::timeout, [this] { SecondTimerTick(); });
  // With the timer disabled nothing ticks on its own, and SecondTimerTick has to be called from
  // outside.
  if (mSettings.TimerEnabled)
    mSecondTimer->start();
  mSecondCounter = 0;
  // Minus one means switched off: a countdown runs only once it is set to zero or more.
  mSecondsUntilCheckScheduler = -1;
  mSecondsUntilRequestReplicatorList = -1;
  mSecondsUntilRequestReplicatorProgress = -1;
}

TCorvantiConfiguration2014::~TCorvantiConfiguration2014()
{
  // Detaches the pipe handlers first, so no incoming data reaches an object that is being taken
  // apart.
  Stop();
  // Programs started for the user (service start, document opener) may still run: their ends
  // must not report into a half-destroyed application.
  for (QProcess* process : mMessageHandler->findChildren<QProcess*>())
    process->disconnect();
  mBrisolQueue.clear();
  mTestScriptCallFields.clear();
  mVESKLocalDatasourceSettings.clear();
  mProcessPathCache.reset();
  mPipeClientServer.reset();
  // No tick may run once the forms and the service link start to disappear.
  mSecondTimer->stop();
  mSecondTimer.reset();
  // The form and the executor both refer to the message handler, so each lets go of it before it
  // is deleted.
  mConfigurationForm->Unbind();
  TScreenpopExecuter2014::SetCallbackWindow(nullptr);
  mMessageHandler.reset();
  mReplicatorList.clear();
  mTranslator.reset();
  // The configuration form's window is the parent of the wizard, so the wizard goes first; a form
  // deleted earlier would take its child with it.
  DestroyWizardForm();
  mSplashForm.reset();
  mScriptManager.reset();
  mExecuteScriptEvent = nullptr;
  mScreenpopExecuter.reset();
  // The executor was given a reference to this backend and is already gone here. Both references
  // are dropped so that the settings don't keep it alive.
  mDesktopAutomation.reset();
  mSettings.Platform.DesktopAutomation.reset();
  mVESKApi.reset();
  mDatasourceRequestDataResponseEvent = nullptr;
  mDatasourceRequestInfoResponseEvent = nullptr;
  mDatasourcePool.reset();
  mLoginForm.reset();
  // The handler captures this object, so it is removed before the client is destroyed.
  mWebapiClientAsync->OnResponse(nullptr);
  mWebapiClientAsync.reset();
  mWebapiClient.reset();
  mConfigurationForm.reset();
  mSignInResultRecord = {};
  mLogForm.reset();
  mLogQueue.clear();
  mToolSettings.reset();
}

// Loads what the user stored, then decides between signing in silently and showing the sign-in
// form. The translator is set first, because the form texts and the scripts depend on its
// language.
void TCorvantiConfiguration2014::Start()
{
  quint32 languageId = 0;
  if (mToolSettings->LoadLanguageId(languageId))
    mTranslator->SetLanguageId(static_cast<int>(languageId));
  mLoginForm->LanguageChanged();
  ReloadScripts();

  // The first argument is the program name, which CommandLineValue must not see.
  const QStringList arguments = mSettings.Arguments.mid(1);
  const QString username = CommandLineValue(arguments, QStringLiteral("username"));
  const QString password = CommandLineValue(arguments, QStringLiteral("password"));
  // Both values are needed; a username alone is ignored and the stored credentials are used.
  // Remember-me is switched off here, so the test further down shows the filled-in form instead of
  // signing in.
  if (!username.isEmpty() && !password.isEmpty()) {
    mLoginForm->SetRememberMe(false);
    mLoginForm->SetUsername(username);
    mLoginForm->SetPassword(password);
  } else {
    // The form's present values go in as defaults, so anything LoadCredentials leaves untouched is
    // written back unchanged.
    bool rememberMe = mLoginForm->RememberMe();
    QString storedUsername = mLoginForm->Username();
    QString storedPassword = mLoginForm->Password();
    mToolSettings->LoadCredentials(rememberMe, storedUsername, storedPassword);
    mLoginForm->SetRememberMe(rememberMe);
    mLoginForm->SetUsername(storedUsername);
    mLoginForm->SetPassword(storedPassword);
  }

  // Signing in without the user needs all three: remember-me, a name and a password. If one is
  // missing, the form opens.
  if (mLoginForm->RememberMe() && !mLoginForm->Username().isEmpty() && !mLoginForm->Password().isEmpty())
    SignIn(false);
  else
    mLoginForm->ShowEx();

  mPipeClientServer->OnException(
      [this](TPipeClientServer*, const QString& aText) { LocalLog(QStringLiteral("[PIPE EX] ") + aText); });
  mPipeClientServer->OnLog(
      [this](TPipeClientServer*, const QString& aText) { LocalLog(QStringLiteral("[PIPE LO] ") + aText); });
  mPipeClientServer->OnReceivedData(
      [this](TPipeClientServer*, const QString& aText) { PipeReceivedData(aText); });
  // The pipe partner is judged by its process: the code signing check runs on the given process
  // id, with the path cache to help, and its Accepted result is the answer.
  mPipeClientServer->OnVerifyPipeServerPartner([this](TPipeClientServer*, quint64 aProcessId) {
    return TCodesignChecker::CheckProcess(*mSettings.CodesignTrust, static_cast<qint64>(aProcessId),
                                          mProcessPathCache.get(), mSettings.Platform.ServiceControl.get())
        .Accepted;
  });
  mStarted = true;
}

// Can be called more than once, since it only clears handlers. The destructor calls it too, and
// the test for the pipe object makes it do nothing once that is gone.
void TCorvantiConfiguration2014::Stop()
{
  if (!mPipeClientServer)
    return;
  mPipeClientServer->OnException(nullptr);
  mPipeClientServer->OnLog(nullptr);
  mPipeClientServer->OnReceivedData(nullptr);
  mPipeClientServer->OnVerifyPipeServerPartner(nullptr);
  mStarted = false;
}

// Brings forward the one window that fits the current state. A visible sign-in form wins even over
// a running session, and the splash form counts only while nobody is signed in.
void TCorvantiConfiguration2014::ActivateApplication()
{
  if (mLoginForm->isVisible()) {
    mLoginForm->raise();
    mLoginForm->activateWindow();
  } else if (IsSignedIn()) {
    mConfigurationForm->Activate();
  } else if (mSplashForm->isVisible()) {
    mSplashForm->raise();
  } else {
    // Nobody is signed in, so the configuration form has nothing to show: the sign-in form is
    // the program's window.
    mLoginForm->ShowEx();
    mLoginForm->raise();
    mLoginForm->activateWindow();
  }
}

QObject* TCorvantiConfiguration2014::MessageHandler() const
{
  return mMessageHandler.get();
}

void TCorvantiConfiguration2014::PostMessage(int aMessage)
{
  mMessageHandler->Post(aMessage);
}

// Receives the numbers sent with PostMessage; numbers other than these two are ignored here.
void TCorvantiConfiguration2014::HandleMessage(int aMessage)
{
  if (aMessage == MessageSignOut) {
    // Sent before SignOut, while the local session is still as it was.
    SendToVESK(TVESKApi::SignOutMessage(), true);
    SignOut();
  }
  if (aMessage == MessageMacroCallback)
    mScreenpopExecuter->DllCallbackProc();
}

// Icon, buttons and result are the numeric values of the QMessageBox enums. A message box event,
// when set, replaces the window completely and its return value is taken as the user's choice.
int TCorvantiConfiguration2014::ShowMessageBox(int aIcon, const QString& aText, int aButtons)
{
  if (mMessageBoxEvent)
    return mMessageBoxEvent(aIcon, aText, aButtons);
  return ExecTranslatedMessageBox(nullptr, static_cast<QMessageBox::Icon>(aIcon), BrandingValues().Application,
                                  aText, static_cast<QMessageBox::StandardButtons>(aButtons), QMessageBox::NoButton,
                                  [this](const QString& aCaption) { return Translate(aCaption); });
}

QString TCorvantiConfiguration2014::Translate(const QString& aText) const
{
  // The forms receive this method as a callback before the translator is created, and the
  // destructor releases the translator before some of them. The text then comes back untranslated.
  return mTranslator ? mTranslator->Translate(aText) : aText;
}

int TCorvantiConfiguration2014::CurrentLanguageId() const
{
  return mTranslator->LanguageId();
}

// The translator changes first because the sign-in form and ReloadScripts read the language from
// it. Choosing the current language again neither writes the setting nor rereads the scripts.
void TCorvantiConfiguration2014::SetCurrentLanguageId(int aLanguageId)
{
  if (aLanguageId == mTranslator->LanguageId())
    return;
  mTranslator->SetLanguageId(aLanguageId);
  mToolSettings->SaveLanguageId(static_cast<quint32>(aLanguageId));
  mLoginForm->LanguageChanged();
  ReloadScripts();
}

int TCorvantiConfiguration2014::VESKState() const
{
  return mSettings.Platform.ServiceControl->QueryState(QStringLiteral("RecognitionUpdateClientService"));
}

QString TCorvantiConfiguration2014::VESKSignedInAs() const
{
  return mVESKApi->VESKSignedInAs();
}

// An index outside 0 to ReplicatorCount() - 1 gives an empty id, so a caller holding an old index
// after the list has shrunk does no harm.
QString TCorvantiConfiguration2014::ReplicatorId(int aIndex) const
{
  if (aIndex < 0 || aIndex >= ReplicatorCount())
    return {};
  return mReplicatorList[static_cast<std::size_t>(aIndex)].ReplicatorId;
}

TCorvanti2014CommunicationEventReplicatorInfoRecord
TCorvantiConfiguration2014::ReplicatorInfoRecord(const QString& aReplicatorId) const
{
  // Linear search, first match wins. The result is a copy, so changing it does not change the
  // list; an unknown id gives a default record.
  for (const auto& record : mReplicatorList)
    if (record.ReplicatorId == aReplicatorId)
      return record;
  return {};
}

// Reads the scripts in the current language and then tells both forms to refresh. The sign-in form
// is left out, so callers that change the language refresh it themselves.
void TCorvantiConfiguration2014::ReloadScripts()
{
  mScriptManager->ReadScripts(QDir(mSettings.ProgramFolder).filePath(QStringLiteral("scripts")) +
                                  QLatin1Char('/'),
                              mTranslator->LanguageId());
  mConfigurationForm->LanguageChanged();
  mWizardForm->LanguageChanged();
}

void TCorvantiConfiguration2014::ClearSignInData()
{
  // The fields are emptied only when the stored credentials were really cleared, so the form
  // doesn't suggest a removal that failed.
  if (mToolSettings->ClearStoredCredentials()) {
    mLoginForm->SetUsername(QString());
    mLoginForm->SetPassword(QString());
  }
}

void TCorvantiConfiguration2014::SaveCredentials()
{
  mToolSettings->SaveCredentials(mLoginForm->RememberMe(), mLoginForm->Username(), mLoginForm->Password());
}

void TCorvantiConfiguration2014::SaveTestCallFields()
{
  TTestScriptValues values;
  // The order must match positions 0 to 5 of mTestScriptCallFields: caller, device, Ddi, each as
  // number and then name. Entries beyond these six are not saved.
  QString* targets[] = {&values.Number,     &values.NumberName, &values.Device,
                        &values.DeviceName, &values.DDI,        &values.DDIName};
  for (int index = 0; index < 6; ++index)
    *targets[index] = mTestScriptCallFields.at(index).Value.toString();
  mToolSettings->SaveTestScriptValues(values);
}

// Brings the test call fields up to date and asks the user for those the script uses. False means
// the user cancelled and the test must not run; a script that uses none of the six returns true
// without a dialog.
bool TCorvantiConfiguration2014::PrepareTestCallFields(
    const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  // Set before any return, so each test run gets the current time, with or without the dialog.
  SetIdentifierValue(mTestScriptCallFields, QStringLiteral("Start time"), FormatDateTimeText(NowDateTime()));
  const std::array<bool, 6> used = ScriptUsedCallFields(aScript);
  if (std::none_of(used.begin(), used.end(), [](bool aUsed) { return aUsed; }))
    return true;
  TCallFieldValuesForm form;
  form.OnTranslate([this](const QString& aText) { return Translate(aText); });
  form.Initialize();
  form.SetCallerNumber(mTestScriptCallFields.at(0).Value.toString());
  form.SetCallerNumberName(mTestScriptCallFields.at(1).Value.toString());
  form.SetDeviceNumber(mTestScriptCallFields.at(2).Value.toString());
  form.SetDeviceNumberName(mTestScriptCallFields.at(3).Value.toString());
  form.SetDdiNumber(mTestScriptCallFields.at(4).Value.toString());
  form.SetDdiNumberName(mTestScriptCallFields.at(5).Value.toString());
  // The used flags run caller, device, Ddi, but the method wants Ddi before device, hence 4 and 5
  // before 2 and 3. A script using only caller number and Ddi number has flags 0 and 4 set, which
  // show just those two rows.
  form.SetVisibleFields(used[0], used[1], used[4], used[5], used[2], used[3]);
  if (form.exec() != QDialog::Accepted)
    return false;
  // All six are read back, hidden ones too; those still hold the values put in above, so nothing
  // is lost for fields this script doesn't use.
  const QString values[] = {form.CallerNumber(),     form.CallerNumberName(), form.DeviceNumber(),
                            form.DeviceNumberName(), form.DdiNumber(),        form.DdiNumberName()};
  for (int index = 0; index < 6; ++index)
    mTestScriptCallFields[index].Value = values[index];
  SaveTestCallFields();
  return true;
}

void TCorvantiConfiguration2014::TestScript(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  if (!PrepareTestCallFields(aScript))
    return;
  if (!mExecuteScriptEvent)
    return;
  // The returned text is the error; an empty one means the run reported none.
  const QString error = mExecuteScriptEvent(aScript, mTestScriptCallFields);
  if (!error.isEmpty())
    ShowMessageBox(QMessageBox::Critical, error, QMessageBox::Ok);
}

// ---------------------------------------------------------------------------------------------
// The one-second timer

TDateTime TCorvantiConfiguration2014::UtcNow() const
{
  // A clock set through mUtcClock takes the place of the system time, which lets the token
  // arithmetic run at a chosen moment.
  const QDateTime utc = mUtcClock ? mUtcClock() : QDateTime::currentDateTimeUtc();
  const QDate date = utc.date();
  const QTime time = utc.time();
  return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                        time.msec());
}

// Whole seconds until the token expires, cut towards zero and negative once it has expired by a
// second or more.
int TCorvantiConfiguration2014::TokenSecondsRemaining() const
{
  // The difference is in days, and a day has 86400 seconds. If 300 seconds come out as
  // 299.9999999, the added 0.000001 lifts them over 300 before the cut; without it the result
  // would be 299.
  const double seconds = (mSignInResultRecord.SecurityTokenExpirationTime - UtcNow()) * 86400.0;
  // Day fractions are not exact in binary; a hair of tolerance keeps whole seconds whole.
  return static_cast<int>(std::trunc(seconds + (seconds >= 0 ? 1e-6 : -1e-6)));
}

void TCorvantiConfiguration2014::CheckToken()
{
  // Without an expiration time there is no token to watch. With exactly 300 seconds left nothing
  // happens yet; 299 is the first value that asks for a new one.
  if (!(mSignInResultRecord.SecurityTokenExpirationTime > 0) || TokenSecondsRemaining() >= 300)
    return;
  RefreshToken();
  // Measured again, because the refresh may have replaced the expiration time. Below 60 the
  // session ends, above 300 the scripts are reloaded, and from 60 to 300 the session goes on. If a
  // refresh leaves 250 seconds, the next check tries again.
  const int remaining = TokenSecondsRemaining();
  if (!(mSignInResultRecord.SecurityTokenExpirationTime > 0) || remaining < 60)
    SignOut();
  else if (remaining > 300)
    ReloadScripts();
}

// Sets the day counter and the three countdowns together. For a countdown, 0 makes its action due
// on the next tick and -1 switches it off.
void TCorvantiConfiguration2014::SetCounters(int aSecondCounter, int aCheckScheduler, int aReplicatorList,
                                             int aReplicatorProgress)
{
  mSecondCounter = aSecondCounter;
  mSecondsUntilCheckScheduler = aCheckScheduler;
  mSecondsUntilRequestReplicatorList = aReplicatorList;
  mSecondsUntilRequestReplicatorProgress = aReplicatorProgress;
}

void TCorvantiConfiguration2014::SecondTimerTick()
{
  // Stopped for the length of the tick, so an event loop running inside one of the calls can't
  // start a second tick within the first.
  mSecondTimer->stop();
  // Wraps after a day, 86399 going to 0. As 86400 is a multiple of 20, the token check keeps its
  // rhythm across the wrap.
  mSecondCounter = (mSecondCounter + 1) % 86400;
  mConfigurationForm->SecondTick();
  mWizardForm->SecondTick();
  WatchVESK();
  if (mSecondCounter % 20 == 0)
    CheckToken();

  // The first test keeps a switched-off countdown at -1, and the decrement comes after the
  // comparison. A start value of 2 is seen as 2, 1 and 0, fires on the third tick and ends at -1,
  // so this message goes out once per setting.
  if (mSecondsUntilCheckScheduler >= 0 && mSecondsUntilCheckScheduler-- == 0)
    SendToVESK(TVESKApi::CheckSchedulerMessage(), true);
  if (mSecondsUntilRequestReplicatorList >= 0 && mSecondsUntilRequestReplicatorList-- == 0) {
    RequestReplicatorListAsync();
    // Set after the request, so it overrides any value the call left there. Counting from 30 down
    // to 0 takes 31 ticks to the next request.
    mSecondsUntilRequestReplicatorList = 30;
  }
  if (mSecondsUntilRequestReplicatorProgress >= 0 && mSecondsUntilRequestReplicatorProgress-- == 0) {
    // Set before the call, unlike above, so a value that RequestReplicatorProgress puts there
    // remains in force. Left alone, 15 brings the next request after 16 ticks.
    mSecondsUntilRequestReplicatorProgress = 15;
    RequestReplicatorProgress();
  }
  // The next second counts from the end of this tick, so slow work delays later ticks instead of
  // piling them up.
  if (mSettings.TimerEnabled)
    mSecondTimer->start();
}
