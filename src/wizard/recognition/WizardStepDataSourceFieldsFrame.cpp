/*
 * Shows sample data as a horizontal strip of columns, where each field's label and type can be
 * edited and virtual columns added, configured or deleted. mDatasourceFields holds the records and
 * mPreviewRows the samples, both indexed by column, while mColumns holds the controls built from
 * them. BuildColumns throws the controls away and makes them anew, so StoreColumnEdits must first
 * copy the user's edits into the records if they are to survive. Changes to the set of columns
 * follow that order: store edits, change records and rows together, rebuild. Scrolling moves the
 * inner strip inside a fixed outer panel.
 */
#include "wizard/recognition/WizardStepDataSourceFieldsFrame.h"

#include "communication/CommunicationVocabulary.h"
#include "phone/NumberWizard.h"
#include "widgets/KeyPressPanel.h"
#include "wizard/recognition/DatasourceFieldChecks.h"
#include "wizard/recognition/ListBoxNoScroll.h"
#include "wizard/recognition/RecognitionWizardImages.h"
#include "wizard/recognition/VirtualColumnConfigurationForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {

// Single bits kept together in a button's Tag: 3 means focused and hovered at once.
constexpr int HighlightFocus = 1;
constexpr int HighlightHover = 2;

// Where the controls sit inside a column.
constexpr int ColumnMargin = 4;
// Vertical positions below the top of a column: label at 0, type box at 28, samples from 56 on.
constexpr int ComboTop = 28;
constexpr int ListTop = 56;
// Height kept free below the samples for the two buttons of a virtual column.
constexpr int ButtonBand = 28;
constexpr int DeleteButtonX = 40;
constexpr int ConfigureButtonX = 90;
// The add button sits after the last column; the strip leaves room for it.
constexpr int AddButtonOffset = 15;
constexpr int StripExtraWidth = 50;

// Top of the column area below the page title, and the page margins around it.
constexpr int FieldsTop = 48;
constexpr int PageMargin = 16;

// Adds or takes away one bit, but only when it is not already as wanted. With tag 1 (focus), hover
// on gives 3 and hover off gives 1 again. Without the test, a second focus event would make 1 + 1
// = 2, which reads as hover.
void SetHighlightBit(TKeyPressPanel* aPanel, int aBit, bool aOn)
{
  int tag = aPanel->Tag();
  if (aOn && (tag & aBit) == 0)
    tag += aBit;
  else if (!aOn && (tag & aBit) != 0)
    tag -= aBit;
  aPanel->SetTag(tag);
  aPanel->update();
}

QString WithoutClosingBrackets(QString aLabel)
{
  // A ")" in a label would end its "$(label)" placeholder early.
  aLabel.remove(QLatin1Char(')'));
  // "Phone (home)" turns into "Phone (home"; opening brackets may stay.
  return aLabel;
}

} // namespace

// The icons of the column buttons; the delete mark is the one the scripts page shows too.
static QPixmap ColumnImage(const QString& aName)
{
  return QPixmap(QStringLiteral(":/wizard/recognition/") + aName);
}

// The resources of a static library are registered by name, outside any namespace.
static void InitializeResources()
{
  Q_INIT_RESOURCE(WizardStepDataSourceFields);
}

TWizardStepDataSourceFieldsFrame::TWizardStepDataSourceFieldsFrame(QWidget* aOwner, const TPreviewRows& aRows,
                                                                   const TDatasourceFieldRecordArray& aFields)
    : TWizardStepFrame(aOwner)
{
  // Has to run before BuildColumns, which loads button icons from these resources.
  InitializeResources();
  Label_StopReason = new QLabel(this);
  Label_StopReason->setObjectName(QStringLiteral("Label_StopReason"));
  Label_StopReason->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette stopPalette = Label_StopReason->palette();
  stopPalette.setColor(QPalette::WindowText, QColor(192, 0, 0));
  Label_StopReason->setPalette(stopPalette);

  Panel_Fields = new QWidget(this);
  Panel_Fields->setObjectName(QStringLiteral("Panel_Fields"));
  // The strip is a child of the outer panel, which clips it; moving it left by the scroll value
  // brings later columns into view.
  Panel_FieldsInner = new QWidget(Panel_Fields);
  Panel_FieldsInner->setObjectName(QStringLiteral("Panel_FieldsInner"));
  ScrollBar_Fields = new QScrollBar(Qt::Horizontal, Panel_Fields);
  ScrollBar_Fields->setObjectName(QStringLiteral("ScrollBar_Fields"));
  ScrollBar_Fields->hide();
  connect(ScrollBar_Fields, &QScrollBar::valueChanged, this,
          [this](int aValue) { Panel_FieldsInner->move(-aValue, 0); });

  // The rows must be in place before LoadFields, which pads them and computes the virtual columns
  // in them.
  mPreviewRows = aRows;
  LoadFields(aFields);
  BuildColumns();
  resize(640, 420);
  LayoutChanged();
}

