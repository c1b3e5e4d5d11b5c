/*
 * Describes the ODBC source: translated captions, a fixed identifier, the frame that edits the
 * settings, and a summary worked out from the values stored in them.
 */
#include "datasources/connectors/CorvantiConfiguration2014DatasourceOdbc.h"

#include "datasources/connectors/WizardStepDataSourceSettingsOdbcFrame.h"

QString TCorvantiConfiguration2014DatasourceOdbc::Header() const
{
  return Translate(QStringLiteral("ODBC connection"));
}

QString TCorvantiConfiguration2014DatasourceOdbc::Identifier() const
{
  return QStringLiteral("adodb");
}

QString TCorvantiConfiguration2014DatasourceOdbc::Subheader() const
{
  return Translate(QStringLiteral("Use an ODBC connection to gain recognition"));
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourceOdbc::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsOdbcFrame(aOwner, Header(), Identifier());
}

QString TCorvantiConfiguration2014DatasourceOdbc::GetSummary(const TSettings& aSettings) const
{
  // A non-empty query wins over a table name. The summary then only says that a custom query is
  // used and leaves out its text.
  if (!GetIdentifierValue(aSettings, QStringLiteral("query")).toString().isEmpty())
    return Translate(QStringLiteral("Recognition from ODBC by custom query"));
  // Reached only without a query, so the table name identifies the source.
  return Translate(QStringLiteral("Recognition from ODBC table")) + QLatin1Char(' ') +
         GetIdentifierValue(aSettings, QStringLiteral("tablename")).toString();
}
