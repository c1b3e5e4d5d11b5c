/*
 * Drives the script wizard through its form as a user would and checks the pages it shows and the
 * script record it delivers. A test puts its script files in the harness, prepares the form for a
 * new or an existing script, shows it, and then works the fields and the Next and Back buttons.
 * The visible frame is cast to the page class a test expects, so a wrong page shows up as a null
 * pointer. The record is read from the form after it was accepted.
 */
#include "ScriptWizardTestSupport.h"

#include "QtPrinters.h"
#include "scripts/wizard/WizardStepScriptCSDParamsFrame.h"
#include "scripts/wizard/WizardStepScriptFindApplicationFrame.h"
#include "scripts/wizard/WizardStepScriptKeystrokesFrame.h"
#include "scripts/wizard/WizardStepScriptOpenApplicationFrame.h"
#include "scripts/wizard/WizardStepScriptOpenWebpageFrame.h"
#include "scripts/wizard/WizardStepScriptTypeFrame.h"
#include "widgets/KeyPressPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using TScript = TCorvanti2014CommunicationReplicatorScriptRecord;
using TFields = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;

// Tests pick this script by its header text, not by its file name. Its %(Phone number) is what the
// binding tests expect to be replaced or dropped.
const QString WebSearch =
    QStringLiteral("<type>OpenWebPage</type><header><default>Find the caller</default></header>"
                   "<help><default>Looks the caller up.</default><translation language=\"19\">Zoekt de "
                   "beller op.</translation></help>"
                   "<webpage>https://crm.example/find?n=%(Phone number)</webpage>"
                   "<availability><unlinkedscript>yes</unlinkedscript></availability>");
// The skipstep element leaves out the keystrokes page, which makes the action page the last one.
const QString SkipKeys = QStringLiteral(
    "<type>FindApplication</type><header><default>Bring CRM forward</default></header>"
    "<searchcaption>CRM - %(Name)</searchcaption><searchexe>crm</searchexe><skipstep>keys</skipstep>"
    "<availability><unlinkedscript>yes</unlinkedscript></availability>");
// The parameters cover an edit, a check box, a fixed list and a password box, with string, boolean
// and integer values. LogFile must stay first, because a test takes the first line edit on the
// page as its editor.
const QString Macro = QStringLiteral(
    "<type>CSD</type><header><default>Call log</default></header><csdfilename>CallLog.csd</csdfilename>"
    "<csdparameter><identifier>LogFile</identifier><type>string</type><presentation>edit</presentation>"
    "<default>calls-%(Name).csv</default></csdparameter>"
    "<csdparameter><identifier>WriteHeader</identifier><type>boolean</type><presentation>checkbox</"
    "presentation>"
    "<default>true</default></csdparameter>"
    "<csdparameter><identifier>MaxEntries</identifier><type>integer</type><presentation>edit</presentation>"
    "<default>5000</default></csdparameter>"
    "<csdparameter><identifier>Encoding</identifier><type>string</type><presentation>listboxfixed</"
    "presentation>"
    "<default>UTF-8</default><option>UTF-8</option><option>UTF-16</option></csdparameter>"
    "<csdparameter><identifier>Secret</identifier><type>string</type><presentation>editpassword</"
    "presentation>"
    "<default></default></csdparameter>"
    "<availability><unlinkedscript>yes</unlinkedscript></availability>");

class ScriptWizardFormTest : public ::testing::Test
{
protected:
  TCorvantiConfiguration2014ScriptWizardForm& Form() { return *mHarness.mForm; }
  TWizardStepFrame* Visible() { return Form().VisibleFrame(); }
  // Needs a visible page: Visible() is null for a script of type None.
  TCorvanti2014ConfigurationStepEnum VisibleStep() { return Visible()->StepType(); }
  QPushButton* Next() { return Form().Button_Next; }
  TWizardStepScriptTypeFrame* TypeFrame()
  {
    // The type page is the first frame only when a script is being created; for an update the cast
    // can give null.
    return qobject_cast<TWizardStepScriptTypeFrame*>(Form().StepFrames().front());
  }

