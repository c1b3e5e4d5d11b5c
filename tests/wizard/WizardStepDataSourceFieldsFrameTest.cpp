/*
 * Drives the datasource fields page and its virtual column dialog as a user would, with real key
 * presses and mouse clicks, and compares the widgets with the records and rows the page hands
 * back. A fixture shows the page with its callbacks wired, and finds the widgets of a column by
 * object name. Tests that open the dialog first register what to do with it, then trigger it;
 * after a click or key press they call Settle, so that the queued action has finished before
 * anything is checked.
 */
#include "wizard/recognition/WizardStepDataSourceFieldsFrame.h"

#include "ModalDialogs.h"
#include "QtPrinters.h"
#include "localization/CorvantiConfiguration2014Translator.h"
#include "widgets/KeyPressPanel.h"
#include "wizard/recognition/ListBoxNoScroll.h"
#include "wizard/recognition/VirtualColumnConfigurationForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An empty type leaves the choice to the page, which proposes one from the sample values.
TDatasourceFieldRecord Field(const QString& aLabel, const QString& aIdentifier,
                             const QString& aType = QString())
{
  TDatasourceFieldRecord field;
  field.FieldLabel = aLabel;
  field.Identifier = aIdentifier;
  field.FieldType = aType;
  return field;
}

// A customer table as a connector reads it: a phone column with spaces, "+" and blank rows, a
// name, a city, and a mobile number column the connector already typed as custom.
TDatasourceFieldRecordArray SampleFields()
{
  // Only Mobile arrives with a type. Its values look like phone numbers, so it shows whether a
  // given type is kept over a proposed one.
  return {Field(QStringLiteral("Telephone"), QStringLiteral("tel")),
          Field(QStringLiteral("Name"), QStringLiteral("name")),
          Field(QStringLiteral("City"), QStringLiteral("city")),
          Field(QStringLiteral("Mobile"), QStringLiteral("mob"), QStringLiteral("Custom field"))};
}

TPreviewRows SampleRows()
{
  // The third row has three values for four fields on purpose, so that the page has to pad it. The
  // phone columns mix national, spaced, international and empty values, which exercises both the
  // type proposal and the display form.
  return {{QStringLiteral("020 123 4567"), QStringLiteral("Johnson"), QStringLiteral("Amsterdam"),
           QStringLiteral("0612345678")},
          {QStringLiteral("+31 30 765 4321"), QStringLiteral("Jansen"), QStringLiteral("Utrecht"),
           QStringLiteral("")},
          {QStringLiteral(""), QStringLiteral("de Vries"), QStringLiteral("Rotterdam")},
          {QStringLiteral("0101234567"), QStringLiteral("Bakker"), QStringLiteral("Delft"),
           QStringLiteral("06 9876 5432")}};
}

// The page as a wizard would hold it: shown, sized, initialized, with the number settings of a
// Dutch recognition in Amsterdam.
struct TPageFixture
{
  // Rows come before fields, as in the page's own constructor. The page gets no parent, so the
  // fixture alone owns it.
  explicit TPageFixture(const TPreviewRows& aRows = SampleRows(),
                        const TDatasourceFieldRecordArray& aFields = SampleFields())
      : Page(std::make_unique<TWizardStepDataSourceFieldsFrame>(nullptr, aRows, aFields))
  {
    Wire();
  }
  // Same page, but with preset lists of labels for each field type, which take part in choosing
  // the types.
  TPageFixture(const TFieldTypesArray& aFieldTypes, const TPreviewRows& aRows,
               const TDatasourceFieldRecordArray& aFields)
      : Page(std::make_unique<TWizardStepDataSourceFieldsFrame>(nullptr, aFieldTypes, aRows, aFields))
  {
    Wire();
  }

  // The country and area code callbacks are set before Initialize, so that they are in place when
  // the page first fills its columns. Focus is set last, once the window is shown and active,
  // because keyboard focus only takes effect in an active window.
  void Wire()
  {
    Page->OnGetCountryCode([] { return QStringLiteral("31"); });
    Page->OnGetAreaCode([] { return QStringLiteral("020"); });
    // Holds the address of this fixture, so a fixture must stay where it was constructed and not
    // be moved.
    Page->OnStateChanged([this] { ++StateChanges; });
    Page->Initialize();
    Page->resize(900, 420);
    Page->show();
    Page->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Page.get()));
    Page->InitializeFocus();
  }

  // Collected afresh on each call, since adding or deleting a column changes the widgets; keep no
  // pointer to a column's widgets across such a change. Only direct children of the strip count,
  // and the add button is left out by its object name.
  QList<QWidget*> Columns() const
  {
    QList<QWidget*> columns;
    for (QWidget* child : Page->Panel_FieldsInner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->objectName() == QLatin1String("Panel_Column"))
        columns.append(child);
    // The order of child widgets need not be the order on screen. The Tag property holds the
    // column index, so sorting by it makes position i in the list column i.
    std::sort(columns.begin(), columns.end(), [](QWidget* aLeft, QWidget* aRight) {
      return aLeft->property("Tag").toInt() < aRight->property("Tag").toInt();
    });
    return columns;
  }
  // The index must be within Columns(), as at() does not allow any other. Tests therefore check
  // the number of columns first where it may have changed.
  QLineEdit* Edit(int aColumn) const
  {
    return Columns().at(aColumn)->findChild<QLineEdit*>(QStringLiteral("Edit_FieldLabel"));
  }
  QComboBox* Combo(int aColumn) const
  {
    return Columns().at(aColumn)->findChild<QComboBox*>(QStringLiteral("ComboBox_FieldType"));
  }
  // Returns the texts as displayed, which for a phone column are the international forms and not
  // the stored values.
  QStringList Samples(int aColumn) const
  {
    QStringList samples;
    auto* list = Columns().at(aColumn)->findChild<TListBoxNoScroll*>(QStringLiteral("ListBox_Samples"));
    for (int i = 0; i < list->count(); ++i)
      samples.append(list->item(i)->text());
    return samples;
  }
  // Gives null when the column has no such button, which is how the tests tell a source column
  // from a virtual one.
  TKeyPressPanel* Button(int aColumn, const char* aName) const
  {
    return Columns().at(aColumn)->findChild<TKeyPressPanel*>(QString::fromLatin1(aName));
  }
  // Sits on the strip itself, beside the columns, hence the search among direct children only.
  TKeyPressPanel* AddButton() const
  {
    return Page->Panel_FieldsInner->findChild<TKeyPressPanel*>(QStringLiteral("Panel_AddColumn"),
                                                               Qt::FindDirectChildrenOnly);
  }

  // A unique_ptr, so that a test can free the page halfway while the fixture lives on.
  std::unique_ptr<TWizardStepDataSourceFieldsFrame> Page;
  // Also counts what happens during setup, so compare it with a value taken just before the
  // action.
  int StateChanges = 0;
};

