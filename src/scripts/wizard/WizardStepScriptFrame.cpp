/*
 * Keeps the page's script and its controls in step: setting the script fills the controls, and
 * asking for it collects them first.
 */
#include "scripts/wizard/WizardStepScriptFrame.h"

#include "scripts/ScriptFileReader.h"

// The global ScriptsFolder is qualified because the member of that name hides it.
TWizardStepScriptFrame::TWizardStepScriptFrame(QWidget* aOwner, const TDatasourceFields& aDatasourceFields)
    : TWizardStepFrame(aOwner), mDatasourceFields(aDatasourceFields), mScriptsFolder(::ScriptsFolder())
{
}

void TWizardStepScriptFrame::SetScriptRecord(const TScriptRecord& aScriptRecord)
{
  mScriptRecord = aScriptRecord;
  ScriptRecordToControls();
}

TWizardStepFrame::TScriptRecord TWizardStepScriptFrame::ScriptRecord()
{
  ControlsToScriptRecord();
  return mScriptRecord;
}

bool TWizardStepScriptFrame::FormKeyUp(int, Qt::KeyboardModifiers)
{
  return false;
}
