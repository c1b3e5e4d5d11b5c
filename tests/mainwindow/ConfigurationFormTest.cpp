/*
 * Drives the configuration window as a user would and checks what it shows and what it asks of the
 * rest of the program. TFormFixture supplies the recognition list, translations, clock, versions
 * and service states, and its journal collects the form's requests as text in the order they were
 * made. A test changes the fixture's fields first and then calls the method that makes the form
 * read them, such as RepaintReplicators, LanguageChanged, IntegrationStateChanged or SecondTick.
 * Widgets are found by object name, so renaming one in the form breaks the tests that look for it.
 * Visibility can be checked before the window is shown, but the simulated mouse clicks come after
 * show().
 */
#include "FormFixture.h"

#include "QtPrinters.h"
#include "widgets/KeyPressPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Times are doubles counted in days, and a day has 1440 minutes, so 150 * Minute is two and a half
// hours.
constexpr double Minute = 1.0 / 1440.0;

// GoogleTest builds a new fixture object for each test, so the form, the list and the journal
// start afresh and tests do not depend on their order.
class ConfigurationFormTest : public ::testing::Test
{
protected:
  TCorvantiConfiguration2014ConfigurationForm& Form() { return *mFixture.mForm; }

  template <typename T> T* Child(const char* aName)
  {
    // The search needs both the name and the type to match. A miss is recorded with the name, but
    // null is still returned, because EXPECT does not stop the test.
    T* child = Form().findChild<T*>(QLatin1String(aName));
    EXPECT_NE(nullptr, child) << aName;
    return child;
  }
  QString Text(const char* aLabel) { return Child<QLabel>(aLabel)->text(); }
  // isVisibleTo tells whether the widget would be visible if the form were, so it also works
  // before show(), when isVisible() is false throughout.
  bool Shown(const char* aName) { return Child<QWidget>(aName)->isVisibleTo(&Form()); }

  // Two recognitions and the holder of two unlinked scripts, in list order.
  void LoadList()
  {
    // Only the fixture's list is filled here; the form learns of it through RepaintReplicators.
    auto crm = NewReplicator(QStringLiteral("id-crm"), QStringLiteral("CRM contacts"));
    crm.NumberSettings = {{QStringLiteral("AreaCode"), QStringLiteral("20")},
                          {QStringLiteral("CountryCode"), QStringLiteral("31")}};
    // $(...) marks a field of the recognition and #(...) a call field. The notification shows both
    // without their marks.
    crm.NotificationTemplate.Header = QStringLiteral("$(Name)");
    crm.NotificationTemplate.Body = {QStringLiteral("Calls #(Caller number) now")};
    crm.Scripts = {NewScript(QStringLiteral("Open record"), true),
                   NewScript(QStringLiteral("Old macro"), false)};
    auto excel = NewReplicator(QStringLiteral("id-xls"), QStringLiteral("Excel list"));
    excel.Enabled = false;
    // The holder is an ordinary list entry told apart by its id. Its scripts are addressed by that
    // id together with their index in Scripts.
    auto holder = NewReplicator(QStringLiteral("DefaultScripts"), QString());
    holder.DatasourceType.clear();
    auto web = NewScript(QStringLiteral("Search web"), true);
    web.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
    web.WebPage = QStringLiteral("https://search.example/?q=#(Caller number)");
    // The keystrokes stay at their default values, since the script page shows just how many there
    // are.
    web.KeyStrokes.resize(3);
    auto find = NewScript(QStringLiteral("Find CRM"), false);
    find.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
    find.ApplicationCaption = QStringLiteral("CRM Desk");
    holder.Scripts = {web, find};
    // The holder sits between the recognitions, so the menu cannot simply follow the list to put
    // scripts last. Tests rely on these positions: 0 is the CRM recognition and 1 the holder.
    mFixture.mReplicators = {crm, holder, excel};
  }

  // Clicks Yes (or No) in the message box the next action opens.
  static void AnswerNextMessageBox(QMessageBox::StandardButton aButton)
  {
    // Must be called before the action that opens the box, because that action does not return
    // until the box is closed. The timer fires inside the box's own event loop and presses the
    // button there. If no box is open by then, the test fails.
    QTimer::singleShot(0, [aButton] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, box);
      box->button(aButton)->click();
    });
  }

  TFormFixture mFixture;
};

TEST_F(ConfigurationFormTest, MenuListsRecognitionsThenUnlinkedScripts)
{
  LoadList();
  Form().RepaintReplicators();
  QStringList entries;
  // Recognition entries are named after their id, script entries after their index in the holder.
  for (const char* name : {"mMenuReplicator_id-crm", "mMenuReplicator_id-xls", "mMenuCallFieldScript_0",
                           "mMenuCallFieldScript_1"}) {
    auto* entry = Child<TKeyPressPanel>(name);
    ASSERT_NE(nullptr, entry);
    // The tags carry the id and script index in the form SelectReplicator takes them, with -1 for
    // a recognition.
    entries << entry->Caption() + QLatin1Char('/') + entry->StringTag() + QLatin1Char('/') +
                   QString::number(entry->ExtraTag());
  }
  EXPECT_EQ(QStringList({QStringLiteral("         CRM contacts/id-crm/-1"),
                         QStringLiteral("         Excel list/id-xls/-1"),
                         QStringLiteral("         Search web/DefaultScripts/0"),
                         QStringLiteral("         Find CRM/DefaultScripts/1")}),
            entries);
  // The holder itself gets no entry; it appears through its scripts alone.
  EXPECT_EQ(nullptr, Form().findChild<TKeyPressPanel*>(QStringLiteral("mMenuReplicator_DefaultScripts")));
  EXPECT_EQ(QStringLiteral("Add callfield script"),
            Child<TKeyPressPanel>("mActionAddCallFieldScript")->Caption());

  // Without the holder no script entries remain, and a rebuild leaves no stale entries behind.
  mFixture.mReplicators.removeAt(1);
  // Rebuilding has to delete the old entries, not just add new ones. Position 1, just removed, was
  // the holder.
  Form().RepaintReplicators();
  EXPECT_EQ(nullptr, Form().findChild<TKeyPressPanel*>(QStringLiteral("mMenuCallFieldScript_0")));
  // findChild would return one entry even with leftovers present, so the entries are counted.
  EXPECT_EQ(
      2,
      Form().findChildren<TKeyPressPanel*>(QRegularExpression(QStringLiteral("^mMenuReplicator_"))).size());
}

