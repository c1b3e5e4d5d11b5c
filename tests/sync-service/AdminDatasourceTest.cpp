// corvanti-admin datasource, run as the real program: it reads through the synchronization
// service's reader program like the wizard's requests do and prints the result or the error.
#include "ProgramRun.h"
#include "QtPrinters.h"
#include "SpreadsheetFixtures.h"

#include "json/JsonParser.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a fresh workbook in its own temporary folder, which is removed with the fixture.
class AdminDatasourceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mFolder.isValid());
    mWorkbook = QDir(mFolder.path()).filePath(QStringLiteral("contacts.xlsx"));
    // The writer returns an error text, so comparing with an empty string prints the reason when
    // it fails.
    ASSERT_EQ(SpreadsheetFixtures::WriteContacts(mWorkbook, false), QString());
  }

  QTemporaryDir mFolder;
  QString mWorkbook;
};

// Asks for two rows with --rows 2 and checks the parsed JSON piece by piece, so the order and
// spacing of the output's members do not matter.
TEST_F(AdminDatasourceTest, ReadPrintsTheWizardsResultObject)
{
  const TProgramRunResult run =
      RunProjectProgram(QStringLiteral("corvanti-admin"),
                        {QStringLiteral("datasource"), QStringLiteral("read"), QStringLiteral("--type"),
                         QStringLiteral("excel"), QStringLiteral("--setting"),
                         QStringLiteral("File=") + mWorkbook, QStringLiteral("--rows"), QStringLiteral("2")});
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Error.toStdString();
  const std::optional<TJsonValue> result = ParseJson(run.Out);
  ASSERT_TRUE(result && result->IsObject()) << run.Out.toStdString();
  // Labels are collected in output order, so the comparison with the header also checks the order
  // of the columns.
  QStringList labels;
  for (const TJsonValue& field : result->Find(u"DatasourceFields")->Elements())
    labels << field.StringMember(u"FieldLabel");
  EXPECT_EQ(labels, SpreadsheetFixtures::ContactsHeader());
  QList<QStringList> rows;
  for (const TJsonValue& row : result->Find(u"DatasourceRows")->Elements()) {
    QStringList values;
    for (const TJsonValue& value : row.Elements())
      values << value.Text();
    rows << values;
  }
  // Only the first two contacts may come back, while TotalRecords below still counts all 3: the
  // row limit must not change the total.
  EXPECT_EQ(rows, SpreadsheetFixtures::ContactsRows().mid(0, 2));
  EXPECT_EQ(result->Find(u"TotalRecords")->ToInt64(), 3);
  EXPECT_EQ(result->ObjectMember(u"DatasourceSettings")->StringMember(u"File"), mWorkbook);
}

// One command line with the exit code and output it must give.
struct TAdminCase
{
  // Becomes the last part of the test's name, so it must be unique and may hold only letters,
  // digits and underscores.
  const char* Name;
  QStringList Arguments; // after "datasource"; "@" stands for the workbook's path
  int ExitCode;
  // Compared in full with the standard output. A null string skips the comparison, while an empty
  // but non-null one demands that nothing was printed.
  QString Out;
  // Needs to appear somewhere in the error output. An empty part is found in any text, so it
  // checks nothing, as in the "sheets" case.
  QString ErrorPart;
};

// Adds the parameter to the fixture, so every case gets its own workbook through the inherited
// SetUp().
class AdminDatasourceCaseTest : public AdminDatasourceTest, public ::testing::WithParamInterface<TAdminCase>
{
};

TEST_P(AdminDatasourceCaseTest, PrintsTheAnswerOrTheError)
{
  const TAdminCase& testCase = GetParam();
  QStringList arguments{QStringLiteral("datasource")};
  // The workbook's path is known only at run time, so the table holds a placeholder: "File=@"
  // becomes "File=" followed by the full path. The copy is needed because replace() changes the
  // string in place and the parameter is const.
  for (const QString& argument : testCase.Arguments)
    arguments << QString(argument).replace(QLatin1Char('@'), mWorkbook);
  const TProgramRunResult run = RunProjectProgram(QStringLiteral("corvanti-admin"), arguments);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, testCase.ExitCode) << run.Error.toStdString();
  if (!testCase.Out.isNull()) {
    EXPECT_EQ(run.Out, testCase.Out);
  }
  EXPECT_TRUE(run.Error.contains(testCase.ErrorPart)) << run.Error.toStdString();
}

// The cases expect 0 for an answer, 1 when a well-formed request cannot be served, such as a sheet
// that is not there, and 2 when the command line itself is incomplete or malformed. The generator
// at the end names the tests after the cases, so a failure shows "missing_sheet" and not an index.
INSTANTIATE_TEST_SUITE_P(
    Commands, AdminDatasourceCaseTest,
    ::testing::Values(
        TAdminCase{"sheets",
                   {"info", "--type", "excel", "--resource", "Sheets", "--setting", "File=@"},
                   0,
                   QStringLiteral("{\"Sheets\":[\"Contacts$\",\"Notes$\"]}\n"),
                   QString()},
        TAdminCase{"missing_sheet",
                   {"read", "--type", "excel", "--setting", "File=@", "--setting", "Sheet=Gone$"},
                   1,
                   QString(""),
                   QStringLiteral("The sheet Gone$ is not in the selected file")},
        TAdminCase{"outlook",
                   {"info", "--type", "outlook exporter", "--resource", "AddressBooks"},
                   1,
                   QString(""),
                   QStringLiteral("there is no Outlook on this system")},
        TAdminCase{"unsupported",
                   {"read", "--type", "hubspot simple"},
                   1,
                   QString(""),
                   QStringLiteral("This data source is not supported by this synchronization service")},
        TAdminCase{"bad_setting",
                   {"read", "--type", "excel", "--setting", "File"},
                   2,
                   QString(""),
                   QStringLiteral("--setting takes KEY=VALUE")},
        TAdminCase{"info_without_resource",
                   {"info", "--type", "excel"},
                   2,
                   QString(""),
                   QStringLiteral("--resource is needed")}),
    [](const ::testing::TestParamInfo<TAdminCase>& aInfo) { return std::string(aInfo.param.Name); });

// Looks only for the two usage forms, so other help text can change without breaking the test.
TEST_F(AdminDatasourceTest, HelpShowsBothForms)
{
  const TProgramRunResult run = RunProjectProgram(QStringLiteral("corvanti-admin"),
                                                  {QStringLiteral("datasource"), QStringLiteral("--help")});
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(run.Out.contains(QStringLiteral("datasource read --type ID")));
  EXPECT_TRUE(run.Out.contains(QStringLiteral("datasource info --type ID --resource NAME")));
}

} // namespace
