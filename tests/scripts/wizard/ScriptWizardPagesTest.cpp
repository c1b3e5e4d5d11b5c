/*
 * Operates the pages of the script wizard one by one, outside the wizard window, and compares what
 * their widgets show with what ScriptRecord reads back. A page is initialised first and given its
 * script record after that; the tests then set or click the widgets and look at readiness, enabled
 * state, text or the record. The dialog that lists running applications is tested alone and
 * through the page that opens it, on a recording desktop filled with made-up windows. The test
 * that clicks with the mouse and checks focus uses a fixture that shows and activates its page
 * first.
 */
#include "ScriptWizardTestSupport.h"

#include "QtPrinters.h"
#include "localization/CorvantiConfiguration2014Translator.h"
#include "platform/test/RecordingDesktopAutomation.h"
#include "scripts/wizard/RunningApplicationsForm.h"
#include "scripts/wizard/WizardStepScriptCSDParamsFrame.h"
#include "scripts/wizard/WizardStepScriptFindApplicationFrame.h"
#include "scripts/wizard/WizardStepScriptOpenApplicationFrame.h"
#include "scripts/wizard/WizardStepScriptOpenWebpageFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using TScript = TCorvanti2014CommunicationReplicatorScriptRecord;
using TFields = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;

// The null parent leaves the returned unique_ptr as the only owner. The fixed size gives the tests
// that compare pixel geometry the same starting point.
template <typename TPage> std::unique_ptr<TPage> MakePage(const TFields& aFields, const TScript& aScript)
{
  auto page = std::make_unique<TPage>(nullptr, aFields);
  page->Initialize();
  page->SetScriptRecord(aScript);
  page->resize(780, 540);
  return page;
}

// One row of the readiness table. A row carries text for both edits even when a box is unchecked,
// so it can show that such text does not count.
struct TReadyCase
{
  const char* Name;
  bool PathBox;
  const char* Path;
  bool CaptionBox;
  const char* Caption;
  bool Ready;
};

// gtest finds this by argument-dependent lookup and prints the row's name in a failure message
// instead of the raw bytes of the struct.
void PrintTo(const TReadyCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class FindApplicationReadyTest : public ::testing::TestWithParam<TReadyCase>
{
};

// One checked box with non-blank text is enough, and a checked blank one does not hold up the
// other: PathOfSpacesCaptionSet has two spaces as path and "CRM" as caption and is ready.
// CaptionOfSpaces has no second search to fall back on and is not.
TEST_P(FindApplicationReadyTest, ReadyOnlyWithACheckedNonBlankSearch)
{
  const TReadyCase& c = GetParam();
  auto page = MakePage<TWizardStepScriptFindApplicationFrame>({}, TScript{});
  page->CheckBox_ApplicationExePath->setChecked(c.PathBox);
  page->Edit_ApplicationExePath->setText(QString::fromUtf8(c.Path));
  page->CheckBox_ApplicationCaption->setChecked(c.CaptionBox);
  page->Edit_ApplicationCaption->setText(QString::fromUtf8(c.Caption));
  EXPECT_EQ(c.Ready, page->ReadyToProceed());
  // An unchecked search is not stored, whatever its edit holds.
  const TScript script = page->ScriptRecord();
  // Text under a checked box is stored exactly as typed, so PathOfSpacesCaptionSet keeps its two
  // spaces in the record although they do not count for readiness. An unset QString compares equal
  // to an empty one, so the unchecked case accepts either.
  EXPECT_EQ(c.PathBox ? QString::fromUtf8(c.Path) : QString(), script.ApplicationExePath);
  EXPECT_EQ(c.CaptionBox ? QString::fromUtf8(c.Caption) : QString(), script.ApplicationCaption);
}

// The last argument turns Name into the suffix of the test's name, so each row needs a distinct
// name made of letters, digits or underscores; gtest rejects others.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindApplicationReadyTest,
    ::testing::Values(TReadyCase{"PathOnly", true, "/usr/bin/crm", false, "CRM", true},
                      TReadyCase{"CaptionOnly", false, "/usr/bin/crm", true, "CRM", true},
                      TReadyCase{"BothUnchecked", false, "/usr/bin/crm", false, "CRM", false},
                      TReadyCase{"CaptionOfSpaces", false, "", true, "   ", false},
                      TReadyCase{"PathOfSpacesCaptionSet", true, "  ", true, "CRM", true}),
    [](const ::testing::TestParamInfo<TReadyCase>& aInfo) { return std::string(aInfo.param.Name); });