// Id and Index are what is asked for, and the other fields what the form must settle on. An empty
// id with index -1 stands for the general information page.
struct TSelectCase
{
  const char* Id;
  int Index;
  const char* SelectedId;
  int SelectedIndex;
  const char* Header;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TSelectCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Id != nullptr ? aCase.Id : "(none)")) << " at " << aCase.Index;
}

class SelectReplicatorTest : public ConfigurationFormTest, public ::testing::WithParamInterface<TSelectCase>
{
};

TEST_P(SelectReplicatorTest, SelectsAndShowsThePage)
{
  LoadList();
  Form().RepaintReplicators();
  Form().LanguageChanged();
  Form().SelectReplicator(QString::fromUtf8(GetParam().Id), GetParam().Index);
  EXPECT_EQ(QString::fromUtf8(GetParam().SelectedId), Form().SelectedReplicatorId());
  EXPECT_EQ(GetParam().SelectedIndex, Form().SelectedScriptIndex());
  EXPECT_EQ(QString::fromUtf8(GetParam().Header), Text("Label_TabHeader"));
  // The pencil for renaming belongs to recognitions. In the test data their ids begin with "id-",
  // which neither the holder's id nor the empty one does.
  EXPECT_EQ(QString::fromUtf8(GetParam().SelectedId).startsWith(QLatin1String("id-")),
            Shown("mActionReplicatorRename"));
}

// A request that names nothing real ends on the general page. The holder has two scripts, so index
// 1 is accepted while -1 and 2 are not. A recognition has no script index: the 3 given with id-crm
// comes back as -1.
INSTANTIATE_TEST_SUITE_P(Cases, SelectReplicatorTest,
                         ::testing::Values(TSelectCase{"", -1, "", -1, "General information"},
                                           TSelectCase{"no-such-id", 0, "", -1, "General information"},
                                           TSelectCase{"id-crm", 3, "id-crm", -1, "CRM contacts"},
                                           TSelectCase{"DefaultScripts", 1, "DefaultScripts", 1, "Find CRM"},
                                           TSelectCase{"DefaultScripts", -1, "", -1, "General information"},
                                           TSelectCase{"DefaultScripts", 2, "", -1, "General information"}));

TEST_F(ConfigurationFormTest, ClickingAndKeysOnMenuEntriesSelect)
{
  LoadList();
  Form().RepaintReplicators();
  Form().show();
  QTest::mouseClick(Child<TKeyPressPanel>("mMenuReplicator_id-xls"), Qt::LeftButton);
  EXPECT_EQ(QStringLiteral("id-xls"), Form().SelectedReplicatorId());
  auto* script = Child<TKeyPressPanel>("mMenuCallFieldScript_0");
  // The entry takes the focus first, as it would when a user reaches it by keyboard. Space here
  // and Return below must both select, just like the click above.
  script->setFocus();
  QTest::keyClick(script, Qt::Key_Space);
  EXPECT_EQ(QStringLiteral("DefaultScripts"), Form().SelectedReplicatorId());
  EXPECT_EQ(0, Form().SelectedScriptIndex());
  auto* general = Child<TKeyPressPanel>("mMenuGeneralInformation");
  general->setFocus();
  QTest::keyClick(general, Qt::Key_Return);
  // A null QString equals an empty one, so this passes for either.
  EXPECT_EQ(QString(), Form().SelectedReplicatorId());
}

TEST_F(ConfigurationFormTest, RecognitionPageShowsItsSettings)
{
  LoadList();
  // This is the one translation in place, so the other texts on the page stay as written in the
  // source.
  mFixture.mTranslations.insert(QStringLiteral("Caller number"), QStringLiteral("Bellernummer"));
  Form().RepaintReplicators();
  Form().LanguageChanged();
  Form().SelectReplicator(QStringLiteral("id-crm"), -1);
  EXPECT_EQ(QStringLiteral("Summary of textfile"), Text("Label_ReplicatorSourceInfo"));
  EXPECT_EQ(QStringLiteral("20"), Text("Label_ReplicatorAreaCodeValue"));
  EXPECT_EQ(QStringLiteral("31"), Text("Label_ReplicatorCountryCodeValue"));
  EXPECT_EQ(QStringLiteral("Database area code:"), Text("Label_ReplicatorAreaCode"));
  EXPECT_FALSE(Shown("Label_ReplicatorSourceInfoCannotModify"));
  EXPECT_TRUE(Shown("mActionReplicatorSourceInfo"));
  // The caption names what the button will do, not the present state, so an enabled recognition
  // offers "Disable".
  EXPECT_EQ(QStringLiteral("Disable"), Child<QPushButton>("Button_ReplicatorEnable")->text());
  EXPECT_EQ(QStringLiteral("Open record"), Text("Label_ReplicatorScript_0"));
  // A script's label is greyed when the script is disabled, although the recognition is enabled.
  EXPECT_TRUE(Child<QLabel>("Label_ReplicatorScript_0")->isEnabled());
  EXPECT_FALSE(Child<QLabel>("Label_ReplicatorScript_1")->isEnabled());

  // The notification: bold header, the recognition field in blue, the translated call field in
  // green, everything else in black.
  QTextDocument* document = Child<QTextEdit>("RichEdit_ReplicatorClientNotification")->document();
  // Header and body are separate paragraphs, and the marks around the field names are gone. "Name"
  // has no translation here and stays.
  EXPECT_EQ(QStringLiteral("Name\nCalls Bellernummer now"), document->toPlainText());
  QStringList runs;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    // A fragment is a stretch of text with one character format, so this walk reveals where colour
    // or weight changes, which the plain text above cannot show.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      runs << QStringLiteral("%1:%2:%3:%4")
                  .arg(fragment.text(), format.foreground().color().name())
                  .arg(format.fontWeight() >= QFont::Bold ? QStringLiteral("b") : QStringLiteral("r"))
                  .arg(format.fontPointSize());
    }
  }
  // "Name" is bold as part of the header and blue as a recognition field. The spaces around the
  // call field belong to the black runs, so the green run holds nothing but the translated name.
  EXPECT_EQ(QStringList({QStringLiteral("Name:#0000ff:b:8"), QStringLiteral("Calls :#000000:r:8"),
                         QStringLiteral("Bellernummer:#008000:r:8"), QStringLiteral(" now:#000000:r:8")}),
            runs);

  // A recognition of another computer cannot be reconfigured here.
  mFixture.mReplicators[0].CreatorComputerName = QStringLiteral("FRONT-DESK");
  // The change to the record shows once the form is told about this id; the page then decides anew
  // which of the two controls to show.
  Form().IntegrationStateChanged(QStringLiteral("id-crm"));
  EXPECT_FALSE(Shown("mActionReplicatorSourceInfo"));
  EXPECT_EQ(QStringLiteral("Can only be modified from computer FRONT-DESK"),
            Text("Label_ReplicatorSourceInfoCannotModify"));
}

