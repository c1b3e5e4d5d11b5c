/*
 * Connects the configuration form with the application object in both directions. Bind gives the
 * form a handler for each question and command it can raise, and those handlers call straight into
 * the application object. The other way, the small methods at the end pass the application's
 * notifications on to the form unchanged. The Ask methods run modal dialogs over the form and hand
 * back their values only after OK. Bind has to come before the form is used, and Unbind before the
 * message handler is destroyed.
 */
#include "core/ConfigurationFormBinding.h"

#include "core/CorvantiConfiguration2014.h"
#include "mainwindow/ConfigurationForm.h"
#include "mainwindow/LocationInfoForm.h"
#include "mainwindow/ReplicatorNameForm.h"
#include "mainwindow/SynchronizationInfoForm.h"
#include "platform/SystemIdentity.h"
#include "servicelink/VESKApi.h"

#include <QCoreApplication>

// The form exists from here on, but has no handlers until Bind.
TConfigurationFormBinding::TConfigurationFormBinding()
    : mForm(std::make_unique<TCorvantiConfiguration2014ConfigurationForm>())
{
}

// Defined here because the header only forward-declares the form, and unique_ptr needs the
// complete type to delete it.
TConfigurationFormBinding::~TConfigurationFormBinding() = default;

// Each handler captures a plain pointer to the application object, not this binding, and takes no
// ownership. The application object must therefore outlive the form's use of its handlers. Binding
// again to another object needs a full second call.
void TConfigurationFormBinding::Bind(TCorvantiConfiguration2014& aApplication)
{
  TCorvantiConfiguration2014* application = &aApplication;
  // Kept beside the captured pointers for the dialogs of the Ask methods, which are created later
  // and need it for their translations.
  mApplication = application;
  TCorvantiConfiguration2014ConfigurationForm& form = *mForm;
  // Only borrowed: the application object owns the handler and deletes it, which is why Unbind
  // takes it back.
  form.SetMessageHandler(application->MessageHandler());
  form.OnTranslate([application](const QString& aText) { return application->Translate(aText); });
  form.OnGetCurrentLanguageId([application] { return application->CurrentLanguageId(); });
  form.OnSetCurrentLanguageId(
      [application](int aLanguageId) { application->SetCurrentLanguageId(aLanguageId); });
  form.OnGetDatasourceSummary([application](const QString& aDatasourceType,
                                            const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) {
    return application->DatasourceSummary(aDatasourceType, aSettings);
  });
  form.OnGetPellamState([application] { return application->PellamState(); });
  form.OnGetPellamTimeDifference([application] { return application->PellamTimeDifference(); });
  form.OnGetInstalledProgramVersion([application] { return application->InstalledProgramVersion(); });
  // Asks the service link each time instead of keeping a copy, so the form gets the progress known
  // at that moment.
  form.OnGetIntegrationState([application](const QString& aReplicatorId) {
    return application->VESKApi().GetVESKIntegrationProgressInfo(aReplicatorId);
  });
  form.OnGetReplicatorCount([application] { return application->ReplicatorCount(); });
  form.OnGetReplicatorId([application](int aIndex) { return application->ReplicatorId(aIndex); });
  form.OnGetReplicatorInfoRecord([application](const QString& aReplicatorId) {
    return application->ReplicatorInfoRecord(aReplicatorId);
  });
  form.OnGetVESKSignedInAs([application] { return application->VESKSignedInAs(); });
  form.OnGetThisComputerName(
      [application] { return application->Platform().SystemIdentity->ComputerName(); });
  form.OnGetVESKState([application] { return application->VESKState(); });
  // The sign-in values are fetched when the form asks, so after a new sign-in the form sees the
  // new record without being bound again.
  form.OnGetSigninResultBetaVersions([application] { return application->SignInResult().BetaVersions; });
  form.OnGetSigninResultCurrentVersion([application] { return application->SignInResult().CurrentVersion; });
  form.OnGetSigninResultCurrentVersionUpdateLink(
      [application] { return application->SignInResult().CurrentVersionUpdateLink; });
  form.OnGetSigninResultEmail([application] { return application->SignInResult().Email; });
  form.OnGetSigninResultTenantName([application] { return application->SignInResult().TenantName; });
  form.OnGetSigninResultUserName([application] { return application->SignInResult().UserName; });
  form.OnOpenLocationInfoForm([application](const QString& aId) { application->OpenLocationInfoForm(aId); });
  form.OnOpenReplicatorNameForm(
      [application](const QString& aId) { application->OpenReplicatorNameForm(aId); });
  form.OnOpenSynchronizationInfoForm(
      [application](const QString& aId) { application->OpenSynchronizationInfoForm(aId); });
  form.OnOpenWizardFormRecognition(
      [application](const QString& aId, TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum aUpdateType) {
        application->OpenWizardFormRecognition(aId, aUpdateType);
      });
  form.OnOpenWizardFormScript([application](const QString& aId, int aScriptIndex) {
    application->OpenWizardFormScript(aId, aScriptIndex);
  });
  form.OnReplicatorDelete([application](const QString& aId) { application->DeleteIntegration(aId); });
  form.OnReplicatorEnable(
      [application](const QString& aId, bool aEnabled) { application->EnableIntegration(aId, aEnabled); });
  form.OnReplicatorSynchronize(
      [application](const QString& aId) { application->SynchronizeIntegration(aId); });
  form.OnScriptEnable([application](const QString& aId, int aScriptIndex, bool aEnabled) {
    application->EnableScript(aId, aScriptIndex, aEnabled);
  });
  form.OnSetReplicatorInfoRecord(
      [application](const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecord) {
        application->SetReplicatorInfoRecord(aRecord);
      });
  form.OnTestScript([application](const TCorvanti2014CommunicationReplicatorScriptRecord& aScript) {
    application->TestScript(aScript);
  });
  // Version and link are read when the user starts the update, not at binding time, so they belong
  // to the latest sign-in result.
  form.OnUpdateApplication([application] {
    application->StartUpdater(application->SignInResult().CurrentVersion,
                              application->SignInResult().CurrentVersionUpdateLink);
  });
  form.OnPellamReset([application] { application->PellamReset(); });
  form.OnStartVESKService([application](bool aRestart) { application->StartVESKService(aRestart); });
  // The form expects a bool, while the result of ShellOpen is not passed on: the handler answers
  // true whatever the target.
  form.OnShellOpen([application](const QString& aTarget) {
    application->ShellOpen(aTarget);
    return true;
  });
  // Closing the configuration form ends the whole program, not just the window.
  form.OnClose([] { QCoreApplication::quit(); });
}

