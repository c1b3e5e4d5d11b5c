/*
 * Runs a modal dialog that builds its pages one at a time to create or edit a recognition. The
 * pages sit in mStepFrames and mVisibleStep is the index of the shown one; GoNext stores that
 * page's answers in mCurrentSettings, appends a following page if the shown one is the last, and
 * steps forward. CreateReplicator or UpdateReplicator has to put in the first page before
 * ShowModal runs the dialog. A loaded preset steers which pages come, which are passed over and
 * what they start with. Data requests leave through event handlers and their answers return by
 * request id, while FinishWizard hands a copy of the collected settings to mWizardFinishedEvent.
 */
#include "wizard/recognition/CorvantiConfiguration2014WizardForm.h"
#include "wizard/recognition/WizardHelpPdfImage.h"

#include "datasources/WizardStepDataSourceSettingsFrame.h"
#include "wizard/ApplicationPresets.h"
#include "wizard/recognition/NotificationTemplateText.h"
#include "wizard/recognition/WizardStepApplicationDataSourceFrame.h"
#include "wizard/recognition/WizardStepApplicationFrame.h"
#include "wizard/recognition/WizardStepClientNotificationFrame.h"
#include "wizard/recognition/WizardStepDataSourceFieldsFrame.h"
#include "wizard/recognition/WizardStepDataSourceInformationFrame.h"
#include "wizard/recognition/WizardStepDataSourceOptionsFrame.h"
#include "wizard/recognition/WizardStepDataSourceTypeFrame.h"
#include "wizard/recognition/WizardStepScriptsFrame.h"
#include "wizard/recognition/WizardStepSummaryFrame.h"

#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dynamic property holds the mode Button_NextClick acts on, so the meaning of a click does not
// hang on the button's translated caption.
constexpr const char* ButtonTagProperty = "Tag";
// The DatasourceType value of a recognition without data source. It leads to the information page
// and then the scripts, instead of the settings, fields, options and notification pages.
const QString DatasourceTypeNone = QStringLiteral("none");
const QString XmlFileKey = QStringLiteral("xmlfile");
const QString XmlDatasourceIdKey = QStringLiteral("xmldatasourceid");
const QString AreaCodeKey = QStringLiteral("AreaCode");
const QString CountryCodeKey = QStringLiteral("CountryCode");

bool ContainsIgnoringCase(const QString& aText, const QString& aPart)
{
  return aText.contains(aPart, Qt::CaseInsensitive);
}

// Decides whether a field is needed by the finished recognition, stopping at the first use it
// finds. Placeholders are matched ignoring case, so for a field labelled "Name" the text "$(name)"
// in a script's arguments is enough.
bool FieldIsUsed(const TCorvanti2014CommunicationReplicatorDatasourceFieldRecord& aField,
                 const TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord,
                 const std::function<TScriptAvailabilityRecord(const QString&)>& aAvailability)
{
  // Phone number fields count as used even if no text mentions them. This comparison is
  // case-sensitive, unlike the placeholder searches below.
  if (aField.FieldType.compare(QLatin1String("Phone number"), Qt::CaseSensitive) == 0)
    return true;
  if (!aField.FieldDefinition.isEmpty())
    return true;
  // Scripts are searched for this plain form alone, template lines for both forms. For the label
  // "Total (net)" it is "$(Total (net))", which would not be found in a template line holding the
  // escaped spelling.
  const QString placeholder = QStringLiteral("$(") + aField.FieldLabel + QLatin1Char(')');
  // The client notification page writes ")" and "\" of a label escaped ("$(Total (net\))").
  const QString templatePlaceholder = RecognitionFieldPlaceholder(aField.FieldLabel);
  const auto inTemplateLine = [&](const QString& aLine) {
    return ContainsIgnoringCase(aLine, placeholder) || ContainsIgnoringCase(aLine, templatePlaceholder);
  };
  if (inTemplateLine(aRecord.NotificationTemplate.Header))
    return true;
  for (const QString& line : aRecord.NotificationTemplate.Body)
    if (inTemplateLine(line))
      return true;
  for (const TCorvanti2014CommunicationReplicatorScriptRecord& script : aRecord.Scripts) {
    if (ContainsIgnoringCase(script.ApplicationExePath, placeholder) ||
        ContainsIgnoringCase(script.ApplicationArguments, placeholder) ||
        ContainsIgnoringCase(script.WebPage, placeholder))
      return true;
    for (const TCorvanti2014CommunicationIdentifierValueRecord& param : script.CSDParams)
      if (ContainsIgnoringCase(param.Value.toString(), placeholder))
        return true;
    for (const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord& key : script.KeyStrokes)
      if (ContainsIgnoringCase(key.ExtraValue, placeholder))
        return true;
    // A script file can need a field without any placeholder in the script's texts, so its own
    // list of required fields is consulted. Without an availability handler this source of use is
    // left out.
    if (!script.XmlFile.isEmpty() && aAvailability) {
      // The handler is asked by bare name: "popup.xml" becomes "popup". The removal is
      // case-sensitive, so "popup.XML" would be passed on as it is.
      QString name = script.XmlFile;
      name.remove(QStringLiteral(".xml"));
      const TScriptAvailabilityRecord availability = aAvailability(name);
      for (const QString& required : availability.RequiredRecognitionFields)
        if (required.compare(aField.FieldLabel, Qt::CaseInsensitive) == 0)
          return true;
    }
  }
  return false;
}

} // namespace

// Builds the page area and the button bar but no page; the form has nothing to show until
// CreateReplicator or UpdateReplicator adds one. An empty aPresetFolder falls back to the default
// preset folder.
TCorvantiConfiguration2014WizardForm::TCorvantiConfiguration2014WizardForm(QWidget* aParent,
                                                                           const QString& aPresetFolder)
    : QDialog(aParent),
      mPresetFolder(aPresetFolder.isEmpty() ? TApplicationPresets::DefaultFolder() : aPresetFolder)
{
  setObjectName(QStringLiteral("CorvantiConfiguration2014WizardForm"));
  setWindowTitle(QStringLiteral("Application pop-up installation"));
  resize(800, 600);

  Panel_Main = new QWidget(this);
  Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
  // Pages are placed in Panel_Main by setGeometry and not by a layout, so eventFilter has to see
  // the panel's resize events to keep them filling it.
  Panel_Main->installEventFilter(this);
  Panel_Bottom = new QWidget(this);
  Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
  Button_Back = new QPushButton(QStringLiteral("Back"), Panel_Bottom);
  Button_Back->setObjectName(QStringLiteral("Button_Back"));
  // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter pressed in a
  // page could then click one of them. The same is switched off for Next and Cancel.
  Button_Back->setAutoDefault(false);
  Button_Next = new QPushButton(QStringLiteral("Next"), Panel_Bottom);
  Button_Next->setObjectName(QStringLiteral("Button_Next"));
  Button_Next->setProperty(ButtonTagProperty, NextModeNext);
  Button_Next->setAutoDefault(false);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), Panel_Bottom);
  Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
  Button_Cancel->setAutoDefault(false);
  Button_Back->hide();

  auto* bottom = new QHBoxLayout(Panel_Bottom);
  bottom->setContentsMargins(12, 8, 12, 10);
  bottom->addStretch(1);
  bottom->addWidget(Button_Back);
  bottom->addWidget(Button_Next);
  bottom->addWidget(Button_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel_Main, 1);
  layout->addWidget(Panel_Bottom);

  connect(Button_Next, &QPushButton::clicked, this, [this] { Button_NextClick(); });
  connect(Button_Back, &QPushButton::clicked, this, [this] { Button_BackClick(); });
  // Cancel goes through the overridden reject, so the question about unfinished work is asked
  // before the form closes.
  connect(Button_Cancel, &QPushButton::clicked, this, [this] { reject(); });
}

