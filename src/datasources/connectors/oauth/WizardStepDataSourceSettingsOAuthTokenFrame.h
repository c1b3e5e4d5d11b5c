#pragma once

#include "communication/WebapiHttpTransfer.h"
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsOAuthFrame.h"

// A page that trades the authorization code for tokens itself, with one request to the
// provider's token endpoint while the sign-in window is still open, and hands both tokens to the
// first data read. Only the refresh token stays with the recognition.
class TWizardStepDataSourceSettingsOAuthTokenFrame : public TWizardStepDataSourceSettingsOAuthFrame
{
  Q_OBJECT

public:
  bool ReadyToProceed() const override { return !mAccessToken.isEmpty() || !mRefreshToken.isEmpty(); }
  void ApplyReturnedSettings(const TSettings& aSettings) override;
  void DatasourceRequestInfoResponse(const QString& aFailReason, const TJsonValue* aInfoResult) override;
  int StateLabelTop() const override { return 159; }
  void Connect() override;

  QPushButton* Button_Connect = nullptr;

protected:
  TWizardStepDataSourceSettingsOAuthTokenFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                               const QString& aDatasourceIdentifier,
                                               const QPoint& aButtonPosition);

  int MessageTop() const override { return 131; }
  // The authorization address from the installation's settings, with aState where the provider
  // takes one; empty when it is not configured.
  virtual QString ConfiguredAuthorizationUrl(const QString& aState) const = 0;
  // Whether the service is asked for the address when the installation has none.
  virtual bool AsksServiceForAuthorizationUrl() const { return true; }
  virtual TBrowserKind BrowserKind() const = 0;
  // The code in an address the window reached; empty to keep waiting.
  virtual QString TakeCode(const QString& aURL) = 0;
  virtual TWebapiTransferRequest TokenRequest(const QString& aCode) const = 0;
  // Forgets what an earlier sign-in left besides the tokens.
  virtual void ResetSignIn() {}

  QString mAuthorizationUrl;
  QString mAccessToken;
  QString mRefreshToken;

private:
  void SignIn();

  QString mState;
};
