/*
 * Signs in through the inherited code flow, in which the service supplies the address and receives
 * the code; this page places the button and tells the flow how to find the code on the web API's
 * redirect address.
 */
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsSAPAnywhereFrame.h"

#include "datasources/connectors/oauth/OAuthEndpoints.h"
#include "datasources/connectors/oauth/OAuthRedirect.h"

TWizardStepDataSourceSettingsSAPAnywhereFrame::TWizardStepDataSourceSettingsSAPAnywhereFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsOAuthCodeFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                                  "Button_ExactConnect", QPoint(12, 44))
{
  // Points to the base's button, which the page owns.
  Button_ExactConnect = mConnectButton;
}

QString TWizardStepDataSourceSettingsSAPAnywhereFrame::TakeCode(const QString& aURL) const
{
  return OAuthRedirect::CodeOnRedirect(aURL, OAuthEndpoints::WebapiRedirect(), true);
}
