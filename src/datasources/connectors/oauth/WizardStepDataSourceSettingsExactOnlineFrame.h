#pragma once

#include "datasources/connectors/oauth/WizardStepDataSourceSettingsOAuthFrame.h"

#include <vector>

class QComboBox;
class QLabel;
class QListWidget;

struct TExactOnlineServerRecord
{
  QString Country;
  QString ServerUrl;
  QString ClientId;
  QString ClientSecret;
  QString RedirectUri;
};

struct TExactOnlineAdministrationRecord
{
  QString Name;
  QString Division;
};

// Exact Online: the service names the servers (one per country) and, after the sign-in, the
// administrations the user may read; the user picks a server first and the administrations last.
class TWizardStepDataSourceSettingsExactOnlineFrame : public TWizardStepDataSourceSettingsOAuthFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsExactOnlineFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                const QString& aDatasourceIdentifier);

  void Initialize() override;
  bool ReadyToProceed() const override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;
  void ApplyReturnedSettings(const TSettings& aSettings) override;
  void DatasourceRequestInfoResponse(const QString& aFailReason, const TJsonValue* aInfoResult) override;
  int StateLabelTop() const override { return 333; }
  void Connect() override;

  QPushButton* Button_ExactConnect = nullptr;
  QListWidget* CheckListBox_Administrations = nullptr;
  QComboBox* ComboBox_Server = nullptr;
  QLabel* Label_Administrations = nullptr;
  QLabel* Label_Server = nullptr;

protected:
  int MessageTop() const override { return 104; }

private:
  void ReadServers(const TJsonValue* aInfoResult);
  void ReadAdministrations(const TJsonValue* aInfoResult);
  // The selected server's record; nullptr when none is selected or the list and the records
  // have come apart.
  const TExactOnlineServerRecord* SelectedServer() const;
  QString DivisionsText() const;
  void SetAdministrationsVisible(bool aVisible);

  QString mServerUrlSetting;
  QString mAdministrationsSetting;
  QString mAuthorizationCode;
  QString mRefreshToken;
  std::vector<TExactOnlineServerRecord> mServers;
  std::vector<TExactOnlineAdministrationRecord> mAdministrations;
};