TCorvantiConfiguration2014WizardForm::~TCorvantiConfiguration2014WizardForm() = default;

// --- Modes ----------------------------------------------------------------------------------

void TCorvantiConfiguration2014WizardForm::Reset()
{
  // Brings the form back to a state without preset, settings or pages, so one form object can be
  // started several times. mCloseQuery is left alone; the two methods that call this set it
  // themselves once their first page stands.
  DropPreset();
  mCurrentSettings = TCommandRecord{};
  mExistingSettings.reset();
  DropStepFramesAfter(-1);
  mVisibleStep = -1;
}

// Starts a new recognition. The replicator id stays empty, which is how AddStepFrame and
// RebuildCurrentSettings tell creating from editing.
void TCorvantiConfiguration2014WizardForm::CreateReplicator()
{
  Reset();
  AddStepFrame(new TWizardStepApplicationFrame(Panel_Main, mPresetFolder));
  mVisibleStep = 0;
  ShowStepFrame();
  mCloseQuery = TCloseQuery::CreateReplicator;
}

// Starts editing an existing recognition from a copy of its values. The update type picks the
// first page: notification and scripts updates get one page that finishes with OK, the other types
// enter the page sequence at the data source.
void TCorvantiConfiguration2014WizardForm::UpdateReplicator(const TEventRecord& aReplicatorInfoRecord,
                                                            TUpdateType aUpdateType)
{
  Reset();
  mCurrentSettings.ReplicatorId = aReplicatorInfoRecord.ReplicatorId;
  mCurrentSettings.ApplicationName = aReplicatorInfoRecord.ApplicationName;
  mCurrentSettings.Enabled = aReplicatorInfoRecord.Enabled;
  mCurrentSettings.AutoUpdateFlags = aReplicatorInfoRecord.AutoUpdateFlags;
  mCurrentSettings.NumberSettings = aReplicatorInfoRecord.NumberSettings;
  mCurrentSettings.NotificationTemplate = aReplicatorInfoRecord.NotificationTemplate;
  mCurrentSettings.DatasourceType = aReplicatorInfoRecord.DatasourceType;
  mCurrentSettings.DatasourceFields = aReplicatorInfoRecord.DatasourceFields;
  mCurrentSettings.DatasourceSettings = aReplicatorInfoRecord.DatasourceSettings;
  mCurrentSettings.Scripts = aReplicatorInfoRecord.Scripts;
  mCurrentSettings.WizardSettings = aReplicatorInfoRecord.WizardSettings;
  mCurrentSettings.UpdateType = aUpdateType;
  // This snapshot is what CloseQueryAllows compares with later, so it is taken before a page can
  // change anything.
  mExistingSettings = mCurrentSettings;

  // The preset has to be loaded before the first page is added, because AddStepFrame takes headers
  // and default contents from it. A recognition stored without a preset file gives an empty name
  // and is edited as a custom configuration.
  const QString presetName = TApplicationPresets::PresetNameFromStoredXmlFile(
      GetIdentifierValue(mCurrentSettings.WizardSettings, XmlFileKey).toString());
  if (!presetName.isEmpty())
    LoadPreset(presetName);

  mVisibleStep = 0;
  switch (aUpdateType) {
  case eCorvanti2014CommunicationCommandReplicatorInfoUpdateClientNotification:
    AddClientNotificationStepFrame(true);
    break;
  case eCorvanti2014CommunicationCommandReplicatorInfoUpdateScripts: AddScriptsStepFrame(true, true); break;
  default:
    // A recognition without data source holds scripts only; it has no settings page to start at.
    if (mCurrentSettings.DatasourceType == DatasourceTypeNone)
      AddStepFrame(new TWizardStepDataSourceInformationFrame(Panel_Main, mPresetFolder));
    else
      AddSettingsStepFrame(mCurrentSettings.DatasourceType);
    break;
  }
  ShowStepFrame();
  mCloseQuery = TCloseQuery::UpdateReplicator;
}

// Runs its own event loop instead of QDialog::exec, whose loop ends as soon as the dialog is
// hidden. Pages may hide and show the wizard through OnShowWizardForm, and here the loop goes on
// until finished is emitted.
int TCorvantiConfiguration2014WizardForm::ShowModal()
{
  setWindowModality(Qt::ApplicationModal);
  // The result of an earlier run would otherwise still be in place; Rejected stands until done()
  // stores another value.
  setResult(QDialog::Rejected);
  QEventLoop loop;
  const QMetaObject::Connection finished = connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  show();
  raise();
  activateWindow();
  loop.exec(QEventLoop::DialogExec);
  disconnect(finished);
  return result();
}

// --- Presets --------------------------------------------------------------------------------

void TCorvantiConfiguration2014WizardForm::DropPreset()
{
  // These three members belong together and are emptied as one. An empty mApplicationRecord is
  // what the rest of the code takes as "custom configuration".
  mApplicationRecord.reset();
  mApplicationXmlFile.clear();
  mApplicationDatasourceId.clear();
}

// Makes the named preset the current one, or leaves no preset at all. Every early exit drops the
// previous preset, so pages never mix the old preset with a new choice; only a failed read is
// reported to the user.
void TCorvantiConfiguration2014WizardForm::LoadPreset(const QString& aDisplayName)
{
  if (aDisplayName.isEmpty()) {
    DropPreset();
    return;
  }
  const TApplicationPresets presets(mPresetFolder);
  if (presets.PresetXmlFile(aDisplayName).isEmpty()) {
    // No such preset (any more): the wizard goes on as for a custom configuration.
    DropPreset();
    return;
  }
  // The preset is read into locals and moved to the members after the last check, so a failed read
  // cannot leave a half-filled preset behind.
  TApplicationRecord record;
  QString xmlFile;
  const QString error = presets.LoadPreset(aDisplayName, CurrentLanguageId(), record, xmlFile);
  if (!error.isEmpty()) {
    DropPreset();
    ShowMessageBox(QMessageBox::Critical, Translate(error), QMessageBox::Ok);
    return;
  }
  if (record.Datasources.isEmpty()) {
    // A preset that offers no way of linking cannot steer the pages: custom configuration.
    DropPreset();
    return;
  }
  mApplicationXmlFile = xmlFile;
  mApplicationRecord = record;
  // The first way of linking is selected from the start, so PresetEntry finds an entry even when
  // the preset has just one and the page for choosing between them is not shown.
  mApplicationDatasourceId = record.Datasources.first().Id;
}

