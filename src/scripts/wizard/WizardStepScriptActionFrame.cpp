/*
 * Builds the controls that script action pages share and moves the common values between them and
 * mScriptRecord. The constructor makes the help text, name edit and auto-execute box; AddResetLink
 * and AddFieldLists add optional parts, and later methods test those for null. CommonToControls
 * fills the controls from the record and CommonFromControls writes them back. A click in a field
 * list goes through FieldListClicked to InsertPlaceholder, which puts a placeholder into the
 * target edit where the user last had the cursor or selection, as saved by TSelectionKeeper.
 */
#include "scripts/wizard/WizardStepScriptActionFrame.h"

#include "communication/CommunicationVocabulary.h"
#include "scripts/ScriptXml.h"
#include "widgets/KeyPressPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Holds the untranslated identifier beside the shown text, so that translating a list entry never
// changes the placeholder it inserts.
constexpr int IdentifierRole = Qt::UserRole;

// Remembers the selection of a line edit at the moment it loses the focus. It lives with the edit,
// so a focus change while the page is being torn down writes only into the edit's own child.
class TSelectionKeeper : public QObject
{
public:
  explicit TSelectionKeeper(QLineEdit* aEdit) : QObject(aEdit), mEdit(aEdit) {}

  int mSelectionStart = -1;
  int mSelectionLength = 0;
  // Stays -1 until the edit first loses the focus, which tells InsertPlaceholder that there is
  // nothing to restore.
  int mCursor = -1;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override
  {
    // The filter runs before the edit handles the event itself, so the selection is still intact
    // here. The event is then passed on, not swallowed.
    if (aWatched == mEdit && aEvent->type() == QEvent::FocusOut) {
      mSelectionStart = mEdit->selectionStart();
      mSelectionLength = static_cast<int>(mEdit->selectedText().size());
      mCursor = mEdit->cursorPosition();
    }
    return QObject::eventFilter(aWatched, aEvent);
  }

private:
  QLineEdit* mEdit;
};

} // namespace

TWizardStepScriptActionFrame::TWizardStepScriptActionFrame(QWidget* aOwner,
                                                           const TDatasourceFields& aDatasourceFields)
    : TWizardStepScriptFrame(aOwner, aDatasourceFields)
{
  // Both steps are needed: a child widget does not fill its own background by default, so a white
  // Window colour alone would not show.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(6);
  layout->addWidget(Label_Header);

  Label_SubHeaderHelp = new QLabel(this);
  Label_SubHeaderHelp->setObjectName(QStringLiteral("Label_SubHeaderHelp"));
  Label_SubHeaderHelp->setWordWrap(true);
  Label_SubHeaderHelp->hide();
  layout->addWidget(Label_SubHeaderHelp);

  Label_ScriptName = new QLabel(QStringLiteral("Script name"), this);
  Label_ScriptName->setObjectName(QStringLiteral("Label_ScriptName"));
  Edit_ScriptName = new QLineEdit(this);
  Edit_ScriptName->setObjectName(QStringLiteral("Edit_ScriptName"));
  Edit_ScriptName->setMaximumWidth(400);
  // textChanged also fires when code sets a different text, so CommonToControls can trigger
  // StateChanged. The check box uses clicked, which setChecked does not emit.
  connect(Edit_ScriptName, &QLineEdit::textChanged, this, [this] { StateChanged(); });
  layout->addSpacing(6);
  layout->addWidget(Label_ScriptName);
  layout->addWidget(Edit_ScriptName);
  layout->addSpacing(6);

  // An empty slot that AddResetLink and AddFieldLists append to, so the order of those calls is
  // the order on the page.
  mFieldsLayout = new QVBoxLayout();
  mFieldsLayout->setSpacing(6);
  layout->addLayout(mFieldsLayout);
  layout->addStretch(1);

  CheckBox_AutoExecute = new QCheckBox(this);
  CheckBox_AutoExecute->setObjectName(QStringLiteral("CheckBox_AutoExecute"));
  // Only scripts of no recognition run by themselves on a call.
  CheckBox_AutoExecute->setVisible(mDatasourceFields.isEmpty());
  connect(CheckBox_AutoExecute, &QCheckBox::clicked, this, [this] { StateChanged(); });
  layout->addWidget(CheckBox_AutoExecute);
}

