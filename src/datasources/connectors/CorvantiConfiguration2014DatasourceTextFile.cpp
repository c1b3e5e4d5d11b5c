/*
 * Describes the text file source: translated captions for the user, an untranslated identifier, a
 * settings frame built from both, and a summary naming the configured file.
 */
#include "datasources/connectors/CorvantiConfiguration2014DatasourceTextFile.h"

#include "datasources/connectors/WizardStepDataSourceSettingsTextFileFrame.h"

QString TCorvantiConfiguration2014DatasourceTextFile::Header() const
{
  return Translate(QStringLiteral("Text file"));
}

QString TCorvantiConfiguration2014DatasourceTextFile::Identifier() const
{
  // One identifier covers both csv and other text files.
  return QStringLiteral("csv/text file");
}

QString TCorvantiConfiguration2014DatasourceTextFile::Subheader() const
{
  return Translate(QStringLiteral("Use a text file to gain recognition"));
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceTextFile::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsTextFileFrame(aOwner, Header(), Identifier());
}

QString TCorvantiConfiguration2014DatasourceTextFile::GetSummary(const TSettings& aSettings) const
{
  // Reads the "filename" key, where the Excel source reads "File"; the keys differ per source.
  return Translate(QStringLiteral("Recognition from import file")) + QLatin1Char(' ') +
         GetIdentifierValue(aSettings, QStringLiteral("filename")).toString();
}