// Returns a copy of the preset's selected way of linking. Without a preset, or if the id matches
// no entry, the result is a default record, whose empty lists mean no headers, no skipped steps
// and no default notification.
TCorvantiConfiguration2014WizardForm::TApplicationDatasourceRecord
TCorvantiConfiguration2014WizardForm::PresetEntry() const
{
  if (mApplicationRecord)
    for (const TApplicationDatasourceRecord& entry : mApplicationRecord->Datasources)
      if (entry.Id == mApplicationDatasourceId)
        return entry;
  return {};
}

// --- Pages ----------------------------------------------------------------------------------

TWizardStepFrame* TCorvantiConfiguration2014WizardForm::VisibleFrame() const
{
  // The index is -1 after Reset, and it can be 0 with no page in the list if no settings page
  // could be made. Both give nullptr, which callers have to check.
  if (mVisibleStep < 0 || mVisibleStep >= static_cast<int>(mStepFrames.size()))
    return nullptr;
  return mStepFrames.at(static_cast<size_t>(mVisibleStep));
}

// Takes a new page into the list: connects it to the wizard, initializes it and fills in starting
// values, first from the preset and then, when editing, from the stored recognition. The page
// stays hidden until ShowStepFrame. Panel_Main is its Qt parent; mStepFrames only refers to it.
void TCorvantiConfiguration2014WizardForm::AddStepFrame(TWizardStepFrame* aFrame)
{
  mStepFrames.push_back(aFrame);
  aFrame->setParent(Panel_Main);
  aFrame->hide();
  for (TWizardHelpPdfImage* image : aFrame->findChildren<TWizardHelpPdfImage*>())
    image->SetProcessLauncher(mLauncher);

  // Only the current page moves the wizard on: a late key release or answer of a page the user
  // has already left must not act on the page that replaced it.
  aFrame->OnCommandNext([this, aFrame](bool aAsyncWorkFinished) {
    if (VisibleFrame() == aFrame)
      GoNext(aAsyncWorkFinished);
  });
  aFrame->OnDatasourceRequestData(
      [this](const QString& aType, const QString& aRequestId, int aRowCount, const TSettings& aSettings) {
        // The wizard's own handlers are optional. Here and in the handlers below an unset one
        // means that nothing is requested, or that the page gets false, 0, an empty string or an
        // empty record.
        if (mDatasourceRequestDataEvent)
          mDatasourceRequestDataEvent(aType, aRequestId, aRowCount, aSettings);
      });
  aFrame->OnDatasourceRequestInfo([this](const QString& aType, const QString& aRequestId,
                                         const QString& aResource, const TSettings& aSettings) {
    if (mDatasourceRequestInfoEvent)
      mDatasourceRequestInfoEvent(aType, aRequestId, aResource, aSettings);
  });
  aFrame->OnGetApplicationDatasourceCount(
      [this] { return mApplicationRecord ? static_cast<int>(mApplicationRecord->Datasources.size()) : 0; });
  aFrame->OnGetApplicationDatasourceDescription([this](const QString& aId) {
    if (mApplicationRecord)
      for (const TApplicationDatasourceRecord& entry : mApplicationRecord->Datasources)
        if (entry.Id == aId)
          return entry.Description;
    return QString();
  });
  aFrame->OnGetApplicationDatasourceId([this](int aIndex) {
    // An index outside the preset's list gives an empty id instead of reading past its end.
    if (!mApplicationRecord || aIndex < 0 || aIndex >= mApplicationRecord->Datasources.size())
      return QString();
    return mApplicationRecord->Datasources.at(aIndex).Id;
  });
  aFrame->OnGetApplicationDatasourceHelpPdf([this] {
    // The page gets the bare file name, not the path; no help document gives an empty string.
    const QString path = TApplicationPresets(mPresetFolder).HelpDocument(mApplicationXmlFile);
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
  });
  aFrame->OnGetCurrentLanguageId([this] { return CurrentLanguageId(); });
  aFrame->OnGetDatasourceTypeBaseMethod([this](const QString& aType) {
    return mGetDatasourceTypeBaseMethodEvent ? mGetDatasourceTypeBaseMethodEvent(aType) : false;
  });
  aFrame->OnGetDatasourceTypeCloudMethod([this](const QString& aType) {
    return mGetDatasourceTypeCloudMethodEvent ? mGetDatasourceTypeCloudMethodEvent(aType) : false;
  });
  aFrame->OnGetDatasourceTypeHiddenMethod([this](const QString& aType) {
    return mGetDatasourceTypeHiddenMethodEvent ? mGetDatasourceTypeHiddenMethodEvent(aType) : false;
  });
  aFrame->OnGetDatasourceTypeCount(
      [this] { return mGetDatasourceTypeCountEvent ? mGetDatasourceTypeCountEvent() : 0; });
  aFrame->OnGetDatasourceTypeIdentifier([this](int aIndex) {
    return mGetDatasourceTypeIdentifierEvent ? mGetDatasourceTypeIdentifierEvent(aIndex) : QString();
  });
  aFrame->OnGetDatasourceTypeHeader([this](const QString& aType) {
    return mGetDatasourceTypeHeaderEvent ? mGetDatasourceTypeHeaderEvent(aType) : QString();
  });
  aFrame->OnGetDatasourceTypeSubheader([this](const QString& aType) {
    return mGetDatasourceTypeSubheaderEvent ? mGetDatasourceTypeSubheaderEvent(aType) : QString();
  });
  aFrame->OnGetScriptCount([this] { return mGetScriptCountEvent ? mGetScriptCountEvent() : 0; });
  aFrame->OnGetScriptFilename(
      [this](int aIndex) { return mGetScriptFilenameEvent ? mGetScriptFilenameEvent(aIndex) : QString(); });
  aFrame->OnGetScriptAvailabilityRecord([this](const QString& aFilename) {
    return mGetScriptAvailabilityRecordEvent ? mGetScriptAvailabilityRecordEvent(aFilename)
                                             : TScriptAvailabilityRecord{};
  });
  aFrame->OnShowWizardForm([this](bool aShow) { setVisible(aShow); });
  aFrame->OnStateChanged([this] { RefreshButtons(); });
  aFrame->OnTestScript([this](const TScriptRecord& aScript) { PageTestScript(aScript); });
  aFrame->OnTranslate([this](const QString& aText) { return Translate(aText); });

  // Initialize comes after the handlers are connected, so the page can already ask for
  // translations and lists in it, and before the preset's and stored values are put in.
  aFrame->Initialize();
  aFrame->setGeometry(Panel_Main->rect());

  const TCorvanti2014ConfigurationStepEnum step = aFrame->StepType();
  if (mApplicationRecord) {
    const TApplicationDatasourceRecord entry = PresetEntry();
    // The loop does not stop at a match, so if a preset lists two headers for one step the later
    // one stands. The same holds for the subheaders.
    for (const TStepHeaderRecord& header : entry.StepHeaders)
      if (header.Step == step)
        aFrame->SetPageHeader(header.Header);
    for (const TStepHeaderRecord& header : entry.StepSubHeaders)
      if (header.Step == step)
        aFrame->SetPageSubHeader(header.Header);
    if (auto* settings = qobject_cast<TWizardStepDataSourceSettingsFrame*>(aFrame))
      settings->SetDatasourceSettings(entry.BaseSettings);
    if (auto* notification = qobject_cast<TWizardStepClientNotificationFrame*>(aFrame)) {
      // The preset's default text is used only if each field it requires exists, ignoring case;
      // otherwise it could contain placeholders nothing fills. An empty list of required fields
      // leaves allPresent true.
      bool allPresent = true;
      for (const QString& required : entry.DefaultClientNotificationRequiredFields) {
        bool present = false;
        for (const auto& field : mCurrentSettings.DatasourceFields)
          present = present || field.FieldLabel.compare(required, Qt::CaseInsensitive) == 0;
        allPresent = allPresent && present;
      }
      if (allPresent && !entry.DefaultClientNotification.isEmpty()) {
        TCorvanti2014CommunicationNotificationTemplateRecord notificationTemplate;
        // The first line becomes the header and the rest the body: of three default lines, line
        // one is the header and the body has two. The emptiness check above keeps first() from
        // being called on an empty list.
        notificationTemplate.Header = entry.DefaultClientNotification.first();
        notificationTemplate.Body = entry.DefaultClientNotification.mid(1);
        notification->SetNotificationTemplate(notificationTemplate);
      }
    }
  }

  // A replicator id means an existing recognition is being edited. This block follows the
  // preset's, so the recognition's own notification and settings replace the preset's defaults set
  // above.
  if (!mCurrentSettings.ReplicatorId.isEmpty()) {
    if (auto* notification = qobject_cast<TWizardStepClientNotificationFrame*>(aFrame))
      notification->SetNotificationTemplate(mCurrentSettings.NotificationTemplate);
    if (auto* fields = qobject_cast<TWizardStepDataSourceFieldsFrame*>(aFrame))
      if (!mCurrentSettings.DatasourceFields.isEmpty())
        fields->SetDatasourceFields(mCurrentSettings.DatasourceFields);
    if (auto* options = qobject_cast<TWizardStepDataSourceOptionsFrame*>(aFrame)) {
      options->SetSynchronization(mCurrentSettings.AutoUpdateFlags);
      options->SetAreaCode(GetIdentifierValue(mCurrentSettings.NumberSettings, AreaCodeKey).toString());
      options->SetCountryCode(GetIdentifierValue(mCurrentSettings.NumberSettings, CountryCodeKey).toString());
    }
    if (auto* settings = qobject_cast<TWizardStepDataSourceSettingsFrame*>(aFrame))
      settings->SetDatasourceSettings(mCurrentSettings.DatasourceSettings);
    if (auto* scripts = qobject_cast<TWizardStepScriptsFrame*>(aFrame))
      scripts->SetScripts(mCurrentSettings.Scripts);
  } else if (auto* scripts = qobject_cast<TWizardStepScriptsFrame*>(aFrame)) {
    const TApplicationDatasourceRecord entry = PresetEntry();
    if (mApplicationRecord && !entry.OpenScript.isEmpty())
      scripts->OpenScript(entry.OpenScript, entry.OpenScriptKeys);
  }
}