TEST_F(ConfigurationFormTest, SynchronizationInfoOfEnabledAndDisabledRecognitions)
{
  LoadList();
  mFixture.mTranslations.insert(QStringLiteral("hours"), QStringLiteral("uur"));
  mFixture.mTimeDifference = 1.0 / 24; // local time is UTC + 1 h
  mFixture.mLocalNow = 46000.5;
  // Keeps the three clock values consistent: UTC is local time less the difference. An
  // inconsistent set would make the durations below meaningless.
  mFixture.mUtcNow = 46000.5 - 1.0 / 24;
  // A reference into the fixture's list, so the assignments below reach what the form reads.
  // Adding or removing list entries while it is in use could leave it dangling.
  auto& crm = mFixture.mReplicators[0];
  crm.AutoUpdateFlags = QStringLiteral("day");
  crm.RecordCount = 1234;
  // Stored in UTC. Measured against local time instead, the label would say 65 minutes rather than
  // 5.
  crm.SynchronizedTimeStamp = mFixture.mUtcNow - 5 * Minute;
  // The remaining 150 minutes are shown as 2 hours: the value is cut to whole hours, not rounded
  // up. The unit word alone comes out in Dutch because it alone has a translation.
  crm.NextUpdate = mFixture.mUtcNow + 150 * Minute; // server time, UTC
  Form().RepaintReplicators();
  Form().SelectReplicator(QStringLiteral("id-crm"), -1);
  EXPECT_EQ(QStringLiteral("Current set: 1234 phone number records (5 minutes ago)"),
            Text("Label_ReplicatorSynchronizationRecordsFound"));
  EXPECT_EQ(QStringLiteral("Automatic synchronization in 2 uur"),
            Text("Label_ReplicatorNextSynchronization"));
  EXPECT_TRUE(Child<QPushButton>("Button_ReplicatorSynchronizeNow")->isEnabled());

  struct TCase
  {
    // An offset in days from the present UTC time; a negative one means the planned moment has
    // passed.
    double NextUpdateFromUtcNow;
    const char* Expected;
    bool CanSynchronize;
  };
  // Half a minute overdue counts as being scheduled and two minutes overdue as queued, and both
  // block the button. The extra 10 seconds in the last case keep a floating-point rounding error
  // from turning 59 minutes into 58.
  for (const TCase& c :
       {TCase{-0.5 * Minute, "Scheduling next synchronization", false},
        TCase{-2 * Minute, "Next synchronization is queued", false},
        TCase{59 * Minute + 10.0 / 86400, "Automatic synchronization in 59 minutes", true}}) {
    crm.NextUpdate = mFixture.mUtcNow + c.NextUpdateFromUtcNow;
    Form().IntegrationStateChanged(QStringLiteral("id-crm"));
    EXPECT_EQ(QString::fromUtf8(c.Expected), Text("Label_ReplicatorNextSynchronization"));
    EXPECT_EQ(c.CanSynchronize, Child<QPushButton>("Button_ReplicatorSynchronizeNow")->isEnabled());
  }

  // Progress reported by the service wins over the schedule.
  mFixture.mProgress.insert(QStringLiteral("id-crm"), {0, QStringLiteral("Active"),
                                                       QStringLiteral("UploadingData"), 120, 40, QString()});
  // The planned moment still lies 59 minutes ahead, which by itself would leave the button
  // enabled, so the disabled button below is due to the progress. The values 120 and 40 appear as
  // the count in brackets and the percentage.
  Form().IntegrationStateChanged(QStringLiteral("id-crm"));
  EXPECT_EQ(QStringLiteral("Uploading data: 40% (120)"), Text("Label_ReplicatorNextSynchronization"));
  EXPECT_FALSE(Child<QPushButton>("Button_ReplicatorSynchronizeNow")->isEnabled());

  // A synchronize-now error stays on the recognition it belongs to.
  Form().ReplicatorSynchronizationMessage(QStringLiteral("id-other"), QStringLiteral("Other error"));
  EXPECT_EQ(QString(), Text("Label_ReplicatorFailReason"));
  // The same call with the id of the selected recognition does reach the label, so the empty text
  // above was a matter of the id.
  Form().ReplicatorSynchronizationMessage(QStringLiteral("id-crm"), QStringLiteral("HTTP 500"));
  EXPECT_EQ(QStringLiteral("HTTP 500"), Text("Label_ReplicatorFailReason"));

  // The service is down: a recognition of this computer cannot be synchronized.
  mFixture.mVESKState = 1;
  // The progress entry is still in the fixture, so this also shows the ranking: a stopped service
  // hides the progress, and progress hides the schedule.
  Form().IntegrationStateChanged(QStringLiteral("id-crm"));
  EXPECT_EQ(QStringLiteral("Synchronization service is not active"),
            Text("Label_ReplicatorNextSynchronization"));
  EXPECT_FALSE(Child<QPushButton>("Button_ReplicatorSynchronizeNow")->isEnabled());

  // Being disabled ranks above the stopped service, which is still in force here. The red text
  // takes the place of the record count, and the schedule line stays empty.
  Form().SelectReplicator(QStringLiteral("id-xls"), -1);
  auto* records = Child<QLabel>("Label_ReplicatorSynchronizationRecordsFound");
  EXPECT_EQ(QStringLiteral("This recognition is disabled"), records->text());
  EXPECT_EQ(QColor(255, 0, 0), records->palette().color(QPalette::WindowText));
  EXPECT_EQ(QString(), Text("Label_ReplicatorNextSynchronization"));
  EXPECT_FALSE(Child<QPushButton>("Button_ReplicatorSynchronizeNow")->isEnabled());
  EXPECT_EQ(QStringLiteral("Enable"), Child<QPushButton>("Button_ReplicatorEnable")->text());
}

