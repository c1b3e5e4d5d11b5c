#pragma once

#include "datasources/WizardStepDataSourceSettingsFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;

// Zendesk (and the hidden Zendesk Legacy): the user signs in either with a password or with an
// API key; one masked input holds whichever the list chooses.
class TWizardStepDataSourceSettingsZendeskFrame : public TWizardStepDataSourceSettingsFrame
{
  Q_OBJECT

public:
  enum TMethod { eMethodPassword = 0, eMethodApiKey = 1 };

  TWizardStepDataSourceSettingsZendeskFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                            const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  bool ReadyToProceed() const override;
  void StartDataRequest() override;
  int StateLabelTop() const override { return 132; }
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  void SettingEditChanged();

  QLabel* Label_UserName = nullptr;
  QLineEdit* Edit_UserName = nullptr;
  QComboBox* ComboBox_Method = nullptr;
  QLineEdit* Edit_Password = nullptr;
  QLabel* Label_Url = nullptr;
  QLineEdit* Edit_Url = nullptr;
};
