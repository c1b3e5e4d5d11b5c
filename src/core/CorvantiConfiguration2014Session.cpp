// Sign-in, token renewal, sign-out and the protected link with the local service.
#include "core/CorvantiConfiguration2014.h"

#include "communication/CommunicationJsonReader.h"
#include "communication/CommunicationJsonWriter.h"
#include "communication/WebapiClient2018.h"
#include "communication/WebapiClient2018Error.h"
#include "core/LogSanitizer.h"
#include "core/LoginForm.h"
#include "core/SplashForm.h"
#include "localization/BrandingValues.h"
#include "platform/DataProtection.h"
#include "platform/RecognitionToolSettings.h"
#include "platform/SystemIdentity.h"
#include "servicelink/PipeClientServer.h"
#include "servicelink/ProcessPathCache.h"
#include "servicelink/VESKApi.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

namespace {

// The major version of the running kernel, as the token request describes the computer.
QString KernelMajorVersion()
{
  // Takes the text before the first dot: 10.0.19045 gives 10. Windows 11 also reports 10, since
  // its kernel version still starts with that number.
  return QSysInfo::kernelVersion().section(QLatin1Char('.'), 0, 0);
}

} // namespace

// Returns an empty string on success, otherwise the text to show the user; aResponse receives the
// raw reply, which callers parse only when there is no error. The credentials come from
// mSignInUsername and mSignInPassword, so SignIn must have filled them. When Post throws,
// aResponse stays empty because it was cleared at the start.
QString TCorvantiConfiguration2014::RequestToken(QString& aResponse)
{
  QString error;
  aResponse.clear();
  const TBrandingValues& branding = BrandingValues();
  TCorvanti2014CommunicationCommandGetTokenRecord request;
  request.ApplicationType = eCorvanti2014CommunicationApplicationRecognitionConfigurationTool;
  request.SigninMethod = branding.SigninMethod;
  request.SigninMethodUrl.clear();
  request.ProductName = branding.Product;
  request.ComputerDescription = Platform().SystemIdentity->ComputerName() + QStringLiteral(" (Windows ") +
                                KernelMajorVersion() + QLatin1Char(')');
  // The cookie that SignIn stored from an earlier reply goes back to the server with the new
  // request.
  request.SessionCookie = mToolSettings->LoadSessionCookie();
  const QString body = CommandGetTokenToJson(request);
  try {
    aResponse = mWebapiClient->Post(mSettings.SigninBaseUrl + QStringLiteral("token"), mSignInUsername,
                                    mSignInPassword, body, 10000);
    Log(eCorvanti2014CommunicationLogTypeWendo,
        QStringLiteral("gettoken response: ") + SanitizedLogText(aResponse));
    // A reply that arrives normally can still be a refusal. The server's own exception text comes
    // first, and a missing token counts as a failure even without one.
    const TCorvanti2014CommunicationEventGetTokenResultRecord result = EventGetTokenResultFromJson(aResponse);
    if (!result.Exception.isEmpty())
      error = Translate(result.Exception);
    else if (result.SecurityToken.isEmpty())
      error = Translate(QStringLiteral("Unable to sign in"));
  } catch (const EWebapiClient2018Error& exception) {
    error = exception.Message();
    // An HTTP error may carry a more useful explanation in its body than the exception's message.
    // The structured exception text is preferred and translated; if there is none, the body is
    // shown as it came. Errors without a status or body keep the message set above.
    if (exception.IsHttpStatus() && !exception.ResponseBody().isEmpty()) {
      const TCorvanti2014CommunicationEventGetTokenResultRecord result =
          EventGetTokenResultFromJson(exception.ResponseBody());
      error = !result.Exception.isEmpty() ? Translate(result.Exception)
                                          : QString::fromUtf8(exception.ResponseBody());
    }
  }
  return error;
}

