/*
 * Lets the user pick a workbook and then one of its sheets, and turns both into the File and Sheet
 * settings. A chosen or restored file name triggers an info request; its reply arrives in
 * DatasourceRequestInfoResponse, which fills the sheet list and reselects the remembered sheet.
 * The combo box shows trimmed names while mSheetNames keeps the reported ones at the same indexes,
 * so the two must be cleared and filled together. Whether the combo box is hidden also carries
 * state: it decides if Next is possible, if Sheet is returned and where the status text goes.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsExcelFrame.h"

#include "datasources/connectors/DatasourceFileChooser.h"
#include "json/JsonValue.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int MessageLeft = 12;
constexpr int SheetsRequestTop = 75;
constexpr int NetworkRefusalTop = 82;
constexpr int StateGap = 4;

const QString SheetsResource = QStringLiteral("Sheets");

// Removes one dollar sign at most: "Sheet1$" becomes "Sheet1", "A$$" becomes "A$", and a name
// without one is returned unchanged.
QString WithoutTrailingDollar(const QString& aName)
{
  return aName.endsWith(QLatin1Char('$')) ? aName.chopped(1) : aName;
}

} // namespace

TWizardStepDataSourceSettingsExcelFrame::TWizardStepDataSourceSettingsExcelFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier)
{
  Button_ChooseFile = new QPushButton(QStringLiteral("Choose file"), this);
  Button_ChooseFile->setObjectName(QStringLiteral("Button_ChooseFile"));
  Button_ChooseFile->setGeometry(12, 44, 110, 25);
  Label_FileName = new QLabel(QStringLiteral("No file selected"), this);
  Label_FileName->setObjectName(QStringLiteral("Label_FileName"));
  // Without this QLabel would guess the format, and a path that looks like markup would be
  // rendered instead of shown literally.
  Label_FileName->setTextFormat(Qt::PlainText);
  Label_FileName->setGeometry(130, 44, 440, 25);
  Label_Sheets = new QLabel(QStringLiteral("Choose the sheet containing the recognition info"), this);
  Label_Sheets->setObjectName(QStringLiteral("Label_Sheets"));
  Label_Sheets->setGeometry(12, 80, 440, 18);
  Label_Sheets->hide();
  ComboBox_Sheets = new QComboBox(this);
  ComboBox_Sheets->setObjectName(QStringLiteral("ComboBox_Sheets"));
  ComboBox_Sheets->setEditable(false);
  ComboBox_Sheets->setGeometry(12, 100, 300, 25);
  ComboBox_Sheets->hide();
  OpenDialog_ExcelFile = CreateOpenDialog(this, QStringLiteral("OpenDialog_ExcelFile"),
                                          QStringLiteral("Excel files|*.xls;*.xlsx|All files|*.*"));
  connect(Button_ChooseFile, &QPushButton::clicked, this, [this] { Button_ChooseFileClick(); });
  connect(ComboBox_Sheets, &QComboBox::currentIndexChanged, this, [this] { StateChanged(); });
}

void TWizardStepDataSourceSettingsExcelFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFrame::TranslateCaptions();
  SetHeaderText(Translate(QStringLiteral("Choose the excel file containing the contact information")));
  Button_ChooseFile->setText(Translate(QStringLiteral("Choose file")));
  ShowFileName();
}

bool TWizardStepDataSourceSettingsExcelFrame::ReadyToProceed() const
{
  // isHidden() reports an explicit hide, unlike isVisible(), which is also false while the page
  // itself is not on screen. The index is -1 as long as no sheet is chosen.
  return !mFileName.isEmpty() && !ComboBox_Sheets->isHidden() && ComboBox_Sheets->currentIndex() >= 0;
}

void TWizardStepDataSourceSettingsExcelFrame::StartDataRequest()
{
  TWizardStepDataSourceSettingsFrame::StartDataRequest();
  ShowStateAt(Translate(QStringLiteral("Checking file")), true, MessageLeft, StateLabelTop());
}

QString TWizardStepDataSourceSettingsExcelFrame::DefaultHelpPdf() const
{
  return QStringLiteral("Excel.pdf");
}

QString TWizardStepDataSourceSettingsExcelFrame::DataReadText() const
{
  return Translate(QStringLiteral("File read successfully"));
}

// QRect::bottom() is the last row inside the rectangle, hence the + 1. With the combo box shown
// the result is 124 + 1 + 4 = 129, otherwise it follows from the button: 68 + 1 + 4 = 73.
int TWizardStepDataSourceSettingsExcelFrame::StateLabelTop() const
{
  if (!ComboBox_Sheets->isHidden())
    return ComboBox_Sheets->geometry().bottom() + 1 + StateGap;
  return Button_ChooseFile->geometry().bottom() + 1 + StateGap;
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsExcelFrame::DatasourceSettings() const
{
  // File is returned even when empty, while Sheet is left out unless a row is selected. The value
  // comes from mSheetNames, so a row shown as "Sheet1" can be stored as "Sheet1$".
  TSettings settings = {{QStringLiteral("File"), mFileName}};
  const int index = ComboBox_Sheets->currentIndex();
  // The list and the raw names are filled together; a mismatch means neither can be trusted.
  if (!ComboBox_Sheets->isHidden() && index >= 0 && ComboBox_Sheets->count() == mSheetNames.size())
    settings.append({QStringLiteral("Sheet"), mSheetNames[index]});
  return settings;
}

void TWizardStepDataSourceSettingsExcelFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  mFileName = GetIdentifierValue(aSettings, QStringLiteral("File")).toString();
  // Has to be set before AskForSheets, because the reply uses it to pick the row to select.
  mCurrentSettingSheet = GetIdentifierValue(aSettings, QStringLiteral("Sheet")).toString();
  ShowFileName();
  if (!mFileName.isEmpty())
    AskForSheets();
  StateChanged();
}

void TWizardStepDataSourceSettingsExcelFrame::Button_ChooseFileClick()
{
  const QString chosen =
      ExecOpenDialog(OpenDialog_ExcelFile, Translate(QStringLiteral("Choose file")), mFileName);
  // An empty result means nothing was chosen; the current file, sheets and status text then stay
  // as they are.
  if (chosen.isEmpty())
    return;
  DatasourceClear();
  if (IsNetworkPath(chosen, mFileSystemTypeProbe)) {
    // The empty name keeps AskForSheets from running below, so the refusal text is not replaced by
    // the one about reading sheets.
    mFileName.clear();
    ShowStateAt(Translate(QStringLiteral("Unable to read files from the network")), false, MessageLeft,
                NetworkRefusalTop);
  } else {
    mFileName = chosen;
    ShowState(QString(), false);
  }
  ShowFileName();
  mSheetNames.clear();
  {
    // Clearing changes the current index, which would call StateChanged halfway through. The
    // single call at the end reports the finished state.
    const QSignalBlocker blocker(ComboBox_Sheets);
    ComboBox_Sheets->clear();
  }
  Label_Sheets->hide();
  ComboBox_Sheets->hide();
  if (!mFileName.isEmpty())
    AskForSheets();
  StateChanged();
}

void TWizardStepDataSourceSettingsExcelFrame::DatasourceRequestInfoResponse(const QString& aFailReason,
                                                                            const TJsonValue* aInfoResult)
{
  const bool failed = !aFailReason.isEmpty();
  // Visibility comes first because StateLabelTop depends on it: a failure is shown at 73 under the
  // button, whereas a success puts its empty text at 129.
  Label_Sheets->setVisible(!failed);
  ComboBox_Sheets->setVisible(!failed);
  ShowStateAt(aFailReason, false, MessageLeft, StateLabelTop());

  mSheetNames.clear();
  {
    const QSignalBlocker blocker(ComboBox_Sheets);
    ComboBox_Sheets->clear();
    const TJsonValue* sheets = aInfoResult != nullptr ? aInfoResult->Find(SheetsResource) : nullptr;
    if (sheets != nullptr && sheets->IsArray()) {
      for (const TJsonValue& sheet : sheets->Elements()) {
        // Skipping the entry before both appends keeps the rows and mSheetNames at equal indexes.
        if (!sheet.IsString())
          continue;
        mSheetNames.append(sheet.Text());
        ComboBox_Sheets->addItem(WithoutTrailingDollar(sheet.Text()));
      }
    }
    // QComboBox selects the first item added to an empty list by itself. Setting -1 undoes that,
    // so without a remembered match the user has to choose a sheet.
    int selected = -1;
    if (!mCurrentSettingSheet.isEmpty()) {
      const QString remembered = WithoutTrailingDollar(mCurrentSettingSheet);
      for (int index = 0; index < ComboBox_Sheets->count(); ++index) {
        // Both sides are trimmed and case is ignored, so a remembered "sheet1" finds "Sheet1$".
        // The first match wins.
        if (ComboBox_Sheets->itemText(index).compare(remembered, Qt::CaseInsensitive) == 0) {
          selected = index;
          break;
        }
      }
    }
    ComboBox_Sheets->setCurrentIndex(selected);
  }
  // Back to idle and tell the wizard, which re-reads whether Next may be pressed.
  TWizardStepDataSourceSettingsFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
}

void TWizardStepDataSourceSettingsExcelFrame::ShowFileName()
{
  Label_FileName->setText(mFileName.isEmpty() ? Translate(QStringLiteral("No file selected")) : mFileName);
}

void TWizardStepDataSourceSettingsExcelFrame::AskForSheets()
{
  StartInfoRequest(SheetsResource);
  ShowStateAt(Translate(QStringLiteral("Reading Excel file sheets")), true, MessageLeft, SheetsRequestTop);
}
