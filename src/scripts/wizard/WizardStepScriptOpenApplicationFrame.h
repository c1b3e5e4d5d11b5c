#pragma once

#include "scripts/wizard/WizardStepScriptActionFrame.h"

class QPushButton;

// The page of a script that starts a program with arguments; field placeholders can be clicked
// into the arguments.
class TWizardStepScriptOpenApplicationFrame : public TWizardStepScriptActionFrame
{
  Q_OBJECT

public:
  TWizardStepScriptOpenApplicationFrame(QWidget* aOwner, const TDatasourceFields& aDatasourceFields);

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepScriptOpenApplication;
  }
  void TranslateCaptions() override;

  QLabel* Label_Link = nullptr;
  QLineEdit* Edit_Link = nullptr;
  QPushButton* Button_LinkBrowse = nullptr;
  QLabel* Label_Arguments = nullptr;
  QLineEdit* Edit_Arguments = nullptr;

protected:
  void ScriptRecordToControls() override;
  void ControlsToScriptRecord() override;

private:
  QString mBaseLink;
  QString mBaseArguments;
};
