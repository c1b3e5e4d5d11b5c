/*
 * Reads a table or a query result through an ODBC driver. Open connects, turns the settings into a
 * SELECT statement kept in mStatement and tries to count its rows; Read executes that statement
 * and hands on the column names as row 0, then the records as text. Info makes a connection of its
 * own to list tables by database. All of them share one connection, which Connect replaces and
 * Disconnect ends, so statement handles must be gone before either runs.
 */
#include "OdbcReader.h"

#include "json/JsonWriter.h"

#include <sqlext.h>

#include <vector>

namespace {

// FromWide reinterprets SQLWCHAR buffers as QChar, which holds only while both are 16 bits wide; a
// build with 4-byte wide characters has to stop here.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters are UTF-16 here");

std::vector<SQLWCHAR> Wide(const QString& aText)
{
  // The extra zero element ends the text, so the buffer can be passed with SQL_NTS, and an empty
  // text still gives a valid pointer.
  std::vector<SQLWCHAR> wide(size_t(aText.size()) + 1, 0);
  for (qsizetype index = 0; index < aText.size(); ++index)
    wide[size_t(index)] = SQLWCHAR(aText.at(index).unicode());
  return wide;
}

QString FromWide(const SQLWCHAR* aText, qsizetype aLength)
{
  return QString(reinterpret_cast<const QChar*>(aText), aLength);
}

bool Succeeded(SQLRETURN aResult)
{
  // Success with info also covers text that was cut to the buffer, which ColumnText relies on to
  // go on reading.
  return aResult == SQL_SUCCESS || aResult == SQL_SUCCESS_WITH_INFO;
}

// A statement handle that is freed with its scope.
class TStatement
{
public:
  // A failed allocation leaves the null handle, so users test Handle() before executing anything.
  explicit TStatement(SQLHDBC aConnection)
  {
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, aConnection, &mHandle)))
      mHandle = SQL_NULL_HSTMT;
  }
  ~TStatement()
  {
    if (mHandle != SQL_NULL_HSTMT)
      SQLFreeHandle(SQL_HANDLE_STMT, mHandle);
  }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  SQLHSTMT Handle() const { return mHandle; }

private:
  SQLHSTMT mHandle = SQL_NULL_HSTMT;
};

// A text column of the current row, in pieces when it is long; aNull tells SQL NULL.
bool ColumnText(SQLHSTMT aStatement, SQLUSMALLINT aColumn, QString& aText, bool* aNull = nullptr)
{
  aText.clear();
  if (aNull != nullptr)
    *aNull = false;
  SQLWCHAR buffer[2048];
  // Each call returns the next piece, at most 2047 characters plus a terminator. A text of 5000
  // characters reports 10000 bytes, gives 2047, then 2047 again, and the last 906 come with
  // SQL_SUCCESS.
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN result = SQLGetData(aStatement, aColumn, SQL_C_WCHAR, buffer, sizeof(buffer), &indicator);
    // This ends a text whose last piece came with success with info, since that result always asks
    // for one more call.
    if (result == SQL_NO_DATA)
      return true;
    if (!Succeeded(result))
      return false;
    if (indicator == SQL_NULL_DATA) {
      if (aNull != nullptr)
        *aNull = true;
      return true;
    }
    const qsizetype capacity = qsizetype(sizeof(buffer) / sizeof(SQLWCHAR)) - 1;
    // The indicator counts the bytes still to come, not those in the buffer, and may be unknown
    // (SQL_NO_TOTAL); in both cases of a cut text the buffer is full.
    const qsizetype length = indicator == SQL_NO_TOTAL || indicator / qsizetype(sizeof(SQLWCHAR)) > capacity
                                 ? capacity
                                 : qsizetype(indicator / qsizetype(sizeof(SQLWCHAR)));
    aText += FromWide(buffer, length);
    if (result == SQL_SUCCESS)
      return true;
  }
}

} // namespace

TOdbcReader::~TOdbcReader()
{
  Disconnect();
}

