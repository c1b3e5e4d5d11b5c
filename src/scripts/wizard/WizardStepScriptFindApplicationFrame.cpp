/*
 * Edits two independent search criteria, program path and window caption, each made of a check box
 * and a text. In the record there is no separate flag for a criterion: an empty text means it is
 * off, so loading derives the ticks from the texts and saving blanks the text of an unticked box.
 * UpdateEnabled keeps the inputs in step with the ticks and has to be called after any change of a
 * tick made by code. The values behind the restore link come from the script's file and are read
 * again on each load.
 */
#include "scripts/wizard/WizardStepScriptFindApplicationFrame.h"

#include "scripts/wizard/RunningApplicationsForm.h"
#include "scripts/wizard/ScriptFileDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Disabled texts are silver, enabled ones black.
void SetTextColour(QWidget* aWidget, bool aEnabled)
{
  QPalette palette = aWidget->palette();
  const QColor colour = aEnabled ? QColor(Qt::black) : QColor(192, 192, 192);
  // All three groups are set because a palette keeps separate colours for each, and a disabled
  // widget would otherwise keep the style's own. Line edits draw with Text, labels with
  // WindowText.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Text, colour);
    palette.setColor(group, QPalette::WindowText, colour);
  }
  aWidget->setPalette(palette);
}

} // namespace

TWizardStepScriptFindApplicationFrame::TWizardStepScriptFindApplicationFrame(
    QWidget* aOwner, const TDatasourceFields& aDatasourceFields)
    : TWizardStepScriptActionFrame(aOwner, aDatasourceFields)
{
  CheckBox_ApplicationExePath = new QCheckBox(this);
  CheckBox_ApplicationExePath->setObjectName(QStringLiteral("CheckBox_ApplicationExePath"));
  Edit_ApplicationExePath = new QLineEdit(this);
  Edit_ApplicationExePath->setObjectName(QStringLiteral("Edit_ApplicationExePath"));
  Button_ApplicationExePathBrowse = new QPushButton(this);
  Button_ApplicationExePathBrowse->setObjectName(QStringLiteral("Button_ApplicationExePathBrowse"));
  CheckBox_StartWhenNotActive = new QCheckBox(this);
  CheckBox_StartWhenNotActive->setObjectName(QStringLiteral("CheckBox_StartWhenNotActive"));
  Label_StartWhenNotActive = new QLabel(this);
  Label_StartWhenNotActive->setObjectName(QStringLiteral("Label_StartWhenNotActive"));
  CheckBox_ApplicationCaption = new QCheckBox(this);
  CheckBox_ApplicationCaption->setObjectName(QStringLiteral("CheckBox_ApplicationCaption"));
  Edit_ApplicationCaption = new QLineEdit(this);
  Edit_ApplicationCaption->setObjectName(QStringLiteral("Edit_ApplicationCaption"));
  Button_ChooseFromAListOfActiveApplications = new QPushButton(this);
  Button_ChooseFromAListOfActiveApplications->setObjectName(
      QStringLiteral("Button_ChooseFromAListOfActiveApplications"));

  FieldsLayout()->addWidget(CheckBox_ApplicationExePath);
  auto* pathRow = new QHBoxLayout();
  // The indent of 20 places the inputs visibly under the check box that governs them.
  pathRow->setContentsMargins(20, 0, 0, 0);
  pathRow->addWidget(Edit_ApplicationExePath, 1);
  pathRow->addWidget(Button_ApplicationExePathBrowse);
  FieldsLayout()->addLayout(pathRow);
  auto* startRow = new QHBoxLayout();
  startRow->setContentsMargins(20, 0, 0, 0);
  startRow->addWidget(CheckBox_StartWhenNotActive);
  startRow->addWidget(Label_StartWhenNotActive, 1);
  FieldsLayout()->addLayout(startRow);
  FieldsLayout()->addSpacing(8);
  FieldsLayout()->addWidget(CheckBox_ApplicationCaption);
  auto* captionRow = new QHBoxLayout();
  captionRow->setContentsMargins(20, 0, 0, 0);
  captionRow->addWidget(Edit_ApplicationCaption, 1);
  FieldsLayout()->addLayout(captionRow);
  FieldsLayout()->addSpacing(8);
  auto* chooseRow = new QHBoxLayout();
  chooseRow->addWidget(Button_ChooseFromAListOfActiveApplications);
  chooseRow->addStretch(1);
  FieldsLayout()->addLayout(chooseRow);
  // The handler reads the base values when the link is used, not now, so it follows whichever
  // script was loaded last.
  AddResetLink(QStringLiteral("Restore the default search parameters"), [this] {
    Edit_ApplicationCaption->setText(mBaseSearchCaption);
    Edit_ApplicationExePath->setText(mBaseSearchExe);
    StateChanged();
  });

  // The clicked signal comes from the user's action and not from setChecked, so code that ticks
  // this box must call UpdateEnabled itself.
  connect(CheckBox_ApplicationExePath, &QCheckBox::clicked, this, [this] {
    UpdateEnabled();
    StateChanged();
  });
  connect(CheckBox_ApplicationCaption, &QCheckBox::clicked, this, [this] {
    UpdateEnabled();
    StateChanged();
  });
  connect(CheckBox_StartWhenNotActive, &QCheckBox::clicked, this, [this] { StateChanged(); });
  // Unlike clicked, textChanged is also emitted when setText changes the text, so loading a script
  // or restoring defaults reaches StateChanged through here too.
  connect(Edit_ApplicationExePath, &QLineEdit::textChanged, this, [this] { StateChanged(); });
  connect(Edit_ApplicationCaption, &QLineEdit::textChanged, this, [this] { StateChanged(); });
  connect(Button_ApplicationExePathBrowse, &QPushButton::clicked, this, [this] {
    const QString file =
        ChooseApplicationFile(this, Translate(QStringLiteral("Browse")), Edit_ApplicationExePath->text());
    // An empty result leaves the present path as it was.
    if (!file.isEmpty())
      Edit_ApplicationExePath->setText(file);
    StateChanged();
  });
  connect(Button_ChooseFromAListOfActiveApplications, &QPushButton::clicked, this,
          [this] { ChooseFromActiveApplications(); });
  // Both boxes start unticked, so this disables their inputs until a script is loaded or a box is
  // ticked.
  UpdateEnabled();
}

