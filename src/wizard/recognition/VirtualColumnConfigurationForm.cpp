/*
 * Lets the user edit one column's name, type and definition, and inserts field placeholders into
 * the definition from a list. Using the list takes the focus from the definition, so an event
 * filter saves the caret and selection at that moment and the insertion restores them. Mouse
 * clicks and the keys Return, Enter and Space end in the same insertion method. The type is
 * carried by the position in the combo box, not by its text, which is why the texts can be
 * translated freely.
 */
#include "wizard/recognition/VirtualColumnConfigurationForm.h"

#include "communication/CommunicationVocabulary.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TCorvantiConfiguration2014VirtualColumnConfigurationForm::
    TCorvantiConfiguration2014VirtualColumnConfigurationForm(QWidget* aParent)
    : QDialog(aParent)
{
  setObjectName(QStringLiteral("CorvantiConfiguration2014VirtualColumnConfigurationForm"));
  setWindowTitle(QStringLiteral("Configure your column"));

  // The controls are children of the dialog, which deletes them with itself.
  Label_Name = new QLabel(QStringLiteral("Column name"), this);
  Edit_Name = new QLineEdit(QStringLiteral("My Column Name"), this);
  Edit_Name->setObjectName(QStringLiteral("Edit_Name"));
  Label_Definition = new QLabel(QStringLiteral("Column definition"), this);
  Edit_Definition = new QLineEdit(this);
  Edit_Definition->setObjectName(QStringLiteral("Edit_Definition"));
  // Reports the focus changes from which the caret and selection are saved.
  Edit_Definition->installEventFilter(this);
  Label_Type = new QLabel(QStringLiteral("Column type"), this);
  ComboBox_Type = new QComboBox(this);
  ComboBox_Type->setObjectName(QStringLiteral("ComboBox_Type"));
  // The order of the names must match the type enumeration, because an item's position is used as
  // the enumeration value.
  ComboBox_Type->addItems(FieldTypeStoredNames());
  ComboBox_Type->setCurrentIndex(eCorvanti2014CommunicationDatasourceFieldTypeCustomField);
  Label_RecognitionFields =
      new QLabel(QStringLiteral("Click on a recognition field to add it to the column definition"), this);
  Label_RecognitionFields->setWordWrap(true);
  ListBox_RecognitionFields = new QListWidget(this);
  ListBox_RecognitionFields->setObjectName(QStringLiteral("ListBox_RecognitionFields"));
  // itemClicked covers the mouse only; the filter adds the keys.
  ListBox_RecognitionFields->installEventFilter(this);
  connect(ListBox_RecognitionFields, &QListWidget::itemClicked, this,
          &TCorvantiConfiguration2014VirtualColumnConfigurationForm::ListBox_RecognitionFieldsClick);

  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_OK->setObjectName(QStringLiteral("Button_OK"));
  Button_OK->setDefault(true);
  connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* form = new QGridLayout;
  form->addWidget(Label_Name, 0, 0);
  form->addWidget(Edit_Name, 0, 1);
  form->addWidget(Label_Type, 1, 0);
  form->addWidget(ComboBox_Type, 1, 1);
  form->addWidget(Label_Definition, 2, 0);
  form->addWidget(Edit_Definition, 2, 1);
  form->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(Label_RecognitionFields);
  layout->addWidget(ListBox_RecognitionFields, 1);
  layout->addLayout(buttons);
  resize(460, 360);
}

// Each text is translated from its English source and not from what the control shows, so this can
// be called again after the translation has changed.
void TCorvantiConfiguration2014VirtualColumnConfigurationForm::TranslateCaptions()
{
  setWindowTitle(Translate(QStringLiteral("Configure your column")));
  Label_Name->setText(Translate(QStringLiteral("Column name")));
  Label_Definition->setText(Translate(QStringLiteral("Column definition")));
  Label_Type->setText(Translate(QStringLiteral("Column type")));
  Label_RecognitionFields->setText(
      Translate(QStringLiteral("Click on a recognition field to add it to the column definition")));
  Button_OK->setText(Translate(QStringLiteral("OK")));
  Button_Cancel->setText(Translate(QStringLiteral("Cancel")));
  const QStringList& names = FieldTypeStoredNames();
  // Only the item texts are replaced, so the selected type stays the same. The double bound guards
  // against lists of different length.
  for (int i = 0; i < names.size() && i < ComboBox_Type->count(); ++i)
    ComboBox_Type->setItemText(i, Translate(names.at(i)));
}

QString TCorvantiConfiguration2014VirtualColumnConfigurationForm::ColumnCaption() const
{
  return Edit_Name->text();
}

void TCorvantiConfiguration2014VirtualColumnConfigurationForm::SetColumnCaption(const QString& aCaption)
{
  Edit_Name->setText(aCaption);
}

