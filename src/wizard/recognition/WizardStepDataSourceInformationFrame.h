#pragma once

#include "wizard/WizardStepFrame.h"

#include <QString>

class QLabel;
class TWizardHelpPdfImage;

// Shown for presets that install scripts only. It has no texts of its own: the preset gives its
// title and subtitle, and its help PDF when there is one.
class TWizardStepDataSourceInformationFrame : public TWizardStepFrame
{
  Q_OBJECT

public:
  TWizardStepDataSourceInformationFrame(QWidget* aOwner, const QString& aPresetFolder);

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepDatasourceInformation;
  }
  void SetHeaderText(const QString& aText) override;
  void SetPageSubHeader(const QString& aText) override;
  void Initialize() override;
  bool ReadyToProceed() const override { return true; }

  TWizardHelpPdfImage* Image_HelpPdf = nullptr;
  QLabel* Label_Subheader = nullptr;

protected:
  void resizeEvent(QResizeEvent* aEvent) override;

private:
  QString mPresetFolder;
  QString mHelpPdf;
};
