/*
 * Declares a form page with two extra lists, whose values join the form's pairs through the
 * overridden settings methods.
 */
#pragma once

#include "datasources/connectors/WizardStepDataSourceSettingsFormFrame.h"

class QComboBox;

// Lightspeed: language and cluster are chosen from lists; the service gets their short codes.
class TWizardStepDataSourceSettingsLightspeedFrame : public TWizardStepDataSourceSettingsFormFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsLightspeedFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                               const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  bool ReadyToProceed() const override;
  TSettings DatasourceSettings() const override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  QLabel* Label_Language = nullptr;
  // The item data is the code written to the settings, "en" or "nl"; index -1 means not chosen yet
  // and blocks Next.
  QComboBox* ComboBox_Language = nullptr;
  QLabel* Label_Cluster = nullptr;
  QComboBox* ComboBox_Cluster = nullptr;
};
