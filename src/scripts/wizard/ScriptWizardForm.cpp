/*
 * Walks the user through a list of pages, mStepFrames, and gathers their answers in one script
 * record, mScriptRecord. A Prepare method clears the old state, builds the first page and shows
 * it; Advance then copies the current page's values into the record and appends the following page
 * if it does not exist yet. Pages survive going back, but those after the type page are dropped
 * when a different type or file is chosen there. RefreshButtons fits the buttons to the visible
 * page, and Finish stamps the record and closes the dialog.
 */
#include "scripts/wizard/ScriptWizardForm.h"

#include "scripts/ScriptFileReader.h"
#include "scripts/wizard/KeystrokeText.h"
#include "scripts/wizard/ScriptTypePlaceholders.h"
#include "scripts/wizard/WizardStepScriptCSDParamsFrame.h"
#include "scripts/wizard/WizardStepScriptFindApplicationFrame.h"
#include "scripts/wizard/WizardStepScriptKeystrokesFrame.h"
#include "scripts/wizard/WizardStepScriptOpenApplicationFrame.h"
#include "scripts/wizard/WizardStepScriptOpenWebpageFrame.h"
#include "scripts/wizard/WizardStepScriptTypeFrame.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// Stored as a property on Button_Next by RefreshButtons and read by Button_NextClick. The caption
// cannot serve for this, because with mAlwaysNext the last page also reads "Next".
constexpr int TagNext = 0;
constexpr int TagFinish = 1;
constexpr const char* ButtonTagProperty = "Tag";

// Picks out the pages whose values TakeOverActionValues copies and which a keystrokes page
// follows, unless the script has XmlSkipKeys set.
bool IsActionStep(TCorvanti2014ConfigurationStepEnum aStep)
{
  return aStep == eCorvanti2014ConfigurationStepScriptFindApplication ||
         aStep == eCorvanti2014ConfigurationStepScriptOpenApplication ||
         aStep == eCorvanti2014ConfigurationStepScriptOpenWebpage;
}

} // namespace

TCorvantiConfiguration2014ScriptWizardForm::TCorvantiConfiguration2014ScriptWizardForm(QWidget* aOwner)
    : QDialog(aOwner), mScriptsFolder(ScriptsFolder())
{
  setObjectName(QStringLiteral("CorvantiConfiguration2014ScriptWizardForm"));
  setWindowTitle(QStringLiteral("Application pop-up installation"));
  resize(800, 600);

  Panel_Main = new QWidget(this);
  Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
  // The pages lie on this panel without a layout, so eventFilter watches its resizes to fit them.
  Panel_Main->installEventFilter(this);
  Panel_Bottom = new QWidget(this);
  Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
  Button_TestScript = new QPushButton(QStringLiteral("Test script"), Panel_Bottom);
  Button_TestScript->setObjectName(QStringLiteral("Button_TestScript"));
  Button_Back = new QPushButton(QStringLiteral("Back"), Panel_Bottom);
  Button_Back->setObjectName(QStringLiteral("Button_Back"));
  Button_Next = new QPushButton(QStringLiteral("Next"), Panel_Bottom);
  Button_Next->setObjectName(QStringLiteral("Button_Next"));
  Button_Next->setDefault(true);
  Button_Next->setProperty(ButtonTagProperty, TagNext);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), Panel_Bottom);
  Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
  for (QPushButton* button : {Button_TestScript, Button_Back, Button_Next})
    button->hide();

  auto* bottom = new QHBoxLayout(Panel_Bottom);
  bottom->setContentsMargins(12, 8, 12, 10);
  bottom->addWidget(Button_TestScript);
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
  connect(Button_TestScript, &QPushButton::clicked, this, [this] { Button_TestScriptClick(); });
  connect(Button_Cancel, &QPushButton::clicked, this, [this] { reject(); });

  // The form sees key releases before the focused control does.
  qApp->installEventFilter(this);
}

TCorvantiConfiguration2014ScriptWizardForm::~TCorvantiConfiguration2014ScriptWizardForm()
{
  qApp->removeEventFilter(this);
}

void TCorvantiConfiguration2014ScriptWizardForm::ApplyStaticLanguage()
{
  setWindowTitle(Translate(QStringLiteral("Application pop-up installation")));
  Button_Back->setText(Translate(QStringLiteral("Back")));
  Button_Cancel->setText(Translate(QStringLiteral("Cancel")));
  Button_Next->setText(Translate(QStringLiteral("Next")));
  Button_TestScript->setText(Translate(QStringLiteral("Test script")));
}

int TCorvantiConfiguration2014ScriptWizardForm::CreateScript()
{
  return CreateScript({});
}

