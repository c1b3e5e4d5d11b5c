#pragma once

#include "scripts/wizard/WizardStepScriptActionFrame.h"

// The page of a script that opens a web page; field placeholders can be clicked into the address.
class TWizardStepScriptOpenWebpageFrame : public TWizardStepScriptActionFrame
{
  Q_OBJECT

public:
  // What a new web-page script opens: a web search whose query the user completes.
  static QString DefaultWebpage() { return QStringLiteral("https://duckduckgo.com/?q="); }

  TWizardStepScriptOpenWebpageFrame(QWidget* aOwner, const TDatasourceFields& aDatasourceFields);

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepScriptOpenWebpage;
  }
  void TranslateCaptions() override;

  QLabel* Label_Link = nullptr;
  QLineEdit* Edit_Link = nullptr;

protected:
  void ScriptRecordToControls() override;
  void ControlsToScriptRecord() override;

private:
  QString mBaseWebpage;
};
