#pragma once

#include "datasources/connectors/oauth/WizardStepDataSourceSettingsOAuthCodeFrame.h"

// HubSpot: the provider redirects to the web API's OAuth address with the code.
class TWizardStepDataSourceSettingsHubSpotFrame : public TWizardStepDataSourceSettingsOAuthCodeFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsHubSpotFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                            const QString& aDatasourceIdentifier);

  QPushButton* Button_ExactConnect = nullptr;

protected:
  int MessageTop() const override { return 74; }
  QString TakeCode(const QString& aURL) const override;
};
