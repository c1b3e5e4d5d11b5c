/*
 * Gives each online-service connector its fixed identity and its wizard page. A constructor passes
 * one row (header, identifier, then the base, cloud and hidden flags) to the catalogue base class,
 * which keeps it const and answers the getters from it. CreateWizardStepFrame reads the header and
 * identifier back through those getters and hands them to a page class, so page and connector
 * start from the same two strings. Creating a page changes nothing in the connector, so it can be
 * repeated, and each call allocates a new page.
 */
#include "datasources/connectors/CorvantiConfiguration2014CatalogueDatasources.h"

#include "datasources/connectors/WizardStepDataSourceSettingsBrightpearlFrame.h"
#include "datasources/connectors/WizardStepDataSourceSettingsCarerixFrame.h"
#include "datasources/connectors/WizardStepDataSourceSettingsCatalogueFrames.h"
#include "datasources/connectors/WizardStepDataSourceSettingsLightspeedFrame.h"
#include "datasources/connectors/WizardStepDataSourceSettingsRedtailFrame.h"
#include "datasources/connectors/WizardStepDataSourceSettingsSalesforceFrame.h"
#include "datasources/connectors/WizardStepDataSourceSettingsZendeskFrame.h"
#include "datasources/connectors/WizardStepDataSourceSettingsZohoFrame.h"

// The braces fill TIdentity by position: header, identifier, BaseMethod, CloudMethod,
// HiddenMethod. Both texts are QString and all three flags are bool, so a swapped pair still
// compiles; a new row has to follow the field order of the struct exactly.
TCorvantiConfiguration2014DatasourceActEssentials::TCorvantiConfiguration2014DatasourceActEssentials()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Act! Essentials"), QStringLiteral("actessentials simple"), false, false, false})
{
}

// Returned as the base page type, so the caller needs no knowledge of the concrete class. aOwner
// goes to the page's constructor; the connector keeps no pointer to the page and therefore never
// deletes it.
TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceActEssentials::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsActEssentialsFrame(aOwner, Header(), Identifier());
}

// The second flag is set, so CloudMethod() answers true while BaseMethod() and HiddenMethod()
// answer false. In this catalogue only this row and the two Afas rows set it.
TCorvantiConfiguration2014DatasourceActiveCampaign::TCorvantiConfiguration2014DatasourceActiveCampaign()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("ActiveCampaign"), QStringLiteral("activecampaign simple"), false, true, false})
{
}

// The page receives "ActiveCampaign" and "activecampaign simple" through the getters. Repeating
// the literals here instead would let the page and the connector drift apart when the row is
// edited.
TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceActiveCampaign::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsActiveCampaignFrame(aOwner, Header(), Identifier());
}

// The header has a space, but the identifier joins the words: "afasonline simple". It has to stay
// different from the "afas simple" of Afas Profit, or Identifier() could no longer tell the two
// connectors apart.
TCorvantiConfiguration2014DatasourceAfasOnline::TCorvantiConfiguration2014DatasourceAfasOnline()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Afas Online"), QStringLiteral("afasonline simple"), false, true, false})
{
}

// Afas Online and Afas Profit share the cloud flag but not the page class, so a change to one page
// class does not by itself reach the other connector.
TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceAfasOnline::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsAfasOnlineFrame(aOwner, Header(), Identifier());
}

// The identifier is "afas simple", without the word "profit", so it cannot be worked out from the
// header. The flags false, true, false make this a cloud method like Afas Online.
TCorvantiConfiguration2014DatasourceAfasProfit::TCorvantiConfiguration2014DatasourceAfasProfit()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Afas Profit"), QStringLiteral("afas simple"), false, true, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceAfasProfit::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsAfasProfitFrame(aOwner, Header(), Identifier());
}