TWizardStepDataSourceFieldsFrame::TWizardStepDataSourceFieldsFrame(QWidget* aOwner,
                                                                   const TFieldTypesArray& aXmlFieldTypes,
                                                                   const TPreviewRows& aRows,
                                                                   const TDatasourceFieldRecordArray& aFields)
    : TWizardStepDataSourceFieldsFrame(aOwner, aRows, aFields)
{
  // The delegated constructor has already built columns with the types in aFields. The new types
  // go straight into the records and the rebuild shows them; storing the edits in between would
  // write the old combo box types back.
  ApplyFieldTypes(aXmlFieldTypes);
  BuildColumns();
}

TWizardStepDataSourceFieldsFrame::~TWizardStepDataSourceFieldsFrame() = default;

void TWizardStepDataSourceFieldsFrame::TranslateCaptions()
{
  SetPageHeader(Translate(QStringLiteral("Configure the recognition fields")));
  const QStringList& names = FieldTypeDisplayNames();
  for (const TColumnControls& column : std::as_const(mColumns)) {
    // Only captions change here, not the selection, so the signals of the box stay off while the
    // items are renamed. The index of the selected type remains valid because the order of the
    // items is kept.
    const QSignalBlocker blocker(column.Combo);
    for (int i = 0; i < names.size() && i < column.Combo->count(); ++i)
      column.Combo->setItemText(i, Translate(names.at(i)));
  }
}

void TWizardStepDataSourceFieldsFrame::LayoutChanged()
{
  if (Panel_Fields == nullptr)
    return; // resized while the base is still being built
  const int halfWidth = width() / 2;
  // On a page 640 by 420 the stop reason starts at 320 and is 304 wide, and the fields panel gets
  // 608 by 364.
  Label_StopReason->setGeometry(halfWidth, 12, qMax(0, width() - halfWidth - PageMargin), 22);
  Panel_Fields->setGeometry(PageMargin, FieldsTop, qMax(0, width() - 2 * PageMargin),
                            qMax(0, height() - FieldsTop - 8));
  UpdateScrolling();
}

void TWizardStepDataSourceFieldsFrame::Initialize()
{
  TWizardStepFrame::Initialize();
  // The rebuild reads the records, so text typed into the old controls would be lost without this.
  // Rebuilding also formats the samples with the country and area code that now apply.
  StoreColumnEdits();
  BuildColumns();
}

void TWizardStepDataSourceFieldsFrame::InitializeFocus()
{
  // The controls are replaced here as well, so the focus has to be set after the rebuild, on the
  // new first edit.
  StoreColumnEdits();
  BuildColumns();
  if (!mColumns.isEmpty()) {
    mColumns.first().Edit->setFocus(Qt::OtherFocusReason);
    mColumns.first().Edit->selectAll();
  }
}

// Lays the present labels and types of the controls over a copy of the records; the other members,
// such as identifier and definition, come through unchanged. The records themselves are not
// touched, which lets FieldsOK call this while the user is typing.
TDatasourceFieldRecordArray TWizardStepDataSourceFieldsFrame::DatasourceFields() const
{
  TDatasourceFieldRecordArray fields = mDatasourceFields;
  const QStringList& storedNames = FieldTypeStoredNames();
  for (int i = 0; i < fields.size() && i < mColumns.size(); ++i) {
    fields[i].FieldLabel = WithoutClosingBrackets(mColumns.at(i).Edit->text());
    const int type = mColumns.at(i).Combo->currentIndex();
    // A box without a selection has index -1 and is stored as a custom field.
    fields[i].FieldType = type >= 0 && type < storedNames.size()
                              ? storedNames.at(type)
                              : storedNames.at(eCorvanti2014CommunicationDatasourceFieldTypeCustomField);
  }
  return fields;
}

