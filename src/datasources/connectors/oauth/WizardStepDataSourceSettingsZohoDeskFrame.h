#pragma once

#include "datasources/connectors/oauth/WizardStepDataSourceSettingsOAuthTokenFrame.h"

class QComboBox;
class QLabel;

// ZohoDesk: signs in at the accounts service of the chosen domain, each domain with a client
// registration of its own.
class TWizardStepDataSourceSettingsZohoDeskFrame : public TWizardStepDataSourceSettingsOAuthTokenFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsZohoDeskFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                             const QString& aDatasourceIdentifier);

  TSettings DatasourceSettings() const override;

  QComboBox* ComboBox_Domain = nullptr;
  QLabel* Label_Domain = nullptr;

protected:
  QString ConfiguredAuthorizationUrl(const QString& aState) const override;
  bool AsksServiceForAuthorizationUrl() const override { return false; }
  TBrowserKind BrowserKind() const override { return TBrowserKind::eChromium; }
  QString TakeCode(const QString& aURL) override;
  TWebapiTransferRequest TokenRequest(const QString& aCode) const override;
  void ResetSignIn() override;

private:
  // The domain the running sign-in started on: its token request goes to the same service.
  QString mSignInDomain;
};