QString TOdbcReader::Diagnostics(SQLSMALLINT aHandleType, SQLHANDLE aHandle) const
{
  QStringList messages;
  // ODBC numbers its diagnostic records from 1; the loop ends at the first one that is absent and
  // takes five at most.
  for (SQLSMALLINT record = 1; record <= 5; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER nativeError = 0;
    SQLWCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    if (!Succeeded(SQLGetDiagRecW(aHandleType, aHandle, record, state, &nativeError, message,
                                  SQLSMALLINT(sizeof(message) / sizeof(SQLWCHAR)), &length)))
      break;
    // The reported length is that of the whole message, even when it was cut, so it is limited to
    // the 1023 characters the buffer can hold.
    messages << FromWide(message, qMin<qsizetype>(length, qsizetype(sizeof(message) / sizeof(SQLWCHAR)) - 1));
  }
  return messages.join(QLatin1Char(' ')).trimmed();
}

QString TOdbcReader::Connect(const QString& aConnectionString, bool aRollBack)
{
  // Dropping an earlier connection first lets Connect be called repeatedly without leaking
  // handles. Handles left by a failed allocation below are freed by the next Disconnect.
  Disconnect();
  if (aConnectionString.trimmed().isEmpty())
    return QStringLiteral("No ODBC selected");
  // The order is fixed: the ODBC version must be set on the environment before a connection handle
  // can be allocated from it.
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &mEnvironment)) ||
      !Succeeded(SQLSetEnvAttr(mEnvironment, SQL_ATTR_ODBC_VERSION,
                               reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
      !Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, mEnvironment, &mConnection)))
    return QStringLiteral("The ODBC driver manager cannot be used");
  // The login timeout, in seconds, only works when set before connecting. Its result is ignored,
  // so a driver without this attribute can still be used.
  SQLSetConnectAttr(mConnection, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(30), 0);
  // Reading is all this connection is for; drivers that know read-only connections get one.
  SQLSetConnectAttr(mConnection, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
  std::vector<SQLWCHAR> connection = Wide(aConnectionString);
  SQLWCHAR completed[1024];
  SQLSMALLINT completedLength = 0;
  const SQLRETURN result = SQLDriverConnectW(
      mConnection, nullptr, connection.data(), SQLSMALLINT(aConnectionString.size()), completed,
      SQLSMALLINT(sizeof(completed) / sizeof(SQLWCHAR)), &completedLength, SQL_DRIVER_NOPROMPT);
  if (!Succeeded(result)) {
    // The reason has to be fetched before Disconnect frees the handle that holds it.
    const QString reason = Diagnostics(SQL_HANDLE_DBC, mConnection);
    Disconnect();
    return QStringLiteral("Unable to connect to the ODBC data source") +
           (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
  }
  mConnected = true;
  // Whatever the user's query changes stays inside a transaction that is never committed. Our own
  // statements only read and run without one: some drivers gather a whole result before the first
  // row inside a transaction, which would make a preview of a large table cost the whole table.
  if (aRollBack)
    SQLSetConnectAttr(mConnection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  return QString();
}

void TOdbcReader::Disconnect()
{
  // An open transaction would make SQLDisconnect fail, so the rollback comes first, and the
  // connection handle is freed before its environment. Resetting the members afterwards makes a
  // second call, such as the destructor's, do nothing.
  if (mConnected) {
    SQLEndTran(SQL_HANDLE_DBC, mConnection, SQL_ROLLBACK);
    SQLDisconnect(mConnection);
  }
  mConnected = false;
  if (mConnection != SQL_NULL_HDBC)
    SQLFreeHandle(SQL_HANDLE_DBC, mConnection);
  if (mEnvironment != SQL_NULL_HENV)
    SQLFreeHandle(SQL_HANDLE_ENV, mEnvironment);
  mConnection = SQL_NULL_HDBC;
  mEnvironment = SQL_NULL_HENV;
}

QString TOdbcReader::QuoteIdentifier(const QString& aName, const QString& aQuote)
{
  QString quoted = aName;
  // Quotes inside the name are doubled so that they cannot end the identifier: with the quote
  // character ", the name a"b becomes "a""b".
  quoted.replace(aQuote, aQuote + aQuote);
  return aQuote + quoted + aQuote;
}

QString TOdbcReader::CurrentDatabase()
{
  SQLWCHAR name[512] = {};
  SQLSMALLINT length = 0;
  // SQLGetInfoW takes and returns lengths in bytes, unlike SQLGetDiagRecW, hence the plain sizeof
  // here and the division below. A driver that gives no name yields an empty text.
  if (!Succeeded(SQLGetInfoW(mConnection, SQL_DATABASE_NAME, name, SQLSMALLINT(sizeof(name)), &length)))
    return QString();
  return FromWide(name, qMin<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 511));
}

QString TOdbcReader::ListTables(QList<TTable>& aTables)
{
  TStatement statement(mConnection);
  std::vector<SQLWCHAR> types = Wide(QStringLiteral("TABLE,VIEW"));
  // The null catalog, schema and name set no restriction; only the types narrow the list.
  if (statement.Handle() == SQL_NULL_HSTMT ||
      !Succeeded(SQLTablesW(statement.Handle(), nullptr, 0, nullptr, 0, nullptr, 0, types.data(), SQL_NTS)))
    return QStringLiteral("The tables of the ODBC data source cannot be listed: ") +
           Diagnostics(SQL_HANDLE_STMT, statement.Handle());
  for (;;) {
    const SQLRETURN fetched = SQLFetch(statement.Handle());
    if (fetched == SQL_NO_DATA)
      return QString();
    if (!Succeeded(fetched))
      return QStringLiteral("The tables of the ODBC data source cannot be listed: ") +
             Diagnostics(SQL_HANDLE_STMT, statement.Handle());
    TTable table;
    // Columns 1 to 3 of this result are catalog, schema and name. They are read in ascending order
    // because many drivers allow SQLGetData no other.
    if (!ColumnText(statement.Handle(), 1, table.Catalog) ||
        !ColumnText(statement.Handle(), 2, table.Schema) || !ColumnText(statement.Handle(), 3, table.Name))
      return QStringLiteral("The tables of the ODBC data source cannot be listed: ") +
             Diagnostics(SQL_HANDLE_STMT, statement.Handle());
    aTables.append(table);
  }
}

QString TOdbcReader::SelectStatement(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                     QString& aStatement, QString& aCountStatement)
{
  // A query that is not blank wins; the table and database settings are then not looked at.
  const QString query = GetIdentifierValue(aSettings, QStringLiteral("query")).toString().trimmed();
  if (!query.isEmpty()) {
    aStatement = query;
    // The count of a query's rows, where the database takes the query as a derived table.
    QString inner = query;
    // Closing semicolons would break the derived table. "SELECT 1; ;" loses one, is trimmed to
    // "SELECT 1;" and ends as "SELECT 1"; the statement that is read keeps them.
    while (inner.endsWith(QLatin1Char(';')))
      inner = inner.chopped(1).trimmed();
    aCountStatement = QStringLiteral("SELECT COUNT(*) FROM (") + inner + QStringLiteral(") counted_rows");
    return QString();
  }
  const QString tableName = GetIdentifierValue(aSettings, QStringLiteral("tablename")).toString();
  if (tableName.isEmpty())
    return QStringLiteral("No table or query selected");
  const QString database = GetIdentifierValue(aSettings, QStringLiteral("databasename")).toString();
  if (!database.isEmpty() && database != CurrentDatabase()) {
    // The driver changes the database through its own call; the name is no part of any SQL.
    std::vector<SQLWCHAR> name = Wide(database);
    // The length is given in bytes without the terminator, so 6 for a name of three letters.
    if (!Succeeded(SQLSetConnectAttrW(mConnection, SQL_ATTR_CURRENT_CATALOG, name.data(),
                                      SQLINTEGER(database.size() * qsizetype(sizeof(SQLWCHAR))))))
      return QStringLiteral("The database %1 cannot be opened: %2")
          .arg(database, Diagnostics(SQL_HANDLE_DBC, mConnection));
  }
  QList<TTable> tables;
  QString error = ListTables(tables);
  if (!error.isEmpty())
    return error;
  const TTable* found = nullptr;
  // The setting is only compared with the names the driver lists. The SQL is built from the listed
  // entry, so text from the setting never gets into it; the first match is taken.
  for (const TTable& table : tables)
    if (table.DisplayName() == tableName) {
      found = &table;
      break;
    }
  if (found == nullptr)
    return QStringLiteral("The table %1 is not in the database").arg(tableName);
  SQLWCHAR quote[8] = {};
  SQLSMALLINT length = 0;
  SQLGetInfoW(mConnection, SQL_IDENTIFIER_QUOTE_CHAR, quote, SQLSMALLINT(sizeof(quote)), &length);
  const QString quoteText =
      FromWide(quote, qMin<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 7)).trimmed();
  // Drivers without quoting report a blank, which the trimming turns into an empty text; a failed
  // call ends here too, as the buffer was zeroed.
  if (quoteText.isEmpty())
    return QStringLiteral("The ODBC driver cannot quote table names; use a query instead");
  // With the quote character ", schema dbo and table Orders give "dbo"."Orders". The catalog is
  // left out, so the name refers to the connection's current database, which was switched above if
  // needed.
  QString name = QuoteIdentifier(found->Name, quoteText);
  if (!found->Schema.isEmpty())
    name = QuoteIdentifier(found->Schema, quoteText) + QLatin1Char('.') + name;
  aStatement = QStringLiteral("SELECT * FROM ") + name;
  aCountStatement = QStringLiteral("SELECT COUNT(*) FROM ") + name;
  return QString();
}

