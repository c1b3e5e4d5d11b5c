/*
 * Tests the scripts step of the recognition wizard at two levels: the field check on plain
 * records, and the page itself driven by mouse clicks. The fixture writes two script files to a
 * temporary folder, has the script manager read them, and Open connects the page to that manager
 * and to a translator through callbacks. What the page reports back is collected in the fixture's
 * counters and lists, which the tests then compare. Dialogs block the click that opens them, so
 * whatever answers a dialog must be in place before that click.
 */
#include "wizard/recognition/ScriptProblemCheck.h"
#include "wizard/recognition/WizardStepScriptsFrame.h"

#include "ModalDialogs.h"
#include "QtPrinters.h"
#include "localization/CorvantiConfiguration2014Translator.h"
#include "scripts/ScriptManager.h"
#include "scripts/wizard/ScriptWizardForm.h"
#include "scripts/wizard/WizardStepScriptKeystrokesFrame.h"
#include "scripts/wizard/WizardStepScriptOpenWebpageFrame.h"
#include "scripts/wizard/WizardStepScriptTypeFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TFields = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;
using TScript = TCorvanti2014CommunicationReplicatorScriptRecord;
using TScripts = TCorvanti2014CommunicationReplicatorScriptRecordArray;

// The same number as the language attribute of the translation in SearchXml, so choosing it turns
// that script's header into "Beller zoeken".
constexpr int DutchLanguageId = 19;

// Label and type are separate on purpose: $(...) in a script is matched with the label, while
// %(...) in a script file is matched with the type.
TCorvanti2014CommunicationReplicatorDatasourceFieldRecord
Field(const QString& aLabel, const QString& aType = QStringLiteral("Custom field"))
{
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecord field;
  field.FieldLabel = aLabel;
  field.Identifier = aLabel.toLower();
  field.FieldType = aType;
  return field;
}

// The subheader built here is what a row shows as its description when the script has no problem,
// for example "Fine does its work".
TScript Script(TCorvanti2014CommunicationReplicatorScriptTypeEnum aType, const QString& aName)
{
  TScript script;
  script.ScriptType = aType;
  script.Name = aName;
  script.SubHeader = aName + QStringLiteral(" does its work");
  return script;
}

// Sets just the text part, which is where the check finds placeholders; the rest of the record
// keeps its defaults.
TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord Keystroke(const QString& aExtraValue)
{
  TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord keystroke;
  keystroke.ExtraValue = aExtraValue;
  return keystroke;
}

// aInner goes in unescaped, so it must already be well-formed XML. The bytes are UTF-8 to agree
// with the declaration in the first line.
QByteArray ScriptXml(const QString& aInner)
{
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<script>") + aInner +
          QStringLiteral("</script>\n"))
      .toUtf8();
}

// The only script here with a translation, which lets a test tell the default name from the Dutch
// one. Its %(Name) is replaced when the script is added through the script wizard.
const QString SearchXml =
    QStringLiteral("<type>OpenWebPage</type><header><default>Search the caller</default>"
                   "<translation language=\"19\">Beller zoeken</translation></header>"
                   "<help><default>Looks the caller up</default></help>"
                   "<webpage>https://crm.example/find?q=%(Name)</webpage>");
// Has no translation, so its name stays "Notes" in Dutch as well.
const QString NotepadXml =
    QStringLiteral("<type>FindApplication</type><header><default>Notes</default></header>"
                   "<searchcaption>Notes</searchcaption><searchexe>notes</searchexe>");

