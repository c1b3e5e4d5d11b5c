/*
 * Adds to the Carerix form an authentication header that comes back from a read instead of being
 * typed. ApplyReturnedSettings stores it, DatasourceSettings inserts it among the form's values,
 * and SetDatasourceSettings drops it when settings are loaded.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsCarerixFrame.h"

#include "datasources/connectors/WizardStepDataSourceSettingsCatalogueFrames.h"

namespace {

const QString AuthenticationHeader = QStringLiteral("AuthenticationHeader");

} // namespace

TWizardStepDataSourceSettingsCarerixFrame::TWizardStepDataSourceSettingsCarerixFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Carerix")))
{
}

void TWizardStepDataSourceSettingsCarerixFrame::ApplyReturnedSettings(const TSettings& aSettings)
{
  // The first matching entry wins; without one, the header held so far stays.
  for (const auto& pair : aSettings) {
    if (pair.Identifier == AuthenticationHeader) {
      mAuthenticationHeader = pair.Value.toString();
      // Kept apart from the text, so that an empty returned header still counts as known.
      mAuthenticationHeaderKnown = true;
      return;
    }
  }
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsCarerixFrame::DatasourceSettings() const
{
  // The insertion at index 2 needs at least two values here, in the order of the form's rows.
  TSettings settings = TWizardStepDataSourceSettingsFormFrame::DatasourceSettings();
  // Third, after the system name and the access token it belongs to.
  if (mAuthenticationHeaderKnown)
    settings.insert(2, {AuthenticationHeader, QVariant(mAuthenticationHeader)});
  return settings;
}

void TWizardStepDataSourceSettingsCarerixFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  // Obtained again by the next read, for whatever credentials the page then holds.
  mAuthenticationHeaderKnown = false;
  mAuthenticationHeader.clear();
  TWizardStepDataSourceSettingsFormFrame::SetDatasourceSettings(aSettings);
}