// Runs the queued link action (and the modal dialog it may open) to its end.
void Settle()
{
  // Handling one event can post another, so a few rounds are run. Deferred deletions are sent
  // explicitly because processEvents alone does not carry them out here, and a widget waiting for
  // deletion would still be found as a child.
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST(WizardStepDataSourceFieldsFrameTest, ColumnsShowLabelsProposedTypesAndSamples)
{
  TPageFixture fixture;
  // Fatal on failure, because the column accessors below index the list directly.
  ASSERT_EQ(4, fixture.Columns().size());
  EXPECT_EQ(QStringLiteral("Telephone"), fixture.Edit(0)->text());
  EXPECT_EQ(QStringLiteral("Phone number"), fixture.Combo(0)->currentText());
  EXPECT_EQ(QStringLiteral("Custom field"), fixture.Combo(1)->currentText());
  EXPECT_EQ(QStringLiteral("Custom field"), fixture.Combo(2)->currentText());
  // A type given by the connector wins over what the values look like.
  EXPECT_EQ(QStringLiteral("Custom field"), fixture.Combo(3)->currentText());
  ASSERT_EQ(10, fixture.Combo(0)->count());
  EXPECT_EQ(QStringLiteral("URI"), fixture.Combo(0)->itemText(7));

  // Spaces go and the leading zero gives way to the country code: 020 123 4567 is shown as
  // +31201234567. The number that already had +31 only loses its spaces. The empty row keeps its
  // place, so that samples stay level across columns.
  EXPECT_EQ((QStringList{QStringLiteral("+31201234567"), QStringLiteral("+31307654321"), QString(),
                         QStringLiteral("+31101234567")}),
            fixture.Samples(0));
  EXPECT_EQ((QStringList{QStringLiteral("Amsterdam"), QStringLiteral("Utrecht"), QStringLiteral("Rotterdam"),
                         QStringLiteral("Delft")}),
            fixture.Samples(2));
  // The third row is one value short of the fields: padded with an empty one.
  EXPECT_EQ((QStringList{QStringLiteral("0612345678"), QString(), QString(), QStringLiteral("06 9876 5432")}),
            fixture.Samples(3));
  EXPECT_EQ(4, fixture.Page->PreviewRows().at(2).size());

  const TDatasourceFieldRecordArray fields = fixture.Page->DatasourceFields();
  ASSERT_EQ(4, fields.size());
  // The test value is the first row's value as the source gave it, not the international form
  // shown in the list.
  EXPECT_EQ(QStringLiteral("020 123 4567"), fields.at(0).DefaultTestValue);
  EXPECT_EQ(QStringLiteral("Johnson"), fields.at(1).DefaultTestValue);
  EXPECT_EQ(QStringLiteral("Phone number"), fields.at(0).FieldType);
  EXPECT_EQ(QStringLiteral("Custom field"), fields.at(1).FieldType);
  EXPECT_EQ(QStringLiteral("tel"), fields.at(0).Identifier);
  EXPECT_TRUE(fixture.Page->ReadyToProceed());
  EXPECT_EQ(eCorvanti2014ConfigurationStepDatasourceFields, fixture.Page->StepType());
  // Source columns have no column buttons; only the add button follows them.
  EXPECT_EQ(nullptr, fixture.Button(0, "Panel_DeleteColumn"));
  ASSERT_NE(nullptr, fixture.AddButton());
  // Each column is 150 wide. Four of them put the add button at x 615, and the 50 extra for the
  // button makes the strip 650 wide.
  EXPECT_EQ(QPoint(4 * 150 + 15, 15), fixture.AddButton()->pos());
  EXPECT_EQ(4 * 150 + 50, fixture.Page->Panel_FieldsInner->width());
  KeepScreenshot(fixture.Page.get(), QStringLiteral("fields-page"));
}

TEST(WizardStepDataSourceFieldsFrameTest, RenameAndRetypeThroughTheControls)
{
  TPageFixture fixture;
  QLineEdit* edit = fixture.Edit(0);
  edit->setFocus();
  edit->selectAll();
  // The closing bracket typed at the end is not kept: the label read back below is Mobile. In a
  // definition that character closes a $(label) placeholder.
  QTest::keyClicks(edit, QStringLiteral("Mobile)"));
  EXPECT_GT(fixture.StateChanges, 0);

  // The mobile column becomes a phone number: its samples are shown in international form.
  const int before = fixture.StateChanges;
  QComboBox* combo = fixture.Combo(3);
  combo->setFocus();
  // Home selects the first entry, Phone number. The retyped column has to redraw its samples at
  // once, so 0612345678 becomes +31612345678 while the two empty ones stay empty.
  QTest::keyClick(combo, Qt::Key_Home);
  EXPECT_EQ(0, combo->currentIndex());
  EXPECT_GT(fixture.StateChanges, before);
  EXPECT_EQ(
      (QStringList{QStringLiteral("+31612345678"), QString(), QString(), QStringLiteral("+31698765432")}),
      fixture.Samples(3));
  // Renaming the first column to the same label as the last one is caught on Next.
  fixture.Edit(3)->setText(QStringLiteral("Cell"));
  fixture.Combo(1)->setFocus();
  // Home and then Down ends on index 1, Name, whatever was selected before.
  QTest::keyClick(fixture.Combo(1), Qt::Key_Home);
  QTest::keyClick(fixture.Combo(1), Qt::Key_Down);

  const TDatasourceFieldRecordArray fields = fixture.Page->DatasourceFields();
  EXPECT_EQ(QStringLiteral("Mobile"), fields.at(0).FieldLabel);
  EXPECT_EQ(QStringLiteral("Phone number"), fields.at(3).FieldType);
  EXPECT_EQ(QStringLiteral("Name"), fields.at(1).FieldType);
  EXPECT_EQ(QStringLiteral("mob"), fields.at(3).Identifier);
  // Passes because the labels are now Mobile, Name, City and Cell, all different, and the first
  // and last columns are phone numbers.
  EXPECT_TRUE(fixture.Page->FieldsOK());
  EXPECT_TRUE(fixture.Page->Label_StopReason->text().isEmpty());

  // What the user typed survives the page being shown again.
  fixture.Page->InitializeFocus();
  EXPECT_EQ(QStringLiteral("Mobile"), fixture.Edit(0)->text());
  EXPECT_EQ(0, fixture.Combo(3)->currentIndex());
}

TEST(WizardStepDataSourceFieldsFrameTest, FieldsOKShowsTheTranslatedReason)
{
  // Labels and Types hold one entry for each of the four sample columns. In Types, 0 is the phone
  // number, 1 the name and 9 the custom type, so the case with 9, 1, 4, 9 leaves no phone field.
  struct TCase
  {
    const char* Name;
    QStringList Labels;
    QList<int> Types;
    bool Ok;
    const char* Shown;
  };
  const TCase cases[] = {
      {"fine", {"Phone", "Name", "City", "Mobile"}, {0, 1, 4, 0}, true, ""},
      {"empty label", {"Phone", "", "City", "Mobile"}, {0, 1, 4, 0}, false, "[Fieldnames may not be empty]"},
      {"no phone number",
       {"Phone", "Name", "City", "Mobile"},
       {9, 1, 4, 9},
       false,
       "[At least one field must be a phone number]"},
      {"Phone and PHONE",
       {"Phone", "Name", "City", "PHONE"},
       {0, 1, 4, 0},
       false,
       "[Fieldnames must be unique. phone exists more than once]"},
      {"a bracket does not make a label different",
       {"Phone", "Name)", "City", "name"},
       {0, 1, 4, 0},
       false,
       "[Fieldnames must be unique. name exists more than once]"},
  };
  for (const TCase& testCase : cases) {
    TPageFixture fixture;
    // Wrapping the text in brackets shows that a reason went through the translator, and exactly
    // once: a second pass would double the brackets. An empty reason has to stay empty, without
    // brackets.
    fixture.Page->OnTranslate(
        [](const QString& aText) { return QLatin1Char('[') + aText + QLatin1Char(']'); });
    for (int i = 0; i < 4; ++i) {
      fixture.Edit(i)->setText(testCase.Labels.at(i));
      fixture.Combo(i)->setCurrentIndex(testCase.Types.at(i));
    }
    // Old text must disappear when the fields are fine and be replaced when they are not.
    fixture.Page->Label_StopReason->setText(QStringLiteral("stale"));
    EXPECT_EQ(testCase.Ok, fixture.Page->FieldsOK()) << testCase.Name;
    EXPECT_EQ(QString::fromUtf8(testCase.Shown), fixture.Page->Label_StopReason->text()) << testCase.Name;
    if (!testCase.Ok)
      KeepScreenshot(fixture.Page.get(), QStringLiteral("fields-page-stopped"));
  }
}

TEST(WizardStepDataSourceFieldsFrameTest, AddConfigureAndDeleteAVirtualColumnThroughTheDialog)
{
  TPageFixture fixture;
  fixture.Edit(1)->setText(QStringLiteral("Surname")); // renamed before the dialog opens

  // Filled inside the callback below, which holds references to these locals; they have to live
  // until Settle returns.
  QStringList offered;
  QString insertedDefinition;
  // Registered before the click, because the dialog is modal and the callback is what answers it.
  // The callback runs while the dialog is open, fills it in like a user and ends it with OK.
  WhenModalShown([&](QWidget* aModal) {
    auto* form = qobject_cast<TCorvantiConfiguration2014VirtualColumnConfigurationForm*>(aModal);
    // A failed ASSERT here leaves only the callback, not the test, so the checks after Settle
    // still run.
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(QStringLiteral("Configure your column"), form->windowTitle());
    EXPECT_EQ(QStringLiteral("My Column Name"), form->Edit_Name->text());
    EXPECT_EQ(9, form->ComboBox_Type->currentIndex());
    for (int i = 0; i < form->ListBox_RecognitionFields->count(); ++i)
      offered.append(form->ListBox_RecognitionFields->item(i)->text());
    form->Edit_Name->setText(QStringLiteral("Short name"));
    form->ComboBox_Type->setCurrentIndex(1);
    QTest::keyClicks(form->Edit_Definition, QStringLiteral("Mr. "));
    // A click on a field writes its placeholder at the caret.
    QListWidget* list = form->ListBox_RecognitionFields;
    // Item 1 is Surname. The rectangle is in viewport coordinates, so the click goes to the
    // viewport. The caret stands after "Mr. ", the placeholder lands there, and the text typed
    // next follows it, giving Mr. $(Surname) $LEFT(City,3).
    const QRect item = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QTest::keyClicks(form->Edit_Definition, QStringLiteral(" $LEFT(City,3)"));
    insertedDefinition = form->Edit_Definition->text();
    KeepScreenshot(form, QStringLiteral("virtual-column-dialog"));
    QTest::mouseClick(form->Button_OK, Qt::LeftButton);
  });
  QTest::mouseClick(fixture.AddButton(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  // The click only queues the action. The dialog opens, is answered and the new column is built
  // during this call.
  Settle();

  EXPECT_EQ((QStringList{QStringLiteral("Telephone"), QStringLiteral("Surname"), QStringLiteral("City"),
                         QStringLiteral("Mobile")}),
            offered);
  EXPECT_EQ(QStringLiteral("Mr. $(Surname) $LEFT(City,3)"), insertedDefinition);
  ASSERT_EQ(5, fixture.Columns().size());
  EXPECT_EQ(QStringLiteral("Surname"), fixture.Edit(1)->text());
  EXPECT_EQ(QStringLiteral("Short name"), fixture.Edit(4)->text());
  EXPECT_EQ(QStringLiteral("Name"), fixture.Combo(4)->currentText());
  // For the first row Surname gives Johnson and the first three letters of Amsterdam give Ams. The
  // definition uses the new label Surname, so renamed labels and not the source's own names are
  // looked up.
  EXPECT_EQ((QStringList{QStringLiteral("Mr. Johnson Ams"), QStringLiteral("Mr. Jansen Utr"),
                         QStringLiteral("Mr. de Vries Rot"), QStringLiteral("Mr. Bakker Del")}),
            fixture.Samples(4));
  TDatasourceFieldRecordArray fields = fixture.Page->DatasourceFields();
  ASSERT_EQ(5, fields.size());
  EXPECT_EQ(QStringLiteral("-1"), fields.at(4).Identifier);
  EXPECT_EQ(QStringLiteral("Name"), fields.at(4).FieldType);
  EXPECT_EQ(QStringLiteral("Mr. $(Surname) $LEFT(City,3)"), fields.at(4).FieldDefinition);
  EXPECT_EQ(QStringLiteral("Mr. Johnson Ams"), fields.at(4).DefaultTestValue);
  ASSERT_NE(nullptr, fixture.Button(4, "Panel_DeleteColumn"));
  ASSERT_NE(nullptr, fixture.Button(4, "Panel_ConfigureColumn"));
  EXPECT_EQ(40, fixture.Button(4, "Panel_DeleteColumn")->x());
  EXPECT_EQ(90, fixture.Button(4, "Panel_ConfigureColumn")->x());
  EXPECT_EQ(QSize(20, 20), fixture.Button(4, "Panel_DeleteColumn")->size());
  KeepScreenshot(fixture.Page.get(), QStringLiteral("fields-page-virtual-column"));

  // Configure: the dialog comes pre-filled; Cancel changes nothing, OK stores and recomputes.
  QString shownDefinition;
  int shownType = -1;
  QStringList offeredAgain;
  // Changes the definition and then cancels, so the stored one read back afterwards must still be
  // the old text.
  WhenModalShown([&](QWidget* aModal) {
    auto* form = qobject_cast<TCorvantiConfiguration2014VirtualColumnConfigurationForm*>(aModal);
    ASSERT_NE(nullptr, form);
    shownDefinition = form->Edit_Definition->text();
    shownType = form->ComboBox_Type->currentIndex();
    for (int i = 0; i < form->ListBox_RecognitionFields->count(); ++i)
      offeredAgain.append(form->ListBox_RecognitionFields->item(i)->text());
    form->Edit_Definition->setText(QStringLiteral("changed"));
    QTest::mouseClick(form->Button_Cancel, Qt::LeftButton);
  });
  QTest::mouseClick(fixture.Button(4, "Panel_ConfigureColumn"), Qt::LeftButton, Qt::NoModifier,
                    QPoint(10, 10));
  Settle();
  EXPECT_EQ(QStringLiteral("Mr. $(Surname) $LEFT(City,3)"), shownDefinition);
  EXPECT_EQ(1, shownType);
  // The virtual column is not offered as a building block.
  EXPECT_EQ(4, offeredAgain.size());
  EXPECT_EQ(QStringLiteral("Mr. $(Surname) $LEFT(City,3)"),
            fixture.Page->DatasourceFields().at(4).FieldDefinition);

  // All three inputs change at once. The label, type and definition must be stored, and the
  // samples recomputed: $LEFT(Surname,1). turns de Vries into "d.".
  WhenModalShown([&](QWidget* aModal) {
    auto* form = qobject_cast<TCorvantiConfiguration2014VirtualColumnConfigurationForm*>(aModal);
    ASSERT_NE(nullptr, form);
    form->Edit_Name->setText(QStringLiteral("Initial"));
    form->Edit_Definition->setText(QStringLiteral("$LEFT(Surname,1)."));
    form->ComboBox_Type->setCurrentIndex(9);
    QTest::mouseClick(form->Button_OK, Qt::LeftButton);
  });
  QTest::mouseClick(fixture.Button(4, "Panel_ConfigureColumn"), Qt::LeftButton, Qt::NoModifier,
                    QPoint(10, 10));
  Settle();
  fields = fixture.Page->DatasourceFields();
  ASSERT_EQ(5, fields.size());
  EXPECT_EQ(QStringLiteral("Initial"), fields.at(4).FieldLabel);
  EXPECT_EQ(QStringLiteral("Custom field"), fields.at(4).FieldType);
  EXPECT_EQ(QStringLiteral("J."), fields.at(4).DefaultTestValue);
  EXPECT_EQ(
      (QStringList{QStringLiteral("J."), QStringLiteral("J."), QStringLiteral("d."), QStringLiteral("B.")}),
      fixture.Samples(4));

  // Delete with the keyboard: Space on the focused button, no question asked.
  TKeyPressPanel* deleteButton = fixture.Button(4, "Panel_DeleteColumn");
  // A key press acts on the button only when it has focus, so this also shows that the button can
  // be reached by keyboard.
  deleteButton->setFocus();
  QTest::keyClick(deleteButton, Qt::Key_Space);
  Settle();
  ASSERT_EQ(4, fixture.Columns().size());
  EXPECT_EQ(4 * 150 + 50, fixture.Page->Panel_FieldsInner->width());
  EXPECT_EQ(QPoint(4 * 150 + 15, 15), fixture.AddButton()->pos());
  fields = fixture.Page->DatasourceFields();
  ASSERT_EQ(4, fields.size());
  EXPECT_EQ(QStringLiteral("Surname"), fields.at(1).FieldLabel);
  // Every row must lose the deleted column's value again, including the third one, which was
  // padded to four at the start. Delft is still at index 2, so the values removed were those at
  // the end.
  for (const QStringList& row : fixture.Page->PreviewRows())
    EXPECT_EQ(4, row.size());
  EXPECT_EQ(QStringLiteral("Delft"), fixture.Page->PreviewRows().at(3).at(2));
}

TEST(WizardStepDataSourceFieldsFrameTest, CancelledNewColumnChangesNothing)
{
  TPageFixture fixture;
  // The add button is triggered by Return here, where the earlier test clicked it. Cancelling must
  // leave the columns, the records and the width of the rows as they were.
  AnswerNextModal(QStringLiteral("Cancel"));
  fixture.AddButton()->setFocus();
  QTest::keyClick(fixture.AddButton(), Qt::Key_Return);
  Settle();
  EXPECT_EQ(4, fixture.Columns().size());
  EXPECT_EQ(4, fixture.Page->DatasourceFields().size());
  EXPECT_EQ(4, fixture.Page->PreviewRows().first().size());
}

TEST(WizardStepDataSourceFieldsFrameTest, RowsWiderThanTheFieldsKeepValuesInTheirColumns)
{
  // The source sent one value more than it named fields: the new column's value goes at the new
  // column's index, and deleting the column gives the rows back as they were.
  const TDatasourceFieldRecordArray fields = {Field(QStringLiteral("Phone"), QStringLiteral("p")),
                                              Field(QStringLiteral("Name"), QStringLiteral("n"))};
  const TPreviewRows rows = {
      {QStringLiteral("0201234567"), QStringLiteral("Jansen"), QStringLiteral("extra")}};
  TPageFixture fixture(rows, fields);
  // Only the definition is set, so the column keeps the dialog's default name, which is checked
  // below.
  WhenModalShown([](QWidget* aModal) {
    auto* form = qobject_cast<TCorvantiConfiguration2014VirtualColumnConfigurationForm*>(aModal);
    ASSERT_NE(nullptr, form);
    form->Edit_Definition->setText(QStringLiteral("$RIGHT(Name,3)"));
    form->accept();
  });
  // Called directly and not through a click, so the dialog has been answered and the column is in
  // place when the call returns; Settle is not needed.
  fixture.Page->AddVirtualColumn();
  ASSERT_EQ(3, fixture.Columns().size());
  // Two fields make 2 the new column's index. The computed "sen" goes in there and "extra" moves
  // on to index 3; appending at the end would have shown "extra" under the new column.
  EXPECT_EQ((QStringList{QStringLiteral("0201234567"), QStringLiteral("Jansen"), QStringLiteral("sen"),
                         QStringLiteral("extra")}),
            fixture.Page->PreviewRows().first());
  EXPECT_EQ(QStringList{QStringLiteral("sen")}, fixture.Samples(2));
  EXPECT_EQ(QStringLiteral("My Column Name"), fixture.Page->DatasourceFields().at(2).FieldLabel);

  fixture.Page->DeleteVirtualColumn(2);
  // Compares whole rows, so a value removed at the wrong index would show, as would "extra" left
  // out of place.
  EXPECT_EQ(rows, fixture.Page->PreviewRows());
  // Source columns cannot be deleted.
  fixture.Page->DeleteVirtualColumn(0);
  EXPECT_EQ(2, fixture.Page->DatasourceFields().size());
}

TEST(WizardStepDataSourceFieldsFrameTest, PageFreedWhileTheColumnDialogIsOpen)
{
  // A wizard may drop its pages at any time; an open column dialog goes with the page.
  TPageFixture fixture;
  bool shown = false;
  // Frees the page without closing the dialog. The modal loop has to end by itself, or
  // AddVirtualColumn would not return.
  WhenModalShown([&](QWidget*) {
    shown = true;
    fixture.Page.reset();
  });
  // Used for this one call only. The page is deleted while its own method is still running, so
  // that method may not touch the page after the dialog has gone, and neither may the test.
  TWizardStepDataSourceFieldsFrame* page = fixture.Page.get();
  page->AddVirtualColumn();
  EXPECT_TRUE(shown);
  EXPECT_EQ(nullptr, fixture.Page);
  // A dialog left open would still be the active modal widget and block the tests that follow.
  EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}

TEST(WizardStepDataSourceFieldsFrameTest, StoredVirtualColumnsAreComputedOnLoad)
{
  TDatasourceFieldRecordArray fields = SampleFields();
  TDatasourceFieldRecord initials =
      Field(QStringLiteral("Town"), QStringLiteral("-1"), QStringLiteral("City"));
  // The label is written city while the field is City, since placeholders are found without regard
  // to case. The brackets around $LEFT are plain text and stay in the value.
  initials.FieldDefinition = QStringLiteral("$(city) ($LEFT(Name,2))");
  fields.append(initials);
  TPageFixture fixture(TPreviewRows{}, SampleFields());
  // Replaces the fields of a page that is already shown, so the columns must be rebuilt with the
  // stored virtual one among them.
  fixture.Page->SetDatasourceFields(fields);
  // Without sample rows every value, and every test value, is empty.
  ASSERT_EQ(5, fixture.Columns().size());
  EXPECT_TRUE(fixture.Samples(4).isEmpty());
  EXPECT_TRUE(fixture.Page->DatasourceFields().at(4).DefaultTestValue.isEmpty());
  ASSERT_NE(nullptr, fixture.Button(4, "Panel_DeleteColumn"));

  // Over sample rows the rows are padded for the stored column and its values computed.
  TPageFixture withRows(SampleRows(), fields);
  // City gives Amsterdam and $LEFT(Name,2) gives Jo from Johnson. The third row came with three
  // values and needs five, so it is padded by two before its label, Rotterdam (de), is stored.
  EXPECT_EQ(QStringLiteral("Amsterdam (Jo)"), withRows.Page->DatasourceFields().at(4).DefaultTestValue);
  EXPECT_EQ((QStringList{QStringLiteral("Amsterdam (Jo)"), QStringLiteral("Utrecht (Ja)"),
                         QStringLiteral("Rotterdam (de)"), QStringLiteral("Delft (Ba)")}),
            withRows.Samples(4));
  EXPECT_EQ(QStringLiteral("City"), withRows.Combo(4)->currentText());
}

TEST(WizardStepDataSourceFieldsFrameTest, PresetFieldTypesAreGivenByLabel)
{
  TFieldTypesArray fieldTypes;
  // Labels are matched without regard to case, so NAME finds the field Name. Mobile stands in two
  // lists to show that the earlier type wins. It also came with the custom type from the
  // connector, so a preset list goes before that as well.
  fieldTypes[eCorvanti2014CommunicationDatasourceFieldTypeName] = {QStringLiteral("NAME"),
                                                                   QStringLiteral("Mobile")};
  fieldTypes[eCorvanti2014CommunicationDatasourceFieldTypeCity] = {QStringLiteral("city")};
  fieldTypes[eCorvanti2014CommunicationDatasourceFieldTypeCustomField] = {QStringLiteral("Mobile")};
  TPageFixture fixture(fieldTypes, SampleRows(), SampleFields());
  const TDatasourceFieldRecordArray fields = fixture.Page->DatasourceFields();
  EXPECT_EQ(QStringLiteral("Phone number"), fields.at(0).FieldType); // in no list: proposed from its values
  EXPECT_EQ(QStringLiteral("Name"), fields.at(1).FieldType);
  EXPECT_EQ(QStringLiteral("City"), fields.at(2).FieldType);
  EXPECT_EQ(QStringLiteral("Name"), fields.at(3).FieldType); // the first type in order wins
  EXPECT_EQ(QStringLiteral("City"), fixture.Combo(2)->currentText());
}

TEST(WizardStepDataSourceFieldsFrameTest, ScrollBarAppearsWhenColumnsDoNotFitAndShiftsThem)
{
  TDatasourceFieldRecordArray fields;
  QStringList row;
  // Twelve columns are far wider than the 900 pixels of the page, so scrolling is needed from the
  // start.
  for (int i = 0; i < 12; ++i) {
    fields.append(Field(QStringLiteral("Field %1").arg(i), QString::number(i)));
    row.append(QStringLiteral("value %1").arg(i));
  }
  TPageFixture fixture(TPreviewRows{row}, fields);
  TWizardStepDataSourceFieldsFrame& page = *fixture.Page;
  QScrollBar* bar = page.ScrollBar_Fields;
  // 1850 pixels: twelve columns of 150 and 50 for the add button.
  const int stripWidth = 12 * 150 + 50;
  ASSERT_TRUE(bar->isVisible());
  // The maximum is the part of the strip that does not fit, so at the end of the bar the strip's
  // right edge meets the right edge of the panel.
  EXPECT_EQ(stripWidth - page.Panel_Fields->width(), bar->maximum());
  EXPECT_EQ(page.Panel_Fields->width(), bar->pageStep());
  // The strip gives up the height of the bar, so that the bar covers none of the columns.
  EXPECT_EQ(page.Panel_Fields->height() - bar->height(), page.Panel_FieldsInner->height());

  bar->setValue(400);
  EXPECT_EQ(-400, page.Panel_FieldsInner->x());
  // Far beyond the range, so the bar limits it to its maximum, and the strip must follow that
  // limited value and not the one asked for.
  bar->setValue(100000);
  EXPECT_EQ(stripWidth - page.Panel_Fields->width(), bar->value());
  EXPECT_EQ(-bar->value(), page.Panel_FieldsInner->x());

  // Wider: the position is kept where it still fits.
  page.resize(1200, 420);
  // The bar was at its end. A wider page lowers the maximum, so the old position no longer fits
  // and is pulled back to the new end.
  QApplication::processEvents();
  EXPECT_EQ(stripWidth - page.Panel_Fields->width(), bar->value());
  bar->setValue(300);
  page.resize(1300, 420);
  QApplication::processEvents();
  // 300 fits as long as the panel is at most 1550 wide, 1850 less 300, so widening the page to
  // 1300 may not move it.
  EXPECT_EQ(300, bar->value());
  EXPECT_EQ(-300, page.Panel_FieldsInner->x());

  // Everything fits: no bar, the strip at the left and full height.
  bar->setValue(700);
  KeepScreenshot(&page, QStringLiteral("fields-page-scrolled"));
  // With 1950 pixels the whole strip of 1850 fits. The scrolled position has to be undone too, or
  // the first columns would stay out of sight with no bar to bring them back.
  page.resize(stripWidth + 100, 420);
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(0, page.Panel_FieldsInner->x());
  EXPECT_EQ(page.Panel_Fields->height(), page.Panel_FieldsInner->height());
}

TEST(WizardStepDataSourceFieldsFrameTest, ColumnButtonsKeepFocusAndHoverInTheirTag)
{
  TDatasourceFieldRecordArray fields = SampleFields();
  TDatasourceFieldRecord copy = Field(QStringLiteral("Copy"), QStringLiteral("-1"));
  copy.FieldDefinition = QStringLiteral("$(Name)");
  fields.append(copy);
  TPageFixture fixture(SampleRows(), fields);
  TKeyPressPanel* configure = fixture.Button(4, "Panel_ConfigureColumn");
  ASSERT_NE(nullptr, configure);
  // Tag is a sum of states: 1 for focus and 2 for the mouse being over the button. The steps below
  // go from 0 to 1 on focus, to 3 on entering, back to 1 on leaving and to 0 when focus is lost.
  EXPECT_EQ(0, configure->Tag());
  configure->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(1, configure->Tag());
  // Sent by hand, so the result does not depend on where the real mouse pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), configure->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(configure, &enter);
  EXPECT_EQ(3, configure->Tag());
  QEvent leave(QEvent::Leave);
  // Leave is sent twice in a row. The second one must change nothing: subtracting 2 each time
  // would give -1, while clearing the hover part keeps 1.
  QApplication::sendEvent(configure, &leave);
  QApplication::sendEvent(configure, &leave);
  EXPECT_EQ(1, configure->Tag());
  fixture.Edit(0)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(0, configure->Tag());
  // The idle frame of a column button is light grey on white; the add button has none.
  const QImage idle = configure->grab().toImage();
  // The corner pixel is the frame and the pixel one step inward is already background, so the
  // frame is one pixel wide. The button was taken out of focus and hover above, as this is the
  // look of the idle state.
  EXPECT_EQ(QColor(192, 192, 192), idle.pixelColor(0, 0));
  EXPECT_EQ(QColor(Qt::white), idle.pixelColor(1, 1));
  const QImage add = fixture.AddButton()->grab().toImage();
  EXPECT_EQ(fixture.Page->palette().color(QPalette::Window), add.pixelColor(0, 0));
}

TEST(WizardStepDataSourceFieldsFrameTest, DutchTextsThroughTheTranslator)
{
  constexpr int DutchLanguageId = 19;
  // Declared before the fixture, so it is destroyed after the page whose callback refers to it.
  TCorvantiConfiguration2014Translator translator;
  translator.SetLanguageId(DutchLanguageId);
  TPageFixture fixture;
  fixture.Page->OnTranslate([&translator](const QString& aText) { return translator.Translate(aText); });
  // The fixture has already initialized the page without a translator. The second call sets the
  // captions again, now in Dutch.
  fixture.Page->Initialize();
  EXPECT_EQ(QStringLiteral("Stel de herkenningsvelden in"), fixture.Page->Label_Header->text());
  // Differs from the first column's Telephone only in case, which is enough to count as the same
  // label. The label appears in lower case inside the translated sentence.
  fixture.Edit(3)->setText(QStringLiteral("TELEPHONE"));
  EXPECT_FALSE(fixture.Page->FieldsOK());
  EXPECT_EQ(QStringLiteral("Veldnamen moeten uniek zijn. telephone komt meerdere keren voor"),
            fixture.Page->Label_StopReason->text());
  // The list shows translated type names; the record keeps the stored English one.
  EXPECT_NE(QStringLiteral("Custom field"), fixture.Combo(2)->currentText());
  EXPECT_EQ(QStringLiteral("Custom field"), fixture.Page->DatasourceFields().at(2).FieldType);

  QString title;
  QString hint;
  // Looks for labels and buttons by their Dutch text, so finding them is itself a check of the
  // translation.
  WhenModalShown([&](QWidget* aModal) {
    title = aModal->windowTitle();
    for (QLabel* label : aModal->findChildren<QLabel*>())
      if (label->text().startsWith(QLatin1String("Klik")))
        hint = label->text();
    bool cancelled = false;
    for (QPushButton* button : aModal->findChildren<QPushButton*>())
      if (button->text() == QLatin1String("Annuleren")) {
        // Ends the dialog through its cancel button, so the page must still have four fields
        // afterwards.
        button->click();
        cancelled = true;
      }
    if (!cancelled)
      aModal->close(); // the checks below fail; the test does not hang
  });
  fixture.Page->AddVirtualColumn();
  EXPECT_EQ(QStringLiteral("Stel uw kolom in"), title);
  EXPECT_EQ(QStringLiteral("Klik op een herkenningsveld om het aan de kolomdefinitie toe te voegen"), hint);
  EXPECT_EQ(4, fixture.Page->DatasourceFields().size());
}

TEST(VirtualColumnConfigurationFormTest, FieldClickReplacesTheSelectionAtTheCaret)
{
  TCorvantiConfiguration2014VirtualColumnConfigurationForm form;
  form.SetDatasourceFieldLabels({QStringLiteral("First name"), QStringLiteral("Last")});
  form.SetColumnDefinition(QStringLiteral("Dear XXX, welcome"));
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.Edit_Definition->setFocus();
  // Position 5 and length 3 select XXX, which the placeholder has to replace.
  form.Edit_Definition->setSelection(5, 3);
  QListWidget* list = form.ListBox_RecognitionFields;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(QStringLiteral("Dear $(First name), welcome"), form.ColumnDefinition());
  // The placeholder $(First name) is 13 characters long and starts at 5, so the caret stands right
  // behind it at 18.
  EXPECT_EQ(18, form.Edit_Definition->cursorPosition());
  // The list keeps no selection and the focus is back in the definition, so the user can type on
  // or click another field at once.
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_TRUE(form.Edit_Definition->hasFocus());
  // Clicked again right away: inserted after the first placeholder.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(list->item(1)).center());
  // The second placeholder goes in at position 18, directly after the first, and the rest of the
  // sentence moves along.
  EXPECT_EQ(QStringLiteral("Dear $(First name)$(Last), welcome"), form.ColumnDefinition());
}

TEST(VirtualColumnConfigurationFormTest, ColumnTypeOutsideTheListChangesNothing)
{
  TCorvantiConfiguration2014VirtualColumnConfigurationForm form;
  // Custom is the type of a new form. Setting 2 selects the e-mail type; 10 and -1 lie outside the
  // ten entries, 0 to 9, and leave that choice alone.
  EXPECT_EQ(eCorvanti2014CommunicationDatasourceFieldTypeCustomField, form.ColumnType());
  form.SetColumnType(2);
  EXPECT_EQ(eCorvanti2014CommunicationDatasourceFieldTypeEmail, form.ColumnType());
  form.SetColumnType(10);
  form.SetColumnType(-1);
  EXPECT_EQ(eCorvanti2014CommunicationDatasourceFieldTypeEmail, form.ColumnType());
  // With nothing selected in the list, the type falls back to custom and is not reported as -1.
  form.ComboBox_Type->setCurrentIndex(-1);
  EXPECT_EQ(eCorvanti2014CommunicationDatasourceFieldTypeCustomField, form.ColumnType());
  // The translator is asked for the stored name Uri. It is set after the form was built, so the
  // captions are refreshed by the call that follows.
  form.OnTranslate([](const QString& aText) {
    return aText == QLatin1String("Uri") ? QStringLiteral("Adres (URI)") : aText;
  });
  form.TranslateCaptions();
  EXPECT_EQ(QStringLiteral("Adres (URI)"), form.ComboBox_Type->itemText(7));
}

} // namespace