TEST_F(ConfigurationFormTest, UnlinkedScriptPageDescribesTheScript)
{
  LoadList();
  Form().RepaintReplicators();
  Form().SelectReplicator(QStringLiteral("DefaultScripts"), 0);
  // Looked up once and used for both scripts: the page keeps its memo and replaces the text when
  // another script is selected.
  auto* memo = Child<QPlainTextEdit>("Memo_CallFieldScriptSettings");
  // The script type chooses the wording. The call field stays in the address as written, because
  // no call is there to fill it in.
  EXPECT_EQ(
      QStringLiteral(
          "Search web\n\nOpen webpage https://search.example/?q=#(Caller number)\n\n[+ 3 keystrokes]\n"),
      memo->toPlainText());
  EXPECT_EQ(QStringLiteral("Disable"), Child<QPushButton>("Button_ScriptEnable")->text());

  // For a disabled script the page adds a closing sentence and turns the text grey, and the button
  // offers to enable it.
  Form().SelectReplicator(QStringLiteral("DefaultScripts"), 1);
  EXPECT_EQ(QStringLiteral("Find CRM\n\nwith caption CRM Desk\n\nThis script is currently disabled"),
            memo->toPlainText());
  EXPECT_EQ(QColor(128, 128, 128), memo->palette().color(QPalette::Text));
  EXPECT_EQ(QStringLiteral("Enable"), Child<QPushButton>("Button_ScriptEnable")->text());
}

TEST_F(ConfigurationFormTest, ActionsRaiseTheirEvents)
{
  LoadList();
  Form().RepaintReplicators();
  Form().LanguageChanged();
  Form().show();
  // Sends a real mouse click to the widget instead of calling its handler, so the path from the
  // control to the event is covered.
  auto click = [this](const char* aName) { QTest::mouseClick(Child<QWidget>(aName), Qt::LeftButton); };

  // From here on the order of the clicks is the order of the journal compared at the end.
  click("mActionAddReplicator");
  click("mActionAddCallFieldScript");
  Form().SelectReplicator(QStringLiteral("id-crm"), -1);
  click("mActionReplicatorRename");
  click("mActionReplicatorSourceInfo");
  click("mActionReplicatorLocationInfo");
  click("mActionReplicatorClientNotification");
  click("mActionReplicatorScriptsInfo");
  click("mActionReplicatorSynchronizationInfo");
  click("Button_ReplicatorSynchronizeNow");
  click("Button_ReplicatorEnable");
  // Answering No must leave no trace. The journal below holds a single ReplicatorDelete, which
  // comes from the second attempt with Yes.
  AnswerNextMessageBox(QMessageBox::No);
  click("BitBtn_ReplicatorDelete");
  AnswerNextMessageBox(QMessageBox::Yes);
  click("BitBtn_ReplicatorDelete");
  Form().SelectReplicator(QStringLiteral("DefaultScripts"), 1);
  click("mActionCallFieldScriptInfo");
  click("Button_ScriptEnable");
  // A combo box reports a change only when the index really changes, so the box must not stand at
  // 1 already. Index 1 gives language id 19 and index 0 gives 9.
  Child<QComboBox>("ComboBox_GeneralInformationLanguage")->setCurrentIndex(1);
  Child<QComboBox>("ComboBox_GeneralInformationLanguage")->setCurrentIndex(0);
  Form().close();

  // An empty id asks for a new recognition, and script index -1 for a new script in the holder.
  // The flags of ReplicatorEnable and ScriptEnable are the wanted state: false for the recognition
  // that was enabled, true for the script that was disabled.
  EXPECT_EQ(QStringList({QStringLiteral("OpenWizardFormRecognition(, 0)"),
                         QStringLiteral("OpenWizardFormScript(DefaultScripts, -1)"),
                         QStringLiteral("OpenReplicatorNameForm(id-crm)"),
                         QStringLiteral("OpenWizardFormRecognition(id-crm, 0)"),
                         QStringLiteral("OpenLocationInfoForm(id-crm)"),
                         QStringLiteral("OpenWizardFormRecognition(id-crm, 2)"),
                         QStringLiteral("OpenWizardFormRecognition(id-crm, 5)"),
                         QStringLiteral("OpenSynchronizationInfoForm(id-crm)"),
                         QStringLiteral("ReplicatorSynchronize(id-crm)"),
                         QStringLiteral("ReplicatorEnable(id-crm, false)"),
                         QStringLiteral("ReplicatorDelete(id-crm)"),
                         QStringLiteral("OpenWizardFormScript(DefaultScripts, 1)"),
                         QStringLiteral("ScriptEnable(DefaultScripts, 1, true)"),
                         QStringLiteral("SetCurrentLanguageId(19)"),
                         QStringLiteral("SetCurrentLanguageId(9)"), QStringLiteral("Close()")}),
            mFixture.mJournal);
}

TEST_F(ConfigurationFormTest, DeletingAnUnlinkedScriptSendsTheHolderWithoutIt)
{
  LoadList();
  Form().RepaintReplicators();
  Form().show();
  Form().SelectReplicator(QStringLiteral("DefaultScripts"), 0);
  AnswerNextMessageBox(QMessageBox::Yes);
  QTest::mouseClick(Child<QPushButton>("BitBtn_CallFieldScriptDelete"), Qt::LeftButton);
  // There is no separate request for deleting a script: the form sends the whole holder record
  // without it, and whoever receives the record must take its script list as complete.
  ASSERT_EQ(QStringList({QStringLiteral("SetReplicatorInfoRecord(DefaultScripts)")}), mFixture.mJournal);
  // Stops on an empty list, so that at(0) below stays in range.
  ASSERT_EQ(1, mFixture.mLastSetRecord.Scripts.size());
  EXPECT_EQ(QStringLiteral("Find CRM"), mFixture.mLastSetRecord.Scripts.at(0).Name);
}

struct THiddenPageCase
{
  const char* SelectId;
  int SelectIndex;
  std::vector<const char*> Controls; // of the page that is not shown
};

// Failure messages show the case instead of its bytes.
void PrintTo(const THiddenPageCase& aCase, std::ostream* aStream)
{
  *aStream << "selected " << aCase.SelectId << " at " << aCase.SelectIndex;
}

class HiddenPageTest : public ConfigurationFormTest, public ::testing::WithParamInterface<THiddenPageCase>
{
};

