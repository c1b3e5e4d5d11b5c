/*
 * Sets up a throwaway ODBC configuration for tests and runs SQL against it through the plain ODBC
 * C interface. The constructor looks for the SQLite driver, writes three configuration files to a
 * temporary folder and then points the environment variables at them; the destructor puts the old
 * values back. Execute is static and relies on those variables when a connection string names the
 * test data source, so an environment object must be alive at that time.
 */
#include "OdbcTestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

namespace {

// Where Debian puts the SQLite ODBC driver.
const QStringList DriverCandidates = {QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"),
                                      QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so"),
                                      QStringLiteral("/usr/lib/odbc/libsqlite3odbc.so")};

// Creates or empties the file. Writing no text returns 0, which counts as success, and the empty
// user-odbc.ini depends on that.
bool WriteText(const QString& aPath, const QString& aText)
{
  QFile file(aPath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  return file.write(aText.toUtf8()) >= 0;
}

// Reads the first diagnostic record of a handle, so it has to be called before that handle is
// freed or used again.
QString Diagnostics(SQLSMALLINT aType, SQLHANDLE aHandle)
{
  SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
  SQLINTEGER native = 0;
  SQLCHAR message[1024] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetDiagRec(aType, aHandle, 1, state, &native, message, sizeof(message), &length)))
    return QStringLiteral("unknown ODBC error");
  // ODBC ends the message with a zero byte and cuts a longer one to fit. A cut message still
  // counts as success in the check above.
  return QString::fromUtf8(reinterpret_cast<const char*>(message));
}

} // namespace

TOdbcTestEnvironment::TOdbcTestEnvironment()
{
  // The first path that exists wins. If none does, mDriverLibrary stays empty and the object
  // remains invalid.
  for (const QString& candidate : DriverCandidates) {
    if (QFileInfo::exists(candidate)) {
      mDriverLibrary = candidate;
      break;
    }
  }
  if (!mFolder.isValid() || mDriverLibrary.isEmpty())
    return;
  // The SQLite driver loads the installer library itself on each connection and unloads it
  // again, which orphans the library's cache of parsed configuration files; held loaded, the
  // cache stays reachable and the leak checker quiet.
  static void* const heldInstaller = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
  Q_UNUSED(heldInstaller);
  // Saved before anything is changed. A null value records that the variable was not set, which
  // differs from set but empty.
  mOldSysIni = qgetenv("ODBCSYSINI");
  mOldIni = qgetenv("ODBCINI");
  // The driver name links the files: odbcinst.ini defines it as a section and odbc.ini refers to
  // it. The chain stops at the first write that fails.
  const bool written =
      WriteText(mFolder.filePath(QStringLiteral("odbcinst.ini")),
                QStringLiteral("[%1]\nDescription=SQLite3 for tests\nDriver=%2\nSetup=%2\n")
                    .arg(DriverName, mDriverLibrary)) &&
      WriteText(mFolder.filePath(QStringLiteral("odbc.ini")),
                QStringLiteral("[%1]\nDescription=Contacts for tests\nDriver=%2\nDatabase=%3\n")
                    .arg(DataSourceName, DriverName, DatabasePath())) &&
      WriteText(mFolder.filePath(QStringLiteral("user-odbc.ini")), QString());
  if (!written)
    return;
  // Changed only once all files exist, so a failed setup leaves the process environment as it was.
  // ODBCSYSINI names a folder, ODBCINI a single file.
  qputenv("ODBCSYSINI", mFolder.path().toUtf8());
  qputenv("ODBCINI", mFolder.filePath(QStringLiteral("user-odbc.ini")).toUtf8());
  mValid = true;
}

// The variables are restored here before the members are destroyed, so they no longer point at the
// temporary folder when it is deleted.
TOdbcTestEnvironment::~TOdbcTestEnvironment()
{
  if (!mValid)
    return;
  if (mOldSysIni.isNull())
    qunsetenv("ODBCSYSINI");
  else
    qputenv("ODBCSYSINI", mOldSysIni);
  if (mOldIni.isNull())
    qunsetenv("ODBCINI");
  else
    qputenv("ODBCINI", mOldIni);
}

QString TOdbcTestEnvironment::Execute(const QString& aConnectionString, const QStringList& aStatements)
{
  SQLHENV environment = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
    return QStringLiteral("no ODBC environment");
  // The version has to be set before a connection handle can be allocated from this environment.
  SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC connection = SQL_NULL_HDBC;
  SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
  // A local copy, because the ODBC calls take a pointer to characters that are not const.
  QByteArray text = aConnectionString.toUtf8();
  QString error;
  if (!SQL_SUCCEEDED(SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                      nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
    error = Diagnostics(SQL_HANDLE_DBC, connection);
  } else {
    for (const QString& statementText : aStatements) {
      SQLHSTMT statement = SQL_NULL_HSTMT;
      SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
      QByteArray sql = statementText.toUtf8();
      const SQLRETURN result = SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
      // SQL_NO_DATA is what an UPDATE or DELETE returns when it touches no row, so it is not an
      // error.
      if (!SQL_SUCCEEDED(result) && result != SQL_NO_DATA)
        error = Diagnostics(SQL_HANDLE_STMT, statement);
      SQLFreeHandle(SQL_HANDLE_STMT, statement);
      // Stops at the first failure. In ODBC's default autocommit mode the statements before it
      // stay in effect.
      if (!error.isEmpty())
        break;
    }
    SQLDisconnect(connection);
  }
  // Handles are released from the inside out: statements, then the connection after its
  // disconnect, then the environment.
  SQLFreeHandle(SQL_HANDLE_DBC, connection);
  SQLFreeHandle(SQL_HANDLE_ENV, environment);
  return error;
}