// Header and identifier are the same text, capital included, with no " simple" at the end. That
// suffix belongs to the individual literal and is not added by the base class, so it must not be
// assumed when an identifier is written or compared.
TCorvantiConfiguration2014DatasourceBrightpearl::TCorvantiConfiguration2014DatasourceBrightpearl()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Brightpearl"), QStringLiteral("Brightpearl"), false, false, false})
{
}

// This page has a header of its own in the include list; the concrete type must be complete here
// for new and for the conversion to the base pointer.
TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceBrightpearl::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsBrightpearlFrame(aOwner, Header(), Identifier());
}

// Header "Carerix" and identifier "carerix" differ only in the first letter. QString's == is
// case-sensitive, so comparing one with the other fails.
TCorvantiConfiguration2014DatasourceCarerix::TCorvantiConfiguration2014DatasourceCarerix()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Carerix"), QStringLiteral("carerix"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceCarerix::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsCarerixFrame(aOwner, Header(), Identifier());
}

// "ConnectWise" goes with "connectwise simple": lower case plus the suffix. With all three flags
// false the connector reports itself as neither base, cloud nor hidden.
TCorvantiConfiguration2014DatasourceConnectWise::TCorvantiConfiguration2014DatasourceConnectWise()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("ConnectWise"), QStringLiteral("connectwise simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceConnectWise::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsConnectWiseFrame(aOwner, Header(), Identifier());
}

// Two separate literals that happen to hold the same text. Rewording the header leaves the
// identifier as it is, and the two need not stay equal.
TCorvantiConfiguration2014DatasourceEfficy::TCorvantiConfiguration2014DatasourceEfficy()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Efficy"), QStringLiteral("Efficy"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceEfficy::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsEfficyFrame(aOwner, Header(), Identifier());
}

// The identifier is the header in lower case with its spaces kept. It is one value of three words,
// so code that cut it at the first space would be left with "exchange".
TCorvantiConfiguration2014DatasourceExchangeWebServices::
    TCorvantiConfiguration2014DatasourceExchangeWebServices()
    : TCorvantiConfiguration2014CatalogueDatasource({QStringLiteral("Exchange Web Services"),
                                                     QStringLiteral("exchange web services"), false, false,
                                                     false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceExchangeWebServices::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsExchangeWebServicesFrame(aOwner, Header(), Identifier());
}

// The space is dropped but the capitals stay: "FasterForward Elements" becomes
// "FasterForwardElements". A lower-case spelling would be a different identifier in a
// case-sensitive comparison.
TCorvantiConfiguration2014DatasourceFasterForwardElements::
    TCorvantiConfiguration2014DatasourceFasterForwardElements()
    : TCorvantiConfiguration2014CatalogueDatasource({QStringLiteral("FasterForward Elements"),
                                                     QStringLiteral("FasterForwardElements"), false, false,
                                                     false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceFasterForwardElements::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsFasterForwardElementsFrame(aOwner, Header(), Identifier());
}

// Freshdesk and FreshService are independent rows with independent pages. When one is copied to
// make another, both strings must change, or two connectors would answer Identifier() alike.
TCorvantiConfiguration2014DatasourceFreshdesk::TCorvantiConfiguration2014DatasourceFreshdesk()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Freshdesk"), QStringLiteral("freshdesk simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceFreshdesk::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsFreshdeskFrame(aOwner, Header(), Identifier());
}

// The capital inside "FreshService" disappears in "freshservice simple", so the header's spelling
// cannot be recovered from the identifier.
TCorvantiConfiguration2014DatasourceFreshService::TCorvantiConfiguration2014DatasourceFreshService()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("FreshService"), QStringLiteral("freshservice simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceFreshService::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsFreshServiceFrame(aOwner, Header(), Identifier());
}

// The digit stays attached to the name in both texts; only the suffix is set off by a space,
// giving "fuse5 simple".
TCorvantiConfiguration2014DatasourceFuse5::TCorvantiConfiguration2014DatasourceFuse5()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Fuse5"), QStringLiteral("fuse5 simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceFuse5::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsFuse5Frame(aOwner, Header(), Identifier());
}

