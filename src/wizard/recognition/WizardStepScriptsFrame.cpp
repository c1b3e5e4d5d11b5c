/*
 * Keeps the scripts of a recognition in mScripts and shows each one as a row with a button and a
 * delete icon. Rows are never edited in place: whatever changes mScripts calls BuildScriptList()
 * afterwards, which makes new rows numbered by list position. Clicks come back with that number
 * and lead to a modal script wizard or a question, and the result goes into mScripts only when the
 * user confirms. StateChanged() follows when the user adds or deletes, since the page's readiness
 * depends on whether the list is empty.
 */
#include "wizard/recognition/WizardStepScriptsFrame.h"

#include "scripts/ScriptFileReader.h"
#include "scripts/wizard/ScriptWizardForm.h"
#include "wizard/recognition/RecognitionWizardImages.h"
#include "wizard/recognition/ScriptProblemCheck.h"

#include <QAbstractButton>
#include <QCommandLinkButton>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// BuildScriptList() stores the row number under this name, and eventFilter() reads it back from
// the delete icon.
const char* const ScriptIndexProperty = "ScriptIndex";

// Shows a modal box with translated button captions and returns the button that closed it, as a
// QMessageBox::StandardButton value.
int AskOrTell(QWidget* aParent, QMessageBox::Icon aIcon, const QString& aText,
              QMessageBox::StandardButtons aButtons, const std::function<QString(const QString&)>& aTranslate)
{
  QMessageBox box(aIcon, aParent->window()->windowTitle(), aText, aButtons, aParent);
  box.setTextFormat(Qt::PlainText);
  static constexpr std::pair<QMessageBox::StandardButton, const char*> Captions[] = {
      {QMessageBox::Yes, "Yes"}, {QMessageBox::No, "No"}, {QMessageBox::Ok, "OK"}};
  // button() returns null for a button the box was not given, so a box with just OK skips the Yes
  // and No entries.
  for (const auto& [button, caption] : Captions)
    if (QAbstractButton* control = box.button(button))
      control->setText(aTranslate(QLatin1String(caption)));
  return box.exec();
}

} // namespace