// The script holds a caption but no path, so loading it has to leave the path box unchecked and
// switch off what belongs to it, while the caption edit stays usable.
TEST(FindApplicationPageTest, UncheckedSearchDisablesItsControlsInSilver)
{
  TScript script;
  script.Name = QStringLiteral("Find");
  script.ApplicationCaption = QStringLiteral("CRM");
  auto page = MakePage<TWizardStepScriptFindApplicationFrame>({}, script);
  EXPECT_FALSE(page->CheckBox_ApplicationExePath->isChecked());
  EXPECT_FALSE(page->Edit_ApplicationExePath->isEnabled());
  EXPECT_FALSE(page->Button_ApplicationExePathBrowse->isEnabled());
  EXPECT_FALSE(page->CheckBox_StartWhenNotActive->isEnabled());
  // The label shows its state by colour, so the palette is compared: silver (192, 192, 192) while
  // the box is unchecked, black after the click.
  EXPECT_EQ(QColor(192, 192, 192), page->Label_StartWhenNotActive->palette().color(QPalette::WindowText));
  EXPECT_TRUE(page->Edit_ApplicationCaption->isEnabled());
  int changes = 0;
  // Registered after the script was loaded, so that only the click below can raise the count. One
  // click may report more than one change, hence the check for at least one.
  page->OnStateChanged([&] { ++changes; });
  // click() acts as a user would and emits clicked as well as toggled; setChecked would emit only
  // toggled.
  page->CheckBox_ApplicationExePath->click();
  EXPECT_TRUE(page->Edit_ApplicationExePath->isEnabled());
  EXPECT_EQ(QColor(Qt::black), page->Label_StartWhenNotActive->palette().color(QPalette::WindowText));
  EXPECT_GE(changes, 1);
  // A recognition's script has no automatic box.
  auto linked = MakePage<TWizardStepScriptFindApplicationFrame>(
      {TestField(QStringLiteral("Name"), QStringLiteral("Name"))}, script);
  // The page is never shown, so isVisible would be false for any child and prove nothing.
  // isVisibleTo tells whether the box would appear if the page were shown.
  EXPECT_FALSE(linked->CheckBox_AutoExecute->isVisibleTo(linked.get()));
}

// The page's button opens a modal dialog, a queued function picks the only row in it, and the page
// then has to tick both boxes and fill both edits from the choice.
TEST(FindApplicationPageTest, ChosenActiveApplicationFillsBothSearches)
{
  TRecordingDesktopAutomation desktop;
  TRecordingDesktopAutomation::TWindow crm;
  // Window and program path are joined by the process id 4242 alone: the title comes from the
  // window, the path from the process.
  crm.Handle = 5;
  crm.Title = QStringLiteral("CRM - Contacts");
  crm.ProcessId = 4242;
  desktop.AddWindow(crm);
  desktop.SetProcessImagePath(4242, QStringLiteral("/opt/crm/bin/crm"));
  auto page = MakePage<TWizardStepScriptFindApplicationFrame>({}, TScript{});
  // The page is given a pointer to the test's object. The desktop is declared before the page, so
  // it is destroyed after it.
  page->SetDesktopAutomation(&desktop);
  page->show();
  // The click on the page's button does not return until the dialog closes, so the choice must be
  // queued beforehand; it then runs in the dialog's own event loop.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TRunningApplicationsForm*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, dialog);
    // OK stays disabled until a row is current, so the dialog cannot be accepted without a choice.
    EXPECT_FALSE(dialog->Button_OK->isEnabled());
    dialog->ListView_Applications->setCurrentItem(dialog->ListView_Applications->topLevelItem(0));
    EXPECT_TRUE(dialog->Button_OK->isEnabled());
    dialog->Button_OK->click();
  });
  page->Button_ChooseFromAListOfActiveApplications->click();
  EXPECT_TRUE(page->CheckBox_ApplicationCaption->isChecked());
  EXPECT_TRUE(page->CheckBox_ApplicationExePath->isChecked());
  EXPECT_EQ(QStringLiteral("CRM - Contacts"), page->Edit_ApplicationCaption->text());
  EXPECT_EQ(QStringLiteral("/opt/crm/bin/crm"), page->Edit_ApplicationExePath->text());
}