void TWizardStepScriptFindApplicationFrame::TranslateCaptions()
{
  TWizardStepScriptActionFrame::TranslateCaptions();
  SetPageHeader(Translate(QStringLiteral("Choose how the script can find the application")));
  CheckBox_ApplicationExePath->setText(Translate(
      QStringLiteral("Search all running applications and match on a part of the application path")));
  Button_ApplicationExePathBrowse->setText(Translate(QStringLiteral("Browse")));
  Label_StartWhenNotActive->setText(
      Translate(QStringLiteral("Start the application if it is not active (full path required)")));
  CheckBox_ApplicationCaption->setText(Translate(
      QStringLiteral("Search all running applications and match on a part of the visible application name")));
  Button_ChooseFromAListOfActiveApplications->setText(
      Translate(QStringLiteral("Choose from a list of active applications")));
}

// Needs a name and at least one ticked criterion with more than spaces in it. A ticked path of "
// " does not count, but a ticked caption "Editor" beside it is enough. Text under an unticked box
// is ignored, as it is when saving.
bool TWizardStepScriptFindApplicationFrame::ReadyToProceed() const
{
  if (Edit_ScriptName->text().isEmpty())
    return false;
  const bool byCaption =
      CheckBox_ApplicationCaption->isChecked() && !Edit_ApplicationCaption->text().trimmed().isEmpty();
  const bool byPath =
      CheckBox_ApplicationExePath->isChecked() && !Edit_ApplicationExePath->text().trimmed().isEmpty();
  return byCaption || byPath;
}

