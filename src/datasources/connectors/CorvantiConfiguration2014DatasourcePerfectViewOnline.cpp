/*
 * Describes the PerfectView Online source with two fixed strings and creates the settings frame
 * from them.
 */
#include "datasources/connectors/CorvantiConfiguration2014DatasourcePerfectViewOnline.h"

#include "datasources/connectors/WizardStepDataSourceSettingsPerfectViewOnlineFrame.h"

QString TCorvantiConfiguration2014DatasourcePerfectViewOnline::Header() const
{
  return QStringLiteral("PerfectView Online");
}

QString TCorvantiConfiguration2014DatasourcePerfectViewOnline::Identifier() const
{
  // Written without the space that the header has between its words; code matching on the
  // identifier needs this exact spelling.
  return QStringLiteral("perfectviewonline simple");
}

TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourcePerfectViewOnline::CreateWizardStepFrame(QWidget* aOwner) const
{
  return new TWizardStepDataSourceSettingsPerfectViewOnlineFrame(aOwner, Header(), Identifier());
}