// The check of a script against the recognition's fields, by where the unknown field sits.
TEST(ScriptProblemCheckTest, UnknownRecognitionFieldsAreNamedWithTheirPlace)
{
  // An empty Problem means that the check must find nothing wrong.
  struct TCase
  {
    const char* Name;
    TScript Script;
    TFields Fields;
    QString Problem;
  };
  // Uses two fields. With only Name known, the second is the one to be reported, so the check may
  // not stop at the first placeholder.
  TScript webpage = Script(eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage, QStringLiteral("Web"));
  webpage.WebPage = QStringLiteral("https://crm.example/?id=$(Customer number)&n=$(Name)");
  TScript knownWebpage = webpage;
  knownWebpage.WebPage = QStringLiteral("https://crm.example/?id=$(customer NUMBER)&n=$(name)");
  // A search for the first bracket would stop at "(1)"; the check has to look for "$(" to reach
  // Customer.
  TScript bracketFirst = webpage;
  bracketFirst.WebPage = QStringLiteral("https://crm.example/?a=(1)&b=$(Customer)");
  TScript arguments =
      Script(eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication, QStringLiteral("App"));
  arguments.ApplicationArguments = QStringLiteral("-n $(Phone) -c $(Company)");
  TScript macro = Script(eCorvanti2014CommunicationReplicatorScriptTypeCSD, QStringLiteral("Macro"));
  // Count holds a number and File uses a known field, so both are passed over. Target has two
  // unknown fields, of which only the first, Missing, is named in the message.
  macro.CSDParams = {{QStringLiteral("Count"), qint64(5)},
                     {QStringLiteral("File"), QStringLiteral("log-$(Name).csv")},
                     {QStringLiteral("Target"), QStringLiteral("$(Missing) and $(Other)")}};
  TScript keys =
      Script(eCorvanti2014CommunicationReplicatorScriptTypeFindApplication, QStringLiteral("Keys"));
  keys.ApplicationCaption = QStringLiteral("$(Caption field)"); // not looked at
  // $(NAME) matches the field Name regardless of case, so the report comes from the second
  // keystroke.
  keys.KeyStrokes = {Keystroke(QStringLiteral("$(NAME)")), Keystroke(QStringLiteral("$(Missing)"))};
  TScript knownKeys = keys;
  knownKeys.KeyStrokes = {Keystroke(QStringLiteral("$(name)"))};
  // A webpage script whose address is in order but whose keys are not; it shows that the check
  // goes on to the keys after the action passes.
  TScript webpageAndKeys = knownWebpage;
  webpageAndKeys.KeyStrokes = {Keystroke(QStringLiteral("$(Gone)"))};

  const TFields nameOnly = {Field(QStringLiteral("Name"))};
  const TCase cases[] = {
      {"webpage", webpage, nameOnly, QStringLiteral("Unknown recognition field in webpage: Customer number")},
      {"webpage with every field known, case ignored",
       knownWebpage,
       {Field(QStringLiteral("Name")), Field(QStringLiteral("Customer number"))},
       QString()},
      {"a bracket before the placeholder does not hide it",
       bracketFirst,
       {},
       QStringLiteral("Unknown recognition field in webpage: Customer")},
      {"application arguments",
       arguments,
       {Field(QStringLiteral("Phone"))},
       QStringLiteral("Unknown recognition field in application arguments: Company")},
      {"macro parameters: the first text parameter with one", macro, nameOnly,
       QStringLiteral("Unknown recognition field in script parameters: Missing")},
      {"keys of a find-application script", keys, nameOnly,
       QStringLiteral("Unknown recognition field in keys: Missing")},
      {"keys that only use known fields", knownKeys, nameOnly, QString()},
      {"keys are looked at when the action itself is fine",
       webpageAndKeys,
       {Field(QStringLiteral("Name")), Field(QStringLiteral("Customer number"))},
       QStringLiteral("Unknown recognition field in keys: Gone")},
  };
  for (const TCase& row : cases) {
    // Adds the row's name to a failure message, which would otherwise not tell which case failed.
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Problem, ScriptProblemText(row.Script, row.Fields));
  }
}

// Answers every message box that shows while it lives with the button aButtonText, and keeps
// their texts.
class TMessageBoxAnswerer
{
public:
  // Works by polling: a modal box runs its own event loop inside the call that opened it, and this
  // timer keeps firing in that loop. The object must therefore exist before the box opens.
  explicit TMessageBoxAnswerer(const QString& aButtonText) : mButtonText(aButtonText)
  {
    mTimer.setInterval(10);
    QObject::connect(&mTimer, &QTimer::timeout, [this] {
      // The cast gives null both when no modal widget is active and when it is another kind of
      // dialog, so other dialogs are left alone.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible() || box == mAnswered)
        return;
      // Remembered before the click, so that a later tick that still sees the same box does not
      // record its text twice. The QPointer becomes null when the box is deleted, so a new box at
      // the same address is still answered.
      mAnswered = box;
      mTexts.append(box->text());
      // Button texts can carry a shortcut mark, so "&Yes" is compared as "Yes". The text is a
      // copy, and removing the mark does not change the button.
      for (QAbstractButton* button : box->buttons())
        if (button->text().remove(QLatin1Char('&')) == mButtonText) {
          // The click can end the box, so the handler returns at once and does not use it or its
          // button list again.
          button->click();
          return;
        }
      // No button has the wanted text. Closing the box lets the blocked caller continue, and the
      // test can then fail on its results instead of hanging.
      box->close();
    });
    mTimer.start();
  }
  // Needed when a second answerer follows in the same scope; with both timers running, either
  // could answer the next box.
  void Stop() { mTimer.stop(); }