void TWizardStepScriptFindApplicationFrame::ScriptRecordToControls()
{
  CommonToControls();
  Edit_ApplicationExePath->setText(mScriptRecord.ApplicationExePath);
  CheckBox_StartWhenNotActive->setChecked(mScriptRecord.ApplicationStartWhenNotActive);
  // The tick is derived from the text: a record with a path and no caption opens with the first
  // box ticked and the second clear.
  CheckBox_ApplicationExePath->setChecked(!mScriptRecord.ApplicationExePath.isEmpty());
  Edit_ApplicationCaption->setText(mScriptRecord.ApplicationCaption);
  CheckBox_ApplicationCaption->setChecked(!mScriptRecord.ApplicationCaption.isEmpty());
  // Cleared first, because the page can be given another script and a file that cannot be read
  // must not leave the previous script's defaults behind.
  mBaseSearchCaption.clear();
  mBaseSearchExe.clear();
  QDomDocument document;
  const QDomElement script = ScriptFileElement(document);
  if (!script.isNull()) {
    mBaseSearchCaption = ElementText(script, QStringLiteral("searchcaption"));
    mBaseSearchExe = ElementText(script, QStringLiteral("searchexe"));
  }
  // One default is enough to offer the link; the other edit is then restored to empty.
  ShowResetLink(!mBaseSearchCaption.isEmpty() || !mBaseSearchExe.isEmpty());
  UpdateEnabled();
}

void TWizardStepScriptFindApplicationFrame::ControlsToScriptRecord()
{
  CommonFromControls();
  // The text is stored untrimmed, although ReadyToProceed trims it for its test. What was typed
  // under an unticked box is not kept in the record.
  mScriptRecord.ApplicationCaption =
      CheckBox_ApplicationCaption->isChecked() ? Edit_ApplicationCaption->text() : QString();
  const bool byPath = CheckBox_ApplicationExePath->isChecked();
  mScriptRecord.ApplicationExePath = byPath ? Edit_ApplicationExePath->text() : QString();
  // Starting needs a path, so the choice counts only together with the path box: start ticked and
  // path unticked is stored as false.
  mScriptRecord.ApplicationStartWhenNotActive = byPath && CheckBox_StartWhenNotActive->isChecked();
}

void TWizardStepScriptFindApplicationFrame::UpdateEnabled()
{
  const bool byPath = CheckBox_ApplicationExePath->isChecked();
  // The list type is spelled out because the pointers are of different classes, from which no
  // common element type could be deduced. The start box has no text of its own, so its separate
  // label must be greyed along with it.
  for (QWidget* widget :
       std::initializer_list<QWidget*>{Edit_ApplicationExePath, Button_ApplicationExePathBrowse,
                                       CheckBox_StartWhenNotActive, Label_StartWhenNotActive}) {
    widget->setEnabled(byPath);
    SetTextColour(widget, byPath);
  }
  const bool byCaption = CheckBox_ApplicationCaption->isChecked();
  Edit_ApplicationCaption->setEnabled(byCaption);
  SetTextColour(Edit_ApplicationCaption, byCaption);
}

void TWizardStepScriptFindApplicationFrame::ChooseFromActiveApplications()
{
  // The form gets its translator before Initialize, and both come before exec, which blocks until
  // the user closes it.
  TRunningApplicationsForm dialog(this, mDesktop);
  dialog.OnTranslate([this](const QString& aText) { return Translate(aText); });
  dialog.Initialize();
  if (dialog.exec() == QDialog::Accepted) {
    // Both criteria are switched on and overwritten with the chosen application's values; the user
    // can untick one afterwards. As setChecked emits no clicked signal, the inputs would stay
    // disabled without the UpdateEnabled call below.
    CheckBox_ApplicationExePath->setChecked(true);
    CheckBox_ApplicationCaption->setChecked(true);
    Edit_ApplicationCaption->setText(dialog.SelectedApplicationCaption());
    Edit_ApplicationExePath->setText(dialog.SelectedApplicationExePath());
    UpdateEnabled();
  }
  // Runs after a cancel as well, when nothing on the page has changed.
  StateChanged();
}
