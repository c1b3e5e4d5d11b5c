#pragma once

#include "datasources/WizardStepDataSourceSettingsFrame.h"

class QLabel;

// The page of a connector that signs in through the provider's authorization page in a browser
// while this build has no browser sign-in: it says so and never lets the wizard go on, so no
// recognition without credentials is made.
class TWizardStepDataSourceSettingsSignInUnavailableFrame : public TWizardStepDataSourceSettingsFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceSettingsSignInUnavailableFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                                      const QString& aDatasourceIdentifier);

  void TranslateCaptions() override;
  bool ReadyToProceed() const override { return false; }
  bool FinishConfiguration() override { return false; }
  int StateLabelTop() const override;

  QLabel* Label_Unavailable = nullptr;
};