// Asks the handler for the settings page that fits the data source type. Without a handler or a
// fitting page it returns false and adds nothing, and GoNext then stays on the page it is on.
bool TCorvantiConfiguration2014WizardForm::AddSettingsStepFrame(const QString& aDatasourceType)
{
  TWizardStepDataSourceSettingsFrame* frame =
      mGetDatasourceTypeStepFrameEvent ? mGetDatasourceTypeStepFrameEvent(Panel_Main, aDatasourceType)
                                       : nullptr;
  if (frame == nullptr)
    return false;
  frame->OnDatasourceClear([this] { ClearDatasourceDependents(); });
  // The owner is told before AddStepFrame initializes the page, so it hears of the configuration
  // ahead of any request the page makes from then on.
  if (mDatasourceConfigurationStartedEvent)
    mDatasourceConfigurationStartedEvent(aDatasourceType);
  AddStepFrame(frame);
  return true;
}

// Builds the fields page from the rows and fields the settings page has read, so those must have
// arrived first; GoNext sees to that. A preset also passes its field types.
void TCorvantiConfiguration2014WizardForm::AddFieldsStepFrame(
    const TWizardStepDataSourceSettingsFrame& aSettingsFrame)
{
  TWizardStepDataSourceFieldsFrame* frame = nullptr;
  if (mApplicationRecord)
    frame = new TWizardStepDataSourceFieldsFrame(
        Panel_Main, PresetEntry().FieldTypes, aSettingsFrame.PreviewRows(), aSettingsFrame.PreviewFields());
  else
    frame = new TWizardStepDataSourceFieldsFrame(Panel_Main, aSettingsFrame.PreviewRows(),
                                                 aSettingsFrame.PreviewFields());
  // These two handlers exist on the fields page alone, so they are set here, and ahead of
  // AddStepFrame because that already initializes the page.
  frame->OnGetAreaCode([this] { return AreaCodeForFields(); });
  frame->OnGetCountryCode([this] { return CountryCodeForFields(); });
  AddStepFrame(frame);
}

// The page receives the fields stored at this moment. They must be in mCurrentSettings before the
// call, which holds in GoNext because the fields page comes two pages earlier.
void TCorvantiConfiguration2014WizardForm::AddClientNotificationStepFrame(bool aSingleFrame)
{
  AddStepFrame(
      new TWizardStepClientNotificationFrame(Panel_Main, aSingleFrame, mCurrentSettings.DatasourceFields));
}

// aSingleFrame makes the page a wizard of its own that ends with OK. aWithFields is false on the
// way without data source, where there are no recognition fields to offer.
void TCorvantiConfiguration2014WizardForm::AddScriptsStepFrame(bool aSingleFrame, bool aWithFields)
{
  const TApplicationDatasourceRecord entry = PresetEntry();
  QStringList disabled;
  QStringList enabled;
  // Editing the scripts alone starts from the recognition's own scripts, not the preset's offer.
  if (mApplicationRecord && !aSingleFrame) {
    disabled = entry.DisabledScripts;
    enabled = entry.EnabledScripts;
  }
  const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray fields =
      aWithFields ? mCurrentSettings.DatasourceFields
                  : TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray{};
  auto* frame = new TWizardStepScriptsFrame(Panel_Main, aSingleFrame, fields, disabled, enabled);
  // Folder and desktop automation are set before AddStepFrame, which may already put stored
  // scripts into the page or open the preset's script.
  if (!mScriptsFolder.isEmpty())
    frame->SetScriptsFolder(mScriptsFolder);
  frame->SetDesktopAutomation(mDesktop);
  AddStepFrame(frame);
}

