#pragma once

#include "scripts/wizard/WizardStepScriptActionFrame.h"

// The page of a macro (CSD) script: its name and one control per parameter the macro's file
// defines (check box, edit, password edit, editable or fixed list).
class TWizardStepScriptCSDParamsFrame : public TWizardStepScriptActionFrame
{
  Q_OBJECT

public:
  // Property on each parameter control: the index of its definition.
  static constexpr const char* DefinitionIndexProperty = "Tag";

  TWizardStepScriptCSDParamsFrame(QWidget* aOwner, const TDatasourceFields& aDatasourceFields);

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepScriptCSDParams;
  }
  void TranslateCaptions() override;
  bool ReadyToProceed() const override;

  QLabel* Label_Parameters = nullptr;
  QWidget* Panel_Arguments = nullptr;

protected:
  QString AutoExecuteCaption() const override { return QStringLiteral("Automatically execute this script"); }
  void ScriptRecordToControls() override;
  void ControlsToScriptRecord() override;

private:
  void BuildParameterControls();
};