// A page acts only on what it shows: the recognition page's buttons never take the holder of the
// unlinked scripts for a recognition (deleting it would delete every unlinked script), and the
// script page's buttons do nothing while a recognition is shown.
TEST_P(HiddenPageTest, ControlsOfThePageNotShownRaiseNothing)
{
  LoadList();
  Form().RepaintReplicators();
  Form().show();
  // The recognition is selected first in both cases. In the case of the unlinked script this fills
  // the recognition page before it is hidden, so its buttons have had a real recognition to act
  // on.
  Form().SelectReplicator(QStringLiteral("id-crm"), -1);
  Form().SelectReplicator(QString::fromUtf8(GetParam().SelectId), GetParam().SelectIndex);
  // Without this handler a test of the script would go unseen, since it would leave nothing in the
  // journal.
  Form().OnTestScript([this](const TCorvanti2014CommunicationReplicatorScriptRecord& aScript) {
    mFixture.mJournal << QStringLiteral("TestScript(%1)").arg(aScript.Name);
  });
  for (const char* name : GetParam().Controls) {
    // Should a confirmation open after all, it is answered Yes so that the event shows in the journal.
    QTimer::singleShot(0, [] {
      // Having no box open is the expected outcome here, so unlike AnswerNextMessageBox this does
      // not fail. qobject_cast accepts null and returns null.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        box->button(QMessageBox::Yes)->click();
    });
    // The list mixes push buttons and key press panels, which have different click methods. They
    // are called directly because a hidden control cannot be reached with the mouse.
    if (auto* button = Form().findChild<QPushButton*>(QLatin1String(name)))
      button->click();
    else
      Child<TKeyPressPanel>(name)->Click();
    // Lets the timer of this round fire now, so that it cannot answer something opened in the next
    // one.
    QApplication::processEvents();
  }
  EXPECT_EQ(QStringList(), mFixture.mJournal);
}

// Each case selects one page and names the controls of the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenPageTest,
    ::testing::Values(THiddenPageCase{"DefaultScripts",
                                      0,
                                      {"Button_ReplicatorSynchronizeNow", "Button_ReplicatorEnable",
                                       "BitBtn_ReplicatorDelete", "mActionReplicatorSourceInfo",
                                       "mActionReplicatorLocationInfo", "mActionReplicatorClientNotification",
                                       "mActionReplicatorScriptsInfo",
                                       "mActionReplicatorSynchronizationInfo"}},
                      THiddenPageCase{"id-crm",
                                      -1,
                                      {"Button_ScriptEnable", "BitBtn_CallFieldScriptDelete",
                                       "mActionCallFieldScriptInfo", "mActionCallFieldScriptTest"}}));

TEST_F(ConfigurationFormTest, SignOutPostsTheSignOutEventToTheHandler)
{
  struct TReceiver : QObject
  {
    QList<int> Types;
    // Overriding event() catches what is delivered before any handler sorts it by type. Returning
    // true marks it as handled.
    bool event(QEvent* aEvent) override
    {
      Types << aEvent->type();
      return true;
    }
  } receiver;
  Form().SetMessageHandler(&receiver);
  Form().show();
  QTest::mouseClick(Child<QWidget>("mActionSignOut"), Qt::LeftButton);
  // The form posts the event rather than sending it, so it waits in the queue until it is
  // delivered here. Without this line the list would still be empty.
  QCoreApplication::sendPostedEvents(&receiver);
  // Exactly one event may arrive. The number lies in the range Qt leaves to applications, 1000 to
  // 65535, and whoever handles the sign-out has to use the same one.
  EXPECT_EQ(QList<int>({4024}), receiver.Types);
}

TEST_F(ConfigurationFormTest, SignedInFillsTheUserLinesAndShowsGeneralInformation)
{
  LoadList();
  // Set before signing in, because StateSignedIn is what makes the form pick the matching line of
  // the language box.
  mFixture.mLanguageId = 19;
  Form().RepaintReplicators();
  // A recognition is selected beforehand, so the empty selection checked further down shows that
  // signing in returns to the general page.
  Form().SelectReplicator(QStringLiteral("id-crm"), -1);
  Form().StateSignedIn();
  EXPECT_TRUE(Form().isVisible());
  EXPECT_EQ(QStringLiteral("Ann Smith"), Text("Label_UserName"));
  EXPECT_EQ(QStringLiteral("ann.smith@example.com"), Text("Label_UserId"));
  EXPECT_EQ(QStringLiteral("Smith Plumbing"), Text("Label_GeneralInformationCompanyName"));
  EXPECT_EQ(QString(), Form().SelectedReplicatorId());
  EXPECT_EQ(1, Child<QComboBox>("ComboBox_GeneralInformationLanguage")->currentIndex());
  EXPECT_TRUE(mFixture.mJournal.isEmpty()) << "setting the language box must not raise its change event";
  EXPECT_EQ(QStringLiteral("Add script"), Child<TKeyPressPanel>("mActionAddCallFieldScript")->Caption());
  Form().StateSignedOut();
  EXPECT_FALSE(Form().isVisible());
}

// --- Version line --------------------------------------------------------------------------------

struct TVersionCase
{
  // Empty when the program is not installed, as when it runs from a shared folder.
  const char* Installed;
  const char* Current;
  // A comma-separated list; the installed version has to be among its entries to be called a beta.
  const char* Beta;
  // An empty link rules out updating even when a newer version exists.
  const char* Link;
  // Whether Updater.exe lies in the program folder. Like the link, it is needed before the update
  // is offered.
  bool UpdaterPresent;
  const char* FirstLine;
  const char* SecondLine;
  bool UpdateShown;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TVersionCase& aCase, std::ostream* aStream)
{
  *aStream << "installed " << ::testing::PrintToString(std::string(aCase.Installed != nullptr ? aCase.Installed : "(none)")) << ", current " << ::testing::PrintToString(std::string(aCase.Current != nullptr ? aCase.Current : "(none)")) << ", beta " << ::testing::PrintToString(std::string(aCase.Beta != nullptr ? aCase.Beta : "(none)"));
}

class VersionLineTest : public ConfigurationFormTest, public ::testing::WithParamInterface<TVersionCase>
{
};