  // One text for each box answered, in the order they appeared, including boxes that lacked the
  // wanted button.
  QStringList mTexts;

private:
  QString mButtonText;
  QTimer mTimer;
  QPointer<QMessageBox> mAnswered;
};

class ScriptsPageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Without a folder the writes below would have nowhere to go, so this stops the setup right
    // here.
    ASSERT_TRUE(mFolder.isValid());
    WriteScript(QStringLiteral("Search.xml"), ScriptXml(SearchXml));
    WriteScript(QStringLiteral("Notes.xml"), ScriptXml(NotepadXml));
    // The files must be on disk before this call. Language 9 has no translation in SearchXml, so
    // that script is listed by its default header, "Search the caller".
    mManager.ReadScripts(FolderPath(), 9);
  }
  // QTemporaryDir::path() ends without a slash. The manager and the page both get the folder in
  // this form, with the slash added.
  QString FolderPath() const { return mFolder.path() + QLatin1Char('/'); }
  void WriteScript(const QString& aName, const QByteArray& aXml)
  {
    // The file is closed when this object goes out of scope, so its content is written out before
    // the caller goes on. A failed assertion below leaves only this helper, not the calling test.
    QFile file(QDir(mFolder.path()).filePath(aName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aXml);
  }

  // A page wired as the recognition wizard wires it, its script questions answered from the
  // scripts folder of the test.
  void Open(bool aSingleFrameWizard, const TFields& aFields, const QStringList& aDisabled = {},
            const QStringList& aEnabled = {})
  {
    // Each call makes a new page in place of the former one, so a test may call Open in a loop.
    // The counters and lists of the fixture are not reset by it. The disabled files are passed
    // before the enabled ones.
    mPage =
        std::make_unique<TWizardStepScriptsFrame>(nullptr, aSingleFrameWizard, aFields, aDisabled, aEnabled);
    mPage->SetScriptsFolder(FolderPath());
    // The callbacks are set before Initialize because it already needs them: texts are translated
    // and preset script files are read while the page is being opened.
    mPage->OnTranslate([this](const QString& aText) { return mTranslator.Translate(aText); });
    mPage->OnGetCurrentLanguageId([this] { return mTranslator.LanguageId(); });
    mPage->OnGetScriptCount([this] { return mManager.ScriptCount(); });
    mPage->OnGetScriptFilename([this](int aIndex) { return mManager.GetScriptFilename(aIndex); });
    mPage->OnGetScriptAvailabilityRecord(
        [this](const QString& aName) { return mManager.GetScriptAvailabilityRecord(aName); });
    mPage->OnStateChanged([this] { ++mStateChanges; });
    mPage->OnCommandNext([this](bool aValue) { mCommandNext.append(aValue); });
    mPage->OnShowWizardForm([this](bool aValue) { mShowWizardForm.append(aValue); });
    mPage->Initialize();
    // A fixed size and a window that is really shown are needed for what follows: the tests
    // measure the rows, ask isVisible() and send mouse clicks.
    mPage->resize(640, 560);
    mPage->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mPage.get()));
  }
  // Rows are found by object name, "Script0" for the first. The result is null when there is no
  // such row. Look the button up again after a change of the list instead of keeping the pointer.
  QCommandLinkButton* ScriptButton(int aIndex) const
  {
    return mPage->Panel_Scripts->findChild<QCommandLinkButton*>(QStringLiteral("Script%1").arg(aIndex));
  }
  QLabel* DeleteImage(int aIndex) const
  {
    return mPage->Panel_Scripts->findChild<QLabel*>(QStringLiteral("ScriptDelete%1").arg(aIndex));
  }
  // Pixmaps have no comparison of their own, so both are turned into images and compared by pixel.
  // The tests expect image 0 for a script in order and image 1 for one with a problem.
  bool ShowsImage(QCommandLinkButton* aButton, int aImage) const
  {
    return aButton->icon().pixmap(32, 32).toImage() == mPage->ImageList_Scripts.at(aImage).toImage();
  }

  QTemporaryDir mFolder;
  TScriptManager mManager;
  TCorvantiConfiguration2014Translator mTranslator;
  // Declared after the manager and the translator, so it is destroyed before them. Its callbacks
  // use both, and this order keeps them valid for as long as the page exists.
  std::unique_ptr<TWizardStepScriptsFrame> mPage;
  int mStateChanges = 0;
  // Holds the argument of each call in order, so a test can check both how often the page called
  // and with what.
  QList<bool> mCommandNext;
  QList<bool> mShowWizardForm;
};

