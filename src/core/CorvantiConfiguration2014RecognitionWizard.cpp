/*
 * Connects the recognition wizard to the rest of the tool, opens it for a new or an existing
 * recognition, and takes it down again. The wizard asks for datasource types, scripts and
 * translations through callbacks into the main object; its datasource requests leave the same way,
 * and the service's answers return through two response handlers that forward to the form.
 * Everything shares mWizardForm, so the form has to be created before it can be opened, and the
 * handlers have to be detached before it is freed.
 */
#include "core/CorvantiConfiguration2014.h"

#include "datasources/CorvantiConfiguration2014DatasourcePool.h"
#include "datasources/WizardStepDataSourceSettingsFrame.h"
#include "localization/CorvantiConfiguration2014Translator.h"
#include "scripts/ScriptManager.h"
#include "wizard/recognition/CorvantiConfiguration2014WizardForm.h"

#include <QDir>
#include <QMessageBox>

namespace {

// The Outlook connector's place in the catalogue: configuring it needs the exporter running.
constexpr int OutlookDatasourceIndex = 27;

} // namespace

void TCorvantiConfiguration2014::CreateWizardForm()
{
  // The configuration window is passed to the constructor, so mConfigurationForm must exist by
  // now. The lambdas below capture this and look up mWizardForm when they run, not the local
  // reference, which ends with this method.
  mWizardForm = std::make_unique<TCorvantiConfiguration2014WizardForm>(
      mConfigurationForm->Window(), QDir(mSettings.ProgramFolder).filePath(QStringLiteral("applications")));
  TCorvantiConfiguration2014WizardForm& wizard = *mWizardForm;
  // filePath returns the folder without a closing slash, so it is added here: a program folder of
  // C:/Tool gives C:/Tool/scripts/.
  wizard.SetScriptsFolder(QDir(mSettings.ProgramFolder).filePath(QStringLiteral("scripts")) +
                          QLatin1Char('/'));
  // This pointer and the process launcher below are lent with get(); ownership stays with this
  // object and the settings, so neither may be released while the wizard can still use it.
  wizard.SetDesktopAutomation(mDesktopAutomation.get());
  wizard.SetProcessLauncher(mSettings.Platform.ProcessLauncher.get());
  // The type is matched by its position in the pool, so a change in the catalogue's order must be
  // followed in OutlookDatasourceIndex. Other types leave the exporter's state alone.
  wizard.OnDatasourceConfigurationStarted([this](const QString& aDatasourceType) {
    if (aDatasourceType == DatasourcePool().GetDatasourceTypeIdentifier(OutlookDatasourceIndex))
      SetOutlookExporterState(true, false);
  });
  // Nothing is returned to the wizard here. The answer arrives through the response handler set at
  // the end of this method, with a request id to tell it from others.
  wizard.OnDatasourceRequestData(
      [this](const QString& aDatasourceType, const QString& aRequestIdentifier, int aRowCount,
             const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) {
        DatasourceRequestData(aDatasourceType, aRequestIdentifier, aRowCount, aSettings);
      });
  wizard.OnDatasourceRequestInfo(
      [this](const QString& aDatasourceType, const QString& aRequestIdentifier, const QString& aResource,
             const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) {
        DatasourceRequestInfo(aDatasourceType, aRequestIdentifier, aResource, aSettings);
      });
  wizard.OnGetCurrentLanguageId([this] { return CurrentLanguageId(); });
  // Unlike the two requests above, the summary is handed back as the return value, so the wizard
  // has it as soon as the call ends.
  wizard.OnGetDatasourceSummary(
      [this](const QString& aDatasourceType,
             const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) {
        return DatasourceSummary(aDatasourceType, aSettings);
      });
  wizard.OnGetDatasourceTypeBaseMethod(
      [this](const QString& aType) { return DatasourcePool().GetDatasourceTypeBaseMethod(aType); });
  wizard.OnGetDatasourceTypeCloudMethod(
      [this](const QString& aType) { return DatasourcePool().GetDatasourceTypeCloudMethod(aType); });
  wizard.OnGetDatasourceTypeHiddenMethod(
      [this](const QString& aType) { return DatasourcePool().GetDatasourceTypeHiddenMethod(aType); });
  wizard.OnGetDatasourceTypeCount([this] { return DatasourcePool().DatasourceTypeCount(); });
  wizard.OnGetDatasourceTypeIdentifier(
      [this](int aIndex) { return DatasourcePool().GetDatasourceTypeIdentifier(aIndex); });
  wizard.OnGetDatasourceTypeHeader(
      [this](const QString& aType) { return DatasourcePool().GetDatasourceTypeHeader(aType); });
  wizard.OnGetDatasourceTypeSubheader(
      [this](const QString& aType) { return DatasourcePool().GetDatasourceTypeSubheader(aType); });
  // The argument order changes here: the wizard gives the owner first, the pool takes the type
  // first.
  wizard.OnGetDatasourceTypeStepFrame([this](QWidget* aOwner, const QString& aType) {
    return DatasourcePool().CreateWizardStepFrame(aType, aOwner);
  });
  wizard.OnGetScriptCount([this] { return mScriptManager->ScriptCount(); });
  wizard.OnGetScriptFilename([this](int aIndex) { return mScriptManager->GetScriptFilename(aIndex); });
  wizard.OnGetScriptAvailabilityRecord(
      [this](const QString& aFilename) { return mScriptManager->GetScriptAvailabilityRecord(aFilename); });
  wizard.OnTestScript(
      [this](const TCorvanti2014CommunicationReplicatorScriptRecord& aScript) { TestScript(aScript); });
  wizard.OnTranslate([this](const QString& aText) { return Translate(aText); });
  wizard.OnWizardFinished([this](const TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord) {
    WizardFinished(aRecord);
  });
  wizard.OnMessageBox([this](int aIcon, const QString& aText, int aButtons) {
    return ShowMessageBox(aIcon, aText, aButtons);
  });
  // The service's answers to the wizard's pages.
  OnDatasourceRequestDataResponse(
      [this](const QString& aRequestId, const QString& aFailReason, const TJsonValue* aResult) {
        mWizardForm->DatasourceRequestDataResponse(aRequestId, aFailReason, aResult);
      });
  OnDatasourceRequestInfoResponse(
      [this](const QString& aRequestId, const QString& aFailReason, const TJsonValue* aResult) {
        mWizardForm->DatasourceRequestInfoResponse(aRequestId, aFailReason, aResult);
      });
}

