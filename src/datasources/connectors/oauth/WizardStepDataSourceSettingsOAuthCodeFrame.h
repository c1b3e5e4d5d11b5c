#pragma once

#include "datasources/connectors/oauth/WizardStepDataSourceSettingsOAuthFrame.h"

// A page that hands the authorization code itself to the synchronization service, which trades
// it and returns the refresh token with the data. The service also makes the authorization
// address.
class TWizardStepDataSourceSettingsOAuthCodeFrame : public TWizardStepDataSourceSettingsOAuthFrame
{
  Q_OBJECT

public:
  bool ReadyToProceed() const override { return !mAuthorizationCode.isEmpty() || !mRefreshToken.isEmpty(); }
  TSettings DatasourceSettings() const override;
  void ApplyReturnedSettings(const TSettings& aSettings) override;
  void DatasourceRequestInfoResponse(const QString& aFailReason, const TJsonValue* aInfoResult) override;
  int StateLabelTop() const override { return 104; }
  void Connect() override;

  const QString& AuthorizationCode() const { return mAuthorizationCode; }

protected:
  TWizardStepDataSourceSettingsOAuthCodeFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                              const QString& aDatasourceIdentifier, const char* aButtonName,
                                              const QPoint& aButtonPosition);

  // Forgets an earlier sign-in.
  virtual void ClearSignIn();
  // The code in an address the window reached; empty to keep waiting.
  virtual QString TakeCode(const QString& aURL) const = 0;

  QString mAuthorizationUrl;
  QString mAuthorizationCode;
  QString mRefreshToken;
};