// The flags are written out although TIdentity defaults each of them to false; a row with just the
// two strings would give the same answers.
TCorvantiConfiguration2014DatasourceHighrise::TCorvantiConfiguration2014DatasourceHighrise()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Highrise"), QStringLiteral("highrise simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceHighrise::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsHighriseFrame(aOwner, Header(), Identifier());
}

// QStringLiteral lays the text out at compile time, so building the row needs no conversion from a
// narrow string at run time.
TCorvantiConfiguration2014DatasourceIncwo::TCorvantiConfiguration2014DatasourceIncwo()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Incwo"), QStringLiteral("Incwo"), false, false, false})
{
}

// Both arguments read "Incwo" here, so exchanging them would go unnoticed with this connector. A
// row such as Carerix, where the texts differ, shows whether a page uses the right one.
TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceIncwo::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsIncwoFrame(aOwner, Header(), Identifier());
}

// Keeps the capital and has no suffix, unlike the neighbouring "highrise simple". The spelling
// varies from row to row, so each identifier has to be copied literally.
TCorvantiConfiguration2014DatasourceInsightly::TCorvantiConfiguration2014DatasourceInsightly()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Insightly"), QStringLiteral("Insightly"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceInsightly::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsInsightlyFrame(aOwner, Header(), Identifier());
}

// Identifier() answers "Lightspeed", exactly as Header() does, and none of the flags is set.
TCorvantiConfiguration2014DatasourceLightspeed::TCorvantiConfiguration2014DatasourceLightspeed()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Lightspeed"), QStringLiteral("Lightspeed"), false, false, false})
{
}

// The header and identifier arrive in the page's constructor, so the page needs no pointer back to
// the connector to learn them.
TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceLightspeed::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsLightspeedFrame(aOwner, Header(), Identifier());
}

// "msdcrmonline odata simple" shares only the word "online" with the header "Microsoft Dynamics
// Online", so no rule of lower-casing or joining words produces it. Here three words form the one
// identifier.
TCorvantiConfiguration2014DatasourceMicrosoftDynamicsOnline::
    TCorvantiConfiguration2014DatasourceMicrosoftDynamicsOnline()
    : TCorvantiConfiguration2014CatalogueDatasource({QStringLiteral("Microsoft Dynamics Online"),
                                                     QStringLiteral("msdcrmonline odata simple"), false,
                                                     false, false})
{
}

// The page is chosen by the connector's class, not by looking at the identifier, so editing the
// identifier does not change which page is created.
TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceMicrosoftDynamicsOnline::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsMicrosoftDynamicsOnlineFrame(aOwner, Header(), Identifier());
}

// Lower case without the suffix: "myphoner". Together with "carerix" it shows that a lower-case
// identifier does not imply " simple" behind it.
TCorvantiConfiguration2014DatasourceMyPhoner::TCorvantiConfiguration2014DatasourceMyPhoner()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("MyPhoner"), QStringLiteral("myphoner"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceMyPhoner::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsMyPhonerFrame(aOwner, Header(), Identifier());
}

// The same four letters serve as header and identifier, and the O must stay a capital for an exact
// match.
TCorvantiConfiguration2014DatasourceOdoo::TCorvantiConfiguration2014DatasourceOdoo()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Odoo"), QStringLiteral("Odoo"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceOdoo::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsOdooFrame(aOwner, Header(), Identifier());
}

// "pipedrive simple" is passed to the page whole, suffix included; nothing in this class strips
// it.
TCorvantiConfiguration2014DatasourcePipedrive::TCorvantiConfiguration2014DatasourcePipedrive()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Pipedrive"), QStringLiteral("pipedrive simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourcePipedrive::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsPipedriveFrame(aOwner, Header(), Identifier());
}