// Translates from the stored source captions and identifiers, not from what is on screen, so it
// can run again after a language change. Recognition field labels stay as the data source names
// them.
void TWizardStepScriptActionFrame::TranslateCaptions()
{
  Label_ScriptName->setText(Translate(QStringLiteral("Script name")));
  CheckBox_AutoExecute->setText(Translate(AutoExecuteCaption()));
  if (Label_RecognitionFields != nullptr)
    Label_RecognitionFields->setText(Translate(mRecognitionFieldsCaption));
  if (Label_CallFields != nullptr) {
    Label_CallFields->setText(Translate(mCallFieldsCaption));
    for (int row = 0; row < ListBox_CallFields->count(); ++row) {
      QListWidgetItem* item = ListBox_CallFields->item(row);
      item->setText(Translate(item->data(IdentifierRole).toString()));
    }
  }
  if (mActionResetDefaults != nullptr) {
    if (auto* label = mActionResetDefaults->findChild<QLabel*>())
      label->setText(Translate(mResetCaption));
    mActionResetDefaults->adjustSize();
  }
}

void TWizardStepScriptActionFrame::CommonToControls()
{
  // A nameless script shows the translated default, and CommonFromControls then stores that text
  // as its name unless the user changes it.
  Edit_ScriptName->setText(mScriptRecord.Name.isEmpty() ? Translate(QStringLiteral("My Custom Script"))
                                                        : mScriptRecord.Name);
  // isVisibleTo asks whether the box itself was hidden, while isVisible would also be false as
  // long as the page is not shown. With a hidden box the flag reads as false, and
  // CommonFromControls writes false back.
  CheckBox_AutoExecute->setChecked(CheckBox_AutoExecute->isVisibleTo(this) && mScriptRecord.AutoExecute);

  QDomDocument document;
  const QDomElement script = ScriptFileElement(document);
  const QDomElement help = script.isNull() ? QDomElement() : FirstScriptChild(script, QStringLiteral("help"));
  // A rejected file name or a missing file gives a null script and so ends here too; clearing
  // removes the help of a script shown before.
  if (help.isNull()) {
    Label_SubHeaderHelp->clear();
    Label_SubHeaderHelp->hide();
  } else {
    Label_SubHeaderHelp->setText(ScriptTranslatedText(help, GetCurrentLanguageId()));
    Label_SubHeaderHelp->show();
  }
}

void TWizardStepScriptActionFrame::CommonFromControls()
{
  mScriptRecord.Name = Edit_ScriptName->text();
  mScriptRecord.AutoExecute = CheckBox_AutoExecute->isVisibleTo(this) && CheckBox_AutoExecute->isChecked();
}

// Returns a null element when the name is not a plain file name or no such file exists: "a/b.xml"
// is refused, "b.xml" is looked up in mScriptsFolder. The caller supplies the document and must
// keep it while using the element.
QDomElement TWizardStepScriptActionFrame::ScriptFileElement(QDomDocument& aDocument) const
{
  const QString xmlFile = mScriptRecord.XmlFile;
  // Only a plain file name of the scripts folder: the name comes from a stored script.
  if (xmlFile.isEmpty() || xmlFile.contains(QLatin1Char('/')) || xmlFile.contains(QLatin1Char('\\')) ||
      xmlFile == QLatin1String("..") || xmlFile == QLatin1String("."))
    return {};
  const QString path = QDir(mScriptsFolder).filePath(xmlFile);
  if (!QFileInfo(path).isFile())
    return {};
  return LoadScriptElement(path, aDocument);
}

// Looks at direct children only, and the last one of that name wins: with the texts "1" and "2"
// the result is "2". aFound may be null; it tells an empty element from a missing one, since both
// give an empty text.
QString TWizardStepScriptActionFrame::ElementText(const QDomElement& aScript, const QString& aName,
                                                  bool* aFound)
{
  QString text;
  bool found = false;
  for (QDomElement child = aScript.firstChildElement(aName); !child.isNull();
       child = child.nextSiblingElement(aName)) {
    text = ScriptElementText(child);
    found = true;
  }
  if (aFound != nullptr)
    *aFound = found;
  return text;
}

// The link starts hidden until ShowResetLink is called. The caption is kept untranslated for
// TranslateCaptions, and the stretch after the link holds it at the left.
void TWizardStepScriptActionFrame::AddResetLink(const QString& aCaption, std::function<void()> aHandler)
{
  mResetCaption = aCaption;
  mActionResetDefaults =
      CreateLinkPanel(this, aCaption, std::move(aHandler), 0, QPoint(0, 0), HotLightColor(), Qt::white);
  mActionResetDefaults->setObjectName(QStringLiteral("mActionResetDefaults"));
  mActionResetDefaults->hide();
  auto* row = new QHBoxLayout();
  row->addWidget(mActionResetDefaults);
  row->addStretch(1);
  mFieldsLayout->addLayout(row);
}

void TWizardStepScriptActionFrame::ShowResetLink(bool aVisible)
{
  if (mActionResetDefaults != nullptr)
    mActionResetDefaults->setVisible(aVisible);
}