void TWizardStepDataSourceFieldsFrame::SetDatasourceFields(const TDatasourceFieldRecordArray& aFields)
{
  // Unlike Initialize, this does not store the edits first: labels and types typed into the old
  // columns are meant to give way to aFields.
  LoadFields(aFields);
  BuildColumns();
}

bool TWizardStepDataSourceFieldsFrame::FieldsOK()
{
  QString field;
  // The check works on what the controls show now, not on the stored records, and names the field
  // at fault through its second argument.
  const QString reason = DatasourceFieldsStopReason(DatasourceFields(), field);
  if (reason.isEmpty()) {
    Label_StopReason->clear();
    return true;
  }
  // Translated while "$Field" is still in the text, because the translation is looked up by the
  // fixed wording; the field's name goes in afterwards.
  QString text = Translate(reason);
  text.replace(QStringLiteral("$Field"), field);
  Label_StopReason->setText(text);
  return false;
}

void TWizardStepDataSourceFieldsFrame::LoadFields(const TDatasourceFieldRecordArray& aFields)
{
  mDatasourceFields = aFields;
  const int fieldCount = mDatasourceFields.size();
  // Gives each row a value for each field, so that column indexes can be used on rows that came in
  // short. Longer rows keep their extra values.
  for (QStringList& row : mPreviewRows) {
    while (row.size() < fieldCount)
      row.append(QString());
  }
  ComputeVirtualColumns(mDatasourceFields, mPreviewRows);
  // Comes after the virtual columns are computed, since their test values are taken from the
  // results.
  for (int i = 0; i < fieldCount; ++i)
    UpdateDefaultTestValue(i);
}

void TWizardStepDataSourceFieldsFrame::ApplyFieldTypes(const TFieldTypesArray& aXmlFieldTypes)
{
  const QStringList& storedNames = FieldTypeStoredNames();
  for (TDatasourceFieldRecord& field : mDatasourceFields) {
    // The position of a list in aXmlFieldTypes is the type itself: a label found in list 2 gets
    // stored name 2. The first list that contains the label wins, ignoring case, and a field found
    // in none keeps its type. There must not be more lists than stored names.
    for (int type = 0; type < int(aXmlFieldTypes.size()); ++type) {
      if (aXmlFieldTypes.at(type).contains(field.FieldLabel, Qt::CaseInsensitive)) {
        field.FieldType = storedNames.at(type);
        break;
      }
    }
  }
}

void TWizardStepDataSourceFieldsFrame::UpdateDefaultTestValue(int aColumn)
{
  if (aColumn < 0 || aColumn >= mDatasourceFields.size())
    return;
  // The test value is the sample in the first row; without rows, or with a first row that is too
  // short, it becomes empty.
  const QStringList* firstRow = mPreviewRows.isEmpty() ? nullptr : &mPreviewRows.first();
  mDatasourceFields[aColumn].DefaultTestValue =
      firstRow != nullptr && aColumn < firstRow->size() ? firstRow->at(aColumn) : QString();
}

void TWizardStepDataSourceFieldsFrame::StoreColumnEdits()
{
  // Controls and records are matched by index alone. When their numbers differ, the columns are
  // not built for these records, and copying would put labels on the wrong fields.
  if (mColumns.size() != mDatasourceFields.size())
    return;
  mDatasourceFields = DatasourceFields();
}

