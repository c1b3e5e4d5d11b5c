/*
 * Describes the settings pages that differ only in their fields. A table maps a data source name
 * to its form, and each page class here is just a constructor that looks up its form and hands it
 * to the shared TWizardStepDataSourceSettingsFormFrame. Changing a field is therefore a matter of
 * the table, not of the class. DatasourceSettingsFormOf is the way to the table, and the
 * Brightpearl and Carerix pages use it too before adding behaviour of their own. The name in a
 * constructor must match a table key letter for letter, because a miss yields a
 * default-constructed form instead of an error.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsCatalogueFrames.h"

#include <map>

namespace {

// Each form is a list of rows and a closing flag; a row holds three strings, an input kind, three
// flags and a last text that may be null. The first and third strings often coincide but not
// always, as with "url" and "Url", so neither can be derived from the other. The closing flag is
// true for exactly the forms with check boxes: Carerix, Fuse5 and Workbooks. Row order matters
// too: the Carerix page inserts its header at index 2, so the system name and access token must
// stay the first two rows there.
const std::map<QString, TDatasourceSettingsForm>& SettingsForms()
{
  // Identifiers belong to the synchronization service's protocol and are spelt as it expects.
  static const std::map<QString, TDatasourceSettingsForm> forms = {
      {QStringLiteral("ActEssentials"),
       {{{"ApiKey", "Api key", "ApiKey", TDatasourceSettingInput::eEdit, true, false, false, nullptr}},
        false}},
      {QStringLiteral("ActiveCampaign"),
       {{{"AccountUrl", "Account URL", "AccountUrl", TDatasourceSettingInput::eEdit, true, true, false,
          nullptr},
         {"ApiUrl", "API URL", "ApiUrl", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"ApiKey", "API key", "ApiKey", TDatasourceSettingInput::eEdit, true, true, false, nullptr}},
        false}},
      {QStringLiteral("AfasOnline"),
       {{{"ParticipantNumber", "Participant number", "ParticipantNumber", TDatasourceSettingInput::eEdit,
          true, true, false, nullptr},
         {"TokenXml", "Token XML", "TokenXml", TDatasourceSettingInput::eEdit, true, true, false, nullptr}},
        false}},
      {QStringLiteral("AfasProfit"),
       {{{"ProfitServicesUrl", "Profit Services URL", "ProfitServicesUrl", TDatasourceSettingInput::eEdit,
          true, false, false, nullptr},
         {"InSiteUrl", "InSite URL", "InSiteUrl", TDatasourceSettingInput::eEdit, true, false, false,
          nullptr},
         {"TokenXml", "Token XML", "TokenXml", TDatasourceSettingInput::eEdit, true, true, false, nullptr}},
        false}},
      {QStringLiteral("Brightpearl"),
       {{{"AppReference", "Reference", "AppReference", TDatasourceSettingInput::eEdit, true, false, false,
          nullptr},
         {"AppToken", "Token", "AppToken", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"Account", "Account", "Account", TDatasourceSettingInput::eEdit, true, false, false, nullptr}},
        false}},
      {QStringLiteral("Carerix"),
       {{{"SystemName", "System name", "SystemName", TDatasourceSettingInput::eEdit, true, true, false,
          nullptr},
         {"AccessToken", "Access token", "AccessToken", TDatasourceSettingInput::eEdit, true, true, false,
          nullptr},
         {"IncludeUsers", "Include users", "IncludeUsers", TDatasourceSettingInput::eCheckBox, false, true,
          true, nullptr},
         {"IncludeEmployees", "Include employees", "IncludeEmployees", TDatasourceSettingInput::eCheckBox,
          false, true, true, nullptr},
         {"IncludeCompanies", "Include companies", "IncludeCompanies", TDatasourceSettingInput::eCheckBox,
          false, true, true, nullptr}},
        true}},
      {QStringLiteral("ConnectWise"),
       {{{"Site", "Site", "Site", TDatasourceSettingInput::eEdit, true, false, false, nullptr},
         {"CompanyId", "Company Id", "CompanyId", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"ApiPublicKey", "API public key", "ApiPublicKey", TDatasourceSettingInput::eEdit, true, true, false,
          nullptr},
         {"ApiPrivateKey", "API private key", "ApiPrivateKey", TDatasourceSettingInput::eMaskedEdit, true,
          true, false, nullptr}},
        false}},
      {QStringLiteral("Efficy"),
       {{{"Username", "Username", "Username", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"Password", "Password", "Password", TDatasourceSettingInput::eMaskedEdit, true, true, false,
          nullptr},
         {"Url", "URL", "Url", TDatasourceSettingInput::eEdit, true, false, false, nullptr}},
        false}},
      {QStringLiteral("ExchangeWebServices"),
       {{{"UserName", "Username", "UserName", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"Password", "Password", "Password", TDatasourceSettingInput::eMaskedEdit, true, true, false,
          nullptr},
         {"Url", "URL", "Url", TDatasourceSettingInput::eEdit, false, false, false, nullptr}},
        false}},
      {QStringLiteral("FasterForwardElements"),
       {{{"UserName", "Username", "UserName", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"Secret", "Secret", "Secret", TDatasourceSettingInput::eMaskedEdit, true, true, false, nullptr},
         {"DataBase", "Subdomain", "DataBase", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"OrganisationNumber", "Organization number", "OrganisationNumber", TDatasourceSettingInput::eEdit,
          false, true, false, nullptr}},
        false}},
      {QStringLiteral("Freshdesk"),
       {{{"Url", "URL", "Url", TDatasourceSettingInput::eEdit, true, false, false, nullptr},
         {"ApiKey", "Api key", "ApiKey", TDatasourceSettingInput::eEdit, true, false, false, nullptr}},
        false}},
      {QStringLiteral("FreshService"),
       {{{"Url", "URL", "Url", TDatasourceSettingInput::eEdit, true, false, false, nullptr},
         {"ApiKey", "Api key", "ApiKey", TDatasourceSettingInput::eEdit, true, false, false, nullptr}},
        false}},
      {QStringLiteral("Fuse5"),
       {{{"Url", "URL", "Url", TDatasourceSettingInput::eEdit, true, false, false, nullptr},
         {"ApiKey", "API key", "ApiKey", TDatasourceSettingInput::eEdit, true, false, false, nullptr},
         {"IncludeAccounts", "Include accounts", "IncludeAccounts", TDatasourceSettingInput::eCheckBox, false,
          true, true, nullptr},
         {"IncludeContacts", "Include contacts", "IncludeContacts", TDatasourceSettingInput::eCheckBox, false,
          true, false, nullptr},
         {"IncludeLeads", "Include leads", "IncludeLeads", TDatasourceSettingInput::eCheckBox, false, true,
          false, nullptr}},
        true}},
      {QStringLiteral("Highrise"),
       {{{"Uri", "URI", "Uri", TDatasourceSettingInput::eEdit, true, false, false, nullptr},
         {"Token", "Security token", "Token", TDatasourceSettingInput::eEdit, true, true, false, nullptr}},
        false}},
      {QStringLiteral("Incwo"),
       {{{"UserName", "Username", "UserName", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"PassWord", "Password", "PassWord", TDatasourceSettingInput::eMaskedEdit, true, true, false,
          nullptr},
         {"ServerAddress", "URL", "ServerAddress", TDatasourceSettingInput::eEdit, true, false, false,
          nullptr}},
        false}},
      {QStringLiteral("Insightly"),
       {{{"apiKey", "API key", "ApiKey", TDatasourceSettingInput::eEdit, true, true, false, nullptr}},
        false}},
      {QStringLiteral("Lightspeed"),
       {{{"ApiKey", "API key", "ApiKey", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"ApiSecret", "API secret", "ApiSecret", TDatasourceSettingInput::eMaskedEdit, true, true, false,
          nullptr}},
        false}},
      {QStringLiteral("MicrosoftDynamicsOnline"),
       {{{"UserName", "Username", "UserName", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"Password", "Password", "Password", TDatasourceSettingInput::eMaskedEdit, true, true, false,
          nullptr},
         {"ServiceUrl", "Service URL", "ServiceUrl", TDatasourceSettingInput::eEdit, true, true, false,
          nullptr},
         {"PopupDomainUri", "Popup domain URI", "PopupDomainUri", TDatasourceSettingInput::eEdit, false, true,
          false, "optional"}},
        false}},
      {QStringLiteral("MyPhoner"),
       {{{"ServerUrl", "Server URL", "ServerUrl", TDatasourceSettingInput::eEdit, true, false, false,
          nullptr},
         {"APIKey", "API key", "APIKey", TDatasourceSettingInput::eEdit, true, true, false, nullptr}},
        false}},
      {QStringLiteral("Odoo"),
       {{{"url", "URL", "Url", TDatasourceSettingInput::eEdit, true, false, false, nullptr},
         {"database", "Database", "Database", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"user", "User", "User", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"password", "Password", "Password", TDatasourceSettingInput::eMaskedEdit, true, true, false,
          nullptr}},
        false}},
      {QStringLiteral("Pipedrive"),
       {{{"Url", "URL", "Url", TDatasourceSettingInput::eEdit, true, false, false, nullptr},
         {"ApiToken", "API token", "ApiToken", TDatasourceSettingInput::eEdit, true, false, false, nullptr}},
        false}},
      {QStringLiteral("PipelineDeals"),
       {{{"ApiKey", "Api key", "ApiKey", TDatasourceSettingInput::eEdit, true, false, false, nullptr}},
        false}},
      {QStringLiteral("Redtail"),
       {{{"ApiKey", "API key", "ApiKey", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"UserName", "Username", "UserName", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"PassWord", "Password", "PassWord", TDatasourceSettingInput::eMaskedEdit, true, true, false,
          nullptr}},
        false}},
      {QStringLiteral("RPMTelco"),
       {{{"ApiKey", "API key", "ApiKey", TDatasourceSettingInput::eEdit, true, false, false, nullptr}},
        false}},
      {QStringLiteral("Salesforce"),
       {{{"UserName", "Username", "UserName", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"Password", "Password", "Password", TDatasourceSettingInput::eMaskedEdit, true, true, false,
          nullptr},
         {"Token", "Security token", "Token", TDatasourceSettingInput::eEdit, true, true, false, nullptr}},
        false}},
      {QStringLiteral("SageCRM"),
       {{{"UserName", "Web service username", "UserName", TDatasourceSettingInput::eEdit, true, true, false,
          nullptr},
         {"PassWord", "Web service password", "PassWord", TDatasourceSettingInput::eMaskedEdit, true, true,
          false, nullptr},
         {"Url", "Web service URL", "Url", TDatasourceSettingInput::eEdit, true, true, false, nullptr}},
        false}},
      {QStringLiteral("Sharpspring"),
       {{{"accountID", "Account ID", "AccountID", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"secretKey", "Secret key", "SecretKey", TDatasourceSettingInput::eMaskedEdit, true, true, false,
          nullptr},
         {"url", "URL", "Url", TDatasourceSettingInput::eEdit, true, false, false, nullptr}},
        false}},
      {QStringLiteral("Simplicate"),
       {{{"Url", "URL", "Url", TDatasourceSettingInput::eEdit, true, false, false, nullptr},
         {"ApiKey", "Api key", "ApiKey", TDatasourceSettingInput::eEdit, true, false, false, nullptr},
         {"ApiSecret", "Api secret", "ApiSecret", TDatasourceSettingInput::eMaskedEdit, true, false, false,
          nullptr}},
        false}},
      {QStringLiteral("SnelStart"),
       {{{"KoppelingSleutel", "Key", "KoppelingSleutel", TDatasourceSettingInput::eEdit, true, true, false,
          nullptr}},
        false}},
      {QStringLiteral("SugarCRMOnline"),
       {{{"UserName", "Username", "UserName", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"PassWord", "Password", "PassWord", TDatasourceSettingInput::eMaskedEdit, true, true, false,
          nullptr},
         {"DataBase", "Database", "DataBase", TDatasourceSettingInput::eEdit, true, true, false, nullptr}},
        false}},
      {QStringLiteral("SuiteCRMOnline"),
       {{{"ClientID", "Client ID", "ClientID", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"ClientSecret", "Client secret", "ClientSecret", TDatasourceSettingInput::eMaskedEdit, true, true,
          false, nullptr},
         {"URL", "URL", "Url", TDatasourceSettingInput::eEdit, true, false, false, nullptr}},
        false}},
      {QStringLiteral("Teamleader"),
       {{{"ApiGroup", "API group", "ApiGroup", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"ApiSecret", "API secret", "ApiSecret", TDatasourceSettingInput::eMaskedEdit, true, true, false,
          nullptr}},
        false}},
      {QStringLiteral("Topdesk"),
       {{{"Url", "URL", "Url", TDatasourceSettingInput::eEdit, true, false, false, nullptr},
         {"UserName", "Username", "UserName", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"Password", "Password", "Password", TDatasourceSettingInput::eMaskedEdit, true, true, false,
          nullptr}},
        false}},
      {QStringLiteral("Vtiger"),
       {{{"Url", "URL", "Url", TDatasourceSettingInput::eEdit, true, false, false, nullptr},
         {"UserName", "Username", "UserName", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"AccessKey", "Access key", "AccessKey", TDatasourceSettingInput::eEdit, true, true, false,
          nullptr}},
        false}},
      {QStringLiteral("Workbooks"),
       {{{"Api_Key", "API key", "ApiKey", TDatasourceSettingInput::eEdit, true, true, false, nullptr},
         {"Organisations", "Organizations", "Organisations", TDatasourceSettingInput::eCheckBox, false, true,
          true, nullptr},
         {"People", "People", "People", TDatasourceSettingInput::eCheckBox, false, true, true, nullptr}},
        true}}};
  // The reference stays valid after the return because the map is a function-local static: it is
  // built on the first call, is const from then on and lives until the program ends.
  return forms;
}

} // namespace

// Returns the form by value, so a page can keep or change its own copy without touching the shared
// table. The keys are compared with regard to case: "FreshService" finds its form, while
// "Freshservice" would give the default-constructed one, just like a name that is not in the table
// at all. No error is reported in that case, so a misspelt name shows only in the page that
// results.
TDatasourceSettingsForm DatasourceSettingsFormOf(const QString& aName)
{
  // Both calls of SettingsForms return the same map, which is what makes the iterator comparable
  // with end() on the next line.
  const auto found = SettingsForms().find(aName);
  return found != SettingsForms().end() ? found->second : TDatasourceSettingsForm();
}

// The lookup runs while the base class arguments are evaluated, before any part of the page
// exists; that works because DatasourceSettingsFormOf is a free function. The form has a single
// row, ApiKey, and the body is empty because the base class receives the whole description.
TWizardStepDataSourceSettingsActEssentialsFrame::TWizardStepDataSourceSettingsActEssentialsFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("ActEssentials")))
{
}

// The account address and the API address are two separate rows, AccountUrl and ApiUrl, and
// nothing here derives one from the other. The ApiKey row comes after them, and all three rows
// carry the same flags.
TWizardStepDataSourceSettingsActiveCampaignFrame::TWizardStepDataSourceSettingsActiveCampaignFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("ActiveCampaign")))
{
}

// Pairs a ParticipantNumber with a TokenXml, both single eEdit rows. The number is handled as text
// by its input kind, and no address row is part of this form.
TWizardStepDataSourceSettingsAfasOnlineFrame::TWizardStepDataSourceSettingsAfasOnlineFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("AfasOnline")))
{
}

// Has the same TokenXml row as AfasOnline, but two address rows, ProfitServicesUrl and InSiteUrl,
// in place of the participant number. The forms are separate table entries, so a change to the
// token row has to be made in both.
TWizardStepDataSourceSettingsAfasProfitFrame::TWizardStepDataSourceSettingsAfasProfitFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("AfasProfit")))
{
}

// Of the two key rows only ApiPrivateKey is an eMaskedEdit; ApiPublicKey is an eEdit like Site and
// CompanyId. Site is also the one row here whose second flag is false.
TWizardStepDataSourceSettingsConnectWiseFrame::TWizardStepDataSourceSettingsConnectWiseFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("ConnectWise")))
{
}

// The user name is spelt "Username" in this form, with a small n, whereas the other forms that
// have such a row use "UserName". Aligning the spelling would change the identifier.
TWizardStepDataSourceSettingsEfficyFrame::TWizardStepDataSourceSettingsEfficyFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Efficy")))
{
}

// Asks for the same three things as Efficy, with two differences: the identifier is "UserName",
// and the first flag of the Url row is false where Efficy has true. The two entries are therefore
// not interchangeable.
TWizardStepDataSourceSettingsExchangeWebServicesFrame::TWizardStepDataSourceSettingsExchangeWebServicesFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("ExchangeWebServices")))
{
}

// Second strings and identifiers part ways here: "DataBase" goes with "Subdomain", and
// "OrganisationNumber" with the spelling "Organization number". Rewording the text must leave the
// identifiers alone. OrganisationNumber is also the only row of this form whose first flag is
// false.
TWizardStepDataSourceSettingsFasterForwardElementsFrame::
    TWizardStepDataSourceSettingsFasterForwardElementsFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                            const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(
          aOwner, aDatasourceHeader, aDatasourceIdentifier,
          DatasourceSettingsFormOf(QStringLiteral("FasterForwardElements")))
{
}

// Consists of a Url row and an ApiKey row, both eEdit. The key has a small d, "Freshdesk", while
// the similar FreshService has a capital S in the middle, so the two names do not follow one
// pattern.
TWizardStepDataSourceSettingsFreshdeskFrame::TWizardStepDataSourceSettingsFreshdeskFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Freshdesk")))
{
}

// The rows equal those of Freshdesk field for field, yet the table holds them twice. Each page
// looks up its own name, so one form can change without affecting the other.
TWizardStepDataSourceSettingsFreshServiceFrame::TWizardStepDataSourceSettingsFreshServiceFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("FreshService")))
{
}

// Besides the address and the key this form has three check boxes, for accounts, contacts and
// leads, so its closing flag is true. Only IncludeAccounts has its third flag set; the other two
// check boxes have it false, unlike the check boxes of Carerix and Workbooks, where it is true
// throughout.
TWizardStepDataSourceSettingsFuse5Frame::TWizardStepDataSourceSettingsFuse5Frame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Fuse5")))
{
}

// The address is identified as "Uri" here, not "Url" as in many other forms, and the Token row
// goes with the text "Security token". The second flag is false for the address and true for the
// token.
TWizardStepDataSourceSettingsHighriseFrame::TWizardStepDataSourceSettingsHighriseFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Highrise")))
{
}

// Two identifiers are easy to get wrong: "PassWord" has a capital W, and the address is
// "ServerAddress" although its text is plain "URL". The address comes last, after the credentials.
TWizardStepDataSourceSettingsIncwoFrame::TWizardStepDataSourceSettingsIncwoFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Incwo")))
{
}

// A single row whose first string is "apiKey" and whose third is "ApiKey". The difference in the
// first letter is the reason why the table spells out both strings for each row.
TWizardStepDataSourceSettingsInsightlyFrame::TWizardStepDataSourceSettingsInsightlyFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Insightly")))
{
}

// PopupDomainUri is the only row in the table whose last value is a text, "optional", instead of
// null, and its first flag is false. The other three rows, with ServiceUrl among them, have that
// flag set.
TWizardStepDataSourceSettingsMicrosoftDynamicsOnlineFrame::
    TWizardStepDataSourceSettingsMicrosoftDynamicsOnlineFrame(QWidget* aOwner,
                                                              const QString& aDatasourceHeader,
                                                              const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(
          aOwner, aDatasourceHeader, aDatasourceIdentifier,
          DatasourceSettingsFormOf(QStringLiteral("MicrosoftDynamicsOnline")))
{
}

// The key row is spelt "APIKey" in both the first and the third string, unlike the "ApiKey" found
// in most forms with such a row. The address is "ServerUrl" instead of "Url".
TWizardStepDataSourceSettingsMyPhonerFrame::TWizardStepDataSourceSettingsMyPhonerFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("MyPhoner")))
{
}

// All four first strings are in lower case: "url", "database", "user" and "password". The third
// strings capitalise them, and the user row is "user", not a form of "UserName". The password is
// the one eMaskedEdit row.
TWizardStepDataSourceSettingsOdooFrame::TWizardStepDataSourceSettingsOdooFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Odoo")))
{
}

// The credential is an ApiToken row, not an ApiKey, next to the Url. Apart from that name and its
// text the two rows have the same input kinds and flags as those of Freshdesk.
TWizardStepDataSourceSettingsPipedriveFrame::TWizardStepDataSourceSettingsPipedriveFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Pipedrive")))
{
}

// The only row equals that of ActEssentials in each of its values, down to the spelling "Api key".
// The page has no address row, so the key is all that the form itself describes.
TWizardStepDataSourceSettingsPipelineDealsFrame::TWizardStepDataSourceSettingsPipelineDealsFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("PipelineDeals")))
{
}

// Differs from the PipelineDeals form just in the text, "API key" instead of "Api key";
// identifier, input kind and flags agree. The lookup name starts with three capitals, and the
// match depends on them.
TWizardStepDataSourceSettingsRPMTelcoFrame::TWizardStepDataSourceSettingsRPMTelcoFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("RPMTelco")))
{
}

// The texts all begin with "Web service", while the identifiers are the short "UserName",
// "PassWord" and "Url". The second flag of the Url row is true here, in contrast to the Url rows
// of Freshdesk or Topdesk.
TWizardStepDataSourceSettingsSageCRMFrame::TWizardStepDataSourceSettingsSageCRMFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("SageCRM")))
{
}

// First and third strings differ in each row: "accountID" and "AccountID", "secretKey" and
// "SecretKey", "url" and "Url". Only the first letter changes, so the capital D at the end of
// "accountID" is kept in both.
TWizardStepDataSourceSettingsSharpspringFrame::TWizardStepDataSourceSettingsSharpspringFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Sharpspring")))
{
}

// Adds an ApiSecret to the Url and ApiKey pair. It is the only eMaskedEdit row in the table with a
// false second flag; the masked rows of the other forms have true there.
TWizardStepDataSourceSettingsSimplicateFrame::TWizardStepDataSourceSettingsSimplicateFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Simplicate")))
{
}

// The identifier is the Dutch "KoppelingSleutel", while the text next to it is just "Key". The
// form has this one row, so the text can be reworded freely as long as the identifier stays.
TWizardStepDataSourceSettingsSnelStartFrame::TWizardStepDataSourceSettingsSnelStartFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("SnelStart")))
{
}

// Uses the identifier "DataBase" with the text "Database", whereas FasterForwardElements uses the
// same identifier with "Subdomain". The text therefore has to be looked up per form and cannot be
// shared by identifier.
TWizardStepDataSourceSettingsSugarCRMOnlineFrame::TWizardStepDataSourceSettingsSugarCRMOnlineFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("SugarCRMOnline")))
{
}

// The address row reverses the usual difference in case: its first string is "URL" and its third
// is "Url". The client rows, "ClientID" and "ClientSecret", have the same spelling in both places.
TWizardStepDataSourceSettingsSuiteCRMOnlineFrame::TWizardStepDataSourceSettingsSuiteCRMOnlineFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("SuiteCRMOnline")))
{
}

// Two rows make up the form: ApiGroup as an eEdit and ApiSecret as an eMaskedEdit. Both have their
// first and second flags set, and there is no address row.
TWizardStepDataSourceSettingsTeamleaderFrame::TWizardStepDataSourceSettingsTeamleaderFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Teamleader")))
{
}

// The address comes first here, before UserName and Password, while Incwo and Salesforce start
// with the user name. The password identifier has a small w, unlike the "PassWord" of Incwo,
// Redtail, SageCRM and SugarCRMOnline.
TWizardStepDataSourceSettingsTopdeskFrame::TWizardStepDataSourceSettingsTopdeskFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Topdesk")))
{
}

// Similar to Topdesk, with an AccessKey row in the place of the password. That row is an eEdit, so
// this form has no eMaskedEdit row at all.
TWizardStepDataSourceSettingsVtigerFrame::TWizardStepDataSourceSettingsVtigerFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Vtiger")))
{
}

// The key row is the one case where first and third string differ by more than case: "Api_Key"
// against "ApiKey". The check boxes Organisations and People both have their third flag set, and
// their presence goes with the closing flag being true. The text "Organizations" is spelt
// differently from its identifier.
TWizardStepDataSourceSettingsWorkbooksFrame::TWizardStepDataSourceSettingsWorkbooksFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Workbooks")))
{
}
