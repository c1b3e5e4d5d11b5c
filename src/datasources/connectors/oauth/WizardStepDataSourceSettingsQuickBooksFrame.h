#pragma once

#include "datasources/connectors/oauth/WizardStepDataSourceSettingsOAuthTokenFrame.h"

// QuickBooks: the provider redirects with the code and the company (realm) it was given for; the
// code goes to the bearer-token endpoint with the client's credentials in an HTTP Basic header.
class TWizardStepDataSourceSettingsQuickBooksFrame : public TWizardStepDataSourceSettingsOAuthTokenFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsQuickBooksFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                               const QString& aDatasourceIdentifier);

  TSettings DatasourceSettings() const override;

protected:
  QString ConfiguredAuthorizationUrl(const QString& aState) const override;
  TBrowserKind BrowserKind() const override { return TBrowserKind::eChromium; }
  QString TakeCode(const QString& aURL) override;
  TWebapiTransferRequest TokenRequest(const QString& aCode) const override;
  void ResetSignIn() override { mOAUTHAuthCodeRetrieved = false; }

private:
  bool mOAUTHAuthCodeRetrieved = false;
  QString mRealmID;
};
