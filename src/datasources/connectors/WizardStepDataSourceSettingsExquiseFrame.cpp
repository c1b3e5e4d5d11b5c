/*
 * Lets the user pick the folder that becomes the ExquiseFolder setting, the page's only value.
 * mExquiseFolder is filled from a click or from stored settings, and Next is possible as soon as
 * it is not empty. A click first tests the folder with IsNetworkPath, and an accepted folder moves
 * the wizard on without a separate press of Next.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsExquiseFrame.h"

#include "datasources/connectors/DatasourceFileChooser.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int MessageLeft = 12;
// The button ends at 44 + 25 = 69, so these two positions leave 6 and 8 pixels below it.
constexpr int CheckingTop = 75;
constexpr int MessageTop = 77;

} // namespace

TWizardStepDataSourceSettingsExquiseFrame::TWizardStepDataSourceSettingsExquiseFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier)
{
  Button_ChooseLocation = new QPushButton(QStringLiteral("Choose location"), this);
  Button_ChooseLocation->setObjectName(QStringLiteral("Button_ChooseLocation"));
  Button_ChooseLocation->setGeometry(12, 44, 130, 25);
  Label_Location = new QLabel(QStringLiteral("No location selected"), this);
  Label_Location->setObjectName(QStringLiteral("Label_Location"));
  // Keeps a path that resembles markup from being rendered as rich text.
  Label_Location->setTextFormat(Qt::PlainText);
  Label_Location->setGeometry(150, 44, 420, 25);
  connect(Button_ChooseLocation, &QPushButton::clicked, this, [this] { Button_ChooseLocationClick(); });
}

void TWizardStepDataSourceSettingsExquiseFrame::TranslateCaptions()
{
  // The common title of every connector page.
  TWizardStepDataSourceSettingsFrame::TranslateCaptions();
  Button_ChooseLocation->setText(Translate(QStringLiteral("Choose location")));
  // Once a folder is set the label holds its path, which must survive a change of language.
  if (mExquiseFolder.isEmpty())
    Label_Location->setText(Translate(QStringLiteral("No location selected")));
}

bool TWizardStepDataSourceSettingsExquiseFrame::ReadyToProceed() const
{
  return !mExquiseFolder.isEmpty();
}

void TWizardStepDataSourceSettingsExquiseFrame::StartDataRequest()
{
  TWizardStepDataSourceSettingsFrame::StartDataRequest();
  ShowStateAt(TranslateApplication(QStringLiteral("Checking $Application")), true, MessageLeft, CheckingTop);
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsExquiseFrame::DatasourceSettings() const
{
  return {{QStringLiteral("ExquiseFolder"), mExquiseFolder}};
}

void TWizardStepDataSourceSettingsExquiseFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  mExquiseFolder = GetIdentifierValue(aSettings, QStringLiteral("ExquiseFolder")).toString();
  Label_Location->setText(mExquiseFolder);
  StateChanged();
}

void TWizardStepDataSourceSettingsExquiseFrame::Button_ChooseLocationClick()
{
  const QString chosen =
      ChooseExistingFolder(this, Translate(QStringLiteral("Choose location")), mExquiseFolder);
  // Nothing was chosen, so the earlier folder and its state are kept.
  if (chosen.isEmpty())
    return;
  DatasourceClear();
  if (IsNetworkPath(chosen, mFileSystemTypeProbe)) {
    // A refused folder also drops the earlier one, which makes ReadyToProceed false and skips
    // CommandNext below.
    mExquiseFolder.clear();
    ShowStateAt(Translate(QStringLiteral("Unable to read files from the network")), false, MessageLeft,
                MessageTop);
  } else {
    mExquiseFolder = chosen;
    ShowState(QString(), false);
  }
  Label_Location->setText(mExquiseFolder);
  StateChanged();
  // Comes last, when the folder, the label and the reported state already agree.
  if (!mExquiseFolder.isEmpty())
    CommandNext(false);
}
