/*
 * Lets the user choose one export file and passes its path on as the only setting.
 * Button_ChooseFileClick refuses network paths, using the probe held in mFileSystemTypeProbe, and
 * moves the wizard on when a path is accepted. An empty mFileName stands for no usable file, and
 * ReadyToProceed depends on that alone; the content is not looked at here.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsTextFileFrame.h"

#include "datasources/connectors/DatasourceFileChooser.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int MessageLeft = 12;
constexpr int CheckingTop = 75;
constexpr int MessageTop = 77;

} // namespace

TWizardStepDataSourceSettingsTextFileFrame::TWizardStepDataSourceSettingsTextFileFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier)
{
  Button_ChooseFile = new QPushButton(QStringLiteral("Choose file"), this);
  Button_ChooseFile->setObjectName(QStringLiteral("Button_ChooseFile"));
  Button_ChooseFile->setGeometry(12, 44, 110, 25);
  Label_FileName = new QLabel(QStringLiteral("No file selected"), this);
  Label_FileName->setObjectName(QStringLiteral("Label_FileName"));
  // Keeps a path that happens to contain markup characters from being rendered as rich text.
  Label_FileName->setTextFormat(Qt::PlainText);
  Label_FileName->setGeometry(130, 44, 440, 25);
  OpenDialog_TextFile = CreateOpenDialog(this, QStringLiteral("OpenDialog_TextFile"),
                                         QStringLiteral("Export files|*.csv;*.txt|All files|*.*"));
  connect(Button_ChooseFile, &QPushButton::clicked, this, [this] { Button_ChooseFileClick(); });
}

void TWizardStepDataSourceSettingsTextFileFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFrame::TranslateCaptions();
  SetHeaderText(Translate(QStringLiteral("Choose the import file containing the contact information")));
  Button_ChooseFile->setText(Translate(QStringLiteral("Choose file")));
  // Only the placeholder depends on the language; a chosen path must not be overwritten by it.
  if (mFileName.isEmpty())
    Label_FileName->setText(Translate(QStringLiteral("No file selected")));
}

bool TWizardStepDataSourceSettingsTextFileFrame::ReadyToProceed() const
{
  return !mFileName.isEmpty();
}

void TWizardStepDataSourceSettingsTextFileFrame::StartDataRequest()
{
  TWizardStepDataSourceSettingsFrame::StartDataRequest();
  // Set after the base call so that this text is the one left showing.
  ShowStateAt(Translate(QStringLiteral("Checking file")), true, MessageLeft, CheckingTop);
}

QString TWizardStepDataSourceSettingsTextFileFrame::DataReadText() const
{
  return Translate(QStringLiteral("File read successfully"));
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsTextFileFrame::DatasourceSettings() const
{
  return {{QStringLiteral("filename"), mFileName}};
}

void TWizardStepDataSourceSettingsTextFileFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  mFileName = GetIdentifierValue(aSettings, QStringLiteral("filename")).toString();
  Label_FileName->setText(mFileName);
  StateChanged();
}

void TWizardStepDataSourceSettingsTextFileFrame::Button_ChooseFileClick()
{
  const QString chosen =
      ExecOpenDialog(OpenDialog_TextFile, Translate(QStringLiteral("Choose file")), mFileName);
  // Without a choice the earlier file stays selected and the data source is not cleared.
  if (chosen.isEmpty())
    return;
  DatasourceClear();
  if (IsNetworkPath(chosen, mFileSystemTypeProbe)) {
    // A refused path also discards the file chosen before it, so the wizard cannot go on with a
    // file other than the one just picked.
    mFileName.clear();
    ShowStateAt(Translate(QStringLiteral("Unable to read files from the network")), false, MessageLeft,
                MessageTop);
  } else {
    mFileName = chosen;
    // Removes a message left by an earlier refused choice.
    ShowState(QString(), false);
  }
  Label_FileName->setText(mFileName);
  StateChanged();
  // Moving on comes last, once the label and the state reflect the new file, and is skipped after
  // a refusal.
  if (!mFileName.isEmpty())
    CommandNext(false);
}
