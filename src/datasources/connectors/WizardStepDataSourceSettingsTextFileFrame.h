#pragma once

#include "datasources/NetworkPath.h"
#include "datasources/WizardStepDataSourceSettingsFrame.h"

class QFileDialog;
class QLabel;
class QPushButton;

// Settings page of the text-file connector: one export file on a local disk.
class TWizardStepDataSourceSettingsTextFileFrame : public TWizardStepDataSourceSettingsFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsTextFileFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                             const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  bool ReadyToProceed() const override;
  void StartDataRequest() override;
  QString DataReadText() const override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  void Button_ChooseFileClick();
  // How the page learns which file system a chosen path is on; the system's by default.
  void SetFileSystemTypeProbe(TFileSystemTypeProbe aProbe) { mFileSystemTypeProbe = std::move(aProbe); }

  QPushButton* Button_ChooseFile = nullptr;
  QLabel* Label_FileName = nullptr;
  QFileDialog* OpenDialog_TextFile = nullptr;

private:
  QString mFileName;
  TFileSystemTypeProbe mFileSystemTypeProbe = FileSystemTypeOfPath;
};
