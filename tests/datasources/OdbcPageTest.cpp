// The ODBC page: the connection chosen in the ODBC connection dialog, the tables the service
// lists, query mode with its test query, and the clearing of what was built on another table.
#include "ConnectorPageHarness.h"
#include "ModalDialogs.h"
#include "OdbcTestEnvironment.h"
#include "QtPrinters.h"

#include "datasources/CorvantiConfiguration2014DatasourcePool.h"
#include "datasources/connectors/OdbcConnectionDialog.h"
#include "datasources/connectors/WizardStepDataSourceSettingsOdbcFrame.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using TSettings = TCorvanti2014CommunicationIdentifierValueRecordArray;

// The tests rely on this order: archive becomes the first line of the tree and main the second,
// with Companies as the second table under main.
const QString TablesAnswer = QStringLiteral(R"({"DefaultDatabase":"main","Schema":{
    "archive":["OldContacts"],
    "main":["Contacts","Companies"]}})");

// On the round mark, where a user clicks.
void ClickRadio(QRadioButton* aRadio)
{
  // Without a position QTest clicks the middle of the widget, which on a wide radio button can lie
  // beyond its text.
  QTest::mouseClick(aRadio, Qt::LeftButton, {}, QPoint(8, aRadio->height() / 2));
}

// Gives each test a fresh page inside a shown window, with a harness that records the page's
// requests and signals and plays the part of the service. A test sets the page up, looks at
// Requests, and then feeds an answer through AnswerInfo or AnswerData.
class OdbcPageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The fixed size matters to the tests that compare positions in pixels.
    mOwner.resize(720, 520);
    // Through the pool, as the wizard gets it.
    mPage = dynamic_cast<TWizardStepDataSourceSettingsOdbcFrame*>(
        mPool.CreateWizardStepFrame(QStringLiteral("adodb"), &mOwner));
    // A fatal failure here makes the test framework skip the test body, so the tests can use mPage
    // without checking it again.
    ASSERT_NE(mPage, nullptr);
    // Attached before Initialize, so the harness is already in place when the page starts working.
    mHarness = std::make_unique<TConnectorPageHarness>(mPage);
    mPage->Initialize();
    mPage->resize(720, 520);
    mOwner.show();
  }

  // A stored recognition reading a table: the page asks for the tables and selects it.
  void LoadStoredTable()
  {
    mPage->SetDatasourceSettings(
        {{QStringLiteral("connectionstring"), QStringLiteral("DSN=Crm;UID=anna;PWD=Sec;ret")},
         {QStringLiteral("databasename"), QStringLiteral("main")},
         {QStringLiteral("tablename"), QStringLiteral("Contacts")}});
    // Exactly one request must be waiting, because the answer on the next line is meant for the
    // table list.
    ASSERT_EQ(mHarness->Requests.size(), 1u);
    mHarness->AnswerInfo(QString(), TablesAnswer);
  }

  // Members are destroyed in reverse order, so the harness goes before the window that the page
  // was created for.
  QWidget mOwner;
  TCorvantiConfiguration2014DatasourcePool mPool;
  TWizardStepDataSourceSettingsOdbcFrame* mPage = nullptr;
  std::unique_ptr<TConnectorPageHarness> mHarness;
};