// Seven windows go in and two come out, the first and the last, in the order they were added. Each
// of the five between has one reason to be left out: the test's own process, the title "Program
// Manager", not visible, owned by another window, or no title.
TEST(RunningApplicationsTest, ListsVisibleForeignWindowsWithShortTitlesAndSmallIcons)
{
  TRecordingDesktopAutomation desktop;
  const qint64 own = QCoreApplication::applicationPid();
  // Visible and Owned keep their defaults here; the cases below change just the property that
  // should exclude them.
  auto window = [](TDesktopWindowHandle aHandle, const QString& aTitle, qint64 aProcess) {
    TRecordingDesktopAutomation::TWindow w;
    w.Handle = aHandle;
    w.Title = aTitle;
    w.ProcessId = aProcess;
    return w;
  };
  // A title of 200 characters, longer than the 128 the list is expected to keep.
  auto big = window(1, QString(200, QLatin1Char('x')), 100);
  big.Icon.Width = 32;
  big.Icon.Height = 32;
  // One value per pixel, 32 * 32 = 1024 in all. 0xFF00FF00 is opaque with green at 255, which is
  // the QColor(0, 255, 0) looked for below.
  big.Icon.Argb = QList<quint32>(32 * 32, 0xFF00FF00u);
  desktop.AddWindow(big);
  desktop.AddWindow(window(2, QStringLiteral("Configuration tool"), own));
  desktop.AddWindow(window(3, QStringLiteral("Program Manager"), 101));
  auto hidden = window(4, QStringLiteral("Hidden"), 102);
  hidden.Visible = false;
  desktop.AddWindow(hidden);
  auto owned = window(5, QStringLiteral("Dialog"), 103);
  owned.Owned = true;
  desktop.AddWindow(owned);
  desktop.AddWindow(window(6, QString(), 104));
  desktop.AddWindow(window(7, QStringLiteral("Editor"), 105));
  desktop.SetProcessImagePath(105, QStringLiteral("/usr/bin/editor"));

  TRunningApplicationsForm dialog(nullptr, &desktop);
  dialog.Initialize();
  const auto& applications = dialog.ActiveApplications();
  // Fatal on purpose, because the lines below index both entries.
  ASSERT_EQ(2u, applications.size());
  EXPECT_EQ(QString(128, QLatin1Char('x')), applications.at(0).Caption);
  EXPECT_EQ(QStringLiteral("Editor"), applications.at(1).Caption);
  EXPECT_EQ(QStringLiteral("/usr/bin/editor"), applications.at(1).ExePath);
  const int small = dialog.ListView_Applications->iconSize().width();
  ASSERT_FALSE(applications.at(0).Icon.isNull());
  // Asks for the picture at the list's own icon size and samples the middle pixel, where blending
  // at the edges from scaling cannot change the colour.
  const QImage shown = applications.at(0).Icon.pixmap(small, small).toImage();
  EXPECT_EQ(small, shown.width());
  EXPECT_EQ(QColor(0, 255, 0), shown.pixelColor(small / 2, small / 2));
  // A window without icon pixels gives a null icon, not an empty picture.
  EXPECT_TRUE(applications.at(1).Icon.isNull());
  // Cancel keeps nothing.
  dialog.Button_Cancel->click();
  EXPECT_EQ(QString(), dialog.SelectedApplicationCaption());
  EXPECT_EQ(QString(), dialog.SelectedApplicationExePath());
}

// Holds a page with one recognition field and a ready argument text, shown in an active window so
// that caret and focus behave as they do for a user.
class OpenApplicationPageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TScript script;
    script.ApplicationArguments = QStringLiteral("find abc now");
    mPage = MakePage<TWizardStepScriptOpenApplicationFrame>(
        {TestField(QStringLiteral("Customer"), QStringLiteral("Name"))}, script);
    mPage->show();
    mPage->activateWindow();
    // hasFocus is true only inside the active window. A fatal failure here makes gtest skip the
    // test body, which would otherwise fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mPage.get()));
  }

  // Sends a mouse click through the list's own event handling, including any change of focus,
  // which emitting itemClicked would bypass. visualItemRect is in viewport coordinates, so the
  // click goes to the viewport; the row has to be scrolled into view.
  void ClickItem(QListWidget* aList, int aRow)
  {
    QListWidgetItem* item = aList->item(aRow);
    ASSERT_NE(nullptr, item);
    const QRect rect = aList->visualItemRect(item);
    QTest::mouseClick(aList->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  }

  std::unique_ptr<TWizardStepScriptOpenApplicationFrame> mPage;
};

