#pragma once

#include "datasources/connectors/WizardStepDataSourceSettingsFormFrame.h"

// Redtail: before every read the service trades the credentials for a user key, which then goes
// with the read.
class TWizardStepDataSourceSettingsRedtailFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsRedtailFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                            const QString& aDatasourceIdentifier);

  bool FinishConfiguration() override;
  void DatasourceRequestInfoResponse(const QString& aFailReason, const TJsonValue* aInfoResult) override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  const QString& UserKey() const { return mUserKey; }

private:
  QString mUserKey;
};