// Four files are named and two exist, so two messages and two rows are expected. Enabled scripts
// come first in the result, although the disabled list is the earlier argument.
TEST_F(ScriptsPageTest, PresetScriptsAreReadAndEachMissingFileIsReported)
{
  // Must come before Open, since both the script's name and the messages are made in the current
  // language while the page opens.
  mTranslator.SetLanguageId(DutchLanguageId);
  TMessageBoxAnswerer answerer(QStringLiteral("OK"));
  Open(false, {Field(QStringLiteral("Name"))}, {QStringLiteral("Notes.xml"), QStringLiteral("Gone.xml")},
       {QStringLiteral("Search.xml"), QStringLiteral("Missing.xml")});
  EXPECT_EQ((QStringList{QStringLiteral("Ongeldig of ontbrekend scriptbestand"),
                         QStringLiteral("Ongeldig of ontbrekend scriptbestand")}),
            answerer.mTexts);
  const TScripts scripts = mPage->Scripts();
  ASSERT_EQ(2, scripts.size());
  EXPECT_EQ(QStringLiteral("Beller zoeken"), scripts.at(0).Name);
  EXPECT_TRUE(scripts.at(0).Enabled);
  EXPECT_EQ(QStringLiteral("Search.xml"), scripts.at(0).XmlFile);
  EXPECT_EQ(QStringLiteral("Notes"), scripts.at(1).Name);
  EXPECT_FALSE(scripts.at(1).Enabled);
  EXPECT_EQ(QStringLiteral("Welke acties wilt u uitvoeren?"), mPage->Label_Header->text());
  EXPECT_EQ(QStringLiteral("Beller zoeken"), ScriptButton(0)->text());
  EXPECT_EQ(QStringLiteral("Notes"), ScriptButton(1)->text());
  EXPECT_EQ(nullptr, ScriptButton(2));
  // The lists are consumed: setting other scripts later does not bring them back.
  mPage->SetScripts({});
  // A second Initialize would read the preset files again if their names were still held; the list
  // must stay empty.
  mPage->Initialize();
  EXPECT_TRUE(mPage->Scripts().isEmpty());
}

TEST_F(ScriptsPageTest, SubheaderSkipButtonAndReadinessFollowTheListAndTheMode)
{
  // An empty PageSubheader means that none is set, and the page then picks its own text.
  struct TCase
  {
    const char* Name;
    bool SingleFrameWizard;
    int ScriptCount;
    QString PageSubheader;
    QString Subheader;
    bool SkipVisible;
    bool Ready;
  };
  // Skip shows only for a new recognition without scripts. The page is ready when it has a script
  // or when only the scripts are edited, so an empty list is acceptable there. A preset's subtitle
  // replaces the text but changes neither rule.
  const TCase cases[] = {
      {"new recognition without scripts",
       false,
       0,
       {},
       QStringLiteral("You can add one or more scripts."),
       true,
       false},
      {"new recognition with a script",
       false,
       1,
       {},
       QStringLiteral("You can add one or more scripts. Click Next when finished."),
       false,
       true},
      {"editing only the scripts, none left",
       true,
       0,
       {},
       QStringLiteral("You can add one or more scripts. Click OK when finished."),
       false,
       true},
      {"a preset's subtitle", false, 0, QStringLiteral("Pick the CRM actions"),
       QStringLiteral("Pick the CRM actions"), true, false},
      {"a preset's subtitle when editing", true, 2, QStringLiteral("Pick the CRM actions"),
       QStringLiteral("Pick the CRM actions"), false, true},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    Open(row.SingleFrameWizard, {});
    if (!row.PageSubheader.isEmpty())
      mPage->SetPageSubHeader(row.PageSubheader);
    TScripts scripts;
    for (int i = 0; i < row.ScriptCount; ++i)
      scripts.append(
          Script(eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage, QStringLiteral("S%1").arg(i)));
    mPage->SetScripts(scripts);
    EXPECT_EQ(row.Subheader, mPage->Label_Subheader->text());
    EXPECT_EQ(row.SkipVisible, mPage->Button_Skip->isVisible());
    EXPECT_EQ(row.Ready, mPage->ReadyToProceed());
    // The panel is exactly as high as its rows, so without scripts its height is 0.
    EXPECT_EQ(row.ScriptCount * TWizardStepScriptsFrame::ScriptRowHeight, mPage->Panel_Scripts->height());
  }
}