// Returns true only when a token was obtained and the session set up. aInteractive decides two
// things: whether a visible login form is brought up again when a field is empty, and whether the
// credentials are saved after success.
bool TCorvantiConfiguration2014::SignIn(bool aInteractive)
{
  ClearBrisolQueue();
  const QColor warning = TCorvantiConfiguration2014LoginForm::WarningColor();
  const bool noUsername = mLoginForm->Username().isEmpty();
  const bool noPassword = mLoginForm->Password().isEmpty();
  if (noUsername || noPassword) {
    // The general prompt is already on the form: name what is missing and go to that field.
    const bool email = BrandingValues().UsernameIdentifier == QLatin1String("Email");
    // The wording depends on which fields are empty and on whether the branding signs in by
    // e-mail. With an empty password alone, the text is the same for both kinds of branding.
    QString missing;
    if (noUsername && noPassword)
      missing = email ? QStringLiteral("Enter your e-mail address and password")
                      : QStringLiteral("Enter your user name and password");
    else if (noUsername)
      missing = email ? QStringLiteral("Enter your e-mail address") : QStringLiteral("Enter your user name");
    else
      missing = QStringLiteral("Enter your password");
    mLoginForm->ShowState(Translate(missing), warning);
    if (aInteractive && mLoginForm->isVisible())
      mLoginForm->ShowEx();
    return false;
  }
  mLoginForm->ShowState(Translate(QStringLiteral("Contacting the verification server")), warning);
  mLoginForm->hide();
  mSplashForm->show();
  mSplashForm->raise();
  mSplashForm->ShowState(Translate(QStringLiteral("Signing in")),
                         Translate(QStringLiteral("Verifying credentials")));
  // The destructor hides the splash on whichever way the method is left, the failure return and
  // exceptions included, so later exits need no hide call of their own.
  struct THideSplash
  {
    TCorvantiConfiguration2014SplashForm& Form;
    ~THideSplash() { Form.hide(); }
  } hideSplash{*mSplashForm};

  // Copied into members because RequestToken reads them there, and RefreshToken needs them again
  // later without the form.
  mSignInUsername = mLoginForm->Username();
  mSignInPassword = mLoginForm->Password();
  QString response;
  const QString error = RequestToken(response);
  if (!error.isEmpty()) {
    // The form was hidden before the request, so it has to come back to show the error. The
    // configuration window is hidden too, as an earlier session may have left it open.
    mLoginForm->show();
    mConfigurationForm->SetVisible(false);
    mLoginForm->ShowState(error, warning);
    mLoginForm->ShowEx();
    mLoginForm->raise();
    mLoginForm->activateWindow();
    return false;
  }

  mSignInResultRecord = EventGetTokenResultFromJson(response);
  mToolSettings->SaveSessionCookie(mSignInResultRecord.SessionCookie);
  mStoreDatasourceSettingsLocal = false;
  // ApiSettings holds one name=value pair a line. For StoreDatasourceSettingsLocal=True the equals
  // sign is at 28, so left(28) is the name and mid(29) is True. The comparison is case-sensitive:
  // true in lower case leaves the flag off. Lines without a name or an equals sign are skipped,
  // and the last of several matching lines wins.
  for (const QString& line :
       mSignInResultRecord.ApiSettings.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals > 0 && line.left(equals) == QLatin1String("StoreDatasourceSettingsLocal"))
      mStoreDatasourceSettingsLocal = line.mid(equals + 1) == QLatin1String("True");
  }
  FlushBrisolQueue();
  mSecondsUntilRequestReplicatorList = 30;
  mSecondsUntilRequestReplicatorProgress = 15;
  // The form is hidden at this point; this replaces the text about contacting the server, so the
  // normal prompt is there when the form is next shown.
  mLoginForm->ShowState(Translate(QStringLiteral("Enter your $BrandProductHeader credentials")),
                        TCorvantiConfiguration2014LoginForm::NormalColor());
  mSplashForm->ShowState(Translate(QStringLiteral("Signing in")),
                         Translate(QStringLiteral("Retrieving recognition data")));
  RequestReplicatorList();
  mSplashForm->ShowState(Translate(QStringLiteral("Initializing")),
                         Translate(QStringLiteral("Reading scripts")));
  ReloadScripts();
  mConfigurationForm->VESKStartGracePeriod();
  mConfigurationForm->StateSignedIn();
  mConfigurationForm->SetVisible(true);
  // The new pass must be in place before the announcement, since messages are protected and
  // unprotected with mPipeExtraPass from here on. The cached process paths are dropped first, as
  // AnnounceToVESK also does.
  CreatePipeExtraPass();
  mProcessPathCache->Clear();
  mPipeClientServer->ClearProcessServicePaths();
  SendExtraPassMessage();
  if (aInteractive)
    SaveCredentials();
  return true;
}

