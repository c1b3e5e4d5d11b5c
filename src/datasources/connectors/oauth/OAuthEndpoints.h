#pragma once

#include <QString>
#include <QStringList>

// Where the browser sign-ins go and what they present there. Everything belongs to the
// installation and comes from the program's settings file (section [connectors]); nothing is
// built in. An unset value is empty, and a page that needs it then signs in no further than the
// service allows. Client secrets are only ever sent to their provider's token endpoint.
namespace OAuthEndpoints {

// The system's own redirect addresses: the configured base ("webapi_oauth_redirect_url",
// "webclient_oauth_redirect_url") followed by the fixed path.
QString WebapiRedirect();
QString WebclientRedirect();

// Bullhorn: the provider's base ("bullhorn_oauth_url") with "/oauth/authorize" and "/oauth/token".
QString BullhornAuthorizeEndpoint();
QString BullhornTokenEndpoint();
QString BullhornClientId();
QString BullhornClientSecret();

// QuickBooks: authorization and bearer-token endpoints and the client pair.
QString QuickBooksAuthorizeEndpoint();
QString QuickBooksTokenEndpoint();
QString QuickBooksClientId();
QString QuickBooksClientSecret();

// ZohoDesk: the accounts service pattern with "{DOMAIN}" and one client pair per domain
// (".com" or ".eu").
QString ZohoDeskAccountsUrl(const QString& aDomain);
QString ZohoDeskClientId(const QString& aDomain);
QString ZohoDeskClientSecret(const QString& aDomain);

// The certificate authorities the providers' token endpoints may present ("oauth_pinned_fingerprints",
// comma-separated SHA-256 fingerprints). Nothing is trusted when unset.
QStringList PinnedFingerprints();

} // namespace OAuthEndpoints
