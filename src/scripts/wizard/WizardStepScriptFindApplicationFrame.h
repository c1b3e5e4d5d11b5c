#pragma once

#include "scripts/wizard/WizardStepScriptActionFrame.h"

class QPushButton;
class TDesktopAutomation;

// The page of a script that brings a running application to the front: it is found by a part of
// its program path, by a part of its window title, or both.
class TWizardStepScriptFindApplicationFrame : public TWizardStepScriptActionFrame
{
  Q_OBJECT

public:
  TWizardStepScriptFindApplicationFrame(QWidget* aOwner, const TDatasourceFields& aDatasourceFields);

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepScriptFindApplication;
  }
  void TranslateCaptions() override;
  bool ReadyToProceed() const override;

  // The desktop whose windows "Choose from a list of active applications" lists.
  void SetDesktopAutomation(TDesktopAutomation* aDesktop) { mDesktop = aDesktop; }

  QCheckBox* CheckBox_ApplicationExePath = nullptr;
  QLineEdit* Edit_ApplicationExePath = nullptr;
  QPushButton* Button_ApplicationExePathBrowse = nullptr;
  QCheckBox* CheckBox_StartWhenNotActive = nullptr;
  QLabel* Label_StartWhenNotActive = nullptr;
  QCheckBox* CheckBox_ApplicationCaption = nullptr;
  QLineEdit* Edit_ApplicationCaption = nullptr;
  QPushButton* Button_ChooseFromAListOfActiveApplications = nullptr;

protected:
  void ScriptRecordToControls() override;
  void ControlsToScriptRecord() override;

private:
  void UpdateEnabled();
  void ChooseFromActiveApplications();

  QString mBaseSearchCaption;
  QString mBaseSearchExe;
  TDesktopAutomation* mDesktop = nullptr;
};