TEST_F(OdbcPageTest, StoredTableIsFoundInTheServiceListAndWrittenBack)
{
  EXPECT_EQ(mPage->Label_Header->text(), QStringLiteral("Configure the ODBC connection"));
  EXPECT_EQ(mPage->Label_ODBCConnection->text(), QStringLiteral("No ODBC selected"));
  EXPECT_EQ(mPage->HelpPdf(), QStringLiteral("ODBC Contact Replication Manual.pdf"));
  // Nothing is configured yet, so the wizard may not go on.
  EXPECT_FALSE(mPage->ReadyToProceed());

  mPage->SetDatasourceSettings(
      {{QStringLiteral("connectionstring"), QStringLiteral("DSN=Crm;UID=anna;PWD=Sec;ret")},
       {QStringLiteral("databasename"), QStringLiteral("main")},
       {QStringLiteral("tablename"), QStringLiteral("Contacts")}});
  // The password is not in braces, so it ends at its semicolon. The mask covers the part before
  // it, and ret is shown as an attribute of its own.
  EXPECT_EQ(mPage->Label_ODBCConnection->text(), QStringLiteral("DSN=Crm;UID=anna;PWD=********;ret"));
  ASSERT_EQ(mHarness->Requests.size(), 1u);
  EXPECT_EQ(mHarness->Requests[0].Resource, QStringLiteral("tables"));
  EXPECT_EQ(mHarness->Requests[0].DatasourceType, QStringLiteral("adodb"));
  EXPECT_EQ(mPage->StateText(), QStringLiteral("Checking ODBC connection"));
  // A table name is already stored, but the page is not ready until the service has listed the
  // tables.
  EXPECT_FALSE(mPage->ReadyToProceed());

  mHarness->AnswerInfo(QString(), TablesAnswer);
  // isHidden reports whether the panel itself was hidden, whatever the state of the window around
  // it.
  ASSERT_FALSE(mPage->Panel_ODBCData->isHidden());
  EXPECT_TRUE(mPage->RadioButton_UseExistingTable->isChecked());
  QTreeWidget* tree = mPage->TreeView_DatabaseTables;
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("archive"));
  // The database line without the selected table stays closed, and the one holding it is open.
  EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
  EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Contacts"));
  EXPECT_TRUE(mPage->ReadyToProceed());
  // The real connection string is written back. Masking affects the label and must never reach the
  // settings, or the stored password would be lost.
  EXPECT_EQ(mPage->DatasourceSettings(),
            TSettings({{QStringLiteral("connectionstring"), QStringLiteral("DSN=Crm;UID=anna;PWD=Sec;ret")},
                       {QStringLiteral("databasename"), QStringLiteral("main")},
                       {QStringLiteral("tablename"), QStringLiteral("Contacts")}}));

  // A database line is no table.
  tree->setCurrentItem(tree->topLevelItem(0));
  EXPECT_FALSE(mPage->ReadyToProceed());
  KeepScreenshot(&mOwner, QStringLiteral("odbc-page"));
}

TEST_F(OdbcPageTest, FailedTablesAnswerKeepsThePanelHidden)
{
  mPage->SetDatasourceSettings({{QStringLiteral("connectionstring"), QStringLiteral("DSN=Gone")}});
  // The first argument is the error and the second the JSON result. An error text reaches the
  // state line unchanged.
  mHarness->AnswerInfo(QStringLiteral("[unixODBC][Driver Manager]Data source name not found"), QString());
  EXPECT_TRUE(mPage->Panel_ODBCData->isHidden());
  EXPECT_EQ(mPage->StateText(), QStringLiteral("[unixODBC][Driver Manager]Data source name not found"));
  EXPECT_EQ(mPage->State(), eDataSourceSettingsFrameStateIdle);
  EXPECT_FALSE(mPage->ReadyToProceed());
  // With no table chosen, the database and table entries are left out instead of being written
  // with empty values.
  EXPECT_EQ(mPage->DatasourceSettings(),
            TSettings({{QStringLiteral("connectionstring"), QStringLiteral("DSN=Gone")}}));
}

// One answer to the test query, given as an error or a JSON result, and the text the page must
// show for it.
struct TTestQueryCase
{
  // Becomes part of the generated test name, so it must be unique and hold nothing but letters,
  // digits and underscores.
  const char* Name;
  const char* FailReason;
  const char* Result; // "" for none
  const char* Shown;
};