void TWizardStepDataSourceFieldsFrame::BuildColumns()
{
  // Everything on the strip is made again; link actions never run inside the handlers of the
  // buttons they free (they are queued), so the old controls can go at once.
  mColumns.clear();
  // The pointers are dropped before the widgets they point to are deleted below.
  mAddButton = nullptr;
  // Direct children are enough: deleting a column panel frees the controls inside it, and listing
  // those too would delete them twice.
  const QList<QWidget*> old = Panel_FieldsInner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  qDeleteAll(old);

  const int fieldCount = mDatasourceFields.size();
  mStripWidth = fieldCount * ColumnWidth + StripExtraWidth;
  const QStringList& displayNames = FieldTypeDisplayNames();
  QStringList typeItems;
  typeItems.reserve(displayNames.size());
  for (const QString& name : displayNames)
    typeItems.append(Translate(name));

  mColumns.reserve(fieldCount);
  for (int i = 0; i < fieldCount; ++i) {
    const TDatasourceFieldRecord& field = mDatasourceFields.at(i);
    TColumnControls column;
    column.Panel = new QWidget(Panel_FieldsInner);
    column.Panel->setObjectName(QStringLiteral("Panel_Column"));
    column.Panel->setProperty("Tag", i);

    column.Edit = new QLineEdit(field.FieldLabel, column.Panel);
    column.Edit->setObjectName(QStringLiteral("Edit_FieldLabel"));
    column.Edit->setCursorPosition(0);
    connect(column.Edit, &QLineEdit::textChanged, this, [this] { StateChanged(); });

    column.Combo = new QComboBox(column.Panel);
    column.Combo->setObjectName(QStringLiteral("ComboBox_FieldType"));
    column.Combo->addItems(typeItems);
    // A stored type is taken as it is. Only a field without one is judged by its samples, and
    // falls back to custom field when they do not look like phone numbers. The guess sits in the
    // box at first and reaches the record with the next StoreColumnEdits.
    int type = eCorvanti2014CommunicationDatasourceFieldTypeCustomField;
    if (!field.FieldType.isEmpty())
      type = FieldTypeIndex(field.FieldType);
    else if (ColumnLooksLikePhoneNumbers(mPreviewRows, i))
      type = eCorvanti2014CommunicationDatasourceFieldTypePhoneNumber;
    column.Combo->setCurrentIndex(type);
    // Connected after the index is set, so building does not call RefreshSampleList for a column
    // that is not in mColumns yet. The index i stays right because any change to the columns
    // rebuilds them all.
    connect(column.Combo, &QComboBox::currentIndexChanged, this, [this, i] {
      RefreshSampleList(i);
      StateChanged();
    });

    column.List = new TListBoxNoScroll(column.Panel);
    column.List->setObjectName(QStringLiteral("ListBox_Samples"));

    // Both buttons are made together or not at all; LayoutColumns tests the delete button and then
    // uses the configure button as well. Their positions here are provisional, as the height is
    // not known yet.
    if (IsVirtualColumn(field)) {
      column.DeleteButton = CreateColumnButton(column.Panel, DeleteImage16(), QPoint(DeleteButtonX, 0), false,
                                               [this, i] { DeleteVirtualColumn(i); });
      column.DeleteButton->setObjectName(QStringLiteral("Panel_DeleteColumn"));
      column.ConfigureButton =
          CreateColumnButton(column.Panel, ColumnImage(QStringLiteral("CONFIGURE_16X16")),
                             QPoint(ConfigureButtonX, 0), false, [this, i] { ConfigureVirtualColumn(i); });
      column.ConfigureButton->setObjectName(QStringLiteral("Panel_ConfigureColumn"));
    }
    mColumns.append(column);
    // Has to follow the append, as the samples are filled through mColumns and an index beyond its
    // end is ignored.
    RefreshSampleList(i);
  }

  mAddButton = CreateColumnButton(Panel_FieldsInner, ColumnImage(QStringLiteral("ADD_16X16")),
                                  QPoint(fieldCount * ColumnWidth + AddButtonOffset, AddButtonOffset), true,
                                  [this] { AddVirtualColumn(); });
  mAddButton->setObjectName(QStringLiteral("Panel_AddColumn"));

  // Everything gets its place before it is shown. The explicit show is needed because widgets
  // added to an already visible parent stay hidden.
  UpdateScrolling();
  for (const TColumnControls& column : std::as_const(mColumns))
    column.Panel->show();
  mAddButton->show();
}

