#pragma once

#include "datasources/NetworkPath.h"
#include "datasources/WizardStepDataSourceSettingsFrame.h"

#include <QStringList>

class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;

// Settings page of the Excel connector: a workbook on a local disk and the sheet to read. The
// sheet names come from the local service; names ending in "$" (as some readers report worksheets)
// are shown without it but stored as reported.
class TWizardStepDataSourceSettingsExcelFrame : public TWizardStepDataSourceSettingsFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsExcelFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                          const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  bool ReadyToProceed() const override;
  void DatasourceRequestInfoResponse(const QString& aFailReason, const TJsonValue* aInfoResult) override;
  void StartDataRequest() override;
  QString DefaultHelpPdf() const override;
  QString DataReadText() const override;
  int StateLabelTop() const override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  void Button_ChooseFileClick();
  void SetFileSystemTypeProbe(TFileSystemTypeProbe aProbe) { mFileSystemTypeProbe = std::move(aProbe); }

  QPushButton* Button_ChooseFile = nullptr;
  QComboBox* ComboBox_Sheets = nullptr;
  QLabel* Label_FileName = nullptr;
  QLabel* Label_Sheets = nullptr;
  QFileDialog* OpenDialog_ExcelFile = nullptr;

private:
  void ShowFileName();
  void AskForSheets();

  QString mFileName;
  QString mCurrentSettingSheet;
  QStringList mSheetNames;
  TFileSystemTypeProbe mFileSystemTypeProbe = FileSystemTypeOfPath;
};