int TCorvantiConfiguration2014ScriptWizardForm::CreateScript(const TDatasourceFields& aDatasourceFields)
{
  PrepareCreateScript(aDatasourceFields);
  return exec();
}

int TCorvantiConfiguration2014ScriptWizardForm::UpdateScript(const TDatasourceFields& aDatasourceFields,
                                                             const TScriptRecord& aScriptRecord,
                                                             bool aSkipToKeys)
{
  PrepareUpdateScript(aDatasourceFields, aScriptRecord, aSkipToKeys);
  return exec();
}

void TCorvantiConfiguration2014ScriptWizardForm::PrepareCreateScript(
    const TDatasourceFields& aDatasourceFields)
{
  Reset(aDatasourceFields);
  // Just the type page for now: which page comes second depends on the choice made here, so
  // Advance adds it.
  AddStepFrame(new TWizardStepScriptTypeFrame(Panel_Main, mDatasourceFields));
  mVisibleStep = 0;
  ShowStepFrame();
}

// The record is stored after Reset, which empties it, and before a page is added, because the page
// is filled from mScriptRecord. A script of type None gets no page unless aSkipToKeys is set.
void TCorvantiConfiguration2014ScriptWizardForm::PrepareUpdateScript(
    const TDatasourceFields& aDatasourceFields, const TScriptRecord& aScriptRecord, bool aSkipToKeys)
{
  Reset(aDatasourceFields);
  mScriptRecord = aScriptRecord;
  if (aSkipToKeys)
    AddKeystrokesFrame();
  else
    AddStepFrameOfType(mScriptRecord.ScriptType);
  mVisibleStep = 0;
  ShowStepFrame();
}

TCorvantiConfiguration2014ScriptWizardForm::TScriptRecord
TCorvantiConfiguration2014ScriptWizardForm::ScriptRecord()
{
  mScriptRecord.IncludeCallFields =
      mScriptRecord.ScriptType == eCorvanti2014CommunicationReplicatorScriptTypeCSD;
  return mScriptRecord;
}

TWizardStepFrame* TCorvantiConfiguration2014ScriptWizardForm::VisibleFrame() const
{
  // The list is empty after Reset, and then even index 0 is out of range, so callers must expect
  // null.
  if (mVisibleStep < 0 || mVisibleStep >= static_cast<int>(mStepFrames.size()))
    return nullptr;
  return mStepFrames.at(mVisibleStep);
}

// Serves two filters: the panel's resizes and, through the application, key releases anywhere in
// the program. A release is swallowed and handed to the keystrokes page if that page is visible,
// the target widget lies in this window and KeystrokeEditingVirtualKey gives a nonzero code.
// Everything else goes on to QDialog.
bool TCorvantiConfiguration2014ScriptWizardForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
  if (aWatched == Panel_Main && aEvent->type() == QEvent::Resize) {
    for (TWizardStepFrame* frame : mStepFrames)
      frame->setGeometry(Panel_Main->rect());
  } else if (aEvent->type() == QEvent::KeyRelease && isVisible()) {
    // Qt delivers a key first to the QWindow and then to the focused widget. The cast gives null
    // for the window, so that pass is let through and the release is handled once, at the widget.
    auto* widget = qobject_cast<QWidget*>(aWatched);
    auto* keyEvent = static_cast<QKeyEvent*>(aEvent);
    const int virtualKey = KeystrokeEditingVirtualKey(keyEvent->key());
    TWizardStepFrame* frame = VisibleFrame();
    if (virtualKey != 0 && widget != nullptr && widget->window() == this && frame != nullptr &&
        frame->StepType() == eCorvanti2014ConfigurationStepScriptKeystrokes) {
      static_cast<TWizardStepScriptFrame*>(frame)->FormKeyUp(virtualKey, keyEvent->modifiers());
      return true;
    }
  }
  return QDialog::eventFilter(aWatched, aEvent);
}

void TCorvantiConfiguration2014ScriptWizardForm::Reset(const TDatasourceFields& aDatasourceFields)
{
  DropStepFramesAfter(-1);
  mScriptRecord = TScriptRecord{};
  mDatasourceFields = aDatasourceFields;
  mVisibleStep = 0;
}