TEST_F(ScriptsPageTest, SkipTellsTheWizardToGoOn)
{
  Open(false, {});
  // Asserted first because the click below only means something on a visible button.
  ASSERT_TRUE(mPage->Button_Skip->isVisible());
  EXPECT_EQ(QStringLiteral("Do not configure an action right now"), mPage->Button_Skip->text());
  QTest::mouseClick(mPage->Button_Skip, Qt::LeftButton);
  // Exactly one call is expected, with false as its argument.
  EXPECT_EQ(QList<bool>{false}, mCommandNext);
}

// Four is the limit: the add button is off at four scripts and on again at three.
TEST_F(ScriptsPageTest, FourScriptsDisableAddingAndDeletingOneEnablesItAgain)
{
  Open(false, {Field(QStringLiteral("Name"))});
  TScripts scripts;
  for (int i = 0; i < 4; ++i)
    scripts.append(
        Script(eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage, QStringLiteral("S%1").arg(i)));
  mPage->SetScripts(scripts);
  EXPECT_FALSE(mPage->Button_AddScript->isEnabled());
  // The rows stand under each other, the delete image at the right of each.
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(nullptr, ScriptButton(i));
    ASSERT_NE(nullptr, DeleteImage(i));
    // Rows are 58 pixels apart and a button is 57 high, which leaves one pixel between them. For
    // row 2 the button starts at 116 and its delete image at 2 * 58 + 22 = 138. The button ends 30
    // pixels before the panel's right edge and the 16 pixel image starts 23 before it, so there
    // are 7 pixels on either side of the image.
    EXPECT_EQ(i * 58, ScriptButton(i)->y());
    EXPECT_EQ(57, ScriptButton(i)->height());
    EXPECT_EQ(mPage->Panel_Scripts->width() - 30, ScriptButton(i)->width());
    EXPECT_EQ(QRect(mPage->Panel_Scripts->width() - 23, i * 58 + 22, 16, 16), DeleteImage(i)->geometry());
    EXPECT_EQ(QStringLiteral("Remove this script"), DeleteImage(i)->toolTip());
  }

  // "No" keeps the script.
  TMessageBoxAnswerer no(QStringLiteral("No"));
  // Returns only after the question has been answered, so the results can be checked directly.
  QTest::mouseClick(DeleteImage(1), Qt::LeftButton);
  EXPECT_EQ(QStringList{QStringLiteral(
                "Are you sure you want to delete this script? This action cannot be reversed.")},
            no.mTexts);
  EXPECT_EQ(4, mPage->Scripts().size());
  // A refused deletion must not be reported as a change either.
  EXPECT_EQ(0, mStateChanges);
  // This answerer lives until the end of the test and would otherwise compete with the next one
  // for the second question.
  no.Stop();

  TMessageBoxAnswerer yes(QStringLiteral("Yes"));
  QTest::mouseClick(DeleteImage(1), Qt::LeftButton);
  EXPECT_EQ(1, yes.mTexts.size());
  const TScripts left = mPage->Scripts();
  ASSERT_EQ(3, left.size());
  // Only the clicked script is gone, and the others keep their order.
  EXPECT_EQ((QStringList{QStringLiteral("S0"), QStringLiteral("S2"), QStringLiteral("S3")}),
            (QStringList{left.at(0).Name, left.at(1).Name, left.at(2).Name}));
  EXPECT_TRUE(mPage->Button_AddScript->isEnabled());
  EXPECT_EQ(1, mStateChanges);
  // Handles what the deletion left in the event queue before the rows are looked up again.
  QApplication::processEvents();
  EXPECT_EQ(nullptr, ScriptButton(3));
  // The rows are numbered anew: S2 was row 2 and is now row 1.
  EXPECT_EQ(QStringLiteral("S2"), ScriptButton(1)->text());
}

