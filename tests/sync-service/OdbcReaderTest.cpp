// The ODBC reader of the synchronization service against a real SQLite database through the SQLite
// ODBC driver, registered in a driver list of the test's own: tables, queries, quoting, and that
// a query changes nothing.
#include "OdbcReader.h"
#include "DatasourcePreview.h"
#include "ReaderProcess.h"

#include "QtPrinters.h"

#include "json/JsonParser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TSettings = TCorvanti2014CommunicationIdentifierValueRecordArray;

// A name that breaks out of its quotes unless the embedded quote is doubled. SetUpTestSuite spells
// the same name in SQL with doubled quotes, so the two must change together.
const char* const OddTable = "odd \"name\"; DROP TABLE contacts; --";

// The tests of a suite share one database file, made once before the first of them. A test that
// changes its contents or its mode has to put them back, because later tests count the rows and
// read it as another user.
class OdbcReaderTest : public ::testing::Test
{
protected:
  // Runs once for each suite built on this fixture, so OdbcReadTest gets a fresh folder of its own
  // and the environment variables are set again to point there.
  static void SetUpTestSuite()
  {
    // On the heap because it has to outlive the single test objects; TearDownTestSuite deletes it.
    gFolder = new QTemporaryDir();
    ASSERT_TRUE(gFolder->isValid());
    ::chmod(QFile::encodeName(gFolder->path()).constData(), 0755);
    // The section name SQLite3 is what the connection string names between braces; the two have to
    // stay equal.
    QFile drivers(QDir(gFolder->path()).filePath(QStringLiteral("odbcinst.ini")));
    ASSERT_TRUE(drivers.open(QIODevice::WriteOnly));
    drivers.write("[SQLite3]\nDescription=SQLite3 ODBC Driver\n"
                  "Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
    drivers.close();
    // Left empty on purpose of the setup: no data source names exist, and connections go by driver
    // and database path alone.
    QFile sources(QDir(gFolder->path()).filePath(QStringLiteral("odbc.ini")));
    ASSERT_TRUE(sources.open(QIODevice::WriteOnly));
    sources.close();
    // The driver manager looks here, not at the system's or the user's lists; reader processes
    // inherit it.
    qputenv("ODBCSYSINI", QFile::encodeName(gFolder->path()));
    // ODBCSYSINI names a folder, while ODBCINI names the file itself.
    qputenv("ODBCINI", QFile::encodeName(sources.fileName()));

    // Three contacts, with a NULL in Phone and one in Born, and a score written as 7 that the REAL
    // column stores as 7.0. ContactRows and the count of 3 in the tests repeat these values.
    ASSERT_EQ(Execute("CREATE TABLE contacts (Name TEXT, Phone TEXT, Born TEXT, Score REAL);"
                      "INSERT INTO contacts VALUES ('Jansen', '020-1234567', '1980-05-17', 2.5);"
                      "INSERT INTO contacts VALUES ('de Vries', NULL, '1975-01-02', 0.5);"
                      "INSERT INTO contacts VALUES ('\xc3\x9cnal', '06-12345678', NULL, 7);"
                      "CREATE TABLE \"odd \"\"name\"\"; DROP TABLE contacts; --\" (Remark TEXT);"
                      "INSERT INTO \"odd \"\"name\"\"; DROP TABLE contacts; --\" VALUES ('quoted');"
                      "CREATE VIEW high AS SELECT Name FROM contacts WHERE Score > 1;"),
              QString());
    ::chmod(QFile::encodeName(Database()).constData(), 0644);
  }

  static void TearDownTestSuite()
  {
    // The destructor of QTemporaryDir removes the folder with the database and both driver lists.
    delete gFolder;
    gFolder = nullptr;
  }

  // Uses gFolder, so it is valid only between SetUpTestSuite and TearDownTestSuite.
  static QString Database() { return QDir(gFolder->path()).filePath(QStringLiteral("contacts.db")); }
  static QString ConnectionString() { return QStringLiteral("Driver={SQLite3};Database=") + Database(); }

  // SQL run on the database directly, beside ODBC; error text.
  static QString Execute(const char* aSql)
  {
    // sqlite3_open creates the file when it does not exist yet, which is how the setup gets its
    // database.
    sqlite3* database = nullptr;
    QString error;
    if (sqlite3_open(QFile::encodeName(Database()).constData(), &database) != SQLITE_OK)
      error = QStringLiteral("cannot open");
    // Stays null unless sqlite3_exec reports an error; sqlite3_free accepts null, so one call
    // below serves both outcomes.
    char* message = nullptr;
    if (error.isEmpty() && sqlite3_exec(database, aSql, nullptr, nullptr, &message) != SQLITE_OK)
      error = QString::fromUtf8(message);
    sqlite3_free(message);
    // Also needed after a failed open, since SQLite usually hands out a handle even then.
    sqlite3_close(database);
    return error;
  }

  // Counts through SQLite itself, independent of the reader under test. Any failure gives -1, so a
  // dropped table differs from an emptied one, which gives 0.
  static qint64 ContactCount()
  {
    sqlite3* database = nullptr;
    qint64 count = -1;
    sqlite3_stmt* statement = nullptr;
    // Read-only mode creates no file when the database is missing. The conditions run from left to
    // right, so no statement is prepared on a failed open and none is stepped that was not
    // prepared.
    if (sqlite3_open_v2(QFile::encodeName(Database()).constData(), &database, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(database, "SELECT COUNT(*) FROM contacts", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int64(statement, 0);
    // The statement goes before the connection, because sqlite3_close refuses to close while one
    // is still open. Finalizing null does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return count;
  }

  // Starts from the working connection string and appends the given pairs without looking for an
  // identifier that is already there. To replace the connection string, the parameterized test
  // uses SetIdentifierValue instead.
  static TSettings Settings(std::initializer_list<std::pair<const char*, QString>> aPairs)
  {
    TSettings settings{{QStringLiteral("connectionstring"), ConnectionString()}};
    for (const auto& [identifier, value] : aPairs)
      settings.append({QString::fromLatin1(identifier), value});
    return settings;
  }

  static QTemporaryDir* gFolder;
};

// Null outside a running suite.
QTemporaryDir* OdbcReaderTest::gFolder = nullptr;

TEST_F(OdbcReaderTest, TablesAreListedUnderTheDefaultDatabase)
{
  TOdbcReader reader;
  QString json;
  // The empty result is success; the list itself comes back through json.
  ASSERT_EQ(reader.Info(Settings({}), QStringLiteral("tables"), json), QString());
  const std::optional<TJsonValue> info = ParseJson(json);
  ASSERT_TRUE(info && info->IsObject()) << json.toStdString();
  const QString defaultDatabase = info->StringMember(u"DefaultDatabase");
  const TJsonValue* schema = info->ObjectMember(u"Schema");
  ASSERT_NE(schema, nullptr);
  // One schema is expected, and its name has to equal DefaultDatabase. The size is asserted first
  // because front() needs an element.
  ASSERT_EQ(schema->Members().size(), 1u) << json.toStdString();
  EXPECT_EQ(schema->Members().front().Name, defaultDatabase);
  QStringList tables;
  for (const TJsonValue& table : schema->Members().front().Value.Elements())
    tables << table.Text();
  // The order in which the driver lists tables is not part of the test. The view high is expected
  // among the tables, and the odd name has to come back unescaped.
  tables.sort();
  EXPECT_EQ(tables,
            (QStringList{QStringLiteral("contacts"), QStringLiteral("high"), QString::fromUtf8(OddTable)}));
}

// One set of settings and the preview it must give. Header and Rows are compared in error cases as
// well, where they are empty.
struct TReadCase
{
  const char* Name;
  // Laid over the default connection string, so a case can also replace that string.
  std::vector<std::pair<const char*, QString>> Settings;
  QString Error; // exact, or the start of it when it ends in ":"
  QStringList Header;
  QList<QStringList> Rows;
  // Compared only when no error is expected; the error cases fill in -1.
  qint64 TotalRecords;
};

// WithParamInterface rather than TestWithParam, because the fixture already derives from
// ::testing::Test and a second such base would be ambiguous.
class OdbcReadTest : public OdbcReaderTest, public ::testing::WithParamInterface<TReadCase>
{
};

TEST_P(OdbcReadTest, ReadsTablesAndQueriesAndChangesNothing)
{
  const TReadCase& testCase = GetParam();
  TSettings settings{{QStringLiteral("connectionstring"), ConnectionString()}};
  for (const auto& [identifier, value] : testCase.Settings)
    SetIdentifierValue(settings, QString::fromLatin1(identifier), value);
  TOdbcReader reader;
  const TDatasourcePreview preview = TDatasourcePreview::Read(reader, settings, 50);
  // After the colon follows text of the driver or driver manager, which differs between systems,
  // so only the start is compared.
  if (testCase.Error.endsWith(QLatin1Char(':'))) {
    EXPECT_TRUE(preview.Error.startsWith(testCase.Error)) << preview.Error.toStdString();
  } else {
    EXPECT_EQ(preview.Error, testCase.Error);
  }
  EXPECT_EQ(preview.FieldIdentifiers, testCase.Header);
  EXPECT_EQ(preview.Rows, testCase.Rows);
  if (testCase.Error.isEmpty()) {
    EXPECT_EQ(preview.TotalRecords, testCase.TotalRecords);
  }
  // Checked after successful and failed cases alike; it is the proof that the DELETE query and the
  // table name with DROP TABLE in it had no effect.
  EXPECT_EQ(ContactCount(), 3) << "a read changed the database";
}

const QStringList ContactFields{QStringLiteral("Name"), QStringLiteral("Phone"), QStringLiteral("Born"),
                                QStringLiteral("Score")};
// The contacts as text, in insertion order. NULL is expected as an empty string; QString's
// comparison does not tell null from empty. The score 7 reads as "7.0" because the column is REAL.
const QList<QStringList> ContactRows{
    {QStringLiteral("Jansen"), QStringLiteral("020-1234567"), QStringLiteral("1980-05-17"),
     QStringLiteral("2.5")},
    {QStringLiteral("de Vries"), QString(), QStringLiteral("1975-01-02"), QStringLiteral("0.5")},
    {QStringLiteral("\u00dcnal"), QStringLiteral("06-12345678"), QString(), QStringLiteral("7.0")}};

// The view keeps scores above 1, so 2.5 and 7 stay, 0.5 drops out and two rows remain. The query
// case sets a table as well and expects two columns instead of four: the query wins, and its
// closing semicolon is accepted. An unknown table is reported under its full name, semicolon
// included.
INSTANTIATE_TEST_SUITE_P(
    Sources, OdbcReadTest,
    ::testing::Values(
        TReadCase{
            "table", {{"tablename", QStringLiteral("contacts")}}, QString(), ContactFields, ContactRows, 3},
        TReadCase{"quoted_table_name",
                  {{"tablename", QString::fromUtf8(OddTable)}},
                  QString(),
                  {QStringLiteral("Remark")},
                  {{QStringLiteral("quoted")}},
                  1},
        TReadCase{"view",
                  {{"tablename", QStringLiteral("high")}},
                  QString(),
                  {QStringLiteral("Name")},
                  {{QStringLiteral("Jansen")}, {QStringLiteral("\u00dcnal")}},
                  2},
        TReadCase{"table_not_there",
                  {{"tablename", QStringLiteral("contacts; DROP TABLE contacts")}},
                  QStringLiteral("The table contacts; DROP TABLE contacts is not in the database"),
                  {},
                  {},
                  -1},
        TReadCase{
            "query",
            {{"tablename", QStringLiteral("contacts")},
             {"query", QStringLiteral("SELECT Name, Phone FROM contacts WHERE Score > 1 ORDER BY Name;")}},
            QString(),
            {QStringLiteral("Name"), QStringLiteral("Phone")},
            {{QStringLiteral("Jansen"), QStringLiteral("020-1234567")},
             {QStringLiteral("\u00dcnal"), QStringLiteral("06-12345678")}},
            2},
        TReadCase{"query_that_deletes",
                  {{"query", QStringLiteral("DELETE FROM contacts")}},
                  QStringLiteral("The query returns no rows"),
                  {},
                  {},
                  -1},
        TReadCase{"query_that_fails",
                  {{"query", QStringLiteral("SELECT * FROM nowhere")}},
                  QStringLiteral("The query failed:"),
                  {},
                  {},
                  -1},
        TReadCase{"nothing_chosen", {}, QStringLiteral("No table or query selected"), {}, {}, -1},
        TReadCase{"no_connection",
                  {{"connectionstring", QString()}},
                  QStringLiteral("No ODBC selected"),
                  {},
                  {},
                  -1},
        TReadCase{"unknown_driver",
                  {{"connectionstring", QStringLiteral("Driver={No Such Driver};Database=x")},
                   {"tablename", QStringLiteral("contacts")}},
                  QStringLiteral("Unable to connect to the ODBC data source:"),
                  {},
                  {},
                  -1}),
    [](const ::testing::TestParamInfo<TReadCase>& aInfo) { return std::string(aInfo.param.Name); });

// The user id the reader process is to run under; 65534 stands in when the system has no such
// account.
quint32 Nobody()
{
  const passwd* account = ::getpwnam("nobody");
  return account != nullptr ? quint32(account->pw_uid) : 65534;
}

// Through the service's reader process with the rights of another user, as the wizard's requests
// and the synchronizations read.
TEST_F(OdbcReaderTest, ReaderProcessReadsWithTheUsersRights)
{
  // Only root may start a process under another user id, so the test fails here at once instead of
  // further on with a less clear error.
  ASSERT_EQ(::geteuid(), 0u) << "this test takes on another user's rights and runs as root";
  TReaderProcess::TLaunch launch;
  launch.Program = QStringLiteral(READER_PROGRAM);
  launch.Uid = Nobody();
  // A limit of 2 against three contacts shows that the rows stop at the limit while TotalRecords
  // still gives 3.
  TReaderProcess reader(launch, TOdbcReader::Identifier(), 2);
  const TDatasourcePreview preview =
      TDatasourcePreview::Read(reader, Settings({{"tablename", QStringLiteral("contacts")}}), 2);
  ASSERT_EQ(preview.Error, QString());
  EXPECT_EQ(preview.Rows, ContactRows.mid(0, 2));
  EXPECT_EQ(preview.TotalRecords, 3);
  QString json;
  EXPECT_EQ(reader.Info(Settings({}), QStringLiteral("tables"), json), QString());
  EXPECT_TRUE(json.contains(QStringLiteral("\"contacts\""))) << json.toStdString();

  // The same database closed to others: nobody's reader gets an error and no rows.
  ::chmod(QFile::encodeName(Database()).constData(), 0600);
  // The folder stays open to everyone at 0755, so the refusal can come only from the database's
  // own mode, 0600 for root. This needs a reader that did not open the file earlier.
  TReaderProcess closedReader(launch, TOdbcReader::Identifier(), 2);
  const TDatasourcePreview closed =
      TDatasourcePreview::Read(closedReader, Settings({{"tablename", QStringLiteral("contacts")}}), 2);
  ::chmod(QFile::encodeName(Database()).constData(), 0644);
  // The refusal may surface while connecting or while listing the tables, so either message will
  // do. By now the database has its mode 0644 back for later tests.
  EXPECT_TRUE(closed.Error.startsWith(QStringLiteral("Unable to connect to the ODBC data source")) ||
              closed.Error.startsWith(QStringLiteral("The tables of the ODBC data source cannot be listed")))
      << closed.Error.toStdString();
  EXPECT_TRUE(closed.Rows.isEmpty());
}

} // namespace