// Connects a page to the wizard and leaves it hidden at the end of the list. The callbacks,
// scripts folder and desktop are set before Initialize, so the page can use them while it sets
// itself up. Queries without a handler get a neutral answer, such as count 0 or an empty file
// name.
void TCorvantiConfiguration2014ScriptWizardForm::AddStepFrame(TWizardStepFrame* aFrame)
{
  mStepFrames.push_back(aFrame);
  aFrame->setParent(Panel_Main);
  // RefreshButtons hides Next on the type page, so leaving that page has to come through this
  // callback.
  aFrame->OnCommandNext([this](bool) { Advance(); });
  aFrame->OnStateChanged([this] { RefreshButtons(); });
  aFrame->OnGetCurrentLanguageId([this] { return CurrentLanguageId(); });
  aFrame->OnGetScriptCount([this] { return mGetScriptCountEvent ? mGetScriptCountEvent() : 0; });
  aFrame->OnGetScriptFilename(
      [this](int aIndex) { return mGetScriptFilenameEvent ? mGetScriptFilenameEvent(aIndex) : QString(); });
  aFrame->OnGetScriptAvailabilityRecord([this](const QString& aFilename) {
    return mGetScriptAvailabilityRecordEvent ? mGetScriptAvailabilityRecordEvent(aFilename)
                                             : TScriptAvailabilityRecord{};
  });
  aFrame->OnTranslate([this](const QString& aText) { return Translate(aText); });
  if (auto* scriptFrame = qobject_cast<TWizardStepScriptFrame*>(aFrame))
    scriptFrame->SetScriptsFolder(mScriptsFolder);
  if (auto* findFrame = qobject_cast<TWizardStepScriptFindApplicationFrame*>(aFrame))
    findFrame->SetDesktopAutomation(mDesktop);
  aFrame->lower();
  aFrame->Initialize();
  aFrame->setGeometry(Panel_Main->rect());
  aFrame->setVisible(false);
}

void TCorvantiConfiguration2014ScriptWizardForm::AddStepFrameOfType(
    TCorvanti2014CommunicationReplicatorScriptTypeEnum aType)
{
  TWizardStepScriptFrame* frame = nullptr;
  switch (aType) {
  case eCorvanti2014CommunicationReplicatorScriptTypeCSD:
    frame = new TWizardStepScriptCSDParamsFrame(Panel_Main, mDatasourceFields);
    break;
  case eCorvanti2014CommunicationReplicatorScriptTypeFindApplication:
    frame = new TWizardStepScriptFindApplicationFrame(Panel_Main, mDatasourceFields);
    break;
  case eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication:
    frame = new TWizardStepScriptOpenApplicationFrame(Panel_Main, mDatasourceFields);
    break;
  case eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage:
    frame = new TWizardStepScriptOpenWebpageFrame(Panel_Main, mDatasourceFields);
    break;
  case eCorvanti2014CommunicationReplicatorScriptTypeNone: return;
  }
  AddStepFrame(frame);
  frame->SetScriptRecord(mScriptRecord);
}

void TCorvantiConfiguration2014ScriptWizardForm::AddKeystrokesFrame()
{
  auto* frame = new TWizardStepScriptKeystrokesFrame(Panel_Main, mDatasourceFields);
  AddStepFrame(frame);
  frame->SetScriptRecord(mScriptRecord);
}

// Keeps pages 0 to aIndex and removes the rest from the back: with three pages and aIndex 0, page
// 2 goes first, then page 1. mVisibleStep is left alone, so the caller has to keep it on a
// remaining page.
void TCorvantiConfiguration2014ScriptWizardForm::DropStepFramesAfter(int aIndex)
{
  while (static_cast<int>(mStepFrames.size()) > aIndex + 1) {
    TWizardStepFrame* frame = mStepFrames.back();
    mStepFrames.pop_back();
    frame->hide();
    // Later: the drop may come from inside a handler of this very page's controls.
    frame->deleteLater();
  }
}

void TCorvantiConfiguration2014ScriptWizardForm::ShowStepFrame()
{
  for (int index = 0; index < static_cast<int>(mStepFrames.size()); ++index)
    mStepFrames.at(index)->setVisible(index == mVisibleStep);
  if (TWizardStepFrame* frame = VisibleFrame())
    frame->InitializeFocus();
  RefreshButtons();
}

bool TCorvantiConfiguration2014ScriptWizardForm::IsLastStepFrame(const TWizardStepFrame* aFrame) const
{
  if (aFrame == nullptr)
    return false;
  // Judged by the kind of page and not by its place, since Advance creates the next page late. An
  // open-webpage page at index 1 of 2 ends the list, yet it is not the last step unless
  // XmlSkipKeys is set.
  const TCorvanti2014ConfigurationStepEnum step = aFrame->StepType();
  if (step == eCorvanti2014ConfigurationStepScriptKeystrokes ||
      step == eCorvanti2014ConfigurationStepScriptCSDParams)
    return true;
  return IsActionStep(step) && mScriptRecord.XmlSkipKeys;
}

