/*
 * Signs in through the inherited code flow; what is specific here is the button's place and
 * TakeCode, which looks for the code relative to the web API's redirect address.
 */
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsHubSpotFrame.h"

#include "datasources/connectors/oauth/OAuthEndpoints.h"
#include "datasources/connectors/oauth/OAuthRedirect.h"

TWizardStepDataSourceSettingsHubSpotFrame::TWizardStepDataSourceSettingsHubSpotFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsOAuthCodeFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                                  "Button_ExactConnect", QPoint(12, 44))
{
  // Another name for the button the base made; no second button exists.
  Button_ExactConnect = mConnectButton;
}

QString TWizardStepDataSourceSettingsHubSpotFrame::TakeCode(const QString& aURL) const
{
  return OAuthRedirect::CodeAfterRedirect(aURL, OAuthEndpoints::WebapiRedirect());
}
