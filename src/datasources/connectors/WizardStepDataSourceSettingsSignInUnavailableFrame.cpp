/*
 * Shows a fixed notice that browser sign-in is unavailable, with the state label placed beneath
 * it.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsSignInUnavailableFrame.h"

#include <QLabel>

TWizardStepDataSourceSettingsSignInUnavailableFrame::TWizardStepDataSourceSettingsSignInUnavailableFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier)
{
  Label_Unavailable = new QLabel(this);
  Label_Unavailable->setObjectName(QStringLiteral("Label_Unavailable"));
  Label_Unavailable->setWordWrap(true);
  Label_Unavailable->setGeometry(12, 48, 560, 60);
  // Inside a base constructor a virtual StateLabelTop call cannot reach this class's override, so
  // the label is moved here.
  Label_State->move(12, StateLabelTop());
}

int TWizardStepDataSourceSettingsSignInUnavailableFrame::StateLabelTop() const
{
  // The notice ends at 48 + 60 = 108, which leaves 8 pixels above the state label.
  return 116;
}

void TWizardStepDataSourceSettingsSignInUnavailableFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFrame::TranslateCaptions();
  Label_Unavailable->setText(TranslateApplication(
      QStringLiteral("$Application signs in through the browser, which is not available in this version.")));
}