void TWizardStepDataSourceFieldsFrame::RefreshSampleList(int aColumn)
{
  if (aColumn < 0 || aColumn >= mColumns.size())
    return;
  const bool phoneNumbers =
      mColumns.at(aColumn).Combo->currentIndex() == eCorvanti2014CommunicationDatasourceFieldTypePhoneNumber;
  // A number wizard of its own for the recognition's home country and area, so that showing
  // samples leaves the program-wide defaults alone.
  TNumberWizard2013 numberWizard;
  if (phoneNumbers) {
    numberWizard.SetCountryCode(GetCountryCode());
    numberWizard.SetAreaCode(GetAreaCode());
  }
  QStringList entries;
  entries.reserve(mPreviewRows.size());
  for (const QStringList& row : std::as_const(mPreviewRows)) {
    // A row that is too short gives an empty entry instead of none, so line n of each list belongs
    // to row n.
    const QString value = aColumn < row.size() ? row.at(aColumn) : QString();
    entries.append(SampleDisplayValue(value, phoneNumbers, numberWizard));
  }
  TListBoxNoScroll* list = mColumns.at(aColumn).List;
  list->clear();
  list->addItems(entries);
}

void TWizardStepDataSourceFieldsFrame::UpdateScrolling()
{
  const int visibleWidth = Panel_Fields->width();
  const int visibleHeight = Panel_Fields->height();
  const int barHeight = ScrollBar_Fields->sizeHint().height();
  // The strip includes the room for the add button, so the bar appears before that button would be
  // cut off.
  const bool scrolls = visibleWidth < mStripWidth;
  ScrollBar_Fields->setGeometry(0, qMax(0, visibleHeight - barHeight), visibleWidth, barHeight);
  {
    // The strip is moved below, once, whatever the new position is.
    const QSignalBlocker blocker(ScrollBar_Fields);
    ScrollBar_Fields->setPageStep(qMax(1, visibleWidth));
    ScrollBar_Fields->setSingleStep(ColumnWidth / 5);
    // A strip of 800 in a view of 608 gives the range 0 to 192. Setting the range also pulls the
    // present value back inside it, for instance after a column was deleted.
    ScrollBar_Fields->setRange(0, qMax(0, mStripWidth - visibleWidth));
  }
  ScrollBar_Fields->setVisible(scrolls);
  const int stripHeight = qMax(0, scrolls ? visibleHeight - barHeight : visibleHeight);
  // Uses the value after the range was set, and stands in for the valueChanged handler that the
  // blocker kept quiet. The columns are laid out afterwards because they take their height from
  // the strip.
  Panel_FieldsInner->setGeometry(-ScrollBar_Fields->value(), 0, mStripWidth, stripHeight);
  LayoutColumns();
}

void TWizardStepDataSourceFieldsFrame::LayoutColumns()
{
  if (mColumns.isEmpty())
    return;
  const int height = Panel_FieldsInner->height();
  const int innerWidth = ColumnWidth - 2 * ColumnMargin;
  // Every column has the same controls: measured once, not once per column.
  const int editHeight = mColumns.first().Edit->sizeHint().height();
  const int comboHeight = mColumns.first().Combo->sizeHint().height();
  for (int i = 0; i < mColumns.size(); ++i) {
    const TColumnControls& column = mColumns.at(i);
    column.Panel->setGeometry(i * ColumnWidth, 0, ColumnWidth, height);
    column.Edit->setGeometry(ColumnMargin, 0, innerWidth, editHeight);
    column.Combo->setGeometry(ColumnMargin, ComboTop, innerWidth, comboHeight);
    const bool buttons = column.DeleteButton != nullptr;
    // At a strip height of 300, the samples of a source column end at 296 and are 240 high; those
    // of a virtual column end at 272 and are 216 high.
    const int listBottom = height - (buttons ? ButtonBand : ColumnMargin);
    column.List->setGeometry(ColumnMargin, ListTop, innerWidth, qMax(0, listBottom - ListTop));
    if (buttons) {
      // Measured from the bottom, so the buttons stay under the list at any height; a very low
      // page puts them at 0 rather than above the column.
      const int y = qMax(0, height - LinkButtonSize - ColumnMargin);
      column.DeleteButton->move(DeleteButtonX, y);
      column.ConfigureButton->move(ConfigureButtonX, y);
    }
  }
}

int TWizardStepDataSourceFieldsFrame::ScrollPosition() const
{
  return ScrollBar_Fields->value();
}

void TWizardStepDataSourceFieldsFrame::SetScrollPosition(int aPosition)
{
  ScrollBar_Fields->setValue(aPosition);
}

