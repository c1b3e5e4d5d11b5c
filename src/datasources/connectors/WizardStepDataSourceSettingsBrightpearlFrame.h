#pragma once

#include "datasources/connectors/WizardStepDataSourceSettingsFormFrame.h"

class QComboBox;

// Brightpearl serves each account from one of several domains; the service lists them.
class TWizardStepDataSourceSettingsBrightpearlFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsBrightpearlFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  void Initialize() override;
  bool ReadyToProceed() const override;
  void DatasourceRequestInfoResponse(const QString& aFailReason, const TJsonValue* aInfoResult) override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  QLabel* Label_Domain = nullptr;
  QComboBox* ComboBox_Domain = nullptr;

private:
  void SelectDomain();

  QString mDomain; // the stored domain, until the list arrives
};