void TCorvantiConfiguration2014WizardForm::AddSummaryStepFrame()
{
  auto* frame = new TWizardStepSummaryFrame(Panel_Main);
  AddStepFrame(frame);
  // The texts are filled in after AddStepFrame because the page's translation handler is connected
  // there. The settings it shows have been stored by the pages before it.
  const QString summary =
      mGetDatasourceSummaryEvent
          ? mGetDatasourceSummaryEvent(mCurrentSettings.DatasourceType, mCurrentSettings.DatasourceSettings)
          : QString();
  frame->ShowSummary(mCurrentSettings.ApplicationName, summary, mCurrentSettings.Scripts);
}

// Removes the pages behind aIndex, last one first. With five pages and index 1 the pages 4, 3 and
// 2 go and two remain; index -1 empties the list. mVisibleStep is not adjusted, so callers pass
// that index or reset it themselves.
void TCorvantiConfiguration2014WizardForm::DropStepFramesAfter(int aIndex)
{
  while (static_cast<int>(mStepFrames.size()) > aIndex + 1) {
    TWizardStepFrame* frame = mStepFrames.back();
    mStepFrames.pop_back();
    frame->hide();
    // A page may be dropped from inside one of its own handlers; it goes once that returns.
    frame->deleteLater();
  }
}

// Called by the settings page when its data source is cleared. Whatever was derived from that
// source is emptied and the later pages go with it, since they were built from its fields; the
// data source type and the page itself stay.
void TCorvantiConfiguration2014WizardForm::ClearDatasourceDependents()
{
  mCurrentSettings.NotificationTemplate = {};
  mCurrentSettings.DatasourceFields.clear();
  mCurrentSettings.DatasourceSettings.clear();
  mCurrentSettings.Scripts.clear();
  DropStepFramesAfter(mVisibleStep);
}

void TCorvantiConfiguration2014WizardForm::ShowStepFrame()
{
  // Pages behind the visible one stay in the list, merely hidden, so moving back and forward again
  // finds them as the user left them.
  for (int index = 0; index < static_cast<int>(mStepFrames.size()); ++index)
    mStepFrames.at(static_cast<size_t>(index))->setVisible(index == mVisibleStep);
  if (TWizardStepFrame* frame = VisibleFrame()) {
    frame->setGeometry(Panel_Main->rect());
    frame->InitializeFocus();
  }
  RefreshButtons();
}

// Brings the buttons in line with the visible page; it runs after each page change and whenever a
// page reports a new state.
void TCorvantiConfiguration2014WizardForm::RefreshButtons()
{
  TWizardStepFrame* frame = VisibleFrame();
  Button_Back->setVisible(mVisibleStep > 0);
  // The application page has no Next button: it moves the wizard on itself through its
  // OnCommandNext handler.
  if (frame == nullptr || frame->StepType() == eCorvanti2014ConfigurationStepApplication) {
    Button_Next->hide();
    return;
  }
  Button_Next->show();
  Button_Next->setEnabled(frame->ReadyToProceed());
  // The single-page case is tested first, since such a page must finish on OK whatever its step
  // type is. Caption and mode are set as a pair in each branch so that they cannot disagree.
  if (frame->SingleFrameWizard()) {
    Button_Next->setText(Translate(QStringLiteral("OK")));
    Button_Next->setProperty(ButtonTagProperty, NextModeSingleFrame);
  } else if (frame->StepType() == eCorvanti2014ConfigurationStepFinish) {
    Button_Next->setText(Translate(QStringLiteral("Finish")));
    Button_Next->setProperty(ButtonTagProperty, NextModeFinish);
  } else {
    Button_Next->setText(Translate(QStringLiteral("Next")));
    Button_Next->setProperty(ButtonTagProperty, NextModeNext);
  }
}

// Tells whether the preset wants a page passed over; without a preset no page is. A way of linking
// without data source lets through just the application, linking choice, information, scripts and
// finish steps, and SkipSteps can take away further ones.
bool TCorvantiConfiguration2014WizardForm::StepMustBeSkipped(const TWizardStepFrame* aFrame) const
{
  if (!mApplicationRecord || aFrame == nullptr)
    return false;
  const TApplicationDatasourceRecord entry = PresetEntry();
  const TCorvanti2014ConfigurationStepEnum step = aFrame->StepType();
  if (entry.DatasourceType == DatasourceTypeNone && step != eCorvanti2014ConfigurationStepApplication &&
      step != eCorvanti2014ConfigurationStepApplicationDatasource &&
      step != eCorvanti2014ConfigurationStepDatasourceInformation &&
      step != eCorvanti2014ConfigurationStepFinish && step != eCorvanti2014ConfigurationStepScripts)
    return true;
  return entry.SkipSteps.contains(step);
}

// --- Moving ---------------------------------------------------------------------------------

bool TCorvantiConfiguration2014WizardForm::DropLaterStepsIfChanged()
{
  TWizardStepFrame* frame = VisibleFrame();
  // On the last page nothing can be outdated, so the comparison is not made.
  if (frame == nullptr || mVisibleStep >= static_cast<int>(mStepFrames.size()) - 1)
    return false;
  bool changed = false;
  if (auto* application = qobject_cast<TWizardStepApplicationFrame*>(frame))
    changed = application->SelectedApplication() != mApplicationXmlFile;
  else if (auto* applicationDatasource = qobject_cast<TWizardStepApplicationDataSourceFrame*>(frame))
    changed = applicationDatasource->DatasourceId() != mApplicationDatasourceId;
  else if (auto* type = qobject_cast<TWizardStepDataSourceTypeFrame*>(frame))
    changed = type->SelectedDatasourceType() != mCurrentSettings.DatasourceType;
  else if (auto* settings = qobject_cast<TWizardStepDataSourceSettingsFrame*>(frame))
    changed = !IdentifierValuesEqual(settings->DatasourceSettings(), mCurrentSettings.DatasourceSettings);
  else if (auto* fields = qobject_cast<TWizardStepDataSourceFieldsFrame*>(frame))
    changed = !DatasourceFieldsEqual(fields->DatasourceFields(), mCurrentSettings.DatasourceFields);
  if (!changed)
    return false;
  DropStepFramesAfter(mVisibleStep);
  RebuildCurrentSettings();
  return true;
}

// Throws away the answers that came from dropped pages and collects the application choice and the
// data source settings again from the pages that remain.
void TCorvantiConfiguration2014WizardForm::RebuildCurrentSettings()
{
  // When editing, the replicator id, enabled state and update type must survive, so the fields are
  // emptied one by one. For a new recognition the whole record can be replaced.
  if (!mCurrentSettings.ReplicatorId.isEmpty()) {
    mCurrentSettings.AutoUpdateFlags.clear();
    mCurrentSettings.NumberSettings.clear();
    mCurrentSettings.NotificationTemplate = {};
    mCurrentSettings.DatasourceFields.clear();
    mCurrentSettings.DatasourceSettings.clear();
    mCurrentSettings.Scripts.clear();
    mCurrentSettings.WizardSettings.clear();
  } else {
    mCurrentSettings = TCommandRecord{};
  }
  for (TWizardStepFrame* frame : mStepFrames) {
    if (auto* application = qobject_cast<TWizardStepApplicationFrame*>(frame))
      StoreApplicationChoice(application->SelectedApplication());
    else if (auto* settings = qobject_cast<TWizardStepDataSourceSettingsFrame*>(frame)) {
      mCurrentSettings.DatasourceType = settings->DatasourceIdentifier();
      mCurrentSettings.DatasourceSettings = settings->DatasourceSettings();
    }
  }
}

