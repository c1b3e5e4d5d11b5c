// The three pages of the configuration form: built, bound to the form's events, and shown as the
// selection asks.

#include "mainwindow/ConfigurationForm.h"

#include "mainwindow/CallFieldScriptTabSheet.h"
#include "mainwindow/GeneralInformationTabSheet.h"
#include "mainwindow/ReplicatorTabSheet.h"
#include "widgets/KeyPressPanel.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>

// The order of the addWidget calls fixes the stack indexes: on an empty PageControl the general
// page gets 0, the scroll area 1 and the script page 2. ShowReplicatorPage selects its page by the
// number 1, so adding a page in front or swapping two calls would make it show the wrong one.
void TCorvantiConfiguration2014ConfigurationForm::BuildPages()
{
  TabSheet_GeneralInformation = new TGeneralInformationTabSheet(PageControl);
  PageControl->addWidget(TabSheet_GeneralInformation);
  // The recognition page grows with its scripts and scrolls when the window is too small for them.
  auto* scroll = new QScrollArea(PageControl);
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the scroll area stretch the page to its viewport; without it the page would keep its own
  // size and leave the rest of a larger window empty.
  scroll->setWidgetResizable(true);
  TabSheet_Replicator = new TReplicatorTabSheet(scroll);
  scroll->setWidget(TabSheet_Replicator);
  // The stack holds the scroll area and not TabSheet_Replicator itself, so the page cannot be
  // selected with setCurrentWidget(TabSheet_Replicator).
  PageControl->addWidget(scroll);
  TabSheet_CallFieldScript = new TCallFieldScriptTabSheet(PageControl);
  PageControl->addWidget(TabSheet_CallFieldScript);
  // Comes last because BindPages dereferences all three page pointers.
  BindPages();
}

