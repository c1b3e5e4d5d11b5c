#pragma once

#include <QString>

// Addresses of outside services that some connector pages hand to the synchronization service as
// ordinary setting values. They belong to the installation, so they come from the program's
// settings file (section [connectors]); there is no built-in address. Empty when not configured.
namespace ConnectorEndpoints {

// The SOAP login endpoints of Salesforce: the service base ("salesforce_login_url",
// "salesforce_sandbox_login_url") followed by the fixed API path.
QString SalesforceSoapUrl();
QString SalesforceSandboxSoapUrl();
// Zoho's EU CRM and accounts services ("zoho_eu_crm_url", "zoho_eu_accounts_url").
QString ZohoEuCrmUrl();
QString ZohoEuAccountsUrl();

} // namespace ConnectorEndpoints
