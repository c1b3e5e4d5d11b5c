#pragma once

#include "communication/CommunicationRecords.h"
#include "wizard/WizardStepFrame.h"

#include <QStringList>

class QComboBox;
class QCommandLinkButton;
class QLabel;

// The first page of a new script: make an own script of one of three kinds, or start from one of
// the predefined scripts offered for the recognition's fields. Any choice moves the wizard on.
class TWizardStepScriptTypeFrame : public TWizardStepFrame
{
  Q_OBJECT

public:
  using TDatasourceFields = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;

  explicit TWizardStepScriptTypeFrame(QWidget* aOwner);
  TWizardStepScriptTypeFrame(QWidget* aOwner, const TDatasourceFields& aDatasourceFields);

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepScriptType;
  }
  void TranslateCaptions() override;
  // Fills the predefined list from the script events.
  void Initialize() override;
  bool ReadyToProceed() const override { return true; }

  TCorvanti2014CommunicationReplicatorScriptTypeEnum ScriptType() const { return mScriptType; }
  // The chosen predefined script's file ("key.xml"); empty for an own script.
  const QString& ScriptXml() const { return mScriptXml; }
  // Keys of the listed predefined scripts, parallel to the list's entries.
  const QStringList& ExistingScriptFilenames() const { return mComboBoxExistingScriptFilenames; }

  QLabel* Label_NewScript = nullptr;
  QCommandLinkButton* Button_FindApplication = nullptr;
  QCommandLinkButton* Button_OpenApplication = nullptr;
  QCommandLinkButton* Button_OpenWebpage = nullptr;
  QLabel* Label_ExistingScript = nullptr;
  QComboBox* ComboBox_ExistingScript = nullptr;

private:
  void Build();
  void ChooseOwnType(TCorvanti2014CommunicationReplicatorScriptTypeEnum aType);
  void ExistingScriptChosen(int aIndex);

  TCorvanti2014CommunicationReplicatorScriptTypeEnum mScriptType =
      eCorvanti2014CommunicationReplicatorScriptTypeNone;
  QString mScriptXml;
  TDatasourceFields mDatasourceFields;
  QStringList mComboBoxExistingScriptFilenames;
  bool mListConnected = false;
};
