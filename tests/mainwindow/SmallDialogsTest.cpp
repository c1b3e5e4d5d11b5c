/*
 * Runs the three small dialogs modally and checks their texts, their input rules and how they
 * close. Since a modal dialog blocks its caller, each test hands its clicks and keys to a helper
 * that runs them inside the dialog's own event loop. What can only be seen while the dialog is
 * open, such as focus or position, is copied into locals there and checked after it closes. Any
 * action that leaves the dialog open must end it itself, or the test hangs.
 */
#include "ModalDialogs.h"
#include "QtPrinters.h"
#include "mainwindow/LocationInfoForm.h"
#include "mainwindow/ReplicatorNameForm.h"
#include "mainwindow/SynchronizationInfoForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The table is incomplete on purpose of the checks below: a missing text comes back in English, so
// both translated and untranslated texts can be seen in one dialog.
QString Dutch(const QString& aText)
{
  static const QHash<QString, QString> table = {
      {QStringLiteral("OK"), QStringLiteral("OK")},
      {QStringLiteral("Cancel"), QStringLiteral("Annuleren")},
      {QStringLiteral("Synchronization"), QStringLiteral("Synchronisatie")},
      {QStringLiteral("Automatic synchronization every day"),
       QStringLiteral("Elke dag automatisch synchroniseren")},
      {QStringLiteral("Database area code"), QStringLiteral("Netnummer database")},
      {QStringLiteral("Recognition name"), QStringLiteral("Naam herkenning")},
  };
  return table.value(aText, aText);
}

// Shows the dialog modally, lets aAct work on it once it runs, and returns how it closed.
int RunModal(QDialog& aDialog, const std::function<void()>& aAct)
{
  // The timer is set before exec but can only fire once the dialog's event loop runs. With the
  // dialog as context, the action is dropped if the dialog is destroyed first. The action has to
  // close the dialog, because exec returns only then.
  QTimer::singleShot(0, &aDialog, aAct);
  return aDialog.exec();
}

// Given is the stored flag put into the dialog; the list row and text it selects and the flag read
// back after OK are the expected results.
struct TSynchronizationCase
{
  const char* Given;
  int ShownIndex;
  const char* ShownText;
  const char* Returned;
};

// GoogleTest finds this overload through the parameter type and uses it to describe a failing case
// by its flag.
void PrintTo(const TSynchronizationCase& aCase, std::ostream* aStream)
{
  *aStream << "given " << ::testing::PrintToString(aCase.Given);
}

class SynchronizationInfoFormTest : public ::testing::TestWithParam<TSynchronizationCase>
{
};

TEST_P(SynchronizationInfoFormTest, SelectsTheFlagAndReturnsItOnOk)
{
  TCorvanti2014SynchronizationInfoForm form;
  form.OnTranslate(Dutch);
  form.Initialize();
  form.SetSynchronization(QString::fromUtf8(GetParam().Given));
  auto* list = form.findChild<QComboBox*>(QStringLiteral("ComboBox_Synchronization"));
  // The fatal check stops the test here, since the next lines would dereference a null list.
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(4, list->count());
  EXPECT_EQ(GetParam().ShownIndex, list->currentIndex());
  EXPECT_EQ(QString::fromUtf8(GetParam().ShownText), list->currentText());
  const int result = RunModal(form, [&form] {
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button_OK")), Qt::LeftButton);
  });
  EXPECT_EQ(QDialog::Accepted, result);
  // The choice is read after the dialog has closed, as a caller of exec would do.
  EXPECT_EQ(QString::fromUtf8(GetParam().Returned), form.Synchronization());
}

// The first four rows return their own flag. Matching is case-sensitive: "Week" is not "week", so
// it selects row 2 and comes back as "day", just like the unknown "month". An empty flag is a
// valid value meaning manual, not an unknown one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynchronizationInfoFormTest,
    ::testing::Values(TSynchronizationCase{"", 0, "Only synchronize manually", ""},
                      TSynchronizationCase{"hour", 1, "Automatic synchronization every hour", "hour"},
                      TSynchronizationCase{"day", 2, "Elke dag automatisch synchroniseren", "day"},
                      TSynchronizationCase{"week", 3, "Automatic synchronization every week", "week"},
                      TSynchronizationCase{"Week", 2, "Elke dag automatisch synchroniseren", "day"},
                      TSynchronizationCase{"month", 2, "Elke dag automatisch synchroniseren", "day"}));

// No flag is set here, so the fallback "day" differs from an explicitly empty flag, which stays
// empty. Without a translate handler the caption keeps its English text.
TEST(SynchronizationInfoForm, NoSelectionReadsAsDay)
{
  TCorvanti2014SynchronizationInfoForm form;
  form.Initialize();
  EXPECT_EQ(QStringLiteral("day"), form.Synchronization());
  EXPECT_EQ(QStringLiteral("Synchronization"), form.windowTitle());
}

