#pragma once

#include "datasources/WizardStepDataSourceSettingsFrame.h"

class QFileDialog;
class QLabel;
class QPushButton;

// Settings page of the PerfectView Online connector. The service credentials come from the XML
// file the user downloaded from PerfectView Online, never from stored settings: the file is read
// again whenever settings are written to the page.
class TWizardStepDataSourceSettingsPerfectViewOnlineFrame : public TWizardStepDataSourceSettingsFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsPerfectViewOnlineFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                      const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  bool ReadyToProceed() const override;
  void StartDataRequest() override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  void Button_ChooseFileClick();

  QPushButton* Button_ChooseFile = nullptr;
  QLabel* Label_FileName = nullptr;
  QFileDialog* OpenDialog_TextFile = nullptr;

private:
  void ShowFileName();
  // Fills the three credentials from mFileName; all three empty when the file cannot be read.
  void ReadCredentialsFile();
  bool HasCredentials() const;

  QString mFileName;
  QString mApiKey;
  QString mDatabaseId;
  QString mUserId;
};