// An empty choice, or a preset that could not be loaded, stores an empty application name and
// file; FinishWizard later puts a general name in place of the empty one.
void TCorvantiConfiguration2014WizardForm::StoreApplicationChoice(const QString& aSelectedApplication)
{
  LoadPreset(aSelectedApplication);
  mCurrentSettings.ApplicationName = mApplicationRecord ? mApplicationRecord->DisplayName : QString();
  SetIdentifierValue(mCurrentSettings.WizardSettings, XmlFileKey, mApplicationXmlFile);
}

// Accepts any page, even nullptr, and does nothing unless it is the options page. That lets
// Button_BackClick pass the visible page without checking its type.
void TCorvantiConfiguration2014WizardForm::StoreOptions(const TWizardStepFrame* aFrame)
{
  const auto* options = qobject_cast<const TWizardStepDataSourceOptionsFrame*>(aFrame);
  if (options == nullptr)
    return;
  mCurrentSettings.AutoUpdateFlags = options->Synchronization();
  SetIdentifierValue(mCurrentSettings.NumberSettings, AreaCodeKey, options->AreaCode());
  SetIdentifierValue(mCurrentSettings.NumberSettings, CountryCodeKey, options->CountryCode());
}

// Handles one step forward. The visible page's answers are stored each time, but a following page
// is created only if there is none yet: on page 1 of four unchanged pages nothing is appended and
// page 2 is shown. aAsyncWorkFinished is true when a page calls again after its own waiting is
// over.
void TCorvantiConfiguration2014WizardForm::GoNext(bool aAsyncWorkFinished)
{
  // Guarded because code called below can remove this page while the method is still running.
  QPointer<TWizardStepFrame> frame = VisibleFrame();
  if (frame == nullptr)
    return;
  const bool rebuilt = DropLaterStepsIfChanged();
  // Worked out after the check above: dropping the later pages makes the visible page the last
  // one, and its successor has to be created anew.
  const bool last = mVisibleStep == static_cast<int>(mStepFrames.size()) - 1;

  switch (frame->StepType()) {
  case eCorvanti2014ConfigurationStepApplication: {
    // A rebuild has just stored the choice (and reported a preset it could not read).
    if (!rebuilt)
      StoreApplicationChoice(static_cast<TWizardStepApplicationFrame*>(frame.data())->SelectedApplication());
    if (!last)
      break;
    // No preset leads to the choice of data source type, a preset with two or more ways of linking
    // to the choice between them. With exactly one there is nothing to choose, so its information
    // or settings page comes next.
    if (!mApplicationRecord) {
      AddStepFrame(new TWizardStepDataSourceTypeFrame(Panel_Main));
    } else if (mApplicationRecord->Datasources.size() >= 2) {
      AddStepFrame(new TWizardStepApplicationDataSourceFrame(Panel_Main, mPresetFolder));
    } else {
      const QString type = mApplicationRecord->Datasources.first().DatasourceType;
      if (type == DatasourceTypeNone)
        AddStepFrame(new TWizardStepDataSourceInformationFrame(Panel_Main, mPresetFolder));
      else
        AddSettingsStepFrame(type);
    }
    break;
  }
  case eCorvanti2014ConfigurationStepApplicationDatasource: {
    const QString id = static_cast<TWizardStepApplicationDataSourceFrame*>(frame.data())->DatasourceId();
    // Set before PresetEntry is called below, so that the type read there belongs to the way of
    // linking just chosen.
    mApplicationDatasourceId = id;
    SetIdentifierValue(mCurrentSettings.WizardSettings, XmlDatasourceIdKey, id);
    if (!last)
      break;
    const QString type = PresetEntry().DatasourceType;
    if (type == DatasourceTypeNone)
      AddStepFrame(new TWizardStepDataSourceInformationFrame(Panel_Main, mPresetFolder));
    else
      AddSettingsStepFrame(type);
    break;
  }
  case eCorvanti2014ConfigurationStepDatasourceType:
    if (last)
      AddSettingsStepFrame(
          static_cast<TWizardStepDataSourceTypeFrame*>(frame.data())->SelectedDatasourceType());
    break;
  case eCorvanti2014ConfigurationStepDatasourceSettings: {
    // Nothing is stored before the data has been read: the page asks for it and moves the
    // wizard on itself when the answer comes. With later pages still in place the settings did
    // not change (they would have been dropped), so their sample stands and nothing is read: the
    // answer would come when the page is no longer the visible one and leave it waiting for good.
    auto* settings = static_cast<TWizardStepDataSourceSettingsFrame*>(frame.data());
    // Leaves the switch if the page still has to wait for its data; no page is added then, so the
    // check after the switch keeps the wizard here. When the page calls again with
    // aAsyncWorkFinished true, FinishConfiguration is not started a second time.
    if (last && !aAsyncWorkFinished && !settings->FinishConfiguration())
      break;
    // FinishConfiguration may have moved the wizard on or dropped the page. Storing and adding a
    // page then would repeat a step already made, or use a page that is gone.
    if (frame.isNull() || VisibleFrame() != frame)
      return;
    mCurrentSettings.DatasourceType = settings->DatasourceIdentifier();
    mCurrentSettings.DatasourceSettings = settings->DatasourceSettings();
    if (last)
      AddFieldsStepFrame(*settings);
    break;
  }
  case eCorvanti2014ConfigurationStepDatasourceInformation:
    // Settings of a data source chosen on an earlier pass must not remain in a recognition that
    // has none.
    mCurrentSettings.DatasourceType = DatasourceTypeNone;
    mCurrentSettings.DatasourceSettings.clear();
    if (last)
      AddScriptsStepFrame(false, false);
    break;
  case eCorvanti2014ConfigurationStepDatasourceFields: {
    auto* fields = static_cast<TWizardStepDataSourceFieldsFrame*>(frame.data());
    if (!fields->FieldsOK())
      break;
    mCurrentSettings.DatasourceFields = fields->DatasourceFields();
    if (last)
      AddStepFrame(new TWizardStepDataSourceOptionsFrame(Panel_Main));
    break;
  }
  case eCorvanti2014ConfigurationStepDatasourceOptions:
    StoreOptions(frame);
    if (last)
      AddClientNotificationStepFrame(false);
    break;
  case eCorvanti2014ConfigurationStepClientNotification:
    mCurrentSettings.NotificationTemplate =
        static_cast<TWizardStepClientNotificationFrame*>(frame.data())->NotificationTemplate();
    if (last)
      AddScriptsStepFrame(false, true);
    break;
  case eCorvanti2014ConfigurationStepScripts:
    mCurrentSettings.Scripts = static_cast<TWizardStepScriptsFrame*>(frame.data())->Scripts();
    if (last)
      AddSummaryStepFrame();
    break;
  default: break;
  }

  // Being still on the last page means that no following page was added, because the page waits
  // for data or no settings page exists for the type. The wizard then stays where it is.
  if (mVisibleStep >= static_cast<int>(mStepFrames.size()) - 1)
    return;
  ++mVisibleStep;
  // A skipped page is still created and sent through GoNext, so its default answers are stored and
  // its successor is made. If a preset skips the options, Next on the fields page stores the
  // options page's defaults and shows the notification page.
  if (StepMustBeSkipped(VisibleFrame()))
    GoNext(false);
  else
    ShowStepFrame();
}

