/*
 * Fills in the provider's part of the token sign-in: the authorization address, the recognition of
 * the redirect and the token request. The base calls them in that order, with ResetSignIn before
 * the window opens. TakeCode also keeps the company id from the redirect, which DatasourceSettings
 * later sends beside the tokens.
 */
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsQuickBooksFrame.h"

#include "datasources/connectors/oauth/OAuthEndpoints.h"
#include "datasources/connectors/oauth/OAuthRedirect.h"
#include "datasources/connectors/oauth/OAuthTokenRequest.h"

TWizardStepDataSourceSettingsQuickBooksFrame::TWizardStepDataSourceSettingsQuickBooksFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsOAuthTokenFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                                   QPoint(12, 56))
{
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsQuickBooksFrame::DatasourceSettings() const
{
  // During the read right after a sign-in both tokens are filled; afterwards the base has cleared
  // the access token and its entry goes out empty. The company id stays from the redirect, since
  // returned settings update just the refresh token.
  return {{QStringLiteral("RefreshToken"), QVariant(mRefreshToken)},
          {QStringLiteral("AccessToken"), QVariant(mAccessToken)},
          {QStringLiteral("CompanyID"), QVariant(mRealmID)}};
}

QString TWizardStepDataSourceSettingsQuickBooksFrame::ConfiguredAuthorizationUrl(const QString& aState) const
{
  const QString endpoint = OAuthEndpoints::QuickBooksAuthorizeEndpoint();
  const QString clientId = OAuthEndpoints::QuickBooksClientId();
  // Without either value no usable address can be built. The empty result makes the base ask the
  // service for one instead.
  if (endpoint.isEmpty() || clientId.isEmpty())
    return QString();
  // The client id and redirect address are percent-encoded because characters such as ":" and "/"
  // or "&" could disturb the query. The state is appended as it is, being hex digits.
  return endpoint + QStringLiteral("?client_id=") + PercentEncoded(clientId) +
         QStringLiteral("&response_type=code&scope=com.intuit.quickbooks.accounting&redirect_uri=") +
         PercentEncoded(OAuthEndpoints::WebclientRedirect()) + QStringLiteral("&state=") + aState;
}

QString TWizardStepDataSourceSettingsQuickBooksFrame::TakeCode(const QString& aURL)
{
  // The browser passes the redirect more than once; only the first one counts.
  if (mOAUTHAuthCodeRetrieved)
    return QString();
  const QString code = OAuthRedirect::QueryValue(aURL, QStringLiteral("code"));
  const QString realm = OAuthRedirect::QueryValue(aURL, QStringLiteral("realmId"));
  // Both values must be in the same address. One with a code but no realmId leaves the flag down,
  // so a later complete redirect is still accepted.
  if (code.isEmpty() || realm.isEmpty())
    return QString();
  mOAUTHAuthCodeRetrieved = true;
  // Kept in a member because the return value has room for the code alone.
  mRealmID = realm;
  return code;
}

// Builds the request without sending it; the base sends it while the sign-in window is open.
TWebapiTransferRequest TWizardStepDataSourceSettingsQuickBooksFrame::TokenRequest(const QString& aCode) const
{
  TWebapiTransferRequest request;
  request.Url = OAuthEndpoints::QuickBooksTokenEndpoint();
  request.ContentType = "application/x-www-form-urlencoded";
  request.UseBasic = true;
  request.BasicUsername = OAuthEndpoints::QuickBooksClientId();
  request.BasicPassword = OAuthEndpoints::QuickBooksClientSecret();
  // OAuth expects the redirect address of the authorization request again here, so both methods
  // take it from WebclientRedirect and must stay in step.
  request.Body = (QStringLiteral("grant_type=authorization_code&code=") + aCode +
                  QStringLiteral("&redirect_uri=") + OAuthEndpoints::WebclientRedirect())
                     .toUtf8();
  return request;
}
