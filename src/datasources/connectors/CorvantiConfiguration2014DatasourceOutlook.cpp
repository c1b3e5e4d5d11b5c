/*
 * Describes the Outlook source: the frame for its settings receives the same untranslated header
 * and identifier that the class reports.
 */
#include "datasources/connectors/CorvantiConfiguration2014DatasourceOutlook.h"

#include "datasources/connectors/WizardStepDataSourceSettingsOutlookFrame.h"

QString TCorvantiConfiguration2014DatasourceOutlook::Header() const
{
  return QStringLiteral("Outlook");
}

QString TCorvantiConfiguration2014DatasourceOutlook::Identifier() const
{
  // Lower case with a suffix, unlike the header shown to the user.
  return QStringLiteral("outlook exporter");
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceOutlook::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsOutlookFrame(aOwner, Header(), Identifier());
}
