/*
 * Declares the Outlook source, which overrides neither Subheader nor GetSummary and so keeps the
 * inherited behaviour for both.
 */
#pragma once

#include "datasources/CorvantiConfiguration2014Datasource.h"

class TCorvantiConfiguration2014DatasourceOutlook final : public TCorvantiConfiguration2014Datasource
{
public:
  QString Header() const override;
  QString Identifier() const override;
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
};
