#pragma once

#include "datasources/connectors/WizardStepDataSourceSettingsFormFrame.h"

// Salesforce: a box chooses between the production and the sandbox login service, which the
// service receives as the SOAP endpoint to sign in at.
class TWizardStepDataSourceSettingsSalesforceFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsSalesforceFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                               const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  QCheckBox* CheckBox_Sandbox = nullptr;
};