QString TCorvantiConfiguration2014VirtualColumnConfigurationForm::ColumnDefinition() const
{
  return Edit_Definition->text();
}

// setText puts the caret at the end, so if the definition has never had the focus, the first field
// chosen is appended to it.
void TCorvantiConfiguration2014VirtualColumnConfigurationForm::SetColumnDefinition(const QString& aDefinition)
{
  Edit_Definition->setText(aDefinition);
}

TCorvanti2014CommunicationDatasourceFieldTypeEnum
TCorvantiConfiguration2014VirtualColumnConfigurationForm::ColumnType() const
{
  // The index is -1 when nothing is selected. The check must come before the cast, which would
  // accept any number.
  const int index = ComboBox_Type->currentIndex();
  if (index < 0 || index > eCorvanti2014CommunicationDatasourceFieldTypeCustomField)
    return eCorvanti2014CommunicationDatasourceFieldTypeCustomField;
  return static_cast<TCorvanti2014CommunicationDatasourceFieldTypeEnum>(index);
}

void TCorvantiConfiguration2014VirtualColumnConfigurationForm::SetColumnType(int aType)
{
  // Without this check setCurrentIndex would clear the selection on a value that has no item.
  if (aType < 0 || aType >= ComboBox_Type->count())
    return;
  ComboBox_Type->setCurrentIndex(aType);
}

// Replaces the earlier labels. A label's text goes unchanged into the placeholder when its row is
// chosen.
void TCorvantiConfiguration2014VirtualColumnConfigurationForm::SetDatasourceFieldLabels(
    const QStringList& aLabels)
{
  ListBox_RecognitionFields->clear();
  ListBox_RecognitionFields->addItems(aLabels);
}

bool TCorvantiConfiguration2014VirtualColumnConfigurationForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
  if (aWatched == Edit_Definition && aEvent->type() == QEvent::FocusOut) {
    // Seen before the edit drops its selection on losing the focus.
    mDefinitionSelectionStart = Edit_Definition->selectionStart();
    mDefinitionSelectionLength = Edit_Definition->selectedText().size();
    mDefinitionCursor = Edit_Definition->cursorPosition();
  } else if (aWatched == Edit_Definition && aEvent->type() == QEvent::FocusIn) {
    // From here on the edit's own selection counts. A start of -1 also makes the saved length
    // meaningless, so that need not be reset.
    mDefinitionSelectionStart = -1;
  } else if (aWatched == ListBox_RecognitionFields && aEvent->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(aEvent);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) {
      if (QListWidgetItem* item = ListBox_RecognitionFields->currentItem()) {
        ListBox_RecognitionFieldsClick(item);
        // The key is used up here; passed on, Return or Enter could reach the dialog and press the
        // default button OK. Without a current item the key takes its normal way.
        return true;
      }
    }
  }
  // Focus events are only watched: they must still reach the edit, which does its own work on
  // them.
  return QDialog::eventFilter(aWatched, aEvent);
}

// Puts the field's placeholder where the user last was in the definition. If "Foo" was selected in
// "Mr Foo" (start 3, length 3), choosing the field Name gives "Mr $(Name)" with the caret at 10.
void TCorvantiConfiguration2014VirtualColumnConfigurationForm::ListBox_RecognitionFieldsClick(
    QListWidgetItem* aItem)
{
  if (aItem == nullptr)
    return;
  const QString placeholder = QStringLiteral("$(") + aItem->text() + QLatin1Char(')');
  // While the edit has the focus, its own caret and selection are current and the saved ones may
  // be old.
  if (!Edit_Definition->hasFocus()) {
    if (mDefinitionSelectionStart >= 0 && mDefinitionSelectionLength > 0)
      Edit_Definition->setSelection(mDefinitionSelectionStart, mDefinitionSelectionLength);
    else if (mDefinitionCursor >= 0)
      Edit_Definition->setCursorPosition(mDefinitionCursor);
  }
  // insert() replaces the selection and leaves the caret after the inserted text.
  Edit_Definition->insert(placeholder);
  mDefinitionCursor = Edit_Definition->cursorPosition();
  // The saved range refers to the text before the insertion; used again, it would select and
  // replace the wrong characters.
  mDefinitionSelectionStart = -1;
  mDefinitionSelectionLength = 0;
  // The list works like a row of buttons, so no row stays marked after it has been used.
  ListBox_RecognitionFields->clearSelection();
  ListBox_RecognitionFields->setCurrentItem(nullptr);
  Edit_Definition->setFocus(Qt::OtherFocusReason);
  // Taking the focus back selects nothing, and the caret stays after the placeholder.
  Edit_Definition->setCursorPosition(mDefinitionCursor);
}