// The pages ask through the form's own getters, so that an event bound to the form later reaches
// them and an unbound one gives them the neutral answer.
void TCorvantiConfiguration2014ConfigurationForm::BindPages()
{
  // The list needs its element type spelled out, as the three pointers have different types and
  // only the base class in common.
  for (TConfigurationFormTabSheet* page : std::initializer_list<TConfigurationFormTabSheet*>{
           TabSheet_GeneralInformation, TabSheet_Replicator, TabSheet_CallFieldScript}) {
    page->OnTranslate([this](const QString& aText) { return Translate(aText); });
    page->OnTabOrderChanged([this] { UpdateTabOrder(); });
  }

  TGeneralInformationTabSheet& general = *TabSheet_GeneralInformation;
  general.OnGetCurrentLanguageId([this] { return CurrentLanguageId(); });
  general.OnSetCurrentLanguageId([this](int aLanguageId) {
    // Calling an empty std::function throws, so each handler that forwards to a form event tests
    // it first; a user action with no event bound then does nothing.
    if (mSetCurrentLanguageIdEvent)
      mSetCurrentLanguageIdEvent(aLanguageId);
  });
  general.OnGetInstalledProgramVersion([this] { return InstalledProgramVersion(); });
  general.OnGetSigninResultBetaVersions([this] { return Ask(mGetSigninResultBetaVersionsEvent); });
  general.OnGetSigninResultCurrentVersion([this] { return Ask(mGetSigninResultCurrentVersionEvent); });
  general.OnGetSigninResultCurrentVersionUpdateLink(
      [this] { return Ask(mGetSigninResultCurrentVersionUpdateLinkEvent); });
  general.OnUpdateApplication([this] {
    if (mUpdateApplicationEvent)
      mUpdateApplicationEvent();
  });

  TReplicatorTabSheet& replicator = *TabSheet_Replicator;
  // This is the clock ShowVESKState takes its tick from, so the page and the service line go by
  // the same time.
  replicator.SetClock(mClock);
  replicator.OnGetReplicatorInfoRecord([this](const QString& aId) { return ReplicatorInfoRecord(aId); });
  replicator.OnGetDatasourceSummary(
      [this](const QString& aDatasourceType,
             const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) {
        // There is no getter on the form for the summary, so the neutral answer, an empty string,
        // is given here.
        return mGetDatasourceSummaryEvent ? mGetDatasourceSummaryEvent(aDatasourceType, aSettings)
                                          : QString();
      });
  replicator.OnGetIntegrationState([this](const QString& aId) { return IntegrationState(aId); });
  replicator.OnGetPellamTimeDifference([this] { return PellamTimeDifference(); });
  replicator.OnGetVESKState([this] { return VESKState(); });
  replicator.OnGetThisComputerName([this] { return ThisComputerName(); });
  replicator.OnOpenLocationInfoForm([this](const QString& aId) {
    if (mOpenLocationInfoFormEvent)
      mOpenLocationInfoFormEvent(aId);
  });
  replicator.OnOpenSynchronizationInfoForm([this](const QString& aId) {
    if (mOpenSynchronizationInfoFormEvent)
      mOpenSynchronizationInfoFormEvent(aId);
  });
  replicator.OnOpenWizardFormRecognition([this](const QString& aId, TUpdateType aUpdateType) {
    if (mOpenWizardFormRecognitionEvent)
      mOpenWizardFormRecognitionEvent(aId, aUpdateType);
  });
  replicator.OnReplicatorDelete([this](const QString& aId) {
    if (mReplicatorDeleteEvent)
      mReplicatorDeleteEvent(aId);
  });
  replicator.OnReplicatorEnable([this](const QString& aId, bool aEnabled) {
    if (mReplicatorEnableEvent)
      mReplicatorEnableEvent(aId, aEnabled);
  });
  replicator.OnReplicatorSynchronize([this](const QString& aId) {
    if (mReplicatorSynchronizeEvent)
      mReplicatorSynchronizeEvent(aId);
  });

  TCallFieldScriptTabSheet& script = *TabSheet_CallFieldScript;
  script.OnGetReplicatorInfoRecord([this](const QString& aId) { return ReplicatorInfoRecord(aId); });
  script.OnOpenWizardFormScript([this](const QString& aId, int aScriptIndex) {
    if (mOpenWizardFormScriptEvent)
      mOpenWizardFormScriptEvent(aId, aScriptIndex);
  });
  script.OnScriptEnable([this](const QString& aId, int aScriptIndex, bool aEnabled) {
    if (mScriptEnableEvent)
      mScriptEnableEvent(aId, aScriptIndex, aEnabled);
  });
  script.OnSetReplicatorInfoRecord([this](const TReplicatorInfoRecord& aRecord) {
    if (mSetReplicatorInfoRecordEvent)
      mSetReplicatorInfoRecordEvent(aRecord);
  });

  // One handler serves both pages, so a test started from either one ends in the same form event.
  const auto testScript = [this](const TCorvanti2014CommunicationReplicatorScriptRecord& aScript) {
    if (mTestScriptEvent)
      mTestScriptEvent(aScript);
  };
  replicator.OnTestScript(testScript);
  script.OnTestScript(testScript);
}

void TCorvantiConfiguration2014ConfigurationForm::ShowGeneralInformationPage()
{
  // The header is translated at the moment of the call, so after a change of language it keeps the
  // old wording until a page is shown again or the header is set elsewhere.
  Label_TabHeader->setText(Translate(QStringLiteral("General information")));
  mActionReplicatorRename->hide();
  PageControl->setCurrentWidget(TabSheet_GeneralInformation);
}

void TCorvantiConfiguration2014ConfigurationForm::ShowReplicatorPage()
{
  // mSelectedReplicatorId has to be set before the call, since both the record and the header
  // follow from it. The application name is data and goes into the header untranslated.
  const TReplicatorInfoRecord record = ReplicatorInfoRecord(mSelectedReplicatorId);
  Label_TabHeader->setText(record.ApplicationName);
  mActionReplicatorRename->show();
  PageControl->setCurrentIndex(1); // the scroll area around TabSheet_Replicator
  TabSheet_Replicator->ShowReplicatorDetails();
}

void TCorvantiConfiguration2014ConfigurationForm::ShowCallFieldScriptPage()
{
  mActionReplicatorRename->hide();
  PageControl->setCurrentWidget(TabSheet_CallFieldScript);
  // ShowScript gives no name when it has none to show; the header then keeps its previous text,
  // although the script page is already the current one.
  if (const std::optional<QString> name = TabSheet_CallFieldScript->ShowScript())
    Label_TabHeader->setText(*name);
}
