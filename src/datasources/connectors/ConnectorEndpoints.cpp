/*
 * Looks up each address on every call, trimmed of outer whitespace; the Salesforce pair also gets
 * the API path joined on.
 */
#include "datasources/connectors/ConnectorEndpoints.h"

#include "communication/ProgramSettingsFile.h"

namespace {

QString Configured(const char* aKey)
{
  return TProgramSettingsFile::Value(QStringLiteral("connectors/") + QLatin1String(aKey)).trimmed();
}

QString WithSoapPath(QString aBase)
{
  // Without this test an unset key would yield the bare path and no longer look unconfigured.
  if (aBase.isEmpty())
    return QString();
  // Strips repeated slashes too: "base//" becomes "base/services/Soap/u/29.0".
  while (aBase.endsWith(QLatin1Char('/')))
    aBase.chop(1);
  return aBase + QStringLiteral("/services/Soap/u/29.0");
}

} // namespace

QString ConnectorEndpoints::SalesforceSoapUrl()
{
  return WithSoapPath(Configured("salesforce_login_url"));
}

QString ConnectorEndpoints::SalesforceSandboxSoapUrl()
{
  return WithSoapPath(Configured("salesforce_sandbox_login_url"));
}

QString ConnectorEndpoints::ZohoEuCrmUrl()
{
  return Configured("zoho_eu_crm_url");
}

QString ConnectorEndpoints::ZohoEuAccountsUrl()
{
  return Configured("zoho_eu_accounts_url");
}
