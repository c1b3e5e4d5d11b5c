/*
 * Describes the Excel file source to the configuration: its captions go through Translate, while
 * the identifier stays a fixed string. Header and identifier are both handed to the settings
 * frame.
 */
#include "datasources/connectors/CorvantiConfiguration2014DatasourceExcelFile.h"

#include "datasources/connectors/WizardStepDataSourceSettingsExcelFrame.h"

QString TCorvantiConfiguration2014DatasourceExcelFile::Header() const
{
  return Translate(QStringLiteral("Excel file"));
}

QString TCorvantiConfiguration2014DatasourceExcelFile::Identifier() const
{
  return QStringLiteral("excel");
}

QString TCorvantiConfiguration2014DatasourceExcelFile::Subheader() const
{
  return Translate(QStringLiteral("Use an excel file to gain recognition"));
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceExcelFile::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsExcelFrame(aOwner, Header(), Identifier());
}

QString TCorvantiConfiguration2014DatasourceExcelFile::GetSummary(const TSettings& aSettings) const
{
  // The stored "File" value follows the translated text and one space, so an empty value leaves
  // the summary ending in a space.
  return Translate(QStringLiteral("Recognition from excel file")) + QLatin1Char(' ') +
         GetIdentifierValue(aSettings, QStringLiteral("File")).toString();
}