void TCorvantiConfiguration2014ScriptWizardForm::RefreshButtons()
{
  TWizardStepFrame* frame = VisibleFrame();
  Button_Back->setVisible(mVisibleStep > 0 && frame != nullptr);
  const bool typePage = frame != nullptr && frame->StepType() == eCorvanti2014ConfigurationStepScriptType;
  if (frame == nullptr || typePage) {
    Button_Next->setVisible(false);
  } else {
    Button_Next->setVisible(true);
    Button_Next->setEnabled(frame->ReadyToProceed());
  }
  if (IsLastStepFrame(frame)) {
    Button_Next->setProperty(ButtonTagProperty, TagFinish);
    Button_Next->setText(mAlwaysNext ? Translate(QStringLiteral("Next"))
                                     : Translate(QStringLiteral("Finish")));
  } else {
    Button_Next->setProperty(ButtonTagProperty, TagNext);
    Button_Next->setText(Translate(QStringLiteral("Next")));
  }
  Button_TestScript->setVisible(frame != nullptr && !typePage);
}

// A predefined file other than the current one is read and bound to the fields. Going from a file
// to a plain type, or from one plain type to another, starts an empty record. The same choice
// again changes nothing, so going back and on again keeps the record and the later pages.
void TCorvantiConfiguration2014ScriptWizardForm::TakeOverTypeChoice(
    const TWizardStepScriptTypeFrame& aTypeFrame)
{
  const QString xml = aTypeFrame.ScriptXml();
  const auto type = aTypeFrame.ScriptType();
  if (!xml.isEmpty() && xml != mScriptRecord.XmlFile) {
    mScriptRecord = ReadScriptFileIn(mScriptsFolder, xml, CurrentLanguageId());
    for (auto& definition : mScriptRecord.CSDParamDefinitions) {
      // ValueType says what the parameter is meant to hold, typeId what the variant really holds;
      // the text is bound when both are strings. With a first phone field labelled Mobile,
      // "%(Phone number)" becomes "$(Mobile)".
      if (definition.ValueType == eCorvanti2014CommunicationCSDParamValueTypeString &&
          definition.DefaultValue.typeId() == QMetaType::QString)
        definition.DefaultValue = BindTypePlaceholders(definition.DefaultValue.toString(), mDatasourceFields);
    }
    // The file's values of the parameters are its defaults, so they are bound alike; otherwise
    // the parameters page would show (and store) the unbound text.
    for (auto& param : mScriptRecord.CSDParams) {
      if (param.Value.typeId() != QMetaType::QString)
        continue;
      // The type stands in the definition, so it is looked up by Identifier. The first matching
      // string definition settles it; a parameter without one keeps its text.
      for (const auto& definition : mScriptRecord.CSDParamDefinitions) {
        if (definition.Identifier == param.Identifier &&
            definition.ValueType == eCorvanti2014CommunicationCSDParamValueTypeString) {
          param.Value = BindTypePlaceholders(param.Value.toString(), mDatasourceFields);
          break;
        }
      }
    }
    for (QString* text : {&mScriptRecord.ApplicationCaption, &mScriptRecord.ApplicationExePath,
                          &mScriptRecord.ApplicationArguments, &mScriptRecord.WebPage})
      *text = BindTypePlaceholders(*text, mDatasourceFields);
    // Later pages were filled from the former script. Removing them leaves the type page last,
    // which makes Advance build a fresh one.
    DropStepFramesAfter(mVisibleStep);
  } else if ((xml.isEmpty() && xml != mScriptRecord.XmlFile) ||
             (xml.isEmpty() && mScriptRecord.XmlFile.isEmpty() && mScriptRecord.ScriptType != type)) {
    mScriptRecord = TScriptRecord{};
    mScriptRecord.ScriptType = type;
    DropStepFramesAfter(mVisibleStep);
  }
}

// Copies field by field because mScriptRecord also carries parts that do not belong to the page,
// such as the keystrokes and XmlSkipKeys. Fields of the other action kinds are left as they are.
void TCorvantiConfiguration2014ScriptWizardForm::TakeOverActionValues(TWizardStepScriptFrame& aFrame)
{
  const TScriptRecord page = aFrame.ScriptRecord();
  mScriptRecord.Name = page.Name;
  mScriptRecord.AutoExecute = page.AutoExecute;
  switch (aFrame.StepType()) {
  case eCorvanti2014ConfigurationStepScriptFindApplication:
    mScriptRecord.ApplicationExePath = page.ApplicationExePath;
    mScriptRecord.ApplicationStartWhenNotActive = page.ApplicationStartWhenNotActive;
    mScriptRecord.ApplicationCaption = page.ApplicationCaption;
    break;
  case eCorvanti2014ConfigurationStepScriptOpenApplication:
    mScriptRecord.ApplicationExePath = page.ApplicationExePath;
    mScriptRecord.ApplicationArguments = page.ApplicationArguments;
    break;
  case eCorvanti2014ConfigurationStepScriptOpenWebpage: mScriptRecord.WebPage = page.WebPage; break;
  default: break;
  }
}