  // Scripts and form settings that a test needs are put in place before this call.
  void Create(const TFields& aFields = {})
  {
    Form().ApplyStaticLanguage();
    Form().PrepareCreateScript(aFields);
    Form().show();
  }
  void ChoosePredefined(const QString& aCaption)
  {
    QComboBox* list = TypeFrame()->ComboBox_ExistingScript;
    const int index = list->findText(aCaption);
    // A fatal failure here leaves only this helper; the calling test goes on and fails on its own
    // checks.
    ASSERT_GE(index, 0) << aCaption.toStdString();
    list->setCurrentIndex(index);
    // Setting the index from code does not emit activated, which Qt keeps for choices by the user.
    // Emitting it by hand also makes a second pick of the same entry count, where the index does
    // not change.
    emit list->activated(index);
  }
  void BackToType()
  {
    // The form's VisibleStep is the position of the page, with 0 for the type page, unlike the
    // fixture's function of the same name, which gives the kind of step.
    while (Form().VisibleStep() > 0)
      Form().Button_Back->click();
  }

  // gtest builds a new fixture for each test, so no form, script file or recorded test run carries
  // over to the next.
  TScriptWizardHarness mHarness;
};

TEST_F(ScriptWizardFormTest, TypePageOffersTheScriptsAvailableForTheFields)
{
  // Requires a field labelled Company. Only Mobile is passed below, so this script must not be
  // offered.
  mHarness.AddScript(QStringLiteral("NeedsCompany"),
                     TScriptWizardHarness::ScriptXml(QStringLiteral(
                         "<type>OpenWebPage</type><header><default>Company page</default></header>"
                         "<availability><requiredfield>Company</requiredfield></availability>")));
  // Requires a type instead of a label, and Mobile has that type. Having no header, it is listed
  // under its file name without the extension.
  mHarness.AddScript(QStringLiteral("NoCaption"),
                     TScriptWizardHarness::ScriptXml(
                         QStringLiteral("<type>OpenWebPage</type><webpage>https://x.example/</webpage>"
                                        "<availability><requiredtype>Phone number</requiredtype>"
                                        "</availability>")));
  Create({TestField(QStringLiteral("Mobile"), QStringLiteral("Phone number"))});
  QComboBox* list = TypeFrame()->ComboBox_ExistingScript;
  ASSERT_EQ(1, list->count());
  EXPECT_EQ(QStringLiteral("NoCaption"), list->itemText(0));
  // Nothing is selected in advance, so the wizard waits for a choice.
  EXPECT_EQ(-1, list->currentIndex());
  EXPECT_EQ(QStringList{QStringLiteral("NoCaption")}, TypeFrame()->ExistingScriptFilenames());
  // The type page moves on by itself: no Next, no Back, no test.
  EXPECT_FALSE(Next()->isVisible());
  EXPECT_FALSE(Form().Button_Back->isVisible());
  EXPECT_FALSE(Form().Button_TestScript->isVisible());
  EXPECT_TRUE(Form().Button_Cancel->isVisible());
  EXPECT_EQ(QStringLiteral("Add a new script"), TypeFrame()->Label_Header->text());
}