TEST_F(ScriptsPageTest, AScriptWithAnUnknownFieldShowsTheProblemAndItsImage)
{
  Open(false, {Field(QStringLiteral("Name"))});
  TScript lookup =
      Script(eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage, QStringLiteral("Lookup"));
  lookup.WebPage = QStringLiteral("https://crm.example/?c=$(Customer number)");
  // Its field is written in lower case and still counts as known, so this row must look normal.
  TScript fine = Script(eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage, QStringLiteral("Fine"));
  fine.WebPage = QStringLiteral("https://crm.example/?n=$(name)");
  mPage->SetScripts({lookup, fine});
  EXPECT_EQ(QStringLiteral("Lookup"), ScriptButton(0)->text());
  EXPECT_EQ(QStringLiteral("Unknown recognition field in webpage: Customer number"),
            ScriptButton(0)->description());
  EXPECT_TRUE(ShowsImage(ScriptButton(0), 1));
  EXPECT_EQ(QStringLiteral("Fine does its work"), ScriptButton(1)->description());
  EXPECT_TRUE(ShowsImage(ScriptButton(1), 0));
  // Proves that the two images differ; if they were equal, the image checks above would pass for
  // either one.
  EXPECT_FALSE(ShowsImage(ScriptButton(1), 1));

  // The place is translated, the name shown as written.
  mTranslator.SetLanguageId(DutchLanguageId);
  // Set again because the description is made when the rows are built; this way it is built in the
  // new language.
  mPage->SetScripts({lookup});
  EXPECT_EQ(QStringLiteral("Onbekend herkenningsveld in de webpagina: Customer number"),
            ScriptButton(0)->description());
}

// A new script comes from the script wizard, which offers the installed scripts through the page.
TEST_F(ScriptsPageTest, AddingAScriptRunsTheScriptWizardAndAppendsItsScript)
{
  // The script file's "%(Name)" stands for the recognition's field of type Name.
  Open(false, {Field(QStringLiteral("Contact"), QStringLiteral("Name"))});
  // Set only when the callback got through all its steps. An early return leaves it false, and the
  // test then stops before it looks at the scripts.
  bool driven = false;
  WhenModalShown([&](QWidget* aModal) {
    auto* wizard = qobject_cast<TCorvantiConfiguration2014ScriptWizardForm*>(aModal);
    // An unexpected dialog is closed, because the click that opened it does not return while it is
    // open.
    if (wizard == nullptr) {
      aModal->close();
      return;
    }
    auto* type = qobject_cast<TWizardStepScriptTypeFrame*>(wizard->StepFrames().front());
    QComboBox* list = type->ComboBox_ExistingScript;
    // findText gives -1 when the script is not offered; the wizard is then rejected so that the
    // test fails instead of hanging.
    const int index = list->findText(QStringLiteral("Search the caller"));
    if (index < 0) {
      wizard->reject();
      return;
    }
    list->setCurrentIndex(index);
    // setCurrentIndex does not send activated(), which Qt keeps for a choice by the user, so the
    // signal is sent by hand.
    emit list->activated(index);
    // Goes through the remaining steps until the wizard closes. The limit of four keeps a step
    // that refuses to go on from looping forever.
    for (int clicks = 0; clicks < 4 && wizard->isVisible(); ++clicks)
      wizard->Button_Next->click();
    driven = true;
  });
  QTest::mouseClick(mPage->Button_AddScript, Qt::LeftButton);
  ASSERT_TRUE(driven);
  const TScripts scripts = mPage->Scripts();
  ASSERT_EQ(1, scripts.size());
  EXPECT_EQ(QStringLiteral("Search the caller"), scripts.at(0).Name);
  EXPECT_EQ(QStringLiteral("Search.xml"), scripts.at(0).XmlFile);
  EXPECT_EQ(QStringLiteral("https://crm.example/find?q=$(Contact)"), scripts.at(0).WebPage);
  EXPECT_EQ(1, mStateChanges);
  EXPECT_EQ(QStringLiteral("Search the caller"), ScriptButton(0)->text());
  EXPECT_TRUE(mPage->ReadyToProceed());

  // Cancelled: nothing is added.
  WhenModalShown([](QWidget* aModal) { aModal->close(); });
  // The wizard opens again but is closed at once, so the single script from before must remain.
  QTest::mouseClick(mPage->Button_AddScript, Qt::LeftButton);
  EXPECT_EQ(1, mPage->Scripts().size());
}