// Renews the token with the credentials kept by SignIn. A failure is not shown, and the previous
// sign-in record stays in use.
void TCorvantiConfiguration2014::RefreshToken()
{
  QString response;
  if (RequestToken(response).isEmpty())
    mSignInResultRecord = EventGetTokenResultFromJson(response);
}

// The password is cleared in the form and in the members before SaveCredentials runs, so the old
// one cannot be written back. The user name stays in the form for the next sign-in.
void TCorvantiConfiguration2014::SignOut()
{
  mLoginForm->SetPassword(QString());
  mSignInUsername.clear();
  mSignInPassword.clear();
  mSignInResultRecord = {};
  SaveCredentials();
  mConfigurationForm->StateSignedOut();
  mConfigurationForm->SetVisible(false);
  mLoginForm->ShowState(Translate(QStringLiteral("Enter your $BrandProductHeader credentials")),
                        TCorvantiConfiguration2014LoginForm::NormalColor());
  mLoginForm->ShowEx();
  mLoginForm->raise();
  mLoginForm->activateWindow();
  mSecondsUntilRequestReplicatorList = -1;
  mSecondsUntilRequestReplicatorProgress = -1;
}

void TCorvantiConfiguration2014::CreatePipeExtraPass()
{
  // A null id means none could be generated; the method then returns with the previous pass
  // unchanged.
  const QUuid guid = QUuid::createUuid();
  if (guid.isNull()) {
    ShowMessageBox(QMessageBox::NoIcon, QStringLiteral("Unable to create extrapass"), QMessageBox::Ok);
    return;
  }
  // QUuid writes its hex digits in lower case, so they are raised here. The bytes in memory and
  // the saved text come from this same string and must stay in step.
  const QString text = guid.toString(QUuid::WithBraces).toUpper();
  mPipeExtraPass = TVESKApi::ExtraPassBytes(text);
  mToolSettings->SaveExtraPass(text);
}

void TCorvantiConfiguration2014::SendExtraPassMessage()
{
  // The time is noted whether or not sending succeeds. WatchVESK counts silence from the later of
  // this and the last received message, so a failed announcement is not repeated on every tick.
  mVESKLastAnnouncementMs = MonotonicMs();
  // Sent unenciphered because a service that has lost its session cannot read enciphered messages.
  // The message is built from the user's security id and the product; the pass itself is not
  // passed in.
  SendToVESK(TVESKApi::GetPipeExtraPassMessage(Platform().SystemIdentity->UserSecurityId(),
                                               BrandingValues().Product),
             false);
}

// Returns false when the pipe client reports an error. The log and mPipeSentEvent both get the
// text before it is enciphered, and they get it before the attempt, so a message seen there may
// still have failed to go out.
bool TCorvantiConfiguration2014::SendToVESK(const QString& aMessage, bool aEncipher)
{
  LocalLog(QStringLiteral("[PIPE TX] ") + SanitizedLogText(aMessage));
  if (mPipeSentEvent)
    mPipeSentEvent(aMessage, aEncipher);
  const QString message =
      aEncipher ? TVESKApi::ProtectMessage(*Platform().DataProtection, aMessage, mPipeExtraPass) : aMessage;
  const QString error = mPipeClientServer->PostMessageCheckCertCompany(mSettings.ServicePipe, message);
  if (!error.isEmpty()) {
    LocalLog(QStringLiteral("[PIPE TX FAILED E=") + error);
    return false;
  }
  return true;
}

void TCorvantiConfiguration2014::PipeReceivedData(const QString& aText)
{
  // Uses the current mPipeExtraPass, so a message protected with an earlier pass cannot be
  // expected to be readable after a new sign-in.
  const QString text = TVESKApi::UnprotectMessage(*Platform().DataProtection, aText, mPipeExtraPass);
  LocalLog(QStringLiteral("[PIPE RX] ") + SanitizedLogText(text));
  mConfigurationForm->VESKMessageReceived();
  // Noted before the message is processed, so the silence that WatchVESK measures starts at
  // arrival and not after the handling.
  mVESKLastMessageMs = MonotonicMs();
  mVESKApi->ProcessVESKMessage(text);
}