TEST_F(ScriptWizardFormTest, SamePredefinedScriptAgainKeepsThePagesAnotherOneDropsThem)
{
  mHarness.AddScript(QStringLiteral("WebSearch"), TScriptWizardHarness::ScriptXml(WebSearch));
  mHarness.AddScript(QStringLiteral("SkipKeys"), TScriptWizardHarness::ScriptXml(SkipKeys));
  Create();
  ChoosePredefined(QStringLiteral("Find the caller"));
  ASSERT_EQ(eCorvanti2014ConfigurationStepScriptOpenWebpage, VisibleStep());
  auto* page = qobject_cast<TWizardStepScriptOpenWebpageFrame*>(Visible());
  // The edited address marks the page: it would be lost if the wizard built the page again from
  // the script file.
  page->Edit_Link->setText(QStringLiteral("https://edited.example/"));
  BackToType();
  ChoosePredefined(QStringLiteral("Find the caller"));
  ASSERT_EQ(page, Visible());
  EXPECT_EQ(QStringLiteral("https://edited.example/"), page->Edit_Link->text());

  BackToType();
  ChoosePredefined(QStringLiteral("Bring CRM forward"));
  ASSERT_EQ(eCorvanti2014ConfigurationStepScriptFindApplication, VisibleStep());
  // The type page and the new action page. The web page was dropped, so the page pointer must not
  // be used from here on.
  EXPECT_EQ(2u, Form().StepFrames().size());

  // An own type after a predefined script starts from a clean script.
  BackToType();
  TypeFrame()->Button_OpenWebpage->click();
  ASSERT_EQ(eCorvanti2014ConfigurationStepScriptOpenWebpage, VisibleStep());
  auto* own = qobject_cast<TWizardStepScriptOpenWebpageFrame*>(Visible());
  // The address and name of the predefined scripts must not leak into the own script.
  EXPECT_EQ(TWizardStepScriptOpenWebpageFrame::DefaultWebpage(), own->Edit_Link->text());
  EXPECT_EQ(QStringLiteral("My Custom Script"), own->Edit_ScriptName->text());
  // An own script has no predefined texts to go back to, so the restore link is hidden.
  EXPECT_FALSE(own->mActionResetDefaults->isVisibleTo(own));
  // The same own type again keeps the page.
  BackToType();
  TypeFrame()->Button_OpenWebpage->click();
  // The same pointer shows that the page was kept and not replaced by an equal one.
  EXPECT_EQ(own, Visible());
}

TEST_F(ScriptWizardFormTest, SkipKeysScriptFinishesOnItsActionPage)
{
  mHarness.AddScript(QStringLiteral("SkipKeys"), TScriptWizardHarness::ScriptXml(SkipKeys));
  // A field of type Name turns %(Name) in the search caption into $(Contact).
  Create({TestField(QStringLiteral("Contact"), QStringLiteral("Name"))});
  ChoosePredefined(QStringLiteral("Bring CRM forward"));
  auto* page = qobject_cast<TWizardStepScriptFindApplicationFrame*>(Visible());
  ASSERT_NE(nullptr, page);
  // Without a keystrokes page to follow, the action page already offers to finish.
  EXPECT_EQ(QStringLiteral("Finish"), Next()->text());
  EXPECT_TRUE(Next()->isEnabled());
  EXPECT_TRUE(Form().Button_Back->isVisible());
  EXPECT_TRUE(Form().Button_TestScript->isVisible());
  // The search texts are bound to the recognition; the link restores them.
  EXPECT_EQ(QStringLiteral("CRM - $(Contact)"), page->Edit_ApplicationCaption->text());
  EXPECT_TRUE(page->mActionResetDefaults->isVisibleTo(page));
  page->Edit_ApplicationCaption->setText(QStringLiteral("changed"));
  page->mActionResetDefaults->Click();
  // The base texts are the file's own, placeholders unbound.
  EXPECT_EQ(QStringLiteral("CRM - %(Name)"), page->Edit_ApplicationCaption->text());
  // The restore link left the unbound %(Name) behind, so the bound text is put back by hand before
  // finishing.
  page->Edit_ApplicationCaption->setText(QStringLiteral("CRM - $(Contact)"));
  Next()->click();
  EXPECT_EQ(QDialog::Accepted, Form().result());
  // Still the type page and the action page: finishing did not create a keystrokes page along the
  // way.
  EXPECT_EQ(2u, Form().StepFrames().size());
  const TScript script = Form().ScriptRecord();
  EXPECT_EQ(eCorvanti2014CommunicationReplicatorScriptTypeFindApplication, script.ScriptType);
  EXPECT_EQ(QStringLiteral("CRM - $(Contact)"), script.ApplicationCaption);
  EXPECT_EQ(QStringLiteral("crm"), script.ApplicationExePath);
  EXPECT_EQ(QStringLiteral("SkipKeys.xml"), script.XmlFile);
  // The call fields are left out for this type, while a macro script gets them.
  EXPECT_FALSE(script.IncludeCallFields);
  // Finishing stamps the record; nothing in the script file sets this time.
  EXPECT_GT(script.LastModified, 0.0);
}