TEST_P(VersionLineTest, ShowsInstalledVersionAndUpdateChance)
{
  const TVersionCase& c = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Opening the file for writing creates it. It stays empty, since its presence is what matters.
  if (c.UpdaterPresent) {
    QFile updater(QDir(folder.path()).filePath(QStringLiteral("Updater.exe")));
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
  }
  Form().SetProgramFolder(folder.path());
  // The first line is this translation, a space and the version number. The text for a missing
  // installation has no translation here, so that case shows it with its placeholder unfilled.
  mFixture.mTranslations.insert(QStringLiteral("$BrandApplication version"),
                                QStringLiteral("Corvanti RCT version"));
  mFixture.mInstalledVersion = QString::fromUtf8(c.Installed);
  mFixture.mCurrentVersion = QString::fromUtf8(c.Current);
  mFixture.mBetaVersions = QString::fromUtf8(c.Beta);
  mFixture.mUpdateLink = QString::fromUtf8(c.Link);
  // Called after the folder and versions are set, because both lines are worked out at this
  // moment.
  Form().LanguageChanged();
  EXPECT_EQ(QString::fromUtf8(c.FirstLine), Text("Label_GeneralInformationApplication"));
  EXPECT_EQ(QString::fromUtf8(c.SecondLine), Text("Label_GeneralInformationVersionState"));
  EXPECT_EQ(c.UpdateShown, Shown("mActionUpdate"));
  // The click is tried just where the action is offered; its single journal entry then shows that
  // it leads to the updater.
  if (c.UpdateShown) {
    Form().show();
    QTest::mouseClick(Child<QWidget>("mActionUpdate"), Qt::LeftButton);
    EXPECT_EQ(QStringList({QStringLiteral("UpdateApplication()")}), mFixture.mJournal);
  }
}

// A missing installation is decided first, whatever the other fields say. Equal versions are up to
// date without a link or updater. 3.4.0 is ahead of the current 3.3.0 and in the beta list. For
// the older 3.2.0 the update needs both link and updater, and lacking either gives the same
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionLineTest,
    ::testing::Values(TVersionCase{"", "3.3.0", "", "https://u", true,
                                   "$BrandApplication is not installed on this computer",
                                   "You cannot update when running from a shared location", false},
                      TVersionCase{"3.3.0", "3.3.0", "", "", false, "Corvanti RCT version 3.3.0",
                                   "This application is up-to-date", false},
                      TVersionCase{"3.4.0", "3.3.0", "3.4.0-rc,3.4.0", "https://u", true,
                                   "Corvanti RCT version 3.4.0", "This is a beta version", false},
                      TVersionCase{"3.2.0", "3.3.0", "", "https://u", true, "Corvanti RCT version 3.2.0",
                                   "A newer version is available", true},
                      TVersionCase{"3.2.0", "3.3.0", "", "https://u", false, "Corvanti RCT version 3.2.0",
                                   "Unable to update this application", false},
                      TVersionCase{"3.2.0", "3.3.0", "", "", true, "Corvanti RCT version 3.2.0",
                                   "Unable to update this application", false}));

// --- State lines ---------------------------------------------------------------------------------

TEST_F(ConfigurationFormTest, ServiceLineFollowsMessagesAndTheClock)
{
  Form().show();
  auto* button = Child<QPushButton>("Button_VESKStart");
  // Right after sign-in: the service has not yet reported a user.
  mFixture.mVESKSignedInAs.clear();
  // Starts a waiting time of 5000 ticks during which a missing sign-in is not yet reported. The
  // ticks are milliseconds of the fixture's clock, so the test passes through the limits without
  // waiting.
  Form().VESKStartGracePeriod();
  // One tick below the limit the old text still has to show, and one tick more must change it. The
  // two steps together fix the limit at exactly 5000.
  mFixture.mTick += 4999;
  Form().SecondTick();
  EXPECT_EQ(QStringLiteral("The Recognition Synchronization Service is being checked"),
            Text("Label_VESKState"));
  EXPECT_FALSE(Child<QLabel>("Label_VESKState")->isEnabled()); // greyed
  mFixture.mTick += 1;
  Form().SecondTick();
  EXPECT_EQ(QStringLiteral("The Recognition Synchronization Service is not signed in"),
            Text("Label_VESKState"));

  // Signed in and talking.
  mFixture.mVESKSignedInAs = QStringLiteral("ann.smith@example.com");
  // A message restarts the measuring of silence, so the 45000 ticks below count from here and not
  // from the start of the waiting time.
  Form().VESKMessageReceived();
  mFixture.mTick += 44999;
  Form().SecondTick();
  EXPECT_EQ(QStringLiteral("The Recognition Synchronization Service is running ok"), Text("Label_VESKState"));
  EXPECT_FALSE(button->isVisible());

  // 45 s of silence.
  mFixture.mTick += 1;
  // The clock now stands at exactly 45000 since the last message, so the limit itself already
  // counts as silence.
  Form().SecondTick();
  EXPECT_EQ(QStringLiteral("The Recognition Synchronization Service is not responding"),
            Text("Label_VESKState"));
  EXPECT_EQ(QColor(255, 0, 0), Child<QLabel>("Label_VESKState")->palette().color(QPalette::WindowText));
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(QStringLiteral("Restart"), button->text());
  // Its effect is checked at the end of the next section: "Restart" passes true to
  // StartVESKService, and "Start" passes false.
  QTest::mouseClick(button, Qt::LeftButton);

  // A message brings it back at the next tick.
  Form().VESKMessageReceived();
  Form().SecondTick();
  EXPECT_EQ(QStringLiteral("The Recognition Synchronization Service is running ok"), Text("Label_VESKState"));
  EXPECT_FALSE(button->isVisible());

  mFixture.mVESKState = 1;
  // A change of state shows at once, without waiting for the next tick, and ranks above the
  // message received just before.
  Form().VESKStateChanged();
  EXPECT_EQ(QStringLiteral("The Recognition Synchronization Service is not running"),
            Text("Label_VESKState"));
  EXPECT_EQ(QStringLiteral("Start"), button->text());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(
      QStringList({QStringLiteral("StartVESKService(true)"), QStringLiteral("StartVESKService(false)")}),
      mFixture.mJournal);

  mFixture.mVESKState = 0;
  // State 0 is picked up by the tick alone, without a call to VESKStateChanged. The button goes
  // because there is no service to start.
  Form().SecondTick();
  EXPECT_EQ(QStringLiteral("The Recognition Synchronization Service is not installed"),
            Text("Label_VESKState"));
  EXPECT_FALSE(button->isVisible());
}

