/*
 * Declares the text file source, which supplies its own subheader and summary besides the header,
 * identifier and settings frame.
 */
#pragma once

#include "datasources/CorvantiConfiguration2014Datasource.h"

class TCorvantiConfiguration2014DatasourceTextFile final : public TCorvantiConfiguration2014Datasource
{
public:
  /* Answers true for this source whatever its settings are. */
  bool BaseMethod() const override { return true; }
  QString Header() const override;
  QString Identifier() const override;
  QString Subheader() const override;
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const override;
  QString GetSummary(const TSettings& aSettings) const override;
};
