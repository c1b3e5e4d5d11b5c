/*
 * Looks up the sign-in addresses and client pairs in the settings file on each call, so nothing is
 * cached here. Values pass through Configured, which adds the section and trims; those that need a
 * fixed path or a domain are then completed by WithPath or DomainKey. The pinned fingerprints take
 * a path of their own, since they may be stored as a list.
 */
#include "datasources/connectors/oauth/OAuthEndpoints.h"

#include "communication/ProgramSettingsFile.h"
#include "communication/TlsPinnedFingerprints.h"

#include <QSettings>

namespace {

// Trimming makes a value of blanks count as unset, which the isEmpty() tests of the callers depend
// on.
QString Configured(const QString& aKey)
{
  return TProgramSettingsFile::Value(QStringLiteral("connectors/") + aKey).trimmed();
}

QString Configured(const char* aKey)
{
  return Configured(QLatin1String(aKey));
}

QString WithPath(QString aBase, const char* aPath)
{
  // An unset base must stay empty; with the path added it would look like a configured address.
  if (aBase.isEmpty())
    return QString();
  // Trailing slashes are dropped because the path brings its own: a base ending in "host//" and
  // "/oauth/token" give "host/oauth/token".
  while (aBase.endsWith(QLatin1Char('/')))
    aBase.chop(1);
  return aBase + QLatin1String(aPath);
}

// ".com" -> "com": the key part of a domain's client pair; anything else has no pair.
QString DomainKey(const QString& aDomain)
{
  if (aDomain == QLatin1String(".com") || aDomain == QLatin1String(".eu"))
    return aDomain.mid(1);
  return QString();
}

} // namespace

QString OAuthEndpoints::WebapiRedirect()
{
  return WithPath(Configured("webapi_oauth_redirect_url"), "/webapi/oauth2");
}

QString OAuthEndpoints::WebclientRedirect()
{
  return WithPath(Configured("webclient_oauth_redirect_url"), "/webclient/oauth2");
}

QString OAuthEndpoints::BullhornAuthorizeEndpoint()
{
  return WithPath(Configured("bullhorn_oauth_url"), "/oauth/authorize");
}

QString OAuthEndpoints::BullhornTokenEndpoint()
{
  return WithPath(Configured("bullhorn_oauth_url"), "/oauth/token");
}

QString OAuthEndpoints::BullhornClientId()
{
  return Configured("bullhorn_client_id");
}

QString OAuthEndpoints::BullhornClientSecret()
{
  return Configured("bullhorn_client_secret");
}

QString OAuthEndpoints::QuickBooksAuthorizeEndpoint()
{
  return Configured("quickbooks_authorization_url");
}

QString OAuthEndpoints::QuickBooksTokenEndpoint()
{
  return Configured("quickbooks_token_url");
}

QString OAuthEndpoints::QuickBooksClientId()
{
  return Configured("quickbooks_client_id");
}

QString OAuthEndpoints::QuickBooksClientSecret()
{
  return Configured("quickbooks_client_secret");
}

QString OAuthEndpoints::ZohoDeskAccountsUrl(const QString& aDomain)
{
  QString pattern = Configured("zohodesk_accounts_url");
  // A domain other than ".com" or ".eu" gets no address, just as it gets no client pair below.
  if (pattern.isEmpty() || DomainKey(aDomain).isEmpty())
    return QString();
  // The domain goes in with its dot, so the pattern must not have one before the placeholder:
  // "accounts{DOMAIN}/" with ".eu" becomes "accounts.eu".
  pattern.replace(QLatin1String("{DOMAIN}"), aDomain);
  while (pattern.endsWith(QLatin1Char('/')))
    pattern.chop(1);
  return pattern;
}

QString OAuthEndpoints::ZohoDeskClientId(const QString& aDomain)
{
  const QString key = DomainKey(aDomain);
  // ".eu" reads "zohodesk_eu_client_id"; an unknown domain returns empty without a look at the
  // settings.
  return key.isEmpty() ? QString() : Configured(QStringLiteral("zohodesk_%1_client_id").arg(key));
}

QString OAuthEndpoints::ZohoDeskClientSecret(const QString& aDomain)
{
  const QString key = DomainKey(aDomain);
  return key.isEmpty() ? QString() : Configured(QStringLiteral("zohodesk_%1_client_secret").arg(key));
}

QStringList OAuthEndpoints::PinnedFingerprints()
{
  // QSettings reads an unquoted "a,b" as a list and a quoted one as a single text; take both.
  const QSettings settings(TProgramSettingsFile::FilePath(), QSettings::IniFormat);
  // Read through QSettings directly because the type of the value is needed to tell a list from a
  // text.
  const QVariant value = settings.value(QStringLiteral("connectors/oauth_pinned_fingerprints"));
  const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                                : value.toString();
  return TTlsPinnedFingerprints::Parse(text).Fingerprints;
}
