/*
 * Adds an account URL to the inherited code sign-in. The code is sent until the service has
 * returned settings; from then on a flag keeps the page ready and the URL goes out alone. A new
 * sign-in resets code, flag and URL together.
 */
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsInfusionSoftFrame.h"

#include "datasources/connectors/oauth/OAuthEndpoints.h"
#include "datasources/connectors/oauth/OAuthRedirect.h"

#include <QLabel>
#include <QLineEdit>

TWizardStepDataSourceSettingsInfusionSoftFrame::TWizardStepDataSourceSettingsInfusionSoftFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsOAuthCodeFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                                  "Button_Connect", QPoint(420, 65))
{
  Button_Connect = mConnectButton;
  Label_Url = new QLabel(QStringLiteral("URL"), this);
  Label_Url->setObjectName(QStringLiteral("Label_Url"));
  Label_Url->setGeometry(12, 48, 200, 18);
  Edit_Url = new QLineEdit(this);
  Edit_Url->setObjectName(QStringLiteral("Edit_Url"));
  Edit_Url->setGeometry(12, 66, 400, 22);
  connect(Edit_Url, &QLineEdit::textChanged, this, [this] { StateChanged(); });
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsInfusionSoftFrame::DatasourceSettings() const
{
  TSettings settings;
  // Left out once used, so a later request carries just the URL instead of a spent code.
  if (!mAuthorizationCode.isEmpty())
    settings.append({QStringLiteral("AuthorizationCode"), QVariant(mAuthorizationCode)});
  settings.append({QStringLiteral("Url"), QVariant(Edit_Url->text())});
  return settings;
}

void TWizardStepDataSourceSettingsInfusionSoftFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  Edit_Url->setText(GetIdentifierValue(aSettings, QStringLiteral("Url")).toString());
  // setText signals only a changed text, so an unchanged URL needs this call.
  StateChanged();
}

void TWizardStepDataSourceSettingsInfusionSoftFrame::ApplyReturnedSettings(const TSettings&)
{
  // The code is dropped and the flag takes its place in ReadyToProceed, which would otherwise turn
  // false here.
  mAuthorizationCode.clear();
  mAuthorized = true;
}

void TWizardStepDataSourceSettingsInfusionSoftFrame::ClearSignIn()
{
  TWizardStepDataSourceSettingsOAuthCodeFrame::ClearSignIn();
  // Clearing a filled field calls StateChanged while mAuthorized may still be true; Connect calls
  // it again after the reset.
  Edit_Url->clear();
  mAuthorized = false;
}

QString TWizardStepDataSourceSettingsInfusionSoftFrame::TakeCode(const QString& aURL) const
{
  return OAuthRedirect::CodeOnRedirect(aURL, OAuthEndpoints::WebapiRedirect(), false);
}