// aTarget must not be null. Target and keeper are set together, and the keeper sees focus changes
// only once it is installed as event filter.
void TWizardStepScriptActionFrame::AddFieldLists(QLineEdit* aTarget, const QString& aRecognitionCaption,
                                                 const QString& aCallCaption)
{
  mInsertTarget = aTarget;
  mSelectionKeeper = new TSelectionKeeper(aTarget);
  aTarget->installEventFilter(mSelectionKeeper);
  mRecognitionFieldsCaption = aRecognitionCaption;
  mCallFieldsCaption = aCallCaption;

  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(16);
  Label_RecognitionFields = new QLabel(aRecognitionCaption, this);
  Label_RecognitionFields->setObjectName(QStringLiteral("Label_RecognitionFields"));
  Label_RecognitionFields->setWordWrap(true);
  ListBox_RecognitionFields = new QListWidget(this);
  ListBox_RecognitionFields->setObjectName(QStringLiteral("ListBox_RecognitionFields"));
  Label_CallFields = new QLabel(aCallCaption, this);
  Label_CallFields->setObjectName(QStringLiteral("Label_CallFields"));
  Label_CallFields->setWordWrap(true);
  ListBox_CallFields = new QListWidget(this);
  ListBox_CallFields->setObjectName(QStringLiteral("ListBox_CallFields"));

  for (const auto& field : mDatasourceFields) {
    auto* item = new QListWidgetItem(field.FieldLabel, ListBox_RecognitionFields);
    item->setData(IdentifierRole, field.FieldLabel);
  }
  for (const QString& identifier : CallFieldIdentifiers()) {
    // The recognition's name is known only to scripts of a recognition.
    if (identifier == QLatin1String("Application name") && mDatasourceFields.isEmpty())
      continue;
    auto* item = new QListWidgetItem(identifier, ListBox_CallFields);
    item->setData(IdentifierRole, identifier);
  }
  // Without recognition fields their label and list still exist, only hidden, so the other methods
  // need no special case.
  if (mDatasourceFields.isEmpty()) {
    // The call fields take the place at the left.
    Label_RecognitionFields->hide();
    ListBox_RecognitionFields->hide();
    grid->addWidget(Label_CallFields, 0, 0);
    grid->addWidget(ListBox_CallFields, 1, 0);
    grid->addWidget(Label_RecognitionFields, 0, 1);
    grid->addWidget(ListBox_RecognitionFields, 1, 1);
  } else {
    grid->addWidget(Label_RecognitionFields, 0, 0);
    grid->addWidget(ListBox_RecognitionFields, 1, 0);
    grid->addWidget(Label_CallFields, 0, 1);
    grid->addWidget(ListBox_CallFields, 1, 1);
  }
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  mFieldsLayout->addLayout(grid);

  connect(ListBox_RecognitionFields, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* aItem) { FieldListClicked(ListBox_RecognitionFields, aItem); });
  connect(ListBox_CallFields, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* aItem) { FieldListClicked(ListBox_CallFields, aItem); });
}

void TWizardStepScriptActionFrame::FieldListClicked(QListWidget* aList, QListWidgetItem* aItem)
{
  if (aItem == nullptr)
    return;
  const QString identifier = aItem->data(IdentifierRole).toString();
  // The prefix tells the two sources apart: a recognition field Phone becomes $(Phone), while the
  // call field "Application name" becomes #(Application name).
  const QString placeholder = aList == ListBox_RecognitionFields
                                  ? QStringLiteral("$(") + identifier + QLatin1Char(')')
                                  : QStringLiteral("#(") + identifier + QLatin1Char(')');
  // Leaves no row marked, so the list works like a set of buttons.
  aList->clearSelection();
  aList->setCurrentRow(-1);
  InsertPlaceholder(placeholder);
}

void TWizardStepScriptActionFrame::InsertPlaceholder(const QString& aPlaceholder)
{
  if (mInsertTarget == nullptr)
    return;
  auto* kept = static_cast<TSelectionKeeper*>(mSelectionKeeper);
  // An edit that still has the focus holds the current selection itself, and the kept one would be
  // out of date.
  if (!mInsertTarget->hasFocus() && kept->mCursor >= 0) {
    // Put back what the user had selected before the click took the focus away.
    if (kept->mSelectionStart >= 0 && kept->mSelectionLength > 0)
      mInsertTarget->setSelection(kept->mSelectionStart, kept->mSelectionLength);
    else
      mInsertTarget->setCursorPosition(kept->mCursor);
  }
  // insert replaces the selected text: with "555" selected in "Call 555" (start 5, length 3),
  // $(Phone) gives "Call $(Phone)" and the cursor stands at 13.
  mInsertTarget->insert(aPlaceholder);
  mInsertTarget->setFocus();
  // The old selection is gone, so only the cursor is kept; a further insert without focus then
  // lands right after this one.
  kept->mSelectionStart = -1;
  kept->mSelectionLength = 0;
  kept->mCursor = mInsertTarget->cursorPosition();
}
