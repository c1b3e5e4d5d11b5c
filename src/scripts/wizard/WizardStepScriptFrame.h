#pragma once

#include "communication/CommunicationRecords.h"
#include "wizard/WizardStepFrame.h"

#include <Qt>

// A page of the script wizard that works on a script: every page but the type page. It is made
// with the fields of the recognition the script belongs to (none for a script of no recognition)
// and keeps its own copy of the script. The wizard gives it the script when the page is added and
// takes it back when the user leaves the page forward, finishes or tests.
class TWizardStepScriptFrame : public TWizardStepFrame
{
  Q_OBJECT

public:
  using TDatasourceFields = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;

  TWizardStepScriptFrame(QWidget* aOwner, const TDatasourceFields& aDatasourceFields);

  // Gives the page the script; the page fills its controls from it.
  virtual void SetScriptRecord(const TScriptRecord& aScriptRecord);
  // Collects the controls into the page's copy and returns a copy of it.
  virtual TScriptRecord ScriptRecord();

  // A key released in the wizard window while this page is the visible one (virtual-key code:
  // 8 Backspace, 37 Left, 39 Right, 46 Delete). True when the page used it. The keystrokes page
  // edits its list with these keys; other pages do not.
  virtual bool FormKeyUp(int aKey, Qt::KeyboardModifiers aShift);

  const TDatasourceFields& DatasourceFields() const { return mDatasourceFields; }

  // Folder of the predefined script files the page reads help texts and defaults from; the
  // program's scripts folder unless set.
  const QString& ScriptsFolder() const { return mScriptsFolder; }
  void SetScriptsFolder(const QString& aFolder) { mScriptsFolder = aFolder; }

protected:
  // Fill the controls from mScriptRecord / write the controls into mScriptRecord.
  virtual void ScriptRecordToControls() {}
  virtual void ControlsToScriptRecord() {}

  TScriptRecord mScriptRecord;
  TDatasourceFields mDatasourceFields;
  QString mScriptsFolder;
};