TEST_F(ScriptWizardFormTest, MacroGoesStraightToItsLastPageAndIncludesCallFields)
{
  mHarness.AddScript(QStringLiteral("CallLog"), TScriptWizardHarness::ScriptXml(Macro));
  Create({TestField(QStringLiteral("Contact"), QStringLiteral("Name"))});
  ChoosePredefined(QStringLiteral("Call log"));
  // The page with the parameters follows the type page directly, without an action page in
  // between.
  auto* page = qobject_cast<TWizardStepScriptCSDParamsFrame*>(Visible());
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(QStringLiteral("Finish"), Next()->text());
  // Bound in the definitions' string defaults, so the edit shows the recognition's field.
  auto* logFile = page->Panel_Arguments->findChildren<QLineEdit*>().value(0);
  ASSERT_NE(nullptr, logFile);
  EXPECT_EQ(QStringLiteral("calls-$(Contact).csv"), logFile->text());
  Next()->click();
  EXPECT_EQ(QDialog::Accepted, Form().result());
  const TScript script = Form().ScriptRecord();
  EXPECT_EQ(eCorvanti2014CommunicationReplicatorScriptTypeCSD, script.ScriptType);
  // Nothing in the script file asks for the call fields; the wizard sets this for the macro type.
  EXPECT_TRUE(script.IncludeCallFields);
  EXPECT_EQ(QVariant(QStringLiteral("calls-$(Contact).csv")),
            GetIdentifierValue(script.CSDParams, QStringLiteral("LogFile")));
  // Parameters that were not touched come back with their defaults, converted to the declared
  // type: the text "true" becomes a boolean and "5000" a 64-bit integer.
  EXPECT_EQ(QVariant(true), GetIdentifierValue(script.CSDParams, QStringLiteral("WriteHeader")));
  EXPECT_EQ(QVariant(qint64(5000)), GetIdentifierValue(script.CSDParams, QStringLiteral("MaxEntries")));
}

TEST_F(ScriptWizardFormTest, AlwaysNextShowsNextOnTheLastPageAndStillFinishes)
{
  mHarness.AddScript(QStringLiteral("CallLog"), TScriptWizardHarness::ScriptXml(Macro));
  // Only the button text depends on this. The click on the last page must accept the form as it
  // does with Finish.
  Form().SetAlwaysNext(true);
  Create();
  ChoosePredefined(QStringLiteral("Call log"));
  EXPECT_EQ(QStringLiteral("Next"), Next()->text());
  Next()->click();
  EXPECT_EQ(QDialog::Accepted, Form().result());
}

// The placeholder test has a type of the same name; the unnamed namespaces keep the two apart if
// they are linked into one program.
struct TBindCase
{
  const char* Name;
  TFields Fields;
  const char* Expected;
};