// The header's space is lost in "pipelinedeals simple", while the space before the suffix remains.
// Removing every space from the header gives only the first word of the identifier.
TCorvantiConfiguration2014DatasourcePipelineDeals::TCorvantiConfiguration2014DatasourcePipelineDeals()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Pipeline Deals"), QStringLiteral("pipelinedeals simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourcePipelineDeals::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsPipelineDealsFrame(aOwner, Header(), Identifier());
}

// A plain row: equal texts and no flag set. The base class stores it in a const member, so it
// cannot change after construction.
TCorvantiConfiguration2014DatasourceRedtail::TCorvantiConfiguration2014DatasourceRedtail()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Redtail"), QStringLiteral("Redtail"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceRedtail::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsRedtailFrame(aOwner, Header(), Identifier());
}

// "RPM Telco" becomes "rpmtelco simple": lower case, words joined, suffix added. The class name
// keeps its capitals and has no influence on either string.
TCorvantiConfiguration2014DatasourceRPMTelco::TCorvantiConfiguration2014DatasourceRPMTelco()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("RPM Telco"), QStringLiteral("rpmtelco simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceRPMTelco::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsRPMTelcoFrame(aOwner, Header(), Identifier());
}

// No address belongs in this row. The Salesforce login addresses come from the program's settings
// through ConnectorEndpoints, while header and identifier are fixed in the code.
TCorvantiConfiguration2014DatasourceSalesforce::TCorvantiConfiguration2014DatasourceSalesforce()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Salesforce"), QStringLiteral("salesforce simple"), false, false, false})
{
}

// The row's texts are the only connector data passed on; the login address is not among the
// constructor's arguments.
TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceSalesforce::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsSalesforceFrame(aOwner, Header(), Identifier());
}

// The identifier is the header without its space, "SageCRM", with the capitals kept and no suffix.
TCorvantiConfiguration2014DatasourceSageCRM::TCorvantiConfiguration2014DatasourceSageCRM()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Sage CRM"), QStringLiteral("SageCRM"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceSageCRM::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsSageCRMFrame(aOwner, Header(), Identifier());
}

// The texts are equal, with a lower-case "s" inside the word; "SharpSpring" would not match under
// a case-sensitive comparison.
TCorvantiConfiguration2014DatasourceSharpspring::TCorvantiConfiguration2014DatasourceSharpspring()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Sharpspring"), QStringLiteral("Sharpspring"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceSharpspring::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsSharpspringFrame(aOwner, Header(), Identifier());
}

// Header "Simplicate" and identifier "simplicate simple" differ in both case and suffix, so
// neither can stand in for the other.
TCorvantiConfiguration2014DatasourceSimplicate::TCorvantiConfiguration2014DatasourceSimplicate()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Simplicate"), QStringLiteral("simplicate simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceSimplicate::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsSimplicateFrame(aOwner, Header(), Identifier());
}

// The inner capital is part of the identifier: "SnelStart" is the exact text a lookup by
// identifier has to use.
TCorvantiConfiguration2014DatasourceSnelStart::TCorvantiConfiguration2014DatasourceSnelStart()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("SnelStart"), QStringLiteral("SnelStart"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceSnelStart::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsSnelStartFrame(aOwner, Header(), Identifier());
}

// Three header words become the single "SugarCRMOnline". Despite the word "Online" the cloud flag
// is false; CloudMethod() follows the row and not the wording.
TCorvantiConfiguration2014DatasourceSugarCRMOnline::TCorvantiConfiguration2014DatasourceSugarCRMOnline()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Sugar CRM Online"), QStringLiteral("SugarCRMOnline"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceSugarCRMOnline::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsSugarCRMOnlineFrame(aOwner, Header(), Identifier());
}

// "SuiteCRM Online" loses its one space and becomes "SuiteCRMOnline". Next to "SugarCRMOnline" the
// two are easy to confuse, so check the literal when copying either row. The cloud flag is false
// here too.
TCorvantiConfiguration2014DatasourceSuiteCRMOnline::TCorvantiConfiguration2014DatasourceSuiteCRMOnline()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("SuiteCRM Online"), QStringLiteral("SuiteCRMOnline"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceSuiteCRMOnline::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsSuiteCRMOnlineFrame(aOwner, Header(), Identifier());
}