TWizardStepScriptsFrame::TWizardStepScriptsFrame(QWidget* aOwner, bool aSingleFrameWizard,
                                                 const TDatasourceFields& aDatasourceFields,
                                                 const QStringList& aDisabledScripts,
                                                 const QStringList& aEnabledScripts)
    : TWizardStepFrame(aOwner), mDatasourceFields(aDatasourceFields), mEnabledScripts(aEnabledScripts),
      mDisabledScripts(aDisabledScripts)
{
  // Has to come before BuildScriptList() below, which reads the mode for the subheader and for
  // Button_Skip.
  SetSingleFrameWizard(aSingleFrameWizard);
  // The order matters: BuildScriptList() takes image 0 for a script without a problem and image 1
  // for one with a problem.
  ImageList_Scripts = {ScriptStateImage(0), ScriptStateImage(1)};

  Label_Subheader = new QLabel(this);
  Label_Subheader->setObjectName(QStringLiteral("Label_Subheader"));
  Label_Subheader->setWordWrap(true);
  Panel_Scripts = new QWidget(this);
  Panel_Scripts->setObjectName(QStringLiteral("Panel_Scripts"));
  // The rows are placed by hand, so eventFilter() must hear when the layout resizes the panel.
  Panel_Scripts->installEventFilter(this);
  Button_AddScript = new QCommandLinkButton(QStringLiteral("Add a new script"), this);
  Button_AddScript->setObjectName(QStringLiteral("Button_AddScript"));
  Button_Skip = new QPushButton(QStringLiteral("Do not configure an action right now"), this);
  Button_Skip->setObjectName(QStringLiteral("Button_Skip"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 44, 16, 12);
  layout->setSpacing(6);
  layout->addWidget(Label_Subheader);
  layout->addWidget(Panel_Scripts);
  layout->addWidget(Button_AddScript);
  layout->addWidget(Button_Skip, 0, Qt::AlignLeft);
  layout->addStretch();

  connect(Button_AddScript, &QCommandLinkButton::clicked, this, [this] { Button_AddScriptClick(); });
  connect(Button_Skip, &QPushButton::clicked, this, [this] { Button_SkipClick(); });
  BuildScriptList();
}

TWizardStepScriptsFrame::~TWizardStepScriptsFrame() = default;

void TWizardStepScriptsFrame::TranslateCaptions()
{
  SetPageHeader(Translate(QStringLiteral("Which actions do you want to perform?")));
  Button_AddScript->setText(Translate(QStringLiteral("Add a new script")));
  Button_AddScript->setDescription(
      Translate(QStringLiteral("Choose from a list of predefined scripts or create a custom script")));
  Button_Skip->setText(Translate(QStringLiteral("Do not configure an action right now")));
  // The rows hold texts that were translated when they were built (the tooltip and the problem),
  // so a new language needs new rows.
  BuildScriptList();
}

// Appends the preset's enabled scripts first, then the disabled ones, behind whatever mScripts
// already holds. With two enabled files and one disabled file in an empty list, the disabled
// script becomes row 2.
void TWizardStepScriptsFrame::Initialize()
{
  TWizardStepFrame::Initialize();
  const QString folder = mScriptsFolder.isEmpty() ? ScriptsFolder() : mScriptsFolder;
  const auto load = [&](const QStringList& aFiles, bool aEnabled) {
    for (const QString& file : aFiles) {
      TScriptRecord script = ReadScriptFileIn(folder, file, GetCurrentLanguageId());
      // The type None marks a file that could not be read as a script; the loop reports it and
      // goes on with the next file.
      if (script.ScriptType == eCorvanti2014CommunicationReplicatorScriptTypeNone) {
        AskOrTell(this, QMessageBox::Critical, Translate(QStringLiteral("Illegal or missing script file")),
                  QMessageBox::Ok, [this](const QString& aText) { return Translate(aText); });
        continue;
      }
      // The preset's list decides whether the script is enabled, whatever the reader put in the
      // record.
      script.Enabled = aEnabled;
      mScripts.append(script);
    }
  };
  load(mEnabledScripts, true);
  load(mDisabledScripts, false);
  // The names are used up here, so that a second Initialize() does not append the same scripts
  // again.
  mEnabledScripts.clear();
  mDisabledScripts.clear();
  BuildScriptList();
}

void TWizardStepScriptsFrame::InitializeFocus()
{
  if (Button_AddScript->isEnabled())
    Button_AddScript->setFocus();
}

bool TWizardStepScriptsFrame::ReadyToProceed() const
{
  return !mScripts.isEmpty() || SingleFrameWizard();
}

void TWizardStepScriptsFrame::SetPageSubHeader(const QString& aText)
{
  mPageSubheader = aText;
  UpdateSubheader();
}

void TWizardStepScriptsFrame::LayoutChanged()
{
  PlaceScriptRows();
}

void TWizardStepScriptsFrame::SetScripts(const TScripts& aScripts)
{
  mScripts = aScripts;
  BuildScriptList();
}

QString TWizardStepScriptsFrame::ScriptProblem(int aIndex) const
{
  // An index outside the list gives the same empty answer as a script without a problem.
  if (aIndex < 0 || aIndex >= mScripts.size())
    return {};
  return ScriptProblemText(mScripts.at(aIndex), mDatasourceFields,
                           [this](const QString& aText) { return Translate(aText); });
}

// The hint to click Next appears only once there is a script, because ReadyToProceed() is false
// for an empty list in the wizard. In single-page mode an empty list is allowed, so the hint about
// OK is shown in either case.
void TWizardStepScriptsFrame::UpdateSubheader()
{
  QString text;
  if (!SingleFrameWizard()) {
    if (!mPageSubheader.isEmpty())
      text = Translate(mPageSubheader);
    else if (mScripts.isEmpty())
      text = Translate(QStringLiteral("You can add one or more scripts."));
    else
      text = Translate(QStringLiteral("You can add one or more scripts. Click Next when finished."));
  } else {
    text = !mPageSubheader.isEmpty()
               ? mPageSubheader
               : Translate(QStringLiteral("You can add one or more scripts. Click OK when finished."));
  }
  Label_Subheader->setText(text);
}

void TWizardStepScriptsFrame::BuildScriptList()
{
  UpdateSubheader();

  // The rows may be rebuilt from the click handler of one of them: they go when control has
  // left it.
  const QList<QWidget*> oldRows = Panel_Scripts->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* row : oldRows) {
    row->hide();
    // The old row lives on until the event loop deletes it. Without clearing its name, findChild()
    // in PlaceScriptRows() could return the old Script0 instead of the new one.
    row->setObjectName(QString());
    row->deleteLater();
  }
  // The rows are in no layout, so the panel's height must be set here: three scripts need 3 * 58 =
  // 174, an empty list 0.
  Panel_Scripts->setFixedHeight(ScriptRowHeight * int(mScripts.size()));
  Button_AddScript->setEnabled(mScripts.size() < MaximumScriptCount);
  // Skipping makes sense only while there is no script, and only in the wizard, where a next page
  // can follow.
  Button_Skip->setVisible(mScripts.isEmpty() && !SingleFrameWizard());

  for (int i = 0; i < mScripts.size(); ++i) {
    const TScriptRecord& script = mScripts.at(i);
    const QString problem = ScriptProblem(i);
    auto* button = new QCommandLinkButton(script.Name, Panel_Scripts);
    button->setObjectName(QStringLiteral("Script%1").arg(i));
    button->setProperty(ScriptIndexProperty, i);
    button->setIcon(ImageList_Scripts.at(problem.isEmpty() ? 0 : 1));
    button->setDescription(problem.isEmpty() ? script.SubHeader : problem);
    // The captured number stays right because every change to mScripts replaces the rows. After
    // row 1 of three is deleted, the former row 2 is rebuilt as row 1.
    connect(button, &QCommandLinkButton::clicked, this, [this, i] { ScriptButtonClick(i); });
    button->show();

    auto* remove = new QLabel(Panel_Scripts);
    remove->setObjectName(QStringLiteral("ScriptDelete%1").arg(i));
    remove->setProperty(ScriptIndexProperty, i);
    remove->setPixmap(DeleteImage16());
    remove->setToolTip(Translate(QStringLiteral("Remove this script")));
    remove->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() turns the mouse release into a click.
    remove->installEventFilter(this);
    remove->show();
  }
  PlaceScriptRows();
}

