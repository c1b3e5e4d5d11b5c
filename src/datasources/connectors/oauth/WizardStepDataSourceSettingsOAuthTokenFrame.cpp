/*
 * Runs a sign-in that ends with tokens instead of a code. Connect takes the address from the
 * configuration or asks the service for it, and both ways meet in SignIn. There the window's
 * handler checks the state, takes the code and exchanges it before the window closes. The access
 * token lives just long enough for the data read that CommandNext starts; the refresh token stays
 * for later reads.
 */
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsOAuthTokenFrame.h"

#include "communication/CommunicationRecords.h"
#include "datasources/connectors/oauth/OAuthRedirect.h"
#include "datasources/connectors/oauth/OAuthTokenRequest.h"

#include <QRandomGenerator>

namespace {

const QString AuthorizationUrlResource = QStringLiteral("authorizationurl");

// An unguessable value for one sign-in: the provider hands it back with the code.
QString NewState()
{
  // Sixteen bytes are filled as four 32-bit words and become 32 hex digits, which can stand in a
  // URL without percent-encoding. The buffer size and the count of 4 must change together.
  QByteArray bytes(16, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
  return QString::fromLatin1(bytes.toHex());
}

} // namespace

TWizardStepDataSourceSettingsOAuthTokenFrame::TWizardStepDataSourceSettingsOAuthTokenFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier,
    const QPoint& aButtonPosition)
    : TWizardStepDataSourceSettingsOAuthFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                              "Button_Connect", aButtonPosition)
{
  Button_Connect = mConnectButton;
}

void TWizardStepDataSourceSettingsOAuthTokenFrame::ApplyReturnedSettings(const TSettings& aSettings)
{
  mRefreshToken = GetIdentifierValue(aSettings, QStringLiteral("RefreshToken")).toString();
}

void TWizardStepDataSourceSettingsOAuthTokenFrame::Connect()
{
  if (State() != eDataSourceSettingsFrameStateIdle)
    return;
  // Made before the address, which has to contain it; SignIn later compares the redirect with the
  // same value.
  mState = NewState();
  mAuthorizationUrl = ConfiguredAuthorizationUrl(mState);
  // A page that does not ask the service goes on to SignIn with an empty address, which reports
  // the failure there.
  if (mAuthorizationUrl.isEmpty() && AsksServiceForAuthorizationUrl()) {
    // The service's address carries a state of its own, unknown here.
    mState.clear();
    StartInfoRequest(AuthorizationUrlResource);
    ShowCheckingState();
    StateChanged();
    return;
  }
  SignIn();
}

void TWizardStepDataSourceSettingsOAuthTokenFrame::DatasourceRequestInfoResponse(
    const QString& aFailReason, const TJsonValue* aInfoResult)
{
  if (WaitingForInfo() != AuthorizationUrlResource) {
    TWizardStepDataSourceSettingsOAuthFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
    return;
  }
  // A failed request ends here with its reason shown; no window opens, even if the answer has an
  // address.
  if (!aFailReason.isEmpty()) {
    ShowMessage(aFailReason);
    TWizardStepDataSourceSettingsOAuthFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
    return;
  }
  mAuthorizationUrl = ResultText(aInfoResult);
  // The base finishes with the answer before SignIn blocks in the modal window and possibly starts
  // the next request.
  TWizardStepDataSourceSettingsOAuthFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
  SignIn();
}

void TWizardStepDataSourceSettingsOAuthTokenFrame::SignIn()
{
  // Old tokens go first, so that after the window closes a filled access token can only come from
  // this sign-in.
  mAccessToken.clear();
  mRefreshToken.clear();
  ResetSignIn();
  if (mAuthorizationUrl.isEmpty()) {
    ShowMessage(Translate(QStringLiteral("Could not acquire authorization URL")));
    StateChanged();
    return;
  }
  ShowMessage(QString());
  RunSignInWindow(BrowserKind(), mAuthorizationUrl, [this](const QString& aURL) {
    // An address whose state does not match is passed over and the window stays open; its code is
    // never exchanged.
    if (!mState.isEmpty() && OAuthRedirect::StateMismatch(aURL, mState))
      return false;
    const QString code = TakeCode(aURL);
    if (code.isEmpty())
      return false;
    TOAuthTokens tokens;
    // The exchange runs inside the redirect callback. The window closes whether it succeeds or
    // fails, so one code is not sent twice.
    if (RequestOAuthTokens(TokenRequest(code), tokens)) {
      mAccessToken = tokens.AccessToken;
      mRefreshToken = tokens.RefreshToken;
    } else {
      ShowMessage(Translate(QStringLiteral("Unable to use authorization code to retrieve access token")));
    }
    return true;
  });
  if (!mAccessToken.isEmpty()) {
    ShowMessage(TranslateApplication(QStringLiteral("$Application connection token received succesfully")));
    // As if Next had been pressed: the read that follows carries both tokens; afterwards only
    // the refresh token is kept.
    if (ReadyToProceed())
      CommandNext(false);
    // Must follow CommandNext, because the settings for that read take the token from this member.
    // From here ReadyToProceed rests on the refresh token alone.
    mAccessToken.clear();
  } else {
    ShowMessage(Translate(QStringLiteral("Unable to connect. Please check your username/password")));
  }
  StateChanged();
}
