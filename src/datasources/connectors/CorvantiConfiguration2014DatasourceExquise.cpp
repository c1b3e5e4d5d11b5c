/*
 * Describes the Exquise source through a fixed header and identifier, both of which are passed on
 * to its settings frame.
 */
#include "datasources/connectors/CorvantiConfiguration2014DatasourceExquise.h"

#include "datasources/connectors/WizardStepDataSourceSettingsExquiseFrame.h"

QString TCorvantiConfiguration2014DatasourceExquise::Header() const
{
  return QStringLiteral("Exquise");
}

QString TCorvantiConfiguration2014DatasourceExquise::Identifier() const
{
  // Contains a space and differs from the header, so the two strings are not interchangeable.
  return QStringLiteral("exquise exporter");
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceExquise::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsExquiseFrame(aOwner, Header(), Identifier());
}