// Finds the rows by name and sets their geometry. In a panel 500 wide, row 1 has its button at y
// 58, 470 wide and 57 high, and its delete icon at x 477, y 80. The button stops 30 short of the
// right edge to leave room for the icon.
void TWizardStepScriptsFrame::PlaceScriptRows()
{
  const int width = Panel_Scripts->width();
  for (int i = 0; i < mScripts.size(); ++i) {
    if (auto* button = Panel_Scripts->findChild<QCommandLinkButton*>(QStringLiteral("Script%1").arg(i),
                                                                     Qt::FindDirectChildrenOnly))
      button->setGeometry(0, i * ScriptRowHeight, qMax(0, width - 30), ScriptRowHeight - 1);
    if (auto* remove = Panel_Scripts->findChild<QLabel*>(QStringLiteral("ScriptDelete%1").arg(i),
                                                         Qt::FindDirectChildrenOnly))
      remove->setGeometry(width - 23, i * ScriptRowHeight + 22, 16, 16);
  }
}

bool TWizardStepScriptsFrame::eventFilter(QObject* aWatched, QEvent* aEvent)
{
  if (aWatched == Panel_Scripts && aEvent->type() == QEvent::Resize) {
    // This does not loop: moving the rows leaves the panel's own size alone.
    PlaceScriptRows();
  } else if (aEvent->type() == QEvent::MouseButtonRelease && aWatched->parent() == Panel_Scripts &&
             aWatched->objectName().startsWith(QLatin1String("ScriptDelete"))) {
    auto* mouse = static_cast<QMouseEvent*>(aEvent);
    auto* image = static_cast<QWidget*>(aWatched);
    // As with a real button, letting go outside the icon cancels the click.
    if (mouse->button() == Qt::LeftButton && image->rect().contains(mouse->position().toPoint())) {
      ScriptDeleteClick(aWatched->property(ScriptIndexProperty).toInt());
      // The event ends here, since the icon may already be waiting for deletion after the rebuild.
      return true;
    }
  }
  return TWizardStepFrame::eventFilter(aWatched, aEvent);
}