TEST(SmallDialogs, InitializeTranslatesCaptionButtonsAndLabels)
{
  TCorvantiConfiguration2014LocationInfoForm location;
  location.OnTranslate(Dutch);
  location.Initialize();
  // This caption and the country label below have no entry in the table, so they show that a
  // missing translation leaves the text as it is.
  EXPECT_EQ(QStringLiteral("Enter the import number settings"), location.windowTitle());
  EXPECT_EQ(QStringLiteral("Netnummer database"),
            location.findChild<QLabel*>(QStringLiteral("Label_AreaCode"))->text());
  EXPECT_EQ(QStringLiteral("Database country code"),
            location.findChild<QLabel*>(QStringLiteral("Label_CountryCode"))->text());
  EXPECT_EQ(QStringLiteral("Annuleren"),
            location.findChild<QPushButton*>(QStringLiteral("Button_Cancel"))->text());

  TCorvantiConfiguration2014ReplicatorNameForm name;
  name.OnTranslate(Dutch);
  name.Initialize();
  EXPECT_EQ(QStringLiteral("Naam herkenning"), name.windowTitle());
  // Being the default button is what lets the Return key act as OK in the input test further on.
  EXPECT_TRUE(name.findChild<QPushButton*>(QStringLiteral("Button_OK"))->isDefault());
}

// What the user types into a dialog, and whether OK takes it: refused values keep the dialog open
// with the reason in it and the focus on the field to fix.
struct TDialogInputCase
{
  const char* Name;
  bool Location; // the location dialog, else the name dialog
  const char* First; // name, or area code
  const char* Second; // country code
  const char* Refusal; // empty: accepted
  // Tells where the focus must be after a refusal: true for the country code, false for the first
  // field of either dialog.
  bool SecondFieldToFix;
  const char* TakenFirst; // what the dialog answers once accepted
};

