/*
 * Adds a sandbox check box to the Salesforce form and translates it to and from a login address.
 * DatasourceSettings writes the address that matches the box, and SetDatasourceSettings compares
 * the stored address with the sandbox one to set the box again.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsSalesforceFrame.h"

#include "datasources/connectors/ConnectorEndpoints.h"
#include "datasources/connectors/WizardStepDataSourceSettingsCatalogueFrames.h"

#include <QCheckBox>
#include <QLabel>

TWizardStepDataSourceSettingsSalesforceFrame::TWizardStepDataSourceSettingsSalesforceFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Salesforce")))
{
  QLabel* rowLabel = nullptr;
  // AddRow is used for its position; its label is hidden because the check box carries its own
  // text and spans both the label and the input column.
  const int top = AddRow(rowLabel, QStringLiteral("Sandbox"));
  rowLabel->hide();
  CheckBox_Sandbox = new QCheckBox(this);
  CheckBox_Sandbox->setObjectName(QStringLiteral("CheckBox_Sandbox"));
  CheckBox_Sandbox->setGeometry(LabelLeft, top, InputLeft + InputWidth - LabelLeft, 22);
  connect(CheckBox_Sandbox, &QCheckBox::toggled, this, [this] { SettingEditChanged(); });
}

void TWizardStepDataSourceSettingsSalesforceFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFormFrame::TranslateCaptions();
  CheckBox_Sandbox->setText(Translate(QStringLiteral("This is a sandbox account")));
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsSalesforceFrame::DatasourceSettings() const
{
  TSettings settings = TWizardStepDataSourceSettingsFormFrame::DatasourceSettings();
  settings.append({QStringLiteral("SoapUrl"),
                   QVariant(CheckBox_Sandbox->isChecked() ? ConnectorEndpoints::SalesforceSandboxSoapUrl()
                                                          : ConnectorEndpoints::SalesforceSoapUrl())});
  return settings;
}

void TWizardStepDataSourceSettingsSalesforceFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  const QString sandbox = ConnectorEndpoints::SalesforceSandboxSoapUrl();
  {
    // Without the blocker, ticking the box would call SettingEditChanged while the form's other
    // inputs still hold their old values.
    const QSignalBlocker block(CheckBox_Sandbox);
    // The empty test matters: an empty sandbox address would otherwise equal an empty SoapUrl and
    // tick the box. Any address other than the sandbox one leaves it unticked.
    CheckBox_Sandbox->setChecked(
        !sandbox.isEmpty() && GetIdentifierValue(aSettings, QStringLiteral("SoapUrl")).toString() == sandbox);
  }
  TWizardStepDataSourceSettingsFormFrame::SetDatasourceSettings(aSettings);
}
