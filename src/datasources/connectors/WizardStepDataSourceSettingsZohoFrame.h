#pragma once

#include "datasources/WizardStepDataSourceSettingsFrame.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Zoho: the e-mail address and password are traded once for a token through the service, so that
// the recognition keeps the token and never the password.
class TWizardStepDataSourceSettingsZohoFrame : public TWizardStepDataSourceSettingsFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsZohoFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                         const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  bool ReadyToProceed() const override;
  bool FinishConfiguration() override;
  void StartDataRequest() override;
  void DatasourceRequestInfoResponse(const QString& aFailReason, const TJsonValue* aInfoResult) override;
  int StateLabelTop() const override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  void Button_ResetTokenClick();
  void SettingEditChanged();

  const QString& Token() const { return mToken; }
  // What the page shows of a registered token: only its last four characters.
  static QString MaskedToken(const QString& aToken);

  QLabel* Label_Email = nullptr;
  QLineEdit* Edit_Email = nullptr;
  QLabel* Label_Password = nullptr;
  QLineEdit* Edit_Password = nullptr;
  QLabel* Label_RegisteredToken = nullptr;
  QPushButton* Button_ResetToken = nullptr;

protected:
  // The token a Next press would read with right away, without asking for one.
  virtual QString ImmediateToken() const { return mToken; }
  virtual void ShowTokenState();
  void SetToken(const QString& aToken) { mToken = aToken; }
  const QString& Email() const { return mEmail; }
  void SetEmail(const QString& aEmail) { mEmail = aEmail; }

private:
  QString mToken;
  QString mEmail; // the address the token was made for
};

// Zoho's EU data centre: as Zoho, and a token can also be typed in; the service gets the EU
// addresses with the settings.
class TWizardStepDataSourceSettingsZohoEUFrame : public TWizardStepDataSourceSettingsZohoFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsZohoEUFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                           const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  bool ReadyToProceed() const override;
  int StateLabelTop() const override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  QLabel* Label_ManualToken = nullptr;
  QLineEdit* Edit_ManualToken = nullptr;

protected:
  QString ImmediateToken() const override;
  void ShowTokenState() override;
};
