#pragma once

#include "wizard/WizardStepFrame.h"

class QLabel;

// The last page of the recognition wizard: what is about to be stored (the application, the
// recognition's data source and the scripts) before the user presses Finish.
class TWizardStepSummaryFrame : public TWizardStepFrame
{
  Q_OBJECT

public:
  using TScripts = TCorvanti2014CommunicationReplicatorScriptRecordArray;
  using TTranslate = std::function<QString(const QString& aText)>;

  explicit TWizardStepSummaryFrame(QWidget* aOwner = nullptr);

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepFinish;
  }
  void TranslateCaptions() override;
  bool ReadyToProceed() const override { return true; }

  // aDatasourceSummary comes from the connector (or the answer for a recognition without one).
  void ShowSummary(const QString& aApplicationName, const QString& aDatasourceSummary,
                   const TScripts& aScripts);

  // One line per script ("Name: what it does [+ n keystrokes]"), each ending in a line break;
  // "No scripts defined" for none. Fixed phrases go through aTranslate.
  static QString ScriptsSummary(const TScripts& aScripts, const TTranslate& aTranslate);

  QLabel* Label_ApplicationHeader = nullptr;
  QLabel* Label_ApplicationValue = nullptr;
  QLabel* Label_RecognitionHeader = nullptr;
  QLabel* Label_RecognitionValue = nullptr;
  QLabel* Label_ScriptsHeader = nullptr;
  QLabel* Label_ScriptsValue = nullptr;
};
