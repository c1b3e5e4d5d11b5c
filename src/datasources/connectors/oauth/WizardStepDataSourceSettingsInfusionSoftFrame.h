#pragma once

#include "datasources/connectors/oauth/WizardStepDataSourceSettingsOAuthCodeFrame.h"

class QLabel;
class QLineEdit;

// InfusionSoft: the service keeps the grant itself; the recognition stores only the account's
// URL, and the page remembers that the sign-in has been used.
class TWizardStepDataSourceSettingsInfusionSoftFrame : public TWizardStepDataSourceSettingsOAuthCodeFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsInfusionSoftFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                 const QString& aDatasourceIdentifier);

  bool ReadyToProceed() const override { return !mAuthorizationCode.isEmpty() || mAuthorized; }
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;
  void ApplyReturnedSettings(const TSettings& aSettings) override;

  QPushButton* Button_Connect = nullptr;
  QLineEdit* Edit_Url = nullptr;
  QLabel* Label_Url = nullptr;

protected:
  int MessageTop() const override { return 104; }
  void ClearSignIn() override;
  QString TakeCode(const QString& aURL) const override;

private:
  bool mAuthorized = false;
};
