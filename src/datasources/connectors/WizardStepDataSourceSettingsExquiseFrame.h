/*
 * Declares a page whose whole setting is one folder path, with the base class hooks that load,
 * check and return it and a replaceable probe for recognising network paths.
 */
#pragma once

#include "datasources/NetworkPath.h"
#include "datasources/WizardStepDataSourceSettingsFrame.h"

class QLabel;
class QPushButton;

// Settings page of the Exquise connector: the folder the Exquise export writes to.
class TWizardStepDataSourceSettingsExquiseFrame : public TWizardStepDataSourceSettingsFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsExquiseFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                            const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  bool ReadyToProceed() const override;
  void StartDataRequest() override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  void Button_ChooseLocationClick();
  // The probe is consulted when a folder is chosen, so a replacement takes effect from the next
  // click.
  void SetFileSystemTypeProbe(TFileSystemTypeProbe aProbe) { mFileSystemTypeProbe = std::move(aProbe); }

  QPushButton* Button_ChooseLocation = nullptr;
  QLabel* Label_Location = nullptr;

private:
  // Empty means no usable folder, which blocks Next.
  QString mExquiseFolder;
  TFileSystemTypeProbe mFileSystemTypeProbe = FileSystemTypeOfPath;
};