void TCorvantiConfiguration2014WizardForm::Button_NextClick()
{
  switch (Button_Next->property(ButtonTagProperty).toInt()) {
  case NextModeNext: GoNext(false); break;
  case NextModeFinish: FinishWizard(); break;
  case NextModeSingleFrame: {
    // GoNext does not run for a single page, so its answer is collected here before finishing.
    TWizardStepFrame* frame = VisibleFrame();
    if (auto* scripts = qobject_cast<TWizardStepScriptsFrame*>(frame))
      mCurrentSettings.Scripts = scripts->Scripts();
    if (auto* notification = qobject_cast<TWizardStepClientNotificationFrame*>(frame))
      mCurrentSettings.NotificationTemplate = notification->NotificationTemplate();
    FinishWizard();
    break;
  }
  default: break;
  }
}

// Options are kept when going back; the other pages are stored only on the way forward. Skipped
// pages are passed over: from page 4, with pages 3 and 2 skipped, page 1 is shown. Page 0 is where
// it stops in any case.
void TCorvantiConfiguration2014WizardForm::Button_BackClick()
{
  StoreOptions(VisibleFrame());
  if (mVisibleStep <= 0)
    return;
  --mVisibleStep;
  while (mVisibleStep > 0 && StepMustBeSkipped(VisibleFrame()))
    --mVisibleStep;
  ShowStepFrame();
}

// --- Finishing and closing ------------------------------------------------------------------

void TCorvantiConfiguration2014WizardForm::UpdateFieldUsage(
    TCommandRecord& aRecord, const std::function<TScriptAvailabilityRecord(const QString&)>& aAvailability)
{
  for (auto& field : aRecord.DatasourceFields)
    field.Disabled = !FieldIsUsed(field, aRecord, aAvailability);
}

// Puts the settings into the form in which they are handed over, passes them on and closes the
// form with Accepted.
void TCorvantiConfiguration2014WizardForm::FinishWizard()
{
  // Disabled at once so that a second click cannot finish the wizard again while the handler is
  // running.
  Button_Next->setEnabled(false);
  // Has to come before the scripts-only block below, which empties the notification template;
  // fields used just in the notification would otherwise be marked as disabled.
  UpdateFieldUsage(mCurrentSettings, mGetScriptAvailabilityRecordEvent);
  if (mCurrentSettings.ApplicationName.isEmpty())
    mCurrentSettings.ApplicationName = Translate(QStringLiteral("Custom application"));
  for (TScriptRecord& script : mCurrentSettings.Scripts) {
    // Only CSD scripts ask for the recognition and call fields. The lists themselves are emptied
    // for all scripts, so no field values are handed over with the settings.
    const bool csd = script.ScriptType == eCorvanti2014CommunicationReplicatorScriptTypeCSD;
    script.IncludeRecognitionFields = csd;
    script.IncludeCallFields = csd;
    script.RecognitionFields.clear();
    script.CallFields.clear();
  }
  // A scripts-only update carries the replicator id, the scripts and the fields, and the rest is
  // blanked. The fields stay because their Disabled marks depend on the scripts just changed.
  if (mCurrentSettings.UpdateType == eCorvanti2014CommunicationCommandReplicatorInfoUpdateScripts) {
    mCurrentSettings.ApplicationName.clear();
    mCurrentSettings.AutoUpdateFlags.clear();
    mCurrentSettings.NotificationTemplate = {};
    mCurrentSettings.DatasourceType.clear();
    mCurrentSettings.NumberSettings.clear();
    mCurrentSettings.DatasourceSettings.clear();
    mCurrentSettings.WizardSettings.clear();
    mCurrentSettings.Enabled = true;
  }
  // The handler receives its own copy and runs before done(), so it has the settings before
  // ShowModal returns.
  if (mWizardFinishedEvent)
    mWizardFinishedEvent(TCommandRecord(mCurrentSettings));
  mCloseQuery = TCloseQuery::None;
  done(QDialog::Accepted);
}

