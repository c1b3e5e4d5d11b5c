#pragma once

#include "wizard/WizardStepFrame.h"

#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

// The number settings and the synchronization interval of a recognition. Proposes this
// computer's area and country codes and a daily synchronization.
class TWizardStepDataSourceOptionsFrame : public TWizardStepFrame
{
  Q_OBJECT

public:
  explicit TWizardStepDataSourceOptionsFrame(QWidget* aOwner);

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepDatasourceOptions;
  }
  void TranslateCaptions() override;
  // Fills in the system defaults and the daily interval.
  void Initialize() override;
  void InitializeFocus() override;
  bool ReadyToProceed() const override;

  QString AreaCode() const;
  void SetAreaCode(const QString& aAreaCode);
  QString CountryCode() const;
  void SetCountryCode(const QString& aCountryCode);
  // The stored interval ("", "hour", "day", "week"); "day" when nothing valid is selected.
  QString Synchronization() const;
  // Selects the interval stored as aValue exactly; "day" for any other text.
  void SetSynchronization(const QString& aValue);

  // This computer's defaults: the area code of telephony location 1 without leading zeros, and
  // the calling code the wizard offers for the user's region (empty when it has none).
  static QString SystemDefaultAreaCode();
  static QString SystemDefaultCountryCode();
  // The user's region as a geographical location id; the system's unless replaced.
  static void SetUserGeoIdSource(std::function<int()> aSource);

  QComboBox* ComboBox_Synchronization = nullptr;
  QLineEdit* Edit_AreaCode = nullptr;
  QLineEdit* Edit_CountryCode = nullptr;
  QLabel* Label_AreaCode = nullptr;
  QLabel* Label_CountryCode = nullptr;
  QLabel* Label_CountryCodeRequired = nullptr;
  QLabel* Label_SynchronizationHeader = nullptr;

private:
  void Edit_CountryCodeChange();
};
