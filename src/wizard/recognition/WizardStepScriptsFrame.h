#pragma once

#include "wizard/WizardStepFrame.h"

#include <QList>
#include <QPixmap>
#include <QStringList>

class QCommandLinkButton;
class QLabel;
class QPushButton;
class TCorvantiConfiguration2014ScriptWizardForm;
class TDesktopAutomation;

// The page that lists the scripts of a recognition (at most four). New scripts and changes go
// through the script wizard; a script that uses a recognition field the recognition does not have
// is marked with the problem. In single-page mode it edits only the scripts of an existing
// recognition, and an empty list is a valid answer there.
class TWizardStepScriptsFrame : public TWizardStepFrame
{
  Q_OBJECT

public:
  using TDatasourceFields = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;
  using TScripts = TCorvanti2014CommunicationReplicatorScriptRecordArray;

  static constexpr int MaximumScriptCount = 4;
  static constexpr int ScriptRowHeight = 58;

  // aDisabledScripts / aEnabledScripts: script file names of the preset, read by Initialize().
  TWizardStepScriptsFrame(QWidget* aOwner, bool aSingleFrameWizard,
                          const TDatasourceFields& aDatasourceFields,
                          const QStringList& aDisabledScripts = {}, const QStringList& aEnabledScripts = {});
  ~TWizardStepScriptsFrame() override;

  TCorvanti2014ConfigurationStepEnum StepType() const override
  {
    return eCorvanti2014ConfigurationStepScripts;
  }
  void TranslateCaptions() override;
  // Reads the preset's scripts (an unreadable file is reported and skipped), then shows the list.
  void Initialize() override;
  void InitializeFocus() override;
  // At least one script, or single-page mode.
  bool ReadyToProceed() const override;
  void SetPageSubHeader(const QString& aText) override;
  void LayoutChanged() override;

  TScripts Scripts() const { return mScripts; }
  void SetScripts(const TScripts& aScripts);

  // Opens the last script made from aXmlFile in the script wizard (on its keystrokes step with
  // aSkipToKeys), with the recognition wizard hidden meanwhile. Nothing happens without such a script.
  void OpenScript(const QString& aXmlFile, bool aSkipToKeys);

  // The problem of script aIndex (translated), empty when it has none.
  QString ScriptProblem(int aIndex) const;

  // Where the script files are read from; the program's scripts folder unless set.
  void SetScriptsFolder(const QString& aFolder) { mScriptsFolder = aFolder; }
  // The desktop whose running applications the script wizard offers.
  void SetDesktopAutomation(TDesktopAutomation* aDesktop) { mDesktop = aDesktop; }

  QCommandLinkButton* Button_AddScript = nullptr;
  QPushButton* Button_Skip = nullptr;
  QList<QPixmap> ImageList_Scripts;
  QWidget* Panel_Scripts = nullptr;
  QLabel* Label_Subheader = nullptr;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void BuildScriptList();
  void PlaceScriptRows();
  void UpdateSubheader();
  void Button_AddScriptClick();
  void Button_SkipClick();
  void ScriptButtonClick(int aIndex);
  void ScriptDeleteClick(int aIndex);
  // A script wizard answering through this page's events; aAllEvents adds the script list
  // questions a new script needs.
  void WireScriptWizard(TCorvantiConfiguration2014ScriptWizardForm& aWizard, bool aAllEvents);

  TScripts mScripts;
  TDatasourceFields mDatasourceFields;
  QStringList mEnabledScripts;
  QStringList mDisabledScripts;
  QString mPageSubheader;
  QString mScriptsFolder;
  TDesktopAutomation* mDesktop = nullptr;
};