void TCorvantiConfiguration2014ScriptWizardForm::Advance()
{
  TWizardStepFrame* frame = VisibleFrame();
  if (frame == nullptr)
    return;
  // Taken before any page is added; the type branch measures again because TakeOverTypeChoice may
  // have dropped pages.
  const bool lastInList = mVisibleStep == static_cast<int>(mStepFrames.size()) - 1;
  const TCorvanti2014ConfigurationStepEnum step = frame->StepType();
  if (step == eCorvanti2014ConfigurationStepScriptType) {
    TakeOverTypeChoice(*static_cast<TWizardStepScriptTypeFrame*>(frame));
    // With an unchanged choice the next page still exists and is reused with its entries.
    if (mVisibleStep == static_cast<int>(mStepFrames.size()) - 1)
      AddStepFrameOfType(mScriptRecord.ScriptType);
  } else if (IsActionStep(step)) {
    auto* actionFrame = static_cast<TWizardStepScriptFrame*>(frame);
    TakeOverActionValues(*actionFrame);
    if (lastInList) {
      AddKeystrokesFrame();
    } else if (TWizardStepFrame* next = mStepFrames.at(mVisibleStep + 1);
               next->StepType() == eCorvanti2014ConfigurationStepScriptKeystrokes) {
      // The keystrokes page keeps its keys but follows what was changed on this page since.
      auto* keystrokesFrame = static_cast<TWizardStepScriptFrame*>(next);
      TScriptRecord script = mScriptRecord;
      // Going back does not copy the keys typed on that page to mScriptRecord, so they are fetched
      // from the page before its record is replaced.
      script.KeyStrokes = keystrokesFrame->ScriptRecord().KeyStrokes;
      keystrokesFrame->SetScriptRecord(script);
    }
  }
  // No following page exists when the type is None; the wizard then stays put and just refreshes
  // its buttons.
  if (mVisibleStep + 1 < static_cast<int>(mStepFrames.size())) {
    ++mVisibleStep;
    ShowStepFrame();
  } else {
    RefreshButtons();
  }
}

void TCorvantiConfiguration2014ScriptWizardForm::Finish()
{
  TWizardStepFrame* frame = VisibleFrame();
  if (auto* scriptFrame = qobject_cast<TWizardStepScriptFrame*>(frame)) {
    // An action page that ends the wizard hands over its own fields alone; the record of the
    // keystrokes or parameters page replaces the whole one, which that page was given earlier.
    if (IsActionStep(scriptFrame->StepType()))
      TakeOverActionValues(*scriptFrame);
    else
      mScriptRecord = scriptFrame->ScriptRecord();
  }
  // LastModified is stored in UTC, whatever time zone the clock answers in: 14:30 at UTC+2 becomes
  // 12:30.
  const QDateTime utc = (mNow ? mNow() : QDateTime::currentDateTime()).toUTC();
  mScriptRecord.LastModified =
      EncodeDateTime(utc.date().year(), utc.date().month(), utc.date().day(), utc.time().hour(),
                     utc.time().minute(), utc.time().second(), utc.time().msec());
  accept();
}

void TCorvantiConfiguration2014ScriptWizardForm::Button_NextClick()
{
  TWizardStepFrame* frame = VisibleFrame();
  // Asked again here, since the button's enabled state dates from the last RefreshButtons.
  if (frame == nullptr || !frame->ReadyToProceed())
    return;
  if (Button_Next->property(ButtonTagProperty).toInt() == TagFinish)
    Finish();
  else
    Advance();
}

void TCorvantiConfiguration2014ScriptWizardForm::Button_BackClick()
{
  if (mVisibleStep <= 0)
    return;
  // Nothing is copied or dropped: the page left behind stays in the list with its entries.
  --mVisibleStep;
  ShowStepFrame();
}

void TCorvantiConfiguration2014ScriptWizardForm::Button_TestScriptClick()
{
  auto* frame = qobject_cast<TWizardStepScriptFrame*>(VisibleFrame());
  if (frame == nullptr || !mTestScriptEvent)
    return;
  // Hands over the visible page's record without storing it in mScriptRecord, so a test does not
  // commit the edits.
  mTestScriptEvent(frame->ScriptRecord());
}