// The handlers capture this page, so the wizard must not outlive it; the callers keep it as a
// local variable. A folder is passed on only if one was set, otherwise the wizard keeps its own.
// The static texts are applied last, once the translation handler is in place.
void TWizardStepScriptsFrame::WireScriptWizard(TCorvantiConfiguration2014ScriptWizardForm& aWizard,
                                               bool aAllEvents)
{
  if (!mScriptsFolder.isEmpty())
    aWizard.SetScriptsFolder(mScriptsFolder);
  aWizard.SetDesktopAutomation(mDesktop);
  aWizard.OnGetCurrentLanguageId([this] { return GetCurrentLanguageId(); });
  aWizard.OnTestScript([this](const TScriptRecord& aScript) { TestScript(aScript); });
  aWizard.OnTranslate([this](const QString& aText) { return Translate(aText); });
  if (aAllEvents) {
    aWizard.OnGetScriptCount([this] { return GetScriptCount(); });
    aWizard.OnGetScriptFilename([this](int aIndex) { return GetScriptFilename(aIndex); });
    aWizard.OnGetScriptAvailabilityRecord(
        [this](const QString& aFilename) { return GetScriptAvailabilityRecord(aFilename); });
  }
  aWizard.ApplyStaticLanguage();
}

void TWizardStepScriptsFrame::Button_AddScriptClick()
{
  // The button is disabled at the limit as well; this check holds however the method is reached.
  if (mScripts.size() >= MaximumScriptCount)
    return;
  TCorvantiConfiguration2014ScriptWizardForm wizard(window());
  WireScriptWizard(wizard, true);
  if (wizard.CreateScript(mDatasourceFields) == QDialog::Accepted)
    mScripts.append(wizard.ScriptRecord());
  BuildScriptList();
  StateChanged();
}

void TWizardStepScriptsFrame::ScriptButtonClick(int aIndex)
{
  if (aIndex < 0 || aIndex >= mScripts.size())
    return;
  TCorvantiConfiguration2014ScriptWizardForm wizard(window());
  WireScriptWizard(wizard, false);
  // The wizard runs its own event loop, so the index is checked again before the record is written
  // back.
  if (wizard.UpdateScript(mDatasourceFields, mScripts.at(aIndex), false) == QDialog::Accepted &&
      aIndex < mScripts.size())
    mScripts[aIndex] = wizard.ScriptRecord();
  // StateChanged() is not needed: replacing a script leaves their number, and so the page's
  // readiness, as it was.
  BuildScriptList();
}

void TWizardStepScriptsFrame::ScriptDeleteClick(int aIndex)
{
  if (aIndex < 0 || aIndex >= mScripts.size())
    return;
  const int answer = AskOrTell(
      this, QMessageBox::Question,
      Translate(
          QStringLiteral("Are you sure you want to delete this script? This action cannot be reversed.")),
      QMessageBox::Yes | QMessageBox::No, [this](const QString& aText) { return Translate(aText); });
  // Any answer other than Yes keeps the script.
  if (answer != QMessageBox::Yes)
    return;
  mScripts.removeAt(aIndex);
  BuildScriptList();
  StateChanged();
}

void TWizardStepScriptsFrame::Button_SkipClick()
{
  CommandNext(false);
}

void TWizardStepScriptsFrame::OpenScript(const QString& aXmlFile, bool aSkipToKeys)
{
  int index = -1;
  // Searches from the end, so if scripts 0 and 2 come from the same file, script 2 is opened.
  // Scripts of the preset are found only after Initialize() has read them into mScripts.
  for (int i = int(mScripts.size()) - 1; i >= 0; --i)
    if (mScripts.at(i).XmlFile == aXmlFile) {
      index = i;
      break;
    }
  if (index < 0)
    return;
  ShowWizardForm(false);
  {
    // Without the recognition wizard on screen the script wizard stands alone.
    TCorvantiConfiguration2014ScriptWizardForm wizard(nullptr);
    WireScriptWizard(wizard, false);
    wizard.SetAlwaysNext(true);
    if (wizard.UpdateScript(mDatasourceFields, mScripts.at(index), aSkipToKeys) == QDialog::Accepted)
      mScripts[index] = wizard.ScriptRecord();
  }
  ShowWizardForm(true);
  BuildScriptList();
}
