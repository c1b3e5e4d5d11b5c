/*
 * Runs a sign-in in which the service supplies the authorization address and receives the
 * resulting code. Connect forgets the old sign-in and requests the address; the answer arrives in
 * DatasourceRequestInfoResponse, which opens the window, stores the code that TakeCode finds and
 * moves the wizard on. The refresh token that comes back then replaces the code in the settings.
 */
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsOAuthCodeFrame.h"

namespace {

const QString AuthorizationUrlResource = QStringLiteral("authorizationurl");

} // namespace

TWizardStepDataSourceSettingsOAuthCodeFrame::TWizardStepDataSourceSettingsOAuthCodeFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier,
    const char* aButtonName, const QPoint& aButtonPosition)
    : TWizardStepDataSourceSettingsOAuthFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier, aButtonName,
                                              aButtonPosition)
{
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsOAuthCodeFrame::DatasourceSettings() const
{
  // The refresh token wins over the code, which is still held after the first read. A new sign-in
  // must therefore clear the token, or its fresh code would never be sent.
  if (!mRefreshToken.isEmpty())
    return {{QStringLiteral("RefreshToken"), QVariant(mRefreshToken)}};
  return {{QStringLiteral("AuthorizationCode"), QVariant(mAuthorizationCode)}};
}

void TWizardStepDataSourceSettingsOAuthCodeFrame::ApplyReturnedSettings(const TSettings& aSettings)
{
  mRefreshToken = GetIdentifierValue(aSettings, QStringLiteral("RefreshToken")).toString();
}

void TWizardStepDataSourceSettingsOAuthCodeFrame::ClearSignIn()
{
  mAuthorizationCode.clear();
  mRefreshToken.clear();
}

void TWizardStepDataSourceSettingsOAuthCodeFrame::Connect()
{
  // A click while a request is running is ignored, so the page waits for one answer at a time.
  if (State() != eDataSourceSettingsFrameStateIdle)
    return;
  ClearSignIn();
  StartInfoRequest(AuthorizationUrlResource);
  ShowCheckingState();
  StateChanged();
}

void TWizardStepDataSourceSettingsOAuthCodeFrame::DatasourceRequestInfoResponse(const QString& aFailReason,
                                                                                const TJsonValue* aInfoResult)
{
  // Answers to other requests belong to the base and must not open a window.
  if (WaitingForInfo() != AuthorizationUrlResource) {
    TWizardStepDataSourceSettingsOAuthFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
    return;
  }
  // The address is taken from any answer that has one, failed or not.
  mAuthorizationUrl = ResultText(aInfoResult);
  if (mAuthorizationUrl.isEmpty()) {
    ShowMessage(Translate(QStringLiteral("Could not acquire authorization URL")));
  } else {
    ShowMessage(QString());
    RunSignInWindow(TBrowserKind::ePlatform, mAuthorizationUrl, [this](const QString& aURL) {
      const QString code = TakeCode(aURL);
      // False keeps the window open, so login pages on the way to the redirect pass by.
      if (code.isEmpty())
        return false;
      mAuthorizationCode = code;
      return true;
    });
    // Connect emptied the code, so an empty one here means the window closed without a result.
    ShowMessage(mAuthorizationCode.isEmpty()
                    ? Translate(QStringLiteral("Unable to connect. Please check your username/password"))
                    : Translate(QStringLiteral("Authorization code acquired")));
  }
  TWizardStepDataSourceSettingsOAuthFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
  // Moves on after the base has handled the answer, and only with a code from this sign-in.
  if (!mAuthorizationCode.isEmpty())
    CommandNext(false);
}
