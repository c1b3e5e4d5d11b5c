/*
 * Fills in the provider-specific steps of the shared token sign-in: where to start, which browser
 * window to use, how to spot the code and how to trade it.
 */
#pragma once

#include "datasources/connectors/oauth/WizardStepDataSourceSettingsOAuthTokenFrame.h"

// Bullhorn: signs in on the provider's authorization page and trades the code for tokens.
class TWizardStepDataSourceSettingsBullhornFrame : public TWizardStepDataSourceSettingsOAuthTokenFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsBullhornFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                             const QString& aDatasourceIdentifier);

  TSettings DatasourceSettings() const override;

protected:
  QString ConfiguredAuthorizationUrl(const QString& aState) const override;
  TBrowserKind BrowserKind() const override { return TBrowserKind::ePlatform; }
  // Empty as long as the address holds no "?code=".
  QString TakeCode(const QString& aURL) override;
  TWebapiTransferRequest TokenRequest(const QString& aCode) const override;
};