TKeyPressPanel* TWizardStepDataSourceFieldsFrame::CreateColumnButton(QWidget* aParent, const QPixmap& aIcon,
                                                                     const QPoint& aPosition,
                                                                     bool aPageColoured,
                                                                     std::function<void()> aAction)
{
  // The action may free this button (delete, or a rebuild after the dialog), so it runs after
  // the click or key press that started it has been handled.
  QPointer<TWizardStepDataSourceFieldsFrame> page(this);
  auto queued = [page, aAction = std::move(aAction)] {
    // The page may be gone when the click arrives, hence the test. With the page as its context, a
    // waiting call is also dropped if the page is destroyed before the timer fires.
    if (page)
      QTimer::singleShot(0, page.data(), aAction);
  };
  TKeyPressPanel* button =
      CreateLinkPanel(aParent, QString(), queued, 0, aPosition, palette().color(QPalette::WindowText),
                      aPageColoured ? palette().color(QPalette::Window) : QColor(Qt::white));
  // An icon button rather than a caption: the caption label goes, the panel paints itself.
  delete button->layout();
  // The panel's children are freed here so that nothing covers the icon painted below.
  qDeleteAll(button->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  button->setFixedSize(LinkButtonSize, LinkButtonSize);
  button->setToolTip(QString());
  button->OnFocusChanged(
      [](TKeyPressPanel* aButton) { SetHighlightBit(aButton, HighlightFocus, aButton->hasFocus()); });
  button->OnMouseEnter([](TKeyPressPanel* aButton) { SetHighlightBit(aButton, HighlightHover, true); });
  button->OnMouseLeave([](TKeyPressPanel* aButton) { SetHighlightBit(aButton, HighlightHover, false); });
  button->OnPaint([icon = aIcon, aPageColoured](TKeyPressPanel* aButton, QPainter& aCanvas) {
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // the frame is made smaller by one to stay inside the panel.
    const QRect frame = aButton->rect().adjusted(0, 0, -1, -1);
    const bool focused = (aButton->Tag() & HighlightFocus) != 0;
    const bool hovered = (aButton->Tag() & HighlightHover) != 0;
    aCanvas.fillRect(aButton->rect(),
                     aPageColoured ? aButton->palette().color(QPalette::Window) : QColor(Qt::white));
    aCanvas.drawPixmap(QRect(2, 2, 16, 16), icon);
    QPen pen;
    pen.setWidth(1);
    // The button on the page background has no frame at rest and a grey one when focused or
    // hovered. The white buttons in the columns always have a frame, light grey at rest and black
    // otherwise.
    if (aPageColoured) {
      if (!focused && !hovered)
        return;
      pen.setColor(QColor(128, 128, 128));
    } else {
      pen.setColor(focused || hovered ? QColor(Qt::black) : QColor(192, 192, 192));
    }
    // Dots mean hover alone; with the focus the line is solid, hovered or not.
    pen.setStyle(!focused && hovered ? Qt::DotLine : Qt::SolidLine);
    aCanvas.setPen(pen);
    aCanvas.setBrush(Qt::NoBrush);
    aCanvas.drawRect(frame);
  });
  return button;
}

TCorvantiConfiguration2014VirtualColumnConfigurationForm* TWizardStepDataSourceFieldsFrame::CreateColumnForm()
{
  auto* form = new TCorvantiConfiguration2014VirtualColumnConfigurationForm(this);
  // The callers still read the caption, type and definition after the dialog has closed, and free
  // it themselves.
  form->setAttribute(Qt::WA_DeleteOnClose, false);
  form->OnTranslate([page = QPointer<TWizardStepDataSourceFieldsFrame>(this)](const QString& aText) {
    return page ? page->Translate(aText) : aText;
  });
  form->TranslateCaptions();
  QStringList labels;
  for (const TDatasourceFieldRecord& field : std::as_const(mDatasourceFields)) {
    // Virtual columns are not offered as sources, because a definition cannot refer to another
    // virtual column.
    if (!IsVirtualColumn(field))
      labels.append(field.FieldLabel);
  }
  form->SetDatasourceFieldLabels(labels);
  return form;
}

void TWizardStepDataSourceFieldsFrame::AddVirtualColumn()
{
  // Stored first, so that the dialog lists the labels as they are typed now and the later rebuild
  // keeps them.
  StoreColumnEdits();
  // exec runs an event loop of its own, in which the page and its child dialog can be destroyed.
  // These guarded pointers turn null then, and no member may be touched before they are tested.
  QPointer<TWizardStepDataSourceFieldsFrame> page(this);
  QPointer<TCorvantiConfiguration2014VirtualColumnConfigurationForm> form(CreateColumnForm());
  const int result = form->exec();
  if (!page || !form)
    return; // the wizard dropped the page while the dialog was open
  // Takes over the dialog from here, so it is freed on cancel as well as on success. Taken any
  // earlier, it could delete a dialog that the page had already freed.
  const std::unique_ptr<TCorvantiConfiguration2014VirtualColumnConfigurationForm> owner(form.data());
  if (result != QDialog::Accepted)
    return;

  TDatasourceFieldRecord field;
  field.FieldLabel = form->ColumnCaption();
  field.Identifier = VirtualColumnIdentifier.toString();
  field.FieldType = FieldTypeStoredNames().at(form->ColumnType());
  field.FieldDefinition = form->ColumnDefinition();
  mDatasourceFields.append(field);
  // With three fields before, the new column is 3. A row of five values gets an empty one at 3 and
  // its old value moves to 4; a row of two is padded to four.
  const int column = mDatasourceFields.size() - 1;
  for (QStringList& row : mPreviewRows) {
    // Rows wider than the fields keep their extra values after the new one.
    if (row.size() > column)
      row.insert(column, QString());
    while (row.size() <= column)
      row.append(QString());
  }
  // Needs the new record in the list and a place for it in the rows, so it comes after both.
  ComputeVirtualColumn(mDatasourceFields, column, mPreviewRows);
  UpdateDefaultTestValue(column);
  BuildColumns();
}

void TWizardStepDataSourceFieldsFrame::ConfigureVirtualColumn(int aColumn)
{
  if (aColumn < 0 || aColumn >= mDatasourceFields.size() || !IsVirtualColumn(mDatasourceFields.at(aColumn)))
    return;
  // Brings the label and type from the column's own controls into the record before the dialog is
  // filled from it.
  StoreColumnEdits();
  QPointer<TWizardStepDataSourceFieldsFrame> page(this);
  QPointer<TCorvantiConfiguration2014VirtualColumnConfigurationForm> form(CreateColumnForm());
  // This reference serves to fill the dialog and is not used after exec, since the list may change
  // while the dialog is open.
  const TDatasourceFieldRecord& field = mDatasourceFields.at(aColumn);
  form->SetColumnCaption(field.FieldLabel);
  form->SetColumnType(FieldTypeIndex(field.FieldType));
  form->SetColumnDefinition(field.FieldDefinition);
  const int result = form->exec();
  if (!page || !form)
    return;
  const std::unique_ptr<TCorvantiConfiguration2014VirtualColumnConfigurationForm> owner(form.data());
  // The index is checked again for the same reason: there may be fewer fields now than when the
  // dialog was opened.
  if (result != QDialog::Accepted || aColumn >= mDatasourceFields.size())
    return;

  TDatasourceFieldRecord& edited = mDatasourceFields[aColumn];
  edited.FieldLabel = form->ColumnCaption();
  edited.FieldType = FieldTypeStoredNames().at(form->ColumnType());
  edited.FieldDefinition = form->ColumnDefinition();
  // One column is enough, because no other virtual column can depend on this one.
  ComputeVirtualColumn(mDatasourceFields, aColumn, mPreviewRows);
  UpdateDefaultTestValue(aColumn);
  BuildColumns();
}

void TWizardStepDataSourceFieldsFrame::DeleteVirtualColumn(int aColumn)
{
  if (aColumn < 0 || aColumn >= mDatasourceFields.size() || !IsVirtualColumn(mDatasourceFields.at(aColumn)))
    return;
  // Must come before the removal: afterwards there is one control column more than there are
  // records, and the edits would be skipped.
  StoreColumnEdits();
  mDatasourceFields.removeAt(aColumn);
  // The same index leaves the rows too, so the values behind it stay under their own fields. Rows
  // that do not reach the column are left alone.
  for (QStringList& row : mPreviewRows) {
    if (row.size() > aColumn)
      row.removeAt(aColumn);
  }
  // Gives the columns behind the deleted one new controls whose handlers hold the lowered indexes.
  BuildColumns();
}