// Returns whether the form may close, asking the user if work would be lost.
bool TCorvantiConfiguration2014WizardForm::CloseQueryAllows()
{
  switch (mCloseQuery) {
  case TCloseQuery::None: return true;
  case TCloseQuery::CreateReplicator:
    // With one page the user has at most looked at the application choice, so there is no work to
    // ask about.
    if (mStepFrames.size() < 2)
      return true;
    return ShowMessageBox(
               QMessageBox::Question,
               Translate(QStringLiteral("The installation is not finished. Are you sure you want to exit?")),
               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  case TCloseQuery::UpdateReplicator: {
    const TCommandRecord existing = mExistingSettings.value_or(TCommandRecord{});
    // Compares the settings stored so far with the snapshot from UpdateReplicator. If the values
    // listed here are all equal, the form closes without a question.
    const bool same =
        mCurrentSettings.AutoUpdateFlags == existing.AutoUpdateFlags &&
        IdentifierValuesEqual(mCurrentSettings.NumberSettings, existing.NumberSettings) &&
        NotificationTemplatesEqual(mCurrentSettings.NotificationTemplate, existing.NotificationTemplate) &&
        DatasourceFieldsEqual(mCurrentSettings.DatasourceFields, existing.DatasourceFields) &&
        IdentifierValuesEqual(mCurrentSettings.DatasourceSettings, existing.DatasourceSettings) &&
        ScriptsEqual(mCurrentSettings.Scripts, existing.Scripts);
    if (same)
      return true;
    return ShowMessageBox(QMessageBox::Question,
                          Translate(QStringLiteral(
                              "You have not finished changing the settings. Are you sure you want to exit?")),
                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  }
  }
  return true;
}

// QDialog sends Escape and the window's close button here as well, so they are questioned like
// Cancel. FinishWizard calls done() directly and is not.
void TCorvantiConfiguration2014WizardForm::reject()
{
  if (!CloseQueryAllows())
    return;
  QDialog::reject();
}

void TCorvantiConfiguration2014WizardForm::keyPressEvent(QKeyEvent* aEvent)
{
  // Enter belongs to the focused control (a list choosing a preset, a button clicking itself); the
  // dialog's own default-button rule would click some other button of the page.
  if (aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter) {
    aEvent->ignore();
    return;
  }
  QDialog::keyPressEvent(aEvent);
}

bool TCorvantiConfiguration2014WizardForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
  if (aWatched == Panel_Main && aEvent->type() == QEvent::Resize) {
    // Hidden pages are resized too, so a page has the right size when the user returns to it. The
    // event is then passed on, as the panel still has to handle it itself.
    for (TWizardStepFrame* frame : mStepFrames) {
      frame->setGeometry(Panel_Main->rect());
      frame->LayoutChanged();
    }
  }
  return QDialog::eventFilter(aWatched, aEvent);
}

void TCorvantiConfiguration2014WizardForm::changeEvent(QEvent* aEvent)
{
  // An inactive wizard shows the system's colour for inactive captions behind its pages.
  if (aEvent->type() == QEvent::ActivationChange) {
    QPalette background = palette();
    background.setColor(QPalette::Window, isActiveWindow()
                                              ? QPalette().color(QPalette::Window)
                                              : QPalette().color(QPalette::Inactive, QPalette::Highlight));
    // A plain child widget does not paint its own background by default, so the new Window colour
    // would not show on the button bar without this.
    Panel_Bottom->setAutoFillBackground(true);
    Panel_Bottom->setPalette(background);
  }
  QDialog::changeEvent(aEvent);
}

// The one way messages are shown: a handler, if set, answers in place of the real box and must
// return a button value, since callers compare the result with QMessageBox::Yes. Icon and buttons
// travel as plain ints and are cast back here.
int TCorvantiConfiguration2014WizardForm::ShowMessageBox(int aIcon, const QString& aText, int aButtons)
{
  if (mMessageBoxEvent)
    return mMessageBoxEvent(aIcon, aText, aButtons);
  QMessageBox box(static_cast<QMessageBox::Icon>(aIcon), windowTitle(), aText,
                  static_cast<QMessageBox::StandardButtons>(aButtons), this);
  for (QAbstractButton* button : box.buttons())
    button->setText(Translate(button->text().remove(QLatin1Char('&'))));
  return box.exec();
}

// --- Service answers, timer, language -------------------------------------------------------

void TCorvantiConfiguration2014WizardForm::DatasourceRequestDataResponse(const QString& aRequestId,
                                                                         const QString& aFailReason,
                                                                         const TJsonValue* aDataResult)
{
  // Guarded because handling the answer can move the wizard on or drop this very page.
  QPointer<TWizardStepFrame> frame = VisibleFrame();
  // An answer counts only if the visible page is waiting for exactly this request; one that
  // arrives after the user has moved on is dropped. The empty id is refused because a page that
  // waits for nothing has its identifier cleared to an empty string.
  if (frame == nullptr || aRequestId.isEmpty() || aRequestId != frame->AsyncRequestIdentifier())
    return;
  frame->DatasourceRequestDataResponse(aFailReason, aDataResult);
  // The page may have sent a new request while handling this answer. If it handled "7" by asking
  // for "8", its identifier is now "8" and must not be cleared, or the next answer would be lost.
  if (frame && VisibleFrame() == frame && frame->AsyncRequestIdentifier() == aRequestId)
    frame->SetAsyncRequestIdentifier(QString());
}

void TCorvantiConfiguration2014WizardForm::DatasourceRequestInfoResponse(const QString& aRequestId,
                                                                         const QString& aFailReason,
                                                                         const TJsonValue* aInfoResult)
{
  // Answers about a data source's details are matched to the visible page by request id as well,
  // and the page is guarded because it may disappear while handling them.
  QPointer<TWizardStepFrame> frame = VisibleFrame();
  if (frame == nullptr || aRequestId != frame->AsyncRequestIdentifier())
    return;
  frame->DatasourceRequestInfoResponse(aFailReason, aInfoResult);
  if (frame && VisibleFrame() == frame && frame->AsyncRequestIdentifier() == aRequestId)
    frame->SetAsyncRequestIdentifier(QString());
}

void TCorvantiConfiguration2014WizardForm::SecondTick()
{
  // A page's tick may drop later pages; walk a copy.
  const std::vector<TWizardStepFrame*> frames = mStepFrames;
  for (TWizardStepFrame* frame : frames)
    frame->SecondTick();
}

// The title, Back and Cancel keep the untranslated text from the constructor until this is called.
void TCorvantiConfiguration2014WizardForm::LanguageChanged()
{
  setWindowTitle(Translate(QStringLiteral("Application pop-up installation")));
  Button_Back->setText(Translate(QStringLiteral("Back")));
  Button_Cancel->setText(Translate(QStringLiteral("Cancel")));
  Button_Next->setText(Translate(QStringLiteral("Next")));
  // Finish and OK keep their meaning in the new language.
  if (VisibleFrame() != nullptr)
    RefreshButtons();
}

// --- Testing scripts ------------------------------------------------------------------------

TCorvantiConfiguration2014WizardForm::TScriptRecord
TCorvantiConfiguration2014WizardForm::ScriptWithTestValues(
    const TScriptRecord& aScript,
    const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aFields)
{
  TScriptRecord script = aScript;
  for (const auto& field : aFields) {
    const QString placeholder = QStringLiteral("$(") + field.FieldLabel + QLatin1Char(')');
    for (TCorvanti2014CommunicationIdentifierValueRecord& param : script.CSDParams)
      if (param.Value.typeId() == QMetaType::QString)
        param.Value = param.Value.toString().replace(placeholder, field.DefaultTestValue, Qt::CaseSensitive);
    script.ApplicationExePath.replace(placeholder, field.DefaultTestValue, Qt::CaseSensitive);
    script.ApplicationArguments.replace(placeholder, field.DefaultTestValue, Qt::CaseSensitive);
    script.WebPage.replace(placeholder, field.DefaultTestValue, Qt::CaseSensitive);
    for (TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord& key : script.KeyStrokes)
      key.ExtraValue.replace(placeholder, field.DefaultTestValue, Qt::CaseSensitive);
  }
  // The test values are also handed over as label and value pairs, for each field and not just for
  // those with a placeholder in the script. Pairs already in the script are replaced.
  script.RecognitionFields.clear();
  for (const auto& field : aFields)
    script.RecognitionFields.append({field.FieldLabel, field.DefaultTestValue});
  return script;
}

// The values come from the fields stored in mCurrentSettings, not from a page. Without a handler a
// test request does nothing.
void TCorvantiConfiguration2014WizardForm::PageTestScript(const TScriptRecord& aScript)
{
  if (mTestScriptEvent)
    mTestScriptEvent(ScriptWithTestValues(aScript, mCurrentSettings.DatasourceFields));
}

// A new recognition reaches the fields page before the options page, so no area code is stored yet
// and the system's default stands in. A stored code takes precedence.
QString TCorvantiConfiguration2014WizardForm::AreaCodeForFields() const
{
  const QString stored = GetIdentifierValue(mCurrentSettings.NumberSettings, AreaCodeKey).toString();
  return stored.isEmpty() ? TWizardStepDataSourceOptionsFrame::SystemDefaultAreaCode() : stored;
}

// Follows the same rule as the area code: the stored value first, the system's default if it is
// empty.
QString TCorvantiConfiguration2014WizardForm::CountryCodeForFields() const
{
  const QString stored = GetIdentifierValue(mCurrentSettings.NumberSettings, CountryCodeKey).toString();
  return stored.isEmpty() ? TWizardStepDataSourceOptionsFrame::SystemDefaultCountryCode() : stored;
}