qint64 TOdbcReader::QueryCount(const QString& aStatement)
{
  TStatement statement(mConnection);
  std::vector<SQLWCHAR> text = Wide(aStatement);
  // Any failure gives -1, an unknown count, rather than an error. The number is fetched as text,
  // so the integer type the database uses for it does not matter.
  if (statement.Handle() == SQL_NULL_HSTMT ||
      !Succeeded(SQLExecDirectW(statement.Handle(), text.data(), SQL_NTS)) ||
      !Succeeded(SQLFetch(statement.Handle())))
    return -1;
  QString value;
  bool null = false;
  if (!ColumnText(statement.Handle(), 1, value, &null) || null)
    return -1;
  bool ok = false;
  const qint64 count = value.trimmed().toLongLong(&ok);
  return ok ? count : -1;
}

QString TOdbcReader::Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  mDescription = {};
  mPosition = 0;
  // This has to be the same test as in SelectStatement, so that exactly the user's own queries run
  // inside the transaction that is rolled back.
  const bool userQuery =
      !GetIdentifierValue(aSettings, QStringLiteral("query")).toString().trimmed().isEmpty();
  QString error =
      Connect(GetIdentifierValue(aSettings, QStringLiteral("connectionstring")).toString(), userQuery);
  if (!error.isEmpty())
    return error;
  QString countStatement;
  error = SelectStatement(aSettings, mStatement, countStatement);
  if (!error.isEmpty())
    return error;
  // A count the database can give; a query it cannot count this way is still read.
  mDescription.TotalRecords = QueryCount(countStatement);
  // Size holds rows, not bytes, because the position counts rows too and the two can then be
  // compared; it is -1 when the count is unknown.
  mDescription.Size = mDescription.TotalRecords;
  return QString();
}