// Prints the case name instead of the raw members when a case fails.
void PrintTo(const TDialogInputCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class DialogInputTest : public ::testing::TestWithParam<TDialogInputCase>
{
};

// Both dialogs are built for each case, but only the chosen one is run. An accepted case must
// close by itself on Return; a refused one must stay open, and is then closed by the test after
// its message and focus are noted.
TEST_P(DialogInputTest, OkTakesOnlyValidValues)
{
  const TDialogInputCase& entry = GetParam();
  TCorvantiConfiguration2014LocationInfoForm location;
  TCorvantiConfiguration2014ReplicatorNameForm name;
  // The cast gives both branches a common base type, so the conditional yields a reference to the
  // real dialog and not a copy.
  TSmallDialog& dialog = entry.Location ? static_cast<TSmallDialog&>(location) : name;
  location.Initialize();
  name.Initialize();
  // The fields start filled, so an empty case tests a value the user has removed, not one that was
  // never there.
  location.SetAreaCode(QStringLiteral("20"));
  location.SetCountryCode(QStringLiteral("31"));
  name.SetReplicatorName(QStringLiteral("CRM contacts"));
  QString refusal;
  QString focused;
  const int result = RunModal(dialog, [&] {
    // The dialog opens with the focus on its first field: typing replaces its text.
    auto* firstEdit = qobject_cast<QLineEdit*>(dialog.focusWidget());
    if (firstEdit == nullptr || firstEdit->objectName() != (entry.Location ? "Edit_AreaCode" : "Edit_Name")) {
      ADD_FAILURE() << "the first field has no focus";
      // Without this the early return would leave the dialog open and exec would never come back.
      dialog.reject();
      return;
    }
    firstEdit->selectAll();
    QTest::keyClick(firstEdit, Qt::Key_Delete);
    firstEdit->insert(QString::fromUtf8(entry.First));
    if (entry.Location) {
      auto* country = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_CountryCode"));
      // Setting the text directly leaves the focus on the area code. A later focus on the country
      // code is then the work of the refusal.
      country->setText(QString::fromUtf8(entry.Second));
    }
    QTest::keyClick(firstEdit, Qt::Key_Return); // the default button, OK
    // Accepting hides the dialog before keyClick returns, so a dialog that is still visible has
    // refused the input.
    if (dialog.isVisible()) {
      KeepScreenshot(&dialog, QStringLiteral("dialog-refusal-") + QLatin1String(entry.Name));
      refusal = dialog.ErrorText();
      focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
      // Ends the event loop, which is why a refused case is expected to return Rejected.
      dialog.reject();
    }
  });
  if (entry.Refusal[0] == '\0') {
    EXPECT_EQ(result, QDialog::Accepted) << refusal.toStdString();
    // The name or area code is compared with its own expected text, which shows trimming: "
    // Customers 2  " becomes "Customers 2".
    EXPECT_EQ(entry.Location ? location.AreaCode() : name.ReplicatorName(), QString::fromUtf8(entry.TakenFirst));
    if (entry.Location) {
      // The country code has no expected field in the case, so it is derived: " 1 " must come back
      // as "1".
      EXPECT_EQ(location.CountryCode(), QString::fromUtf8(entry.Second).trimmed());
    }
    EXPECT_EQ(dialog.ErrorText(), QString());
  } else {
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(refusal, QString::fromUtf8(entry.Refusal));
    EXPECT_EQ(focused, entry.SecondFieldToFix ? "Edit_CountryCode" : entry.Location ? "Edit_AreaCode" : "Edit_Name");
  }
}

// Cases sit on both sides of each limit: 100 characters pass and 101 do not; a seven-digit area
// code exceeds six, and "3100" exceeds three. "999" has a valid length but belongs to no country.
// Spaces are trimmed before the empty check, so a name of five spaces counts as empty. Only the
// digits 0 to 9 count: "2O" ends in a letter, and digits of another script are refused too. A
// leading zero is kept, so " 020 " gives "020".
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogInputTest,
    ::testing::Values(
        TDialogInputCase{"NameTaken", false, "Customers", "", "", false, "Customers"},
        TDialogInputCase{"NameTrimmed", false, "  Customers 2  ", "", "", false, "Customers 2"},
        TDialogInputCase{"NameHtmlKeptAsText", false, "<b>VIP</b> & co", "", "", false, "<b>VIP</b> & co"},
        TDialogInputCase{"NameEmpty", false, "", "", "Enter a name for the recognition", false, ""},
        TDialogInputCase{"NameSpacesOnly", false, "     ", "", "Enter a name for the recognition", false, ""},
        TDialogInputCase{"Name100", false,
                         "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789",
                         "", "", false,
                         "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"},
        TDialogInputCase{"Name101", false,
                         "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789x",
                         "", "A recognition name has at most 100 characters", false, ""},
        TDialogInputCase{"CodesTaken", true, "20", "31", "", false, "20"},
        TDialogInputCase{"TrunkZeroAndSpaces", true, " 020 ", " 1 ", "", false, "020"},
        TDialogInputCase{"ThreeDigitCountry", true, "1", "353", "", false, "1"},
        TDialogInputCase{"AreaEmpty", true, "", "31", "Enter the area code", false, ""},
        TDialogInputCase{"AreaLetters", true, "2O", "31", "The area code may only hold digits", false, ""},
        TDialogInputCase{"AreaEmoji", true, "20\xF0\x9F\x93\x9E", "31", "The area code may only hold digits", false, ""},
        TDialogInputCase{"AreaOtherScriptDigits", true, "\xD9\xA2\xD9\xA0", "31", "The area code may only hold digits",
                         false, ""},
        TDialogInputCase{"AreaTooLong", true, "1234567", "31", "An area code has at most 6 digits", false, ""},
        TDialogInputCase{"AreaHuge", true,
                         "12345678901234567890123456789012345678901234567890123456789012345678901234567890", "31",
                         "An area code has at most 6 digits", false, ""},
        TDialogInputCase{"CountryEmpty", true, "20", "", "Enter the country code", true, ""},
        TDialogInputCase{"CountryPlus", true, "20", "+31", "The country code may only hold digits", true, ""},
        TDialogInputCase{"CountryTooLong", true, "20", "3100", "A country code has at most 3 digits", true, ""},
        TDialogInputCase{"CountryUnknown", true, "20", "999", "This country code is not known", true, ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(SmallDialogs, RefusalIsShownInTheUserLanguage)
{
  TCorvantiConfiguration2014ReplicatorNameForm name;
  // Translates just the refusal text, so the expected sentence can only come from the translate
  // handler.
  name.OnTranslate([](const QString& aText) {
    return aText == QLatin1String("Enter a name for the recognition") ? QStringLiteral("Vul een naam in")
                                                                      : aText;
  });
  name.Initialize();
  QString refusal;
  const int result = RunModal(name, [&name, &refusal] {
    name.findChild<QLineEdit*>(QStringLiteral("Edit_Name"))->clear();
    QTest::mouseClick(name.findChild<QPushButton*>(QStringLiteral("Button_OK")), Qt::LeftButton);
    // The click is handled before mouseClick returns, so the message can be read at once. Cancel
    // then closes the dialog that the refusal kept open.
    refusal = name.ErrorText();
    QTest::mouseClick(name.findChild<QPushButton*>(QStringLiteral("Button_Cancel")), Qt::LeftButton);
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(refusal, QStringLiteral("Vul een naam in"));
  // Plain text makes the label show markup characters literally instead of rendering them.
  EXPECT_EQ(name.findChild<QLabel*>(QStringLiteral("Label_Error"))->textFormat(), Qt::PlainText);
}

TEST(SmallDialogs, OpensOverTheWindowThatOpenedIt)
{
  QWidget owner;
  owner.setGeometry(700, 500, 400, 300);
  owner.show();
  // The dialog is declared after its owner, so it is destroyed first and the owner does not try to
  // delete an object on the stack.
  TCorvanti2014SynchronizationInfoForm dialog(&owner);
  dialog.Initialize();
  QPoint centre;
  QString focused;
  RunModal(dialog, [&] {
    // Position and focus are taken while the dialog is open, because closing it hides the window.
    centre = dialog.frameGeometry().center();
    focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
    dialog.reject();
  });
  // The owner's centre is near (900, 650). The horizontal and vertical distances together may be
  // at most 40 pixels, which leaves room for window frames and rounding.
  EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 40) << centre.x() << "," << centre.y();
  EXPECT_EQ(focused, QStringLiteral("ComboBox_Synchronization"));
}

} // namespace
