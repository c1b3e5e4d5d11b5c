/*
 * Supplies the Bullhorn side of a token sign-in: the authorization address, the reading of the
 * code from a redirect, and the request that trades that code. The tokens are kept in members of
 * the base class, and DatasourceSettings hands them on.
 */
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsBullhornFrame.h"

#include "datasources/connectors/oauth/OAuthEndpoints.h"
#include "datasources/connectors/oauth/OAuthRedirect.h"
#include "datasources/connectors/oauth/OAuthTokenRequest.h"

TWizardStepDataSourceSettingsBullhornFrame::TWizardStepDataSourceSettingsBullhornFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsOAuthTokenFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                                   QPoint(12, 56))
{
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsBullhornFrame::DatasourceSettings() const
{
  // Both entries are listed even while the tokens are still empty.
  return {{QStringLiteral("RefreshToken"), QVariant(mRefreshToken)},
          {QStringLiteral("AccessToken"), QVariant(mAccessToken)}};
}

QString TWizardStepDataSourceSettingsBullhornFrame::ConfiguredAuthorizationUrl(const QString& aState) const
{
  const QString endpoint = OAuthEndpoints::BullhornAuthorizeEndpoint();
  const QString clientId = OAuthEndpoints::BullhornClientId();
  // Without an endpoint or a client id no usable address can be built, and an empty one says so.
  if (endpoint.isEmpty() || clientId.isEmpty())
    return QString();
  // The state is added as it stands, unlike the client id, so it must hold only characters that a
  // query value allows.
  return endpoint + QStringLiteral("?client_id=") + PercentEncoded(clientId) +
         QStringLiteral("&response_type=code&state=") + aState;
}

QString TWizardStepDataSourceSettingsBullhornFrame::TakeCode(const QString& aURL)
{
  return OAuthRedirect::CodeAfterQuery(aURL);
}

TWebapiTransferRequest TWizardStepDataSourceSettingsBullhornFrame::TokenRequest(const QString& aCode) const
{
  TWebapiTransferRequest request;
  // The parameters travel in the address, so each value is encoded; a "&" or "+" in the code would
  // otherwise change the query. RequestOAuthTokens sets the method and the read time-out.
  request.Url = OAuthEndpoints::BullhornTokenEndpoint() +
                QStringLiteral("?grant_type=authorization_code&code=") + PercentEncoded(aCode) +
                QStringLiteral("&client_id=") + PercentEncoded(OAuthEndpoints::BullhornClientId()) +
                QStringLiteral("&client_secret=") + PercentEncoded(OAuthEndpoints::BullhornClientSecret());
  return request;
}