QString TOdbcReader::Read(const TRowEvent& aRowEvent)
{
  if (!mConnected || mStatement.isEmpty())
    return QStringLiteral("No ODBC selected");
  mPosition = 0;
  TStatement statement(mConnection);
  // A forward-only cursor lets the driver hand over rows as it steps through them rather than
  // gather the whole result first.
  if (statement.Handle() != SQL_NULL_HSTMT)
    SQLSetStmtAttr(statement.Handle(), SQL_ATTR_CURSOR_TYPE,
                   reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
  std::vector<SQLWCHAR> text = Wide(mStatement);
  if (statement.Handle() == SQL_NULL_HSTMT ||
      !Succeeded(SQLExecDirectW(statement.Handle(), text.data(), SQL_NTS)))
    return QStringLiteral("The query failed: ") + Diagnostics(SQL_HANDLE_STMT, statement.Handle());
  SQLSMALLINT columns = 0;
  // A statement without a result set, such as an UPDATE, has zero columns. It has been executed by
  // now, but with autocommit off it is left to the rollback.
  if (!Succeeded(SQLNumResultCols(statement.Handle(), &columns)) || columns <= 0)
    return QStringLiteral("The query returns no rows");
  // The list first carries the column names and is then reused for the values of every record, so
  // it has one element per column from the start.
  QStringList row;
  for (SQLUSMALLINT column = 1; column <= SQLUSMALLINT(columns); ++column) {
    SQLWCHAR name[512] = {};
    SQLSMALLINT length = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    if (!Succeeded(SQLDescribeColW(statement.Handle(), column, name,
                                   SQLSMALLINT(sizeof(name) / sizeof(SQLWCHAR)), &length, &type, &size,
                                   &digits, &nullable)))
      return QStringLiteral("The query failed: ") + Diagnostics(SQL_HANDLE_STMT, statement.Handle());
    // Here the length is in characters and may exceed the buffer, so longer names are cut to 511.
    row << FromWide(name, qMin<qsizetype>(length, 511));
  }
  // A receiver that wants no more rows ends the reading without an error, here as in the loop
  // below.
  if (!aRowEvent(0, row))
    return QString();
  for (qint64 rowIndex = 1;; ++rowIndex) {
    const SQLRETURN fetched = SQLFetch(statement.Handle());
    if (fetched == SQL_NO_DATA)
      return QString();
    if (!Succeeded(fetched))
      return QStringLiteral("Reading the rows failed: ") + Diagnostics(SQL_HANDLE_STMT, statement.Handle());
    // No null flag is asked for, so SQL NULL and an empty string both arrive as an empty text. The
    // columns are again fetched from left to right.
    for (SQLUSMALLINT column = 1; column <= SQLUSMALLINT(columns); ++column)
      if (!ColumnText(statement.Handle(), column, row[column - 1]))
        return QStringLiteral("Reading the rows failed: ") + Diagnostics(SQL_HANDLE_STMT, statement.Handle());
    mPosition = rowIndex;
    if (!aRowEvent(rowIndex, row))
      return QString();
  }
}

QString TOdbcReader::Info(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                          const QString& aResource, QString& aResultJson)
{
  if (aResource != QLatin1String("tables"))
    return TDatasourceReader::Info(aSettings, aResource, aResultJson);
  QString error =
      Connect(GetIdentifierValue(aSettings, QStringLiteral("connectionstring")).toString(), false);
  // The connection made here stays open afterwards, until the next Connect or the destructor.
  if (!error.isEmpty())
    return error;
  const QString defaultDatabase = CurrentDatabase();
  QList<TTable> tables;
  error = ListTables(tables);
  if (!error.isEmpty())
    return error;
  // Databases in the order the driver lists them; tables without a catalog are the current one's.
  QStringList databases;
  // The hash has no order of its own, so the separate list keeps the sequence in which databases
  // first appeared.
  QHash<QString, QStringList> tablesOf;
  for (const TTable& table : tables) {
    const QString database = table.Catalog.isEmpty() ? defaultDatabase : table.Catalog;
    if (!tablesOf.contains(database))
      databases << database;
    tablesOf[database] << table.DisplayName();
  }
  // A data source without tables still shows its default database, with an empty array.
  if (databases.isEmpty())
    databases << defaultDatabase;
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"DefaultDatabase", defaultDatabase);
  writer.Key(u"Schema");
  writer.BeginObject();
  for (const QString& database : databases) {
    writer.Key(database);
    writer.BeginArray();
    for (const QString& table : tablesOf.value(database))
      writer.String(table);
    writer.EndArray();
  }
  writer.EndObject();
  writer.EndObject();
  aResultJson = writer.TakeText();
  return QString();
}