// Takes back the message handler and the pointer used by the dialogs. The handlers set in Bind
// stay in the form, so the application object has to remain valid until the form is gone. Dialogs
// opened after this show untranslated texts.
void TConfigurationFormBinding::Unbind()
{
  mForm->SetMessageHandler(nullptr);
  mApplication = nullptr;
}

namespace {

// Shared by the three Ask methods; it works for any dialog type that has OnTranslate and
// Initialize. The handler is set first because Initialize is the call that prepares the dialog's
// texts.
template <typename TDialog> void PrepareDialog(TDialog& aDialog, TCorvantiConfiguration2014* aApplication)
{
  aDialog.OnTranslate([aApplication](const QString& aText) {
    // The pointer is null before Bind and after Unbind; the text then passes through as it is.
    return aApplication != nullptr ? aApplication->Translate(aText) : aText;
  });
  aDialog.Initialize();
}

} // namespace

// Both parameters are in and out: they fill the dialog and are overwritten only on OK, so after
// Cancel the caller still has its old values.
bool TConfigurationFormBinding::AskLocation(QString& aAreaCode, QString& aCountryCode)
{
  // Lives on the stack with the form as parent; it is destroyed on return, before the form can
  // delete it as a child.
  TCorvantiConfiguration2014LocationInfoForm dialog(mForm.get());
  PrepareDialog(dialog, mApplication);
  dialog.SetAreaCode(aAreaCode);
  dialog.SetCountryCode(aCountryCode);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  aAreaCode = dialog.AreaCode();
  aCountryCode = dialog.CountryCode();
  return true;
}