struct TPellamCase
{
  TPellamStateEnum State;
  const char* Text; // nullptr: the configuration-server line is hidden
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TPellamCase& aCase, std::ostream* aStream)
{
  *aStream << "state " << static_cast<int>(aCase.State);
}

class PellamStateTest : public ConfigurationFormTest, public ::testing::WithParamInterface<TPellamCase>
{
};

TEST_P(PellamStateTest, ConfigurationServerLineReplacesTheServiceLine)
{
  mFixture.mVESKState = 1; // the service line would offer "Start"
  mFixture.mPellamState = GetParam().State;
  Form().PellamStateChanged();
  // The tick also refreshes the service line, so it is run to make sure that it does not bring
  // that line back over the server's message.
  Form().SecondTick();
  // The absence of a text decides all four visibility checks: the two lines and their buttons
  // exclude each other.
  const bool problem = GetParam().Text != nullptr;
  EXPECT_EQ(problem, Shown("Label_PellamState"));
  EXPECT_EQ(problem, Shown("Button_PellamReset"));
  EXPECT_EQ(!problem, Shown("Label_VESKState"));
  EXPECT_EQ(!problem, Shown("Button_VESKStart"));
  if (problem) {
    EXPECT_EQ(QString::fromUtf8(GetParam().Text), Text("Label_PellamState"));
    Form().show();
    QTest::mouseClick(Child<QPushButton>("Button_PellamReset"), Qt::LeftButton);
    EXPECT_EQ(QStringList({QStringLiteral("PellamReset()")}), mFixture.mJournal);
  }
}

// A lost connection and one that was never made have different texts but offer the same reset.
INSTANTIATE_TEST_SUITE_P(
    Cases, PellamStateTest,
    ::testing::Values(TPellamCase{ePellamStateOK, nullptr},
                      TPellamCase{ePellamStateNotOk, "Configuration server has been disconnected"},
                      TPellamCase{ePellamStateNeverOk, "Unable to connect to the configuration server"}));

// --- Branding ------------------------------------------------------------------------------------

struct TBrandingCase
{
  const char* Product;
  const char* Suffix; // the shown pair
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TBrandingCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Product != nullptr ? aCase.Product : "(none)"));
}

class BrandingImagesTest : public ConfigurationFormTest, public ::testing::WithParamInterface<TBrandingCase>
{
};

TEST_P(BrandingImagesTest, ShowsThePairOfTheProduct)
{
  TBrandingValues branding;
  branding.Product = QString::fromUtf8(GetParam().Product);
  Form().SetBranding(branding);
  // Goes through all four pairs, so a pair left visible from the branding before is noticed as
  // well as a missing one.
  for (const char* suffix : {"", "_Tarnix", "_Qobalt", "_Mirrane"}) {
    // Wrapped in QLatin1String so that the characters are compared; a plain comparison would
    // compare pointers.
    const bool expected = QLatin1String(suffix) == QLatin1String(GetParam().Suffix);
    for (const QString& name :
         {QStringLiteral("Image_User") + QLatin1String(suffix),
          QStringLiteral("Image_GeneralInformationApplication") + QLatin1String(suffix)}) {
      auto* image = Form().findChild<QLabel*>(name);
      ASSERT_NE(nullptr, image) << qPrintable(name);
      EXPECT_EQ(expected, image->isVisibleTo(&Form())) << qPrintable(name);
      // The hidden images need their picture too, since a later change of branding may show them.
      EXPECT_FALSE(image->pixmap().isNull()) << qPrintable(name);
    }
  }
}

// The suffix does not always equal the product name: two products share the "_Mirrane" pair.
INSTANTIATE_TEST_SUITE_P(Cases, BrandingImagesTest,
                         ::testing::Values(TBrandingCase{"Corvanti", ""}, TBrandingCase{"Tarnix", "_Tarnix"},
                                           TBrandingCase{"Qobalt", "_Qobalt"},
                                           TBrandingCase{"Dravelle", "_Mirrane"},
                                           TBrandingCase{"Dravellor", "_Mirrane"}));

TEST_F(ConfigurationFormTest, ManualAndWebsiteActionsFollowTheBranding)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TBrandingValues branding;
  branding.Application = QStringLiteral("Corvanti RCT");
  branding.WebsiteAddress = QStringLiteral("https://www.example.com/help");
  branding.WebsiteCaption = QStringLiteral("Help centre");
  // Branding and folder are set before LanguageChanged, after which the title and captions are
  // checked.
  Form().SetBranding(branding);
  Form().SetProgramFolder(folder.path());
  Form().LanguageChanged();
  Form().show();
  EXPECT_EQ(QStringLiteral("Corvanti RCT"), Form().windowTitle());
  auto* website = Child<TKeyPressPanel>("mActionVisitWebsite");
  EXPECT_EQ(QStringLiteral("Help centre"), website->Caption());
  // Without the manual file the opener is still asked: it tells the user the file is missing.
  QTest::mouseClick(Child<QWidget>("mActionOpenManual"), Qt::LeftButton);
  // The manual's name is the application name followed by the branding's manual extension, ".pdf"
  // unless set otherwise. This is why clearing the extension further down takes the action away.
  const QString manual = QDir(folder.path()).filePath(QStringLiteral("Corvanti RCT.pdf"));
  QFile file(manual);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QTest::mouseClick(Child<QWidget>("mActionOpenManual"), Qt::LeftButton);
  QTest::mouseClick(website, Qt::LeftButton);
  // The two equal entries are the clicks before and after the file was created: the form passes on
  // the same path either way.
  EXPECT_EQ(QStringList({QStringLiteral("ShellOpen(") + manual + QLatin1Char(')'),
                         QStringLiteral("ShellOpen(") + manual + QLatin1Char(')'),
                         QStringLiteral("ShellOpen(https://www.example.com/help)")}),
            mFixture.mJournal);

  // An empty extension or address means that there is nothing to open, so the action is hidden
  // rather than disabled.
  branding.ManualExtension.clear();
  branding.WebsiteAddress.clear();
  Form().SetBranding(branding);
  Form().LanguageChanged();
  EXPECT_FALSE(Shown("mActionOpenManual"));
  EXPECT_FALSE(Shown("mActionVisitWebsite"));
}

