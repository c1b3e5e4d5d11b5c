/*
 * Opens a wizard for adding or changing one script of a recognition, then saves the recognition's
 * whole script list. The available scripts are read first, the request is checked against the
 * current record, and the wizard's result goes into a copy of the list. That copy updates an
 * existing record or creates the holder of unlinked scripts; cancelling sends nothing.
 */
#include "core/CorvantiConfiguration2014.h"

#include "localization/CorvantiConfiguration2014Translator.h"
#include "scripts/ScriptManager.h"
#include "scripts/wizard/ScriptWizardForm.h"

#include <QDir>

namespace {

const QString UnlinkedScriptsId = QStringLiteral("DefaultScripts");

} // namespace

// A negative index asks for a new script, any other is a position in the list. With three scripts,
// -1 appends a fourth, 2 replaces the last and 3 is turned away.
void TCorvantiConfiguration2014::OpenWizardFormScript(const QString& aReplicatorId, int aScriptIndex)
{
  const QString scriptsFolder =
      QDir(mSettings.ProgramFolder).filePath(QStringLiteral("scripts")) + QLatin1Char('/');
  mScriptManager->ReadScripts(scriptsFolder, mTranslator->LanguageId());

  const TCorvanti2014CommunicationEventReplicatorInfoRecord record = ReplicatorInfoRecord(aReplicatorId);
  const bool exists = !record.ReplicatorId.isEmpty();
  const bool newScript = aScriptIndex < 0;
  // A new script goes to an existing recognition or to the holder of unlinked scripts (made on
  // the first save); anything else would be dropped after the user built it.
  if (newScript && !exists && aReplicatorId != UnlinkedScriptsId)
    return;
  if (!newScript && (!exists || aScriptIndex >= record.Scripts.size()))
    return;

  // The wizard lives only for this call, so unlike the recognition wizard it needs no teardown.
  TCorvantiConfiguration2014ScriptWizardForm wizard;
  wizard.SetScriptsFolder(scriptsFolder);
  wizard.SetDesktopAutomation(mDesktopAutomation.get());
  wizard.OnGetCurrentLanguageId([this] { return CurrentLanguageId(); });
  wizard.OnGetScriptCount([this] { return mScriptManager->ScriptCount(); });
  wizard.OnGetScriptFilename([this](int aIndex) { return mScriptManager->GetScriptFilename(aIndex); });
  wizard.OnGetScriptAvailabilityRecord(
      [this](const QString& aFilename) { return mScriptManager->GetScriptAvailabilityRecord(aFilename); });
  wizard.OnTestScript(
      [this](const TCorvanti2014CommunicationReplicatorScriptRecord& aScript) { TestScript(aScript); });
  wizard.OnTranslate([this](const QString& aText) { return Translate(aText); });
  wizard.ApplyStaticLanguage();

  TCorvanti2014CommunicationCommandReplicatorInfoRecord command;
  command.ReplicatorId = aReplicatorId;
  // The command carries the complete list, so the scripts that were not edited have to be copied
  // along.
  command.Scripts = record.Scripts;
  if (newScript) {
    // The holder of unlinked scripts gets a wizard without datasource fields; a recognition passes
    // its own.
    const int result = aReplicatorId == UnlinkedScriptsId ? wizard.CreateScript()
                                                          : wizard.CreateScript(record.DatasourceFields);
    if (result != QDialog::Accepted)
      return;
    command.Scripts.append(wizard.ScriptRecord());
  } else {
    if (wizard.UpdateScript(record.DatasourceFields, record.Scripts.at(aScriptIndex), false) !=
        QDialog::Accepted)
      return;
    command.Scripts[aScriptIndex] = wizard.ScriptRecord();
  }
  // Without a record, the checks above let only a new script for UnlinkedScriptsId get this far,
  // so CreateIntegration is reached just for that id.
  if (exists) {
    command.UpdateType = eCorvanti2014CommunicationCommandReplicatorInfoUpdateScripts;
    UpdateReplicator(command, false);
  } else {
    CreateIntegration(command);
  }
}
