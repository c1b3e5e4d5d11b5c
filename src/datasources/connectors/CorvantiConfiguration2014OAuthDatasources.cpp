/*
 * Defines seven sources that differ only in data and in the frame they create. Each constructor
 * passes a header text, an identifier text and three flags to the catalogue base class.
 * CreateWizardStepFrame later reads Header() and Identifier() back through inherited methods, so a
 * source's texts are written down once, in its constructor.
 */
#include "datasources/connectors/CorvantiConfiguration2014OAuthDatasources.h"

#include "datasources/connectors/oauth/WizardStepDataSourceSettingsBullhornFrame.h"
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsExactOnlineFrame.h"
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsHubSpotFrame.h"
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsInfusionSoftFrame.h"
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsQuickBooksFrame.h"
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsSAPAnywhereFrame.h"
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsZohoDeskFrame.h"

// Both texts are the same here, capital letter included, whereas several sources below use a
// lower-case identifier with a suffix.
TCorvantiConfiguration2014DatasourceBullhorn::TCorvantiConfiguration2014DatasourceBullhorn()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Bullhorn"), QStringLiteral("Bullhorn"), false, false, false})
{
}

// Returns a newly allocated frame on each call and keeps no pointer to it; aOwner is passed along
// to the frame.
TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceBullhorn::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsBullhornFrame(aOwner, Header(), Identifier());
}

// The identifier drops the space inside the name and adds " simple", so it cannot be derived from
// the header by changing case alone.
TCorvantiConfiguration2014DatasourceExactOnline::TCorvantiConfiguration2014DatasourceExactOnline()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("Exact Online"), QStringLiteral("exactonline simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceExactOnline::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsExactOnlineFrame(aOwner, Header(), Identifier());
}

// All three flags are false, as for the other sources in this group.
TCorvantiConfiguration2014DatasourceHubSpot::TCorvantiConfiguration2014DatasourceHubSpot()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("HubSpot"), QStringLiteral("hubspot simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceHubSpot::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsHubSpotFrame(aOwner, Header(), Identifier());
}

// The braces build the base class argument by position, so swapping the two texts would still
// compile but exchange header and identifier.
TCorvantiConfiguration2014DatasourceInfusionSoft::TCorvantiConfiguration2014DatasourceInfusionSoft()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("InfusionSoft"), QStringLiteral("infusionsoft simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceInfusionSoft::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsInfusionSoftFrame(aOwner, Header(), Identifier());
}

// Header and identifier match exactly, without a " simple" suffix.
TCorvantiConfiguration2014DatasourceQuickBooks::TCorvantiConfiguration2014DatasourceQuickBooks()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("QuickBooks"), QStringLiteral("QuickBooks"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceQuickBooks::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsQuickBooksFrame(aOwner, Header(), Identifier());
}

// Only the header has a space between the words; the identifier joins them in lower case before
// its suffix.
TCorvantiConfiguration2014DatasourceSAPAnywhere::TCorvantiConfiguration2014DatasourceSAPAnywhere()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("SAP Anywhere"), QStringLiteral("sapanywhere simple"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceSAPAnywhere::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsSAPAnywhereFrame(aOwner, Header(), Identifier());
}

// The header is written as one word, equal to the identifier.
TCorvantiConfiguration2014DatasourceZohoDesk::TCorvantiConfiguration2014DatasourceZohoDesk()
    : TCorvantiConfiguration2014CatalogueDatasource(
          {QStringLiteral("ZohoDesk"), QStringLiteral("ZohoDesk"), false, false, false})
{
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceZohoDesk::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsZohoDeskFrame(aOwner, Header(), Identifier());
}