// Follows the pattern of AskLocation: the name shown first is the caller's, and it changes only
// when the result is true.
bool TConfigurationFormBinding::AskReplicatorName(QString& aName)
{
  TCorvantiConfiguration2014ReplicatorNameForm dialog(mForm.get());
  PrepareDialog(dialog, mApplication);
  dialog.SetReplicatorName(aName);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  aName = dialog.ReplicatorName();
  return true;
}

// The flags travel as one string that is passed to the dialog and back without being interpreted
// here.
bool TConfigurationFormBinding::AskSynchronizationInfo(QString& aAutoUpdateFlags)
{
  TCorvanti2014SynchronizationInfoForm dialog(mForm.get());
  PrepareDialog(dialog, mApplication);
  dialog.SetSynchronization(aAutoUpdateFlags);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  aAutoUpdateFlags = dialog.Synchronization();
  return true;
}

void TConfigurationFormBinding::LanguageChanged()
{
  mForm->LanguageChanged();
}
void TConfigurationFormBinding::SecondTick()
{
  mForm->SecondTick();
}
void TConfigurationFormBinding::RepaintReplicators()
{
  mForm->RepaintReplicators();
}
void TConfigurationFormBinding::SelectReplicator(const QString& aReplicatorId, int aScriptIndex)
{
  mForm->SelectReplicator(aReplicatorId, aScriptIndex);
}
QString TConfigurationFormBinding::SelectedReplicatorId() const
{
  return mForm->SelectedReplicatorId();
}
int TConfigurationFormBinding::SelectedScriptIndex() const
{
  return mForm->SelectedScriptIndex();
}
void TConfigurationFormBinding::PellamStateChanged()
{
  mForm->PellamStateChanged();
}
void TConfigurationFormBinding::VESKStartGracePeriod()
{
  mForm->VESKStartGracePeriod();
}
void TConfigurationFormBinding::VESKMessageReceived()
{
  mForm->VESKMessageReceived();
}
void TConfigurationFormBinding::VESKStateChanged()
{
  mForm->VESKStateChanged();
}
void TConfigurationFormBinding::IntegrationStateChanged(const QString& aReplicatorId)
{
  mForm->IntegrationStateChanged(aReplicatorId);
}
void TConfigurationFormBinding::ReplicatorSynchronizationMessage(const QString& aReplicatorId,
                                                                 const QString& aMessage)
{
  mForm->ReplicatorSynchronizationMessage(aReplicatorId, aMessage);
}
void TConfigurationFormBinding::StateSignedIn()
{
  mForm->StateSignedIn();
}
void TConfigurationFormBinding::StateSignedOut()
{
  mForm->StateSignedOut();
}
void TConfigurationFormBinding::SetVisible(bool aVisible)
{
  mForm->setVisible(aVisible);
}
bool TConfigurationFormBinding::IsVisible() const
{
  return mForm->isVisible();
}
void TConfigurationFormBinding::Activate()
{
  // Clears only the minimized bit and adds the active one, so a maximized window comes back
  // maximized: minimized and maximized is 1 + 2 = 3, which becomes 2 + 8 = 10.
  mForm->setWindowState((mForm->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  // Needed as well as the state change, since a hidden window stays hidden however its state is
  // set.
  mForm->show();
  mForm->raise();
  mForm->activateWindow();
}

// The form keeps ownership; callers use the pointer as a parent or for display and must not delete
// it.
QWidget* TConfigurationFormBinding::Window() const
{
  return mForm.get();
}