// The rendered window is a real picture: the green menu, white pages and text in between. Under
// a display, CORVANTI_SCREENSHOT names a PNG file to keep the picture in.
TEST_F(ConfigurationFormTest, RenderedWindowIsNotBlank)
{
  LoadList();
  mFixture.mReplicators[0].RecordCount = 1234;
  mFixture.mReplicators[0].SynchronizedTimeStamp = mFixture.mUtcNow - 20 * Minute;
  mFixture.mReplicators[0].NextUpdate = mFixture.mUtcNow + 150 * Minute;
  mFixture.mReplicators[0].AutoUpdateFlags = QStringLiteral("day");
  mFixture.mVESKSignedInAs = QStringLiteral("ann.smith@example.com");
  Form().RepaintReplicators();
  Form().StateSignedIn();
  Form().VESKMessageReceived();
  Form().SelectReplicator(QStringLiteral("id-crm"), -1);
  Form().SecondTick();
  // Lets pending layout and paint work finish, so that the picture shows the final state.
  QApplication::processEvents();
  // grab() paints the form into a pixmap of its own, so nothing lying over the window on a screen
  // gets into the picture.
  const QImage image = Form().grab().toImage();
  ASSERT_FALSE(image.isNull());
  if (const QByteArray path = qgetenv("CORVANTI_SCREENSHOT"); !path.isEmpty())
    image.save(QString::fromLocal8Bit(path));

  // Counts how often each colour occurs. Every second pixel in both directions is read, so the
  // limits below count samples: 1000 of them stand for about 4000 pixels.
  QHash<QRgb, int> colours;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2)
      ++colours[image.pixel(x, y)];
  }
  EXPECT_GT(colours.size(), 20) << "a blank or single-colour picture";
  EXPECT_GT(colours.value(QColor(64, 149, 91).rgb()), 1000) << "the menu colour";
  EXPECT_GT(colours.value(QColor(48, 111, 68).rgb()), 50) << "the selected entry in the darker menu colour";
  EXPECT_GT(colours.value(QColor(Qt::white).rgb()), 10000) << "the white page";

  // The general information page, the first one a user sees.
  Form().SelectReplicator(QString(), -1);
  QApplication::processEvents();
  const QImage general = Form().grab().toImage();
  // "shot.png" becomes "shot-general.png". The path has to contain ".png"; otherwise the name
  // stays the same and this picture overwrites the first.
  if (const QByteArray path = qgetenv("CORVANTI_SCREENSHOT"); !path.isEmpty())
    general.save(QString::fromLocal8Bit(path).replace(QLatin1String(".png"), QLatin1String("-general.png")));
  // Equal pictures would mean that selecting another page had not repainted the window.
  EXPECT_NE(image, general);
  EXPECT_EQ(QColor(64, 149, 91), general.pixelColor(5, general.height() - 5))
      << "the menu reaches the bottom";
}

// Tab reaches every action of the window, the pencil and "Sign out" included, and comes round.
TEST_F(ConfigurationFormTest, TabReachesEveryActionOfTheRecognitionPage)
{
  LoadList();
  Form().RepaintReplicators();
  Form().SelectReplicator(QStringLiteral("id-crm"), -1);
  Form().show();
  Form().activateWindow();
  // The application has a focus widget only while one of its windows is active, so the key presses
  // below have to wait for this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  Child<TKeyPressPanel>("mMenuGeneralInformation")->setFocus();
  QStringList reached;
  // Ends at the last control of interest. The limit of 60 presses keeps a broken tab order that
  // goes round without reaching it from looping for ever.
  for (int press = 0; press < 60 && !reached.contains(QStringLiteral("BitBtn_ReplicatorDelete")); ++press) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // A lost focus is kept as an empty name, so the list shows in a failure message where the
    // chain broke.
    reached += QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
  }
  // The order checks below depend on these: indexOf gives -1 for a missing name, which would pass
  // as coming first.
  for (const char* name : {"mMenuReplicator_id-crm", "mActionAddReplicator", "mActionSignOut",
                           "mActionReplicatorRename", "mActionReplicatorLocationInfo",
                           "mActionReplicatorSynchronizationInfo", "Button_ReplicatorEnable",
                           "BitBtn_ReplicatorDelete"})
    EXPECT_TRUE(reached.contains(QLatin1String(name))) << name << ": " << reached.join(QLatin1Char(' ')).toStdString();
  // Sign-out before the pencil, the pencil before the page's own actions.
  EXPECT_LT(reached.indexOf(QStringLiteral("mActionSignOut")), reached.indexOf(QStringLiteral("mActionReplicatorRename")));
  EXPECT_LT(reached.indexOf(QStringLiteral("mActionReplicatorRename")),
            reached.indexOf(QStringLiteral("mActionReplicatorLocationInfo")));
  // Enter on the focused pencil opens the name dialog.
  Child<TKeyPressPanel>("mActionReplicatorRename")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(mFixture.mJournal.last(), QStringLiteral("OpenReplicatorNameForm(id-crm)"));
}

// A name, a script or a tenant name holding markup is shown as typed, never rendered.
TEST_F(ConfigurationFormTest, TextsFromUsersAndServersAreShownAsPlainText)
{
  LoadList();
  mFixture.mReplicators[0].ApplicationName = QStringLiteral("<b>VIP</b> <img src=x> & co");
  mFixture.mReplicators[0].Scripts[0].Name = QStringLiteral("<i>Open</i>");
  Form().RepaintReplicators();
  Form().SelectReplicator(QStringLiteral("id-crm"), -1);
  // The message has to carry the id of the selected recognition; for another id the label would
  // stay empty and the check would have nothing to look at.
  Form().ReplicatorSynchronizationMessage(QStringLiteral("id-crm"), QStringLiteral("<h1>Failed</h1>"));
  auto* header = Child<QLabel>("Label_TabHeader");
  EXPECT_EQ(header->text(), QStringLiteral("<b>VIP</b> <img src=x> & co"));
  // text() returns the string as set in either format, so it cannot tell whether markup is
  // rendered. Left at its default, a QLabel guesses the format from the text and would show VIP in
  // bold.
  EXPECT_EQ(header->textFormat(), Qt::PlainText);
  EXPECT_EQ(Child<QLabel>("Label_ReplicatorScript_0")->textFormat(), Qt::PlainText);
  EXPECT_EQ(Child<QLabel>("Label_ReplicatorFailReason")->textFormat(), Qt::PlainText);
  // Every label of the window, those made for the selection included.
  for (QLabel* label : Form().findChildren<QLabel*>())
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

} // namespace