// Both handlers dereference mWizardForm without a null check, so they are removed first; an answer
// arriving after the reset would otherwise go through a null pointer.
void TCorvantiConfiguration2014::DestroyWizardForm()
{
  OnDatasourceRequestDataResponse(nullptr);
  OnDatasourceRequestInfoResponse(nullptr);
  mWizardForm.reset();
}

void TCorvantiConfiguration2014::OpenWizardFormRecognition(
    const QString& aReplicatorId, TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum aUpdateType)
{
  // There is one form for every opening. Preparing it again while it is visible would act on the
  // pages the user is still filling in, so the open wizard is brought to the front instead.
  if (mWizardForm->isVisible()) {
    ShowMessageBox(QMessageBox::Critical, Translate(QStringLiteral("The recognition wizard is already open")),
                   QMessageBox::Ok);
    mWizardForm->raise();
    mWizardForm->activateWindow();
    return;
  }
  if (aReplicatorId.isEmpty()) {
    mWizardForm->CreateReplicator();
  } else {
    const TCorvanti2014CommunicationEventReplicatorInfoRecord record = ReplicatorInfoRecord(aReplicatorId);
    // A recognition removed meanwhile (on another computer) has nothing left to change.
    if (record.ReplicatorId.isEmpty())
      return;
    mWizardForm->UpdateReplicator(record, aUpdateType);
  }
  // Either branch above has prepared the form before it is shown. No result is read here, because
  // a completed wizard reports through OnWizardFinished.
  mWizardForm->ShowModal();
}