// The usual suffixed form, "teamleader simple", with no flag set, so HiddenMethod() answers false
// and the row does not mark itself as hidden.
TCorvantiConfiguration2014DatasourceTeamleader::TCorvantiConfiguration2014DatasourceTeamleader()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Teamleader"), QStringLiteral("teamleader simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceTeamleader::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsTeamleaderFrame(aOwner, Header(), Identifier());
}

// The identifier starts with a small letter and the header with a capital; code that needs the
// identifier should call Identifier() and not lower-case the header, which would miss the suffix.
TCorvantiConfiguration2014DatasourceTopdesk::TCorvantiConfiguration2014DatasourceTopdesk()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Topdesk"), QStringLiteral("topdesk simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceTopdesk::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsTopdeskFrame(aOwner, Header(), Identifier());
}

// The header itself is in lower case, the only one here that starts with a small letter. The
// identifier adds the suffix: "vtiger simple".
TCorvantiConfiguration2014DatasourceVtiger::TCorvantiConfiguration2014DatasourceVtiger()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("vtiger"), QStringLiteral("vtiger simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceVtiger::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsVtigerFrame(aOwner, Header(), Identifier());
}

// "Workbooks" serves as both texts; adding a suffix for uniformity would change what Identifier()
// answers.
TCorvantiConfiguration2014DatasourceWorkbooks::TCorvantiConfiguration2014DatasourceWorkbooks()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Workbooks"), QStringLiteral("Workbooks"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceWorkbooks::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsWorkbooksFrame(aOwner, Header(), Identifier());
}

// This row and Zendesk Legacy stay apart by identifier, "Zendesk" against "zendesklegacy simple",
// and by the hidden flag, which is false here.
TCorvantiConfiguration2014DatasourceZendesk::TCorvantiConfiguration2014DatasourceZendesk()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Zendesk"), QStringLiteral("Zendesk"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceZendesk::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsZendeskFrame(aOwner, Header(), Identifier());
}

// The one row with the third flag set: HiddenMethod() answers true, and the other two flags are
// false. The class still builds a working identity and page like the others, so a caller that must
// leave hidden connectors out has to ask for the flag.
TCorvantiConfiguration2014DatasourceZendeskLegacy::TCorvantiConfiguration2014DatasourceZendeskLegacy()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Zendesk Legacy"), QStringLiteral("zendesklegacy simple"), false, false, true})
{
}

// Uses the same page class as Zendesk. Only the header and identifier passed in differ, so a
// change to that page affects both connectors, and any difference between them has to rest on
// these arguments.
TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceZendeskLegacy::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsZendeskFrame(aOwner, Header(), Identifier());
}

// The identifier says "zohocrm simple" where the header says just "Zoho", so the extra letters are
// lost if it is derived from the header.
TCorvantiConfiguration2014DatasourceZoho::TCorvantiConfiguration2014DatasourceZoho()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Zoho"), QStringLiteral("zohocrm simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceZoho::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsZohoFrame(aOwner, Header(), Identifier());
}

// Told apart from the Zoho row by one digit: "zohocrm2 simple" against "zohocrm simple". The "EU"
// of the header does not occur in the identifier.
TCorvantiConfiguration2014DatasourceZohoEU::TCorvantiConfiguration2014DatasourceZohoEU()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Zoho EU"), QStringLiteral("zohocrm2 simple"), false, false, false})
{
}

// Unlike the Zendesk pair, the two Zoho connectors have separate page classes. Returning the plain
// Zoho page here would still compile, since both convert to the same base pointer.
TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceZohoEU::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsZohoEUFrame(aOwner, Header(), Identifier());
}