TEST_F(ScriptsPageTest, ClickingAScriptEditsItInTheScriptWizard)
{
  Open(false, {Field(QStringLiteral("Name"))});
  TScript web = Script(eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage, QStringLiteral("Web"));
  web.WebPage = QStringLiteral("https://old.example/");
  mPage->SetScripts({web});
  // Filled by the page's callback while the wizard is open, so it must outlive the click on the
  // row.
  QList<TScript> tested;
  mPage->OnTestScript([&](const TScript& aScript) { tested.append(aScript); });
  WhenModalShown([](QWidget* aModal) {
    auto* wizard = qobject_cast<TCorvantiConfiguration2014ScriptWizardForm*>(aModal);
    if (wizard == nullptr) {
      aModal->close();
      return;
    }
    // The script already has its type, so the wizard is expected to open on the webpage step. On
    // another step the link stays unchanged and the checks at the end fail.
    if (auto* page = qobject_cast<TWizardStepScriptOpenWebpageFrame*>(wizard->VisibleFrame()))
      page->Edit_Link->setText(QStringLiteral("https://new.example/?n=$(Name)"));
    // Testing from the script wizard reaches the recognition wizard through the page.
    wizard->Button_TestScript->click();
    for (int clicks = 0; clicks < 4 && wizard->isVisible(); ++clicks)
      wizard->Button_Next->click();
  });
  QTest::mouseClick(ScriptButton(0), Qt::LeftButton);
  // Editing replaces the record in place, so the count stays at one.
  ASSERT_EQ(1, mPage->Scripts().size());
  EXPECT_EQ(QStringLiteral("https://new.example/?n=$(Name)"), mPage->Scripts().at(0).WebPage);
  ASSERT_EQ(1, tested.size());
  // The test button was clicked before the wizard was finished, so this shows that it sends the
  // text being edited and not the stored script.
  EXPECT_EQ(QStringLiteral("https://new.example/?n=$(Name)"), tested.at(0).WebPage);
}

TEST_F(ScriptsPageTest, OpenScriptEditsTheLastScriptOfThatFileWithTheWizardHidden)
{
  Open(false, {Field(QStringLiteral("Name"))});
  TScript first =
      Script(eCorvanti2014CommunicationReplicatorScriptTypeFindApplication, QStringLiteral("First"));
  first.XmlFile = QStringLiteral("Notes.xml");
  first.ApplicationCaption = QStringLiteral("Notes");
  // Shares its file with the first script and differs only in name, so the file name alone cannot
  // tell which of the two is opened.
  TScript last = first;
  last.Name = QStringLiteral("Last");
  mPage->SetScripts({first, last});

  // Another file: nothing happens.
  mPage->OpenScript(QStringLiteral("notes.xml"), true);
  EXPECT_TRUE(mShowWizardForm.isEmpty());

  QString nextCaption;
  bool onKeystrokes = false;
  WhenModalShown([&](QWidget* aModal) {
    auto* wizard = qobject_cast<TCorvantiConfiguration2014ScriptWizardForm*>(aModal);
    if (wizard == nullptr) {
      aModal->close();
      return;
    }
    // Shows that the wizard starts at the keystrokes step for this script, not at its first step.
    onKeystrokes = qobject_cast<TWizardStepScriptKeystrokesFrame*>(wizard->VisibleFrame()) != nullptr;
    // Read before the click, since the click can close the wizard.
    nextCaption = wizard->Button_Next->text();
    wizard->Button_Next->click();
  });
  mPage->OpenScript(QStringLiteral("Notes.xml"), true);
  EXPECT_TRUE(onKeystrokes);
  EXPECT_EQ(QStringLiteral("Next"), nextCaption);
  // The wizard is hidden before the script wizard opens and shown again after it closes.
  EXPECT_EQ((QList<bool>{false, true}), mShowWizardForm);
  const TScripts scripts = mPage->Scripts();
  ASSERT_EQ(2, scripts.size());
  EXPECT_EQ(QStringLiteral("First"), scripts.at(0).Name);
  EXPECT_EQ(QStringLiteral("Last"), scripts.at(1).Name);
  // The wizard's record replaced the last one (it stamps the time of the change).
  EXPECT_EQ(0.0, scripts.at(0).LastModified);
  // Only the last script got a time, so the first one was left untouched.
  EXPECT_GT(scripts.at(1).LastModified, 0.0);
}

} // namespace