void PrintTo(const TTestQueryCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

// The fixture already derives from Test, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class OdbcTestQueryTest : public OdbcPageTest, public ::testing::WithParamInterface<TTestQueryCase>
{
};

// Runs the whole test query: switch to query mode, type the query, click the link, and answer. The
// checks after the answer are the same for good and bad results, because a test query reports its
// outcome without moving the wizard.
TEST_P(OdbcTestQueryTest, TestAnswerIsShownBesideTheLinkAndTheWizardStays)
{
  LoadStoredTable();
  ClickRadio(mPage->RadioButton_UseACustomODBCQuery);
  ASSERT_TRUE(mPage->RadioButton_UseACustomODBCQuery->isChecked());
  // The two modes exclude each other: choosing the query locks the table tree and unlocks the memo
  // and the test link.
  EXPECT_FALSE(mPage->TreeView_DatabaseTables->isEnabled());
  ASSERT_TRUE(mPage->Memo_ODBCQuery->isEnabled());
  ASSERT_TRUE(mPage->Label_TestQuery->isEnabled());
  // Query mode with nothing typed is not enough to go on, even though a table was selected before.
  EXPECT_FALSE(mPage->ReadyToProceed());
  mPage->Memo_ODBCQuery->setFocus();
  QTest::keyClicks(mPage->Memo_ODBCQuery, QStringLiteral("SELECT Name, Phone FROM Contacts"));
  EXPECT_TRUE(mPage->ReadyToProceed());

  // Drops the earlier request for tables, so index 0 below is the test query.
  mHarness->Requests.clear();
  QTest::mouseClick(mPage->Label_TestQuery, Qt::LeftButton);
  ASSERT_EQ(mHarness->Requests.size(), 1u);
  EXPECT_EQ(mHarness->Requests[0].Kind, QStringLiteral("data"));
  EXPECT_EQ(mHarness->Requests[0].RowCount, 10);
  // The identifier ties an answer to the request it belongs to, so the page has to send the one it
  // currently holds.
  EXPECT_EQ(mHarness->Requests[0].RequestIdentifier, mPage->AsyncRequestIdentifier());
  EXPECT_EQ(GetIdentifierValue(mHarness->Requests[0].Settings, QStringLiteral("query")).toString(),
            QStringLiteral("SELECT Name, Phone FROM Contacts"));
  EXPECT_EQ(mPage->Label_TestQueryResult->text(), QStringLiteral("Testing query"));
  // While the test runs the wizard is held back, although a query has been entered.
  EXPECT_FALSE(mPage->ReadyToProceed());
  // QRect::right() is the last pixel inside the link, so 1 is added to step past it and 10 for the
  // gap. A link at x 20 with width 80 has right() 99, which puts the result at 110.
  EXPECT_EQ(mPage->Label_TestQueryResult->x(), mPage->Label_TestQuery->geometry().right() + 1 + 10);
  EXPECT_EQ(mPage->Label_TestQueryResult->y(), mPage->Label_TestQuery->y());

  mHarness->AnswerData(QString::fromUtf8(GetParam().FailReason), QString::fromUtf8(GetParam().Result));
  EXPECT_EQ(mPage->Label_TestQueryResult->text(), QString::fromUtf8(GetParam().Shown));
  EXPECT_EQ(mPage->State(), eDataSourceSettingsFrameStateIdle);
  // Holds for the failed answers too: a query that fails its test does not block the wizard.
  EXPECT_TRUE(mPage->ReadyToProceed());
  // Going on is left to FinishConfiguration. The test query must neither press Next nor clear the
  // recognition.
  EXPECT_TRUE(mHarness->CommandNext.empty());
  EXPECT_EQ(mHarness->DatasourceClears, 0);
}

// A total of -1 means that the count is not known and still passes as a good query, while a
// missing total is treated like 0. A total of the wrong type gives a message of its own without
// the words "Query failed".
INSTANTIATE_TEST_SUITE_P(
    Answers, OdbcTestQueryTest,
    ::testing::Values(
        TTestQueryCase{"three", "", R"({"TotalRecords":3,"DatasourceRows":[]})", "3 records found"},
        TTestQueryCase{"unknown_count", "", R"({"TotalRecords":-1})", "Query ok"},
        TTestQueryCase{"none", "", R"({"TotalRecords":0})", "No records found"},
        TTestQueryCase{"count_missing", "", R"({"DatasourceRows":[]})", "No records found"},
        TTestQueryCase{"count_not_a_number", "", R"({"TotalRecords":"many"})",
                       "\"TotalRecords\" is not a whole number"},
        TTestQueryCase{"failed", "no such table: Contacts", "", "Query failed: no such table: Contacts"},
        TTestQueryCase{"no_answer", "", "", "Query failed: invalid query"}),
    [](const ::testing::TestParamInfo<TTestQueryCase>& aInfo) { return std::string(aInfo.param.Name); });

// DatasourceClears counts up through the whole test: 0 after the stored table, 1 after another
// table, and 2 after the query.
TEST_F(OdbcPageTest, ReadingAnotherTableThanTheStoredOneClearsTheRecognition)
{
  LoadStoredTable();
  // The stored table again: nothing to forget.
  EXPECT_FALSE(mPage->FinishConfiguration());
  EXPECT_EQ(mPage->StateText(), QStringLiteral("Checking ODBC connection"));
  // Depends on the page height of 520 set in SetUp, which leaves 48 pixels from the top of the
  // label to the lower edge.
  EXPECT_EQ(mPage->Label_State->y(), 472);
  mHarness->AnswerData(QString(), QStringLiteral(R"({"DatasourceFields":[],"DatasourceRows":[]})"));
  EXPECT_EQ(mHarness->DatasourceClears, 0);
  // FinishConfiguration returned false because the read was still under way. The answer then lets
  // the wizard go on, once and with true.
  EXPECT_EQ(mHarness->CommandNext, std::vector<bool>({true}));

  // Selects Companies, the second table under main, where the stored settings name Contacts.
  mPage->TreeView_DatabaseTables->setCurrentItem(mPage->TreeView_DatabaseTables->topLevelItem(1)->child(1));
  mPage->FinishConfiguration();
  mHarness->AnswerData(QString(), QStringLiteral(R"({"DatasourceFields":[],"DatasourceRows":[]})"));
  EXPECT_EQ(mHarness->DatasourceClears, 1);

  // Query mode with another query than the stored (none).
  ClickRadio(mPage->RadioButton_UseACustomODBCQuery);
  mPage->Memo_ODBCQuery->setPlainText(QStringLiteral("SELECT * FROM Companies"));
  mPage->FinishConfiguration();
  mHarness->AnswerData(QStringLiteral("syntax error"), QString());
  // The recognition is cleared although this read failed, so the clearing depends on the changed
  // source and not on a good answer.
  EXPECT_EQ(mHarness->DatasourceClears, 2);
  EXPECT_EQ(mPage->StateText(), QStringLiteral("syntax error"));
}

TEST_F(OdbcPageTest, ConfigureTakesTheDialogsStringAndAsksForTables)
{
  // Set up before the dialog opens, so that ODBC already looks at the private configuration when
  // the dialog needs its data sources.
  TOdbcTestEnvironment environment;
  ASSERT_TRUE(environment.IsValid());
  // Has to be registered before the click, because the click does not return until the modal
  // dialog is closed.
  WhenModalShown([](QWidget* aModal) {
    auto* dialog = qobject_cast<TOdbcConnectionDialog*>(aModal);
    if (dialog == nullptr) {
      // Closing an unexpected window lets the click return, so the checks below fail instead of
      // the test hanging.
      aModal->close();
      return;
    }
    // No name is picked here. The expected DSN is the one data source that the private
    // configuration defines.
    dialog->RadioButton_UseDataSource->setChecked(true);
    dialog->Edit_Password->setText(QStringLiteral("pa55word"));
    dialog->ButtonBox->button(QDialogButtonBox::Ok)->click();
  });
  QTest::mouseClick(mPage->Button_ODBCConfigure, Qt::LeftButton);
  const QString expected = QStringLiteral("DSN=%1;PWD=pa55word").arg(TOdbcTestEnvironment::DataSourceName);
  EXPECT_EQ(mPage->Label_ODBCConnection->text(),
            QStringLiteral("DSN=%1;PWD=********").arg(TOdbcTestEnvironment::DataSourceName));
  ASSERT_EQ(mHarness->Requests.size(), 1u);
  EXPECT_EQ(mHarness->Requests[0].Resource, QStringLiteral("tables"));
  // The request carries the real password and no table yet, unlike the label with its mask.
  EXPECT_EQ(mHarness->Requests[0].Settings, TSettings({{QStringLiteral("connectionstring"), expected}}));

  // Cancelling the dialog changes nothing.
  AnswerNextModal(QStringLiteral("Cancel"));
  QTest::mouseClick(mPage->Button_ODBCConfigure, Qt::LeftButton);
  // Still the one request from before: a cancelled dialog must not ask for the tables again.
  EXPECT_EQ(mHarness->Requests.size(), 1u);
  EXPECT_EQ(GetIdentifierValue(mPage->DatasourceSettings(), QStringLiteral("connectionstring")).toString(),
            expected);
}

} // namespace
