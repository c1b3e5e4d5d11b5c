#pragma once

#include "datasources/connectors/oauth/WizardStepDataSourceSettingsOAuthCodeFrame.h"

// SAP Anywhere: the code of a redirect to the web API's OAuth address, up to the next parameter.
class TWizardStepDataSourceSettingsSAPAnywhereFrame : public TWizardStepDataSourceSettingsOAuthCodeFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsSAPAnywhereFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                const QString& aDatasourceIdentifier);

  QPushButton* Button_ExactConnect = nullptr;

protected:
  int MessageTop() const override { return 104; }
  QString TakeCode(const QString& aURL) const override;
};
