#pragma once

#include "communication/CommunicationRecords.h"
#include "mainwindow/ConfigurationFormTabSheet.h"

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TKeyPressPanel;

// The page of one unlinked script (a script of "DefaultScripts"): what the script does, and
// "Configure", "Test", enable and delete.
class TCallFieldScriptTabSheet : public TConfigurationFormTabSheet
{
  Q_OBJECT

public:
  using TReplicatorInfoRecord = TCorvanti2014CommunicationEventReplicatorInfoRecord;
  using TGetReplicatorInfoRecordEvent = std::function<TReplicatorInfoRecord(const QString& aReplicatorId)>;
  using TOpenWizardFormScriptEvent = std::function<void(const QString& aReplicatorId, int aScriptIndex)>;
  using TScriptEnableEvent =
      std::function<void(const QString& aReplicatorId, int aScriptIndex, bool aEnabled)>;
  using TSetReplicatorInfoRecordEvent = std::function<void(const TReplicatorInfoRecord& aRecord)>;
  using TTestScriptEvent =
      std::function<void(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)>;

  explicit TCallFieldScriptTabSheet(QWidget* aParent);

  // The script the page acts on; -1 while no unlinked script is selected.
  void SetScriptIndex(int aScriptIndex) { mScriptIndex = aScriptIndex; }
  int ScriptIndex() const { return mScriptIndex; }
  // Describes the script; answers its name for the page header, nothing when the index is not
  // one of the holder's scripts.
  std::optional<QString> ShowScript();
  void LanguageChanged();
  std::vector<QWidget*> TabOrder() const override;

  void OnGetReplicatorInfoRecord(TGetReplicatorInfoRecordEvent aEvent)
  {
    mGetReplicatorInfoRecordEvent = std::move(aEvent);
  }
  void OnOpenWizardFormScript(TOpenWizardFormScriptEvent aEvent)
  {
    mOpenWizardFormScriptEvent = std::move(aEvent);
  }
  void OnScriptEnable(TScriptEnableEvent aEvent) { mScriptEnableEvent = std::move(aEvent); }
  void OnSetReplicatorInfoRecord(TSetReplicatorInfoRecordEvent aEvent)
  {
    mSetReplicatorInfoRecordEvent = std::move(aEvent);
  }
  void OnTestScript(TTestScriptEvent aEvent) { mTestScriptEvent = std::move(aEvent); }

private:
  TReplicatorInfoRecord DefaultScripts() const;

  void ActionCallFieldScriptInfoClick();
  void ActionCallFieldScriptTestClick();
  void Button_ScriptEnableClick();
  void BitBtn_CallFieldScriptDeleteClick();

  int mScriptIndex = -1;

  QLabel* Label_CallFieldScriptHeader = nullptr;
  QPlainTextEdit* Memo_CallFieldScriptSettings = nullptr;
  TKeyPressPanel* mActionCallFieldScriptInfo = nullptr;
  TKeyPressPanel* mActionCallFieldScriptTest = nullptr;
  QPushButton* Button_ScriptEnable = nullptr;
  QPushButton* BitBtn_CallFieldScriptDelete = nullptr;

  TGetReplicatorInfoRecordEvent mGetReplicatorInfoRecordEvent;
  TOpenWizardFormScriptEvent mOpenWizardFormScriptEvent;
  TScriptEnableEvent mScriptEnableEvent;
  TSetReplicatorInfoRecordEvent mSetReplicatorInfoRecordEvent;
  TTestScriptEvent mTestScriptEvent;
};
