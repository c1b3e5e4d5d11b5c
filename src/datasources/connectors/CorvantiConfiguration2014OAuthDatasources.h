/*
 * Declares the sources whose fixed texts and flags come from their constructors through the shared
 * catalogue base class. Each class adds only a default constructor and the factory for its own
 * settings frame; the remaining behaviour is inherited.
 */
#pragma once

#include "datasources/connectors/CorvantiConfiguration2014CatalogueDatasource.h"

// The connectors that sign in to their service through the provider's authorization page in a browser.

class TCorvantiConfiguration2014DatasourceBullhorn final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  // Takes no arguments because the description of the source is fixed in the constructor's
  // definition.
  TCorvantiConfiguration2014DatasourceBullhorn();
  // The one virtual method overridden here, since each service has a frame type of its own.
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

class TCorvantiConfiguration2014DatasourceExactOnline final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceExactOnline();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Being final, the class cannot serve as a base for a variant; another service needs a class next
// to it.
class TCorvantiConfiguration2014DatasourceHubSpot final : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceHubSpot();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

class TCorvantiConfiguration2014DatasourceInfusionSoft final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceInfusionSoft();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

class TCorvantiConfiguration2014DatasourceQuickBooks final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceQuickBooks();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

class TCorvantiConfiguration2014DatasourceSAPAnywhere final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceSAPAnywhere();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};

// Follows the same pattern as its siblings, so it holds no data members of its own.
class TCorvantiConfiguration2014DatasourceZohoDesk final
    : public TCorvantiConfiguration2014CatalogueDatasource
{
public:
  TCorvantiConfiguration2014DatasourceZohoDesk();
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};
