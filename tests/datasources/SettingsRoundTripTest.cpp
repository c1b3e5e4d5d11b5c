// Settings written to each of the six pages come back unchanged once the service has answered
// the page's own request: the pages an edited recognition is opened with.
#include "ConnectorPageHarness.h"
#include "QtPrinters.h"

#include "datasources/CorvantiConfiguration2014DatasourcePool.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using TSettings = TCorvanti2014CommunicationIdentifierValueRecordArray;

// One page, the settings it is given and, where it asks for something first, the answer it needs
// before it can give them back.
struct TRoundTripCase
{
  const char* Name;
  const char* Identifier;
  TSettings Settings;       // written to the page ("$FOLDER" stands for a temporary folder)
  const char* InfoResource; // the page's own request, "" for none
  const char* InfoAnswer;   // the service's answer to it
  bool Ready;
};

void PrintTo(const TRoundTripCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << ", page " << ::testing::PrintToString(aCase.Identifier);
}

class SettingsRoundTripTest : public ::testing::TestWithParam<TRoundTripCase>
{
};

// Works on its own copy, so the shared test parameter stays as it is. Every value comes back as a
// string, and "$FOLDER/pv.xml" becomes the path of the file in the temporary folder.
TSettings WithFolder(TSettings aSettings, const QString& aFolder)
{
  for (auto& pair : aSettings)
    pair.Value = pair.Value.toString().replace(QStringLiteral("$FOLDER"), aFolder);
  return aSettings;
}

TEST_P(SettingsRoundTripTest, PageWritesBackWhatItWasGiven)
{
  const TRoundTripCase& testCase = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Written for each case, though only the perfectview_online settings point to it. Its K1, D2 and
  // U3 are the same values that case expects back, so file and case have to be changed together.
  QFile credentials(folder.filePath(QStringLiteral("pv.xml")));
  ASSERT_TRUE(credentials.open(QIODevice::WriteOnly));
  credentials.write(
      "<Credentials><ApiKey>K1</ApiKey><DatabaseId>D2</DatabaseId><UserId>U3</UserId></Credentials>");
  credentials.close();

  TCorvantiConfiguration2014DatasourcePool pool;
  // The owner deletes the page as its child. The harness is declared later and so is destroyed
  // first, while the page still exists.
  QWidget owner;
  TWizardStepDataSourceSettingsFrame* page =
      pool.CreateWizardStepFrame(QString::fromUtf8(testCase.Identifier), &owner);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->DatasourceIdentifier(), QString::fromUtf8(testCase.Identifier));
  TConnectorPageHarness harness(page);
  page->Initialize();
  // Taken after Initialize, so that state changes made while the page is set up do not count as an
  // effect of the settings.
  const int stateChangesBefore = harness.StateChanges;

  const TSettings settings = WithFolder(testCase.Settings, folder.path());
  page->SetDatasourceSettings(settings);
  EXPECT_GT(harness.StateChanges, stateChangesBefore);
  if (*testCase.InfoResource != '\0') {
    // Has to stop the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(harness.Requests.empty());
    EXPECT_EQ(harness.Requests.back().Resource, QString::fromUtf8(testCase.InfoResource));
    // The answer comes after the settings, so the page has to hold on to the chosen sheet, table
    // or address books until the list they belong to arrives.
    harness.AnswerInfo(QString(), QString::fromUtf8(testCase.InfoAnswer));
  }
  // Compares the whole list, so a pair that is lost, added or altered on the way fails the case.
  EXPECT_EQ(page->DatasourceSettings(), settings);
  EXPECT_EQ(page->ReadyToProceed(), testCase.Ready);
}

// The outlook case picks two of three address books, joined by a tab, and E2 must survive although
// its count is 0. The two adodb cases cover both ways to fill that page, by database and table or
// by query; the query case still asks for the tables first.
INSTANTIATE_TEST_SUITE_P(
    Pages, SettingsRoundTripTest,
    ::testing::Values(
        TRoundTripCase{"excel",
                       "excel",
                       {{"File", "/data/book.xlsx"}, {"Sheet", "Contacts$"}},
                       "Sheets",
                       R"({"Sheets":["Info","Contacts$"]})",
                       true},
        TRoundTripCase{"text_file", "csv/text file", {{"filename", "/data/export.csv"}}, "", "", true},
        TRoundTripCase{"exquise", "exquise exporter", {{"ExquiseFolder", "/data/exquise"}}, "", "", true},
        TRoundTripCase{
            "perfectview_online",
            "perfectviewonline simple",
            {{"filename", "$FOLDER/pv.xml"}, {"apikey", "K1"}, {"databaseid", "D2"}, {"userid", "U3"}},
            "",
            "",
            true},
        TRoundTripCase{
            "outlook",
            "outlook exporter",
            {{"AddressBookEntryIdsDelimited", "E2\tE3"}},
            "AddressBooks",
            R"({"Result":[{"EntryId":"E1","Name":"A","Count":4},{"EntryId":"E2","Name":"B","Count":0},
                           {"EntryId":"E3","Name":"C","Count":9}]})",
            true},
        TRoundTripCase{
            "odbc_table",
            "adodb",
            {{"connectionstring", "DSN=Crm;PWD=x"}, {"databasename", "main"}, {"tablename", "People"}},
            "tables",
            R"({"DefaultDatabase":"main","Schema":{"main":["Firms","People"]}})",
            true},
        TRoundTripCase{"odbc_query",
                       "adodb",
                       {{"connectionstring", "DRIVER={SQLite3};Database=/data/crm.db"},
                        {"query", "SELECT Name, Phone FROM People WHERE Phone <> ''"}},
                       "tables",
                       R"({"DefaultDatabase":"main","Schema":{"main":["People"]}})",
                       true}),
    [](const ::testing::TestParamInfo<TRoundTripCase>& aInfo) { return std::string(aInfo.param.Name); });

} // namespace
