#pragma once

#include "datasources/connectors/WizardStepDataSourceSettingsFormFrame.h"

// Carerix hands back an authentication header with the first successful read; the page keeps it
// for the service from then on.
class TWizardStepDataSourceSettingsCarerixFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsCarerixFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                            const QString& aDatasourceIdentifier);

  void ApplyReturnedSettings(const TSettings& aSettings) override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

private:
  bool mAuthenticationHeaderKnown = false;
  QString mAuthenticationHeader;
};