void PrintTo(const TBindCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

// The parameter interface is added next to the existing fixture, because TestWithParam would bring
// in a second Test base class.
class ScriptWizardBindingTest : public ScriptWizardFormTest, public ::testing::WithParamInterface<TBindCase>
{
};

TEST_P(ScriptWizardBindingTest, PredefinedWebpageIsBoundToTheRecognition)
{
  mHarness.AddScript(QStringLiteral("WebSearch"), TScriptWizardHarness::ScriptXml(WebSearch));
  Create(GetParam().Fields);
  ChoosePredefined(QStringLiteral("Find the caller"));
  auto* page = qobject_cast<TWizardStepScriptOpenWebpageFrame*>(Visible());
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(QString::fromUtf8(GetParam().Expected), page->Edit_Link->text());
  // The restore link gives back the bound address.
  page->Edit_Link->clear();
  // The edit was cleared first, so the address can only come from the restore link. Unlike the
  // search caption of a find script, it comes back bound.
  page->mActionResetDefaults->Click();
  EXPECT_EQ(QString::fromUtf8(GetParam().Expected), page->Edit_Link->text());
  // The help of the predefined script is shown above the fields.
  EXPECT_TRUE(page->Label_SubHeaderHelp->isVisibleTo(page));
  // The default help text is expected and not the translation for language 19, so the form has to
  // read the file in another language.
  EXPECT_EQ(QStringLiteral("Looks the caller up."), page->Label_SubHeaderHelp->text());
}

// With Mobile and Phone the address ends in n=$(Mobile). With only a Company field the placeholder
// goes, but the n= before it stays.
INSTANTIATE_TEST_SUITE_P(
    Fields, ScriptWizardBindingTest,
    ::testing::Values(TBindCase{"TwoPhoneFieldsTakeTheFirst",
                                {TestField(QStringLiteral("Mobile"), QStringLiteral("Phone number")),
                                 TestField(QStringLiteral("Phone"), QStringLiteral("Phone number"))},
                                "https://crm.example/find?n=$(Mobile)"},
                      TBindCase{"NoPhoneFieldDropsThePlaceholder",
                                {TestField(QStringLiteral("Company"), QStringLiteral("Organization"))},
                                "https://crm.example/find?n="}),
    [](const ::testing::TestParamInfo<TBindCase>& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(ScriptWizardFormTest, UpdateScriptOpensOnTheActionPageOfTheScript)
{
  TScript script;
  script.Name = QStringLiteral("Start editor");
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication;
  script.ApplicationArguments = QStringLiteral("--line #(Caller number)");
  script.KeyStrokes = {{0, 13, QString()}};
  // The last argument chooses the first page: false opens the action page, true the keystrokes
  // page.
  Form().PrepareUpdateScript({}, script, false);
  Form().show();
  auto* page = qobject_cast<TWizardStepScriptOpenApplicationFrame*>(Visible());
  ASSERT_NE(nullptr, page);
  // An update has no type page, so there is nothing to go back to.
  EXPECT_FALSE(Form().Button_Back->isVisible());
  EXPECT_EQ(QStringLiteral("Start editor"), page->Edit_ScriptName->text());
  // The script gives no path of its own, so the page fills in its default program.
  EXPECT_EQ(QStringLiteral("c:\\windows\\system32\\notepad.exe"), page->Edit_Link->text());
  EXPECT_EQ(QStringLiteral("--line #(Caller number)"), page->Edit_Arguments->text());

  // Test script sends the page's copy, edits included.
  page->Edit_Arguments->setText(QStringLiteral("--new"));
  Form().Button_TestScript->click();
  // The harness collects the scripts sent for testing. This check is fatal because the lines below
  // read the first of them.
  ASSERT_EQ(1, mHarness.mTested.size());
  EXPECT_EQ(QStringLiteral("--new"), mHarness.mTested.at(0).ApplicationArguments);
  EXPECT_EQ(QStringLiteral("Start editor"), mHarness.mTested.at(0).Name);
}

TEST_F(ScriptWizardFormTest, ScriptOfTypeNoneOffersOnlyCancel)
{
  // A default record has type None, for which the wizard has no page to show.
  Form().PrepareUpdateScript({}, TScript{}, false);
  Form().show();
  EXPECT_EQ(nullptr, Visible());
  EXPECT_FALSE(Next()->isVisible());
  EXPECT_FALSE(Form().Button_Back->isVisible());
  EXPECT_FALSE(Form().Button_TestScript->isVisible());
  EXPECT_TRUE(Form().Button_Cancel->isVisible());
  // Cancel is the only way out, and it has to close the form as rejected.
  Form().Button_Cancel->click();
  EXPECT_EQ(QDialog::Rejected, Form().result());
}

TEST_F(ScriptWizardFormTest, UnreadablePredefinedFileKeepsTheWizardOnTheTypePage)
{
  mHarness.AddScript(QStringLiteral("Gone"), TScriptWizardHarness::ScriptXml(WebSearch));
  Create();
  // Removed after the type page has filled its list, so the entry can still be chosen and the
  // reading fails only at that moment.
  QFile::remove(QDir(mHarness.mFolder.path()).filePath(QStringLiteral("Gone.xml")));
  ChoosePredefined(QStringLiteral("Find the caller"));
  EXPECT_EQ(eCorvanti2014ConfigurationStepScriptType, VisibleStep());
  // The failed read must not leave a half-built action page behind.
  EXPECT_EQ(1u, Form().StepFrames().size());
}

TEST_F(ScriptWizardFormTest, LastModifiedIsUniversalTime)
{
  // The clock runs one hour ahead of universal time, so 14:00 here has to be stored as 13:00.
  Form().SetClock([] { return QDateTime(QDate(2026, 6, 1), QTime(14, 0), QTimeZone(3600)); });
  TScript script;
  // A macro script has a single page in an update, so one click on Next finishes it.
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeCSD;
  script.Name = QStringLiteral("Macro");
  Form().PrepareUpdateScript({}, script, false);
  Form().show();
  Next()->click();
  ASSERT_EQ(QDialog::Accepted, Form().result());
  EXPECT_EQ(EncodeDateTime(2026, 6, 1, 13, 0, 0), Form().ScriptRecord().LastModified);
}

TEST_F(ScriptWizardFormTest, OwnWebpageScriptFinishesWithTheValuesOfItsPages)
{
  Create();
  TypeFrame()->Button_OpenWebpage->click();
  auto* page = qobject_cast<TWizardStepScriptOpenWebpageFrame*>(Visible());
  ASSERT_NE(nullptr, page);
  // No recognition: the automatic box is offered and "Application name" is no call field.
  EXPECT_TRUE(page->CheckBox_AutoExecute->isVisibleTo(page));
  EXPECT_FALSE(page->ListBox_RecognitionFields->isVisibleTo(page));
  // The list has to hold exactly seven entries; a call field added to the wizard changes this
  // number.
  EXPECT_EQ(7, page->ListBox_CallFields->count());
  page->Edit_ScriptName->setText(QStringLiteral("Search"));
  page->Edit_Link->setText(QStringLiteral("https://search.example/?q=#(Caller number)"));
  page->CheckBox_AutoExecute->setChecked(true);
  // An own web page script does get a keystrokes page, so the action page is not the last one.
  EXPECT_EQ(QStringLiteral("Next"), Next()->text());
  Next()->click();
  ASSERT_EQ(eCorvanti2014ConfigurationStepScriptKeystrokes, VisibleStep());
  EXPECT_EQ(QStringLiteral("Finish"), Next()->text());
  Next()->click();
  ASSERT_EQ(QDialog::Accepted, Form().result());
  // The name, the address and the check box were set on the first page and must survive the step
  // through the keystrokes page.
  const TScript script = Form().ScriptRecord();
  EXPECT_EQ(QStringLiteral("Search"), script.Name);
  EXPECT_EQ(QStringLiteral("https://search.example/?q=#(Caller number)"), script.WebPage);
  EXPECT_TRUE(script.AutoExecute);
  EXPECT_EQ(eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage, script.ScriptType);
}

// Starts with two keystrokes, the number that the tests below count from.
TScript FindScriptWithKeys()
{
  TScript script;
  script.Name = QStringLiteral("Find CRM");
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  script.ApplicationCaption = QStringLiteral("CRM");
  script.KeyStrokes = {{0, 65, QString()}, {0, 66, QString()}};
  return script;
}

TEST_F(ScriptWizardFormTest, UpdateScriptWithSkipToKeysOpensOnTheKeystrokesPage)
{
  Form().PrepareUpdateScript({}, FindScriptWithKeys(), true);
  Form().show();
  // Only the keystrokes page exists. The caption checked at the end therefore has to come from the
  // record that was passed in, as no action page holds it.
  ASSERT_EQ(1u, Form().StepFrames().size());
  EXPECT_EQ(eCorvanti2014ConfigurationStepScriptKeystrokes, VisibleStep());
  EXPECT_FALSE(Form().Button_Back->isVisible());
  EXPECT_TRUE(Form().Button_TestScript->isVisible());
  EXPECT_EQ(QStringLiteral("Finish"), Next()->text());
  Next()->click();
  ASSERT_EQ(QDialog::Accepted, Form().result());
  const TScript script = Form().ScriptRecord();
  EXPECT_EQ(QStringLiteral("CRM"), script.ApplicationCaption);
  EXPECT_EQ(2, script.KeyStrokes.size());
}

TEST_F(ScriptWizardFormTest, EditingKeysReleasedInTheWindowReachTheKeystrokesPage)
{
  Form().PrepareUpdateScript({}, FindScriptWithKeys(), true);
  Form().show();
  Form().activateWindow();
  // A widget has keyboard focus only in an active window, so without this wait the focus check
  // below could fail.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  auto* page = qobject_cast<TWizardStepScriptKeystrokesFrame*>(Visible());
  ASSERT_NE(nullptr, page);
  page->Panel_ActionFocus->setFocus();
  ASSERT_TRUE(page->Panel_ActionFocus->hasFocus());
  const int before = page->ScriptRecord().KeyStrokes.size();
  const int cursor = page->CursorIndex();
  // The test does not assume where the cursor starts: it moves left from 2 to 1, for example, but
  // right from 0 to 1, as there is nothing to the left of 0.
  QTest::keyClick(page->Panel_ActionFocus, cursor > 0 ? Qt::Key_Left : Qt::Key_Right);
  EXPECT_EQ(cursor > 0 ? cursor - 1 : cursor + 1, page->CursorIndex());
  // The key goes to the panel and has to reach the page through the form, where it removes one
  // keystroke: two become one.
  QTest::keyClick(page->Panel_ActionFocus, Qt::Key_Backspace);
  EXPECT_EQ(before - 1, page->ScriptRecord().KeyStrokes.size());
  // Other keys are left alone by the form.
  QTest::keyClick(page->Panel_ActionFocus, Qt::Key_A);
  EXPECT_EQ(before - 1, page->ScriptRecord().KeyStrokes.size());
}

TEST_F(ScriptWizardFormTest, ChangesOnTheActionPageReachAnExistingKeystrokesPage)
{
  Form().PrepareUpdateScript({}, FindScriptWithKeys(), false);
  Form().show();
  auto* action = qobject_cast<TWizardStepScriptFindApplicationFrame*>(Visible());
  ASSERT_NE(nullptr, action);
  Next()->click();
  auto* keys = qobject_cast<TWizardStepScriptKeystrokesFrame*>(Visible());
  ASSERT_NE(nullptr, keys);
  // An edit of the keys, then back to change the search.
  keys->FormKeyUp(8, Qt::NoModifier);
  keys->Panel_ActionFocus->setFocus();
  // The number is read back and not assumed, since the test is about keeping the edited keys, not
  // about how many there are.
  const int keptKeys = keys->ScriptRecord().KeyStrokes.size();
  Form().Button_Back->click();
  action->Edit_ApplicationCaption->setText(QStringLiteral("CRM 2"));
  action->Edit_ScriptName->setText(QStringLiteral("Find CRM 2"));
  Next()->click();
  // The page from the first visit is used again. It has to take over the new caption and name
  // without losing its own edited keys.
  ASSERT_EQ(keys, Visible());
  Next()->click();
  ASSERT_EQ(QDialog::Accepted, Form().result());
  const TScript script = Form().ScriptRecord();
  // The final record joins both pages: caption and name from the action page, keystrokes from the
  // keystrokes page. Copying the whole action record over the other one would bring back the keys
  // from before the edit.
  EXPECT_EQ(QStringLiteral("CRM 2"), script.ApplicationCaption);
  EXPECT_EQ(QStringLiteral("Find CRM 2"), script.Name);
  EXPECT_EQ(keptKeys, script.KeyStrokes.size());
}

} // namespace
