/*
 * Lets the user pick the domain .com or .eu and builds the addresses of an OAuth code sign-in from
 * it. The domain selects the accounts address and client id for the authorization page, and the
 * same pair plus a client secret for the request that trades the returned code for tokens.
 * ResetSignIn has to run before TokenRequest, because it stores the domain that request is built
 * from.
 */
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsZohoDeskFrame.h"

#include "datasources/connectors/oauth/OAuthEndpoints.h"
#include "datasources/connectors/oauth/OAuthRedirect.h"
#include "datasources/connectors/oauth/OAuthTokenRequest.h"

#include <QComboBox>
#include <QLabel>

namespace {

// Already percent-encoded, so both addresses append it as it stands; a second encoding would turn
// %2c into %252c.
const QLatin1String Scope("Desk.basic.READ%2cDesk.contacts.READ");

} // namespace

TWizardStepDataSourceSettingsZohoDeskFrame::TWizardStepDataSourceSettingsZohoDeskFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsOAuthTokenFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                                   QPoint(12, 100))
{
  Label_Domain = new QLabel(QStringLiteral("Domain"), this);
  Label_Domain->setObjectName(QStringLiteral("Label_Domain"));
  Label_Domain->setGeometry(12, 51, 200, 18);
  ComboBox_Domain = new QComboBox(this);
  ComboBox_Domain->setObjectName(QStringLiteral("ComboBox_Domain"));
  ComboBox_Domain->addItems({QStringLiteral(".com"), QStringLiteral(".eu")});
  ComboBox_Domain->setCurrentIndex(0);
  ComboBox_Domain->setGeometry(12, 70, 100, 24);
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsZohoDeskFrame::DatasourceSettings() const
{
  return {{QStringLiteral("Domain"), QVariant(ComboBox_Domain->currentText())},
          {QStringLiteral("AccessToken"), QVariant(mAccessToken)},
          {QStringLiteral("RefreshToken"), QVariant(mRefreshToken)}};
}

void TWizardStepDataSourceSettingsZohoDeskFrame::ResetSignIn()
{
  // With .eu selected here and .com selected before the code arrives, TokenRequest still uses the
  // .eu address, client id and secret.
  mSignInDomain = ComboBox_Domain->currentText();
}

QString TWizardStepDataSourceSettingsZohoDeskFrame::ConfiguredAuthorizationUrl(const QString&) const
{
  const QString domain = ComboBox_Domain->currentText();
  const QString accounts = OAuthEndpoints::ZohoDeskAccountsUrl(domain);
  // Without this test an unresolved domain would give a relative address that starts at
  // /oauth/v2/auth.
  if (accounts.isEmpty())
    return QString();
  return accounts + QStringLiteral("/oauth/v2/auth?client_id=") +
         PercentEncoded(OAuthEndpoints::ZohoDeskClientId(domain)) + QStringLiteral("&redirect_uri=") +
         PercentEncoded(OAuthEndpoints::WebclientRedirect()) + QStringLiteral("&scope=") + Scope +
         QStringLiteral("&response_type=code&access_type=offline");
}

QString TWizardStepDataSourceSettingsZohoDeskFrame::TakeCode(const QString& aURL)
{
  return OAuthRedirect::CodeAfterQuery(aURL);
}

TWebapiTransferRequest TWizardStepDataSourceSettingsZohoDeskFrame::TokenRequest(const QString& aCode) const
{
  // OAuth requires the redirect address here to equal the one sent to the authorization page, so
  // both methods take it from WebclientRedirect.
  TWebapiTransferRequest request;
  request.Url =
      OAuthEndpoints::ZohoDeskAccountsUrl(mSignInDomain) +
      QStringLiteral("/oauth/v2/token?grant_type=authorization_code&code=") + PercentEncoded(aCode) +
      QStringLiteral("&client_id=") + PercentEncoded(OAuthEndpoints::ZohoDeskClientId(mSignInDomain)) +
      QStringLiteral("&client_secret=") +
      PercentEncoded(OAuthEndpoints::ZohoDeskClientSecret(mSignInDomain)) + QStringLiteral("&redirect_uri=") +
      PercentEncoded(OAuthEndpoints::WebclientRedirect()) + QStringLiteral("&scope=") + Scope;
  return request;
}