TEST_F(OpenApplicationPageTest, ClickedCallFieldReplacesTheSelectionWithTheCaretAfterIt)
{
  QLineEdit* edit = mPage->Edit_Arguments;
  edit->setFocus();
  // In "find abc now" the word abc starts at index 5 and is 3 long.
  edit->setSelection(5, 3);
  ASSERT_EQ(QStringLiteral("abc"), edit->selectedText());
  ClickItem(mPage->ListBox_CallFields, 0);
  EXPECT_EQ(QStringLiteral("find #(Caller number) now"), edit->text());
  // The inserted text has 16 characters, so the caret belongs at 5 + 16 = 21, just before " now".
  EXPECT_EQ(5 + QStringLiteral("#(Caller number)").size(), edit->cursorPosition());
  // Focus must come back to the edit after the click on the list, so that typing can go on at the
  // caret.
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_TRUE(mPage->ListBox_CallFields->selectedItems().isEmpty());

  // A recognition field goes in at the caret.
  edit->setCursorPosition(0);
  ClickItem(mPage->ListBox_RecognitionFields, 0);
  // The placeholder uses the field's label, "Customer"; TestField gives the same field the
  // lower-case identifier "customer", which must not appear here.
  EXPECT_EQ(QStringLiteral("$(Customer)find #(Caller number) now"), edit->text());
  EXPECT_EQ(QStringLiteral("$(Customer)").size(), edit->cursorPosition());
  // With a recognition, "Application name" is a call field too.
  EXPECT_EQ(8, mPage->ListBox_CallFields->count());
}

// The lists show translated names, but the placeholder put into the link keeps its English name,
// so the stored text does not depend on the language of the wizard.
TEST(OpenApplicationPageDutchTest, DutchNamesInsertEnglishIdentifiers)
{
  TCorvantiConfiguration2014Translator translator;
  translator.SetLanguageId(19);
  // Built by hand because MakePage initialises at once, and here the translation and language
  // handlers have to be in place before Initialize fills the lists.
  auto page = std::make_unique<TWizardStepScriptOpenWebpageFrame>(nullptr, TFields{});
  page->OnTranslate([&](const QString& aText) { return translator.Translate(aText); });
  page->OnGetCurrentLanguageId([] { return 19; });
  page->Initialize();
  page->SetScriptRecord(TScript{});
  QListWidgetItem* first = page->ListBox_CallFields->item(0);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(translator.Translate(QStringLiteral("Caller number")), first->text());
  // Without this, a translator that returns its input unchanged would pass the check above.
  EXPECT_NE(QStringLiteral("Caller number"), first->text());
  // The script has no name, so the page offers its default name, translated as well.
  EXPECT_EQ(translator.Translate(QStringLiteral("My Custom Script")), page->Edit_ScriptName->text());
  page->Edit_Link->setText(QStringLiteral("https://x.example/?q="));
  page->Edit_Link->setCursorPosition(page->Edit_Link->text().size());
  // The page is not shown, so the signal is emitted directly instead of clicking the row. The
  // caret was put at the end, so the placeholder is appended.
  emit page->ListBox_CallFields->itemClicked(first);
  EXPECT_EQ(QStringLiteral("https://x.example/?q=#(Caller number)"), page->Edit_Link->text());
}

