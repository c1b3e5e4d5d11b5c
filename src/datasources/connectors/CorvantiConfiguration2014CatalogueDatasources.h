/*
 * Declares one final class per online service on top of the catalogue base class, which already
 * answers header, identifier and flags. Each class adds a default constructor that passes its own
 * row upward and an override that builds its settings page. Callers construct a connector without
 * arguments, can then work through the base interface, and ask for a page when they need one. Page
 * types appear here only as a base pointer, so users of these classes do not depend on the
 * concrete page headers.
 */
#pragma once

#include "datasources/connectors/CorvantiConfiguration2014CatalogueDatasource.h"

// The connectors of online services whose page asks for their credentials in plain inputs.

class TCorvantiConfiguration2014DatasourceActEssentials final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  // Takes no arguments because the identity is fixed per class. The base constructor is protected,
  // so a row can enter only through a derived class.
  TCorvantiConfiguration2014DatasourceActEssentials();
  // Being const, it can be called through a pointer or reference to a const connector.
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Answers CloudMethod() with true, as the two Afas classes do.
class TCorvantiConfiguration2014DatasourceActiveCampaign final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceActiveCampaign();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Cloud connector whose identifier and page both differ from those of Afas Profit.
class TCorvantiConfiguration2014DatasourceAfasOnline final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceAfasOnline();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Cloud connector as well; its identifier is the shorter "afas simple".
class TCorvantiConfiguration2014DatasourceAfasProfit final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceAfasProfit();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Answers Header() and Identifier() with the same text.
class TCorvantiConfiguration2014DatasourceBrightpearl final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceBrightpearl();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Its identifier is the header with a small first letter.
class TCorvantiConfiguration2014DatasourceCarerix final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceCarerix();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Carries a suffixed identifier, "connectwise simple", and sets no flag.
class TCorvantiConfiguration2014DatasourceConnectWise final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceConnectWise();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Final like its siblings, so a variant needs its own class beside it, not one derived from it.
class TCorvantiConfiguration2014DatasourceEfficy final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceEfficy();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Its identifier contains spaces and has to be handled as one value.
class TCorvantiConfiguration2014DatasourceExchangeWebServices final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceExchangeWebServices();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Identifier() gives the header's words joined, with the capitals kept.
class TCorvantiConfiguration2014DatasourceFasterForwardElements final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceFasterForwardElements();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Independent of the FreshService class; they share only the catalogue base.
class TCorvantiConfiguration2014DatasourceFreshdesk final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceFreshdesk();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Has its own identifier and page, separate from Freshdesk.
class TCorvantiConfiguration2014DatasourceFreshService final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceFreshService();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Its identifier is "fuse5 simple", digit included.
class TCorvantiConfiguration2014DatasourceFuse5 final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceFuse5();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Not hidden and not a cloud method; the identifier ends in " simple".
class TCorvantiConfiguration2014DatasourceHighrise final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceHighrise();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Header and identifier are equal, so either would look right in a page mix-up.
class TCorvantiConfiguration2014DatasourceIncwo final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceIncwo();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Its identifier keeps the capital and has no suffix.
class TCorvantiConfiguration2014DatasourceInsightly final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceInsightly();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Adds no data members; the whole identity sits in the base.
class TCorvantiConfiguration2014DatasourceLightspeed final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceLightspeed();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// The class name and the identifier "msdcrmonline odata simple" differ widely; search for the
// literal, not the name.
class TCorvantiConfiguration2014DatasourceMicrosoftDynamicsOnline final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceMicrosoftDynamicsOnline();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Lower-case identifier without the " simple" ending.
class TCorvantiConfiguration2014DatasourceMyPhoner final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceMyPhoner();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Uses "Odoo" for both header and identifier.
class TCorvantiConfiguration2014DatasourceOdoo final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceOdoo();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Identifier() answers "pipedrive simple", not the bare name.
class TCorvantiConfiguration2014DatasourcePipedrive final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourcePipedrive();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// The header is two words; the identifier joins them before its suffix.
class TCorvantiConfiguration2014DatasourcePipelineDeals final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourcePipelineDeals();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Same text for both strings, and all flags false.
class TCorvantiConfiguration2014DatasourceRedtail final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceRedtail();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Header() puts a space after "RPM", which the class name lacks.
class TCorvantiConfiguration2014DatasourceRPMTelco final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceRPMTelco();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Holds only the fixed identity; login addresses come from the settings file.
class TCorvantiConfiguration2014DatasourceSalesforce final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceSalesforce();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Identifier() is "SageCRM", the header without its space.
class TCorvantiConfiguration2014DatasourceSageCRM final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceSageCRM();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// The identifier matches the header letter for letter.
class TCorvantiConfiguration2014DatasourceSharpspring final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceSharpspring();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Follows the lower-case form with the " simple" suffix.
class TCorvantiConfiguration2014DatasourceSimplicate final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceSimplicate();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// The capital S inside the name is part of the identifier.
class TCorvantiConfiguration2014DatasourceSnelStart final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceSnelStart();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Answers CloudMethod() with false although its header says "Online".
class TCorvantiConfiguration2014DatasourceSugarCRMOnline final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceSugarCRMOnline();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Differs from the Sugar class by a few letters only; take care to construct the intended one.
class TCorvantiConfiguration2014DatasourceSuiteCRMOnline final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceSuiteCRMOnline();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Identifier() is "teamleader simple", and no flag is set.
class TCorvantiConfiguration2014DatasourceTeamleader final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceTeamleader();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Its suffixed identifier cannot be compared directly with the header.
class TCorvantiConfiguration2014DatasourceTopdesk final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceTopdesk();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Header() answers "vtiger" with a small v, unlike the class name.
class TCorvantiConfiguration2014DatasourceVtiger final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceVtiger();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Identifier and header are both "Workbooks".
class TCorvantiConfiguration2014DatasourceWorkbooks final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceWorkbooks();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// The visible counterpart of the legacy class below; HiddenMethod() answers false here.
class TCorvantiConfiguration2014DatasourceZendesk final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceZendesk();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// The only class here that answers HiddenMethod() with true; it shares the page class of the
// Zendesk connector.
class TCorvantiConfiguration2014DatasourceZendeskLegacy final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceZendeskLegacy();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Its identifier, "zohocrm simple", is longer than the header suggests.
class TCorvantiConfiguration2014DatasourceZoho final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceZoho();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Separate from the Zoho class in identifier, "zohocrm2 simple", and in page class, so both
// connectors can exist side by side without sharing an identity.
class TCorvantiConfiguration2014DatasourceZohoEU final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceZohoEU();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};