// Follows five definitions, each with another kind of control, from the record into the panel and
// back. Rows without a stored value start from the definition's default.
TEST(CSDParamsPageTest, BuildsOneRowPerDefinitionAndReadsThemBack)
{
  TScript script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeCSD;
  script.Name = QStringLiteral("Macro");
  using TDefinition = TCorvanti2014CommunicationScriptCSDFieldRecord;
  // The second member is the default: Flag has no stored value, so this true is what ticks its
  // box.
  TDefinition flag{QStringLiteral("Flag"),
                   true,
                   eCorvanti2014CommunicationCSDParamValueTypeBoolean,
                   eCorvanti2014CommunicationCSDParamPresentationTypeCheckbox,
                   {}};
  TDefinition count{QStringLiteral("Count"),
                    qint64(7),
                    eCorvanti2014CommunicationCSDParamValueTypeInteger,
                    eCorvanti2014CommunicationCSDParamPresentationTypeEdit,
                    {}};
  TDefinition secret{QStringLiteral("Secret"),
                     QString(),
                     eCorvanti2014CommunicationCSDParamValueTypeString,
                     eCorvanti2014CommunicationCSDParamPresentationTypeEditPassword,
                     {}};
  TDefinition mode{QStringLiteral("Mode"),
                   QStringLiteral("fast"),
                   eCorvanti2014CommunicationCSDParamValueTypeString,
                   eCorvanti2014CommunicationCSDParamPresentationTypeListboxFixed,
                   {QStringLiteral("Fast"), QStringLiteral("Slow")}};
  TDefinition free{QStringLiteral("Free"),
                   QStringLiteral("a"),
                   eCorvanti2014CommunicationCSDParamValueTypeString,
                   eCorvanti2014CommunicationCSDParamPresentationTypeListbox,
                   {QStringLiteral("a"), QStringLiteral("b")}};
  script.CSDParamDefinitions = {flag, count, secret, mode, free};
  // Only Mode has a stored value, and it is no option.
  script.CSDParams = {{QStringLiteral("Mode"), QStringLiteral("medium")}};
  auto page = MakePage<TWizardStepScriptCSDParamsFrame>({}, script);

  auto* box = page->Panel_Arguments->findChild<QCheckBox*>();
  ASSERT_NE(nullptr, box);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(QStringLiteral("Flag"), box->text());
  // Direct children only: an editable combo box has a line edit of its own, which would otherwise
  // be counted. That leaves Count and Secret, in the order of their definitions.
  const auto edits = page->Panel_Arguments->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(2, edits.size());
  EXPECT_EQ(QStringLiteral("7"), edits.at(0)->text());
  // Rows are 26 pixels apart, starting at 0 for Flag: Count is at 26, Secret at 52 and Mode at 78.
  EXPECT_EQ(26, edits.at(0)->y());
  EXPECT_EQ(154, edits.at(0)->x());
  EXPECT_EQ(571, edits.at(0)->width());
  EXPECT_EQ(QLineEdit::Password, edits.at(1)->echoMode());
  edits.at(1)->setText(QStringLiteral("pw"));
  // Two characters give two asterisks. Qt takes the mask character from the style, so this holds
  // where that character is an asterisk.
  EXPECT_EQ(QStringLiteral("**"), edits.at(1)->displayText());
  EXPECT_EQ(52, edits.at(1)->y());
  const auto lists = page->Panel_Arguments->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(2, lists.size());
  // Neither the stored "medium" nor the default "fast" selects an option; the fixed list shows no
  // choice instead of falling back to its first one.
  EXPECT_EQ(-1, lists.at(0)->currentIndex());
  EXPECT_FALSE(lists.at(0)->isEditable());
  EXPECT_EQ(78, lists.at(0)->y());
  EXPECT_TRUE(lists.at(1)->isEditable());
  EXPECT_EQ(QStringLiteral("a"), lists.at(1)->currentText());

  // Text that is no number is put into the integer row, and text that is no option into the
  // editable list, to see what each reads back as.
  edits.at(0)->setText(QStringLiteral("abc"));
  lists.at(1)->setEditText(QStringLiteral("typed"));
  const TScript read = page->ScriptRecord();
  EXPECT_EQ(QVariant(true), GetIdentifierValue(read.CSDParams, QStringLiteral("Flag")));
  // "abc" does not convert, so Count reads back as 0, not as its default 7.
  EXPECT_EQ(QVariant(qint64(0)), GetIdentifierValue(read.CSDParams, QStringLiteral("Count")));
  // A fixed list without a choice reads back as an empty string, which replaces the stored
  // "medium".
  EXPECT_EQ(QVariant(QString()), GetIdentifierValue(read.CSDParams, QStringLiteral("Mode")));
  EXPECT_EQ(QVariant(QStringLiteral("typed")), GetIdentifierValue(read.CSDParams, QStringLiteral("Free")));
  // Each of the five definitions yields a value, including those the test did not touch.
  EXPECT_EQ(5, read.CSDParams.size());
  // The unusable number does not block the page; clearing the script's name does.
  EXPECT_TRUE(page->ReadyToProceed());
  page->Edit_ScriptName->clear();
  EXPECT_FALSE(page->ReadyToProceed());
}

// With no definitions the panel shows a notice in place of rows, and reading the page back must
// not invent parameters.
TEST(CSDParamsPageTest, MacroWithoutDefinitionsSaysSo)
{
  TScript script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeCSD;
  auto page = MakePage<TWizardStepScriptCSDParamsFrame>({}, script);
  auto* none = page->Panel_Arguments->findChild<QLabel*>(QStringLiteral("Label_NoParameters"));
  ASSERT_NE(nullptr, none);
  EXPECT_EQ(QStringLiteral("This script has no parameters"), none->text());
  EXPECT_TRUE(none->font().italic());
  EXPECT_TRUE(page->ScriptRecord().CSDParams.isEmpty());
}

} // namespace
