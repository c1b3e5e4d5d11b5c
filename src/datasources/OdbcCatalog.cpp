/*
 * Asks the ODBC driver manager for its data sources and drivers, and tries out a connection
 * string. The public calls share no state: the environment handle is a local object that frees
 * itself on return. The two listings run the same fetch loop, first record and then next, until
 * the manager reports no more data. Diagnostic records are turned into text while the failing
 * handle still exists, and the connection test masks password values in that text before returning
 * it.
 */
#include "datasources/OdbcCatalog.h"

#include "datasources/OdbcConnectionString.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <iterator>

#include <sql.h>
#include <sqlext.h>

namespace {

// An environment handle for ODBC 3 that frees itself.
class TOdbcEnvironment
{
public:
  TOdbcEnvironment()
  {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &mHandle))) {
      mHandle = SQL_NULL_HENV;
      return;
    }
    // The version has to be declared before the environment is used further: without it the driver
    // manager answers a listing or a connection allocation with a function sequence error.
    SQLSetEnvAttr(mHandle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  }
  ~TOdbcEnvironment()
  {
    if (mHandle != SQL_NULL_HENV)
      SQLFreeHandle(SQL_HANDLE_ENV, mHandle);
  }
  // A copy would free the same handle a second time.
  TOdbcEnvironment(const TOdbcEnvironment&) = delete;
  TOdbcEnvironment& operator=(const TOdbcEnvironment&) = delete;

  SQLHENV Handle() const { return mHandle; }
  bool IsValid() const { return mHandle != SQL_NULL_HENV; }

private:
  SQLHENV mHandle = SQL_NULL_HENV;
};

QString FromOdbcText(const SQLCHAR* aText)
{
  return QString::fromUtf8(reinterpret_cast<const char*>(aText));
}

// All diagnostic records of a handle, one per line, without the driver-manager prefixes doubled.
QString Diagnostics(SQLSMALLINT aHandleType, SQLHANDLE aHandle)
{
  QStringList lines;
  // Record numbers start at 1, and asking past the last one ends the loop. At most 31 records are
  // kept.
  for (SQLSMALLINT record = 1; record < 32; ++record) {
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER nativeError = 0;
    SQLCHAR message[1024] = {};
    SQLSMALLINT messageLength = 0;
    const SQLRETURN result = SQLGetDiagRec(aHandleType, aHandle, record, state, &nativeError, message,
                                           sizeof(message), &messageLength);
    if (!SQL_SUCCEEDED(result))
      break;
    lines << QStringLiteral("%1 (%2)").arg(FromOdbcText(message), FromOdbcText(state));
  }
  return lines.join(QLatin1Char('\n'));
}

const char* const DriverManagerUnavailable = "The ODBC driver manager could not be started";

} // namespace

QList<TOdbcDataSource> TOdbcCatalog::DataSources(QString* aError)
{
  QList<TOdbcDataSource> dataSources;
  TOdbcEnvironment environment;
  if (!environment.IsValid()) {
    if (aError)
      *aError = QString::fromLatin1(DriverManagerUnavailable);
    return dataSources;
  }
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (true) {
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
    SQLCHAR description[1024] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    const SQLRETURN result = SQLDataSources(environment.Handle(), direction, name, sizeof(name), &nameLength,
                                            description, sizeof(description), &descriptionLength);
    if (result == SQL_NO_DATA)
      break;
    // A failure part way keeps the entries read so far and puts the reason in aError. On success
    // aError is left untouched, so a caller that tests it should pass in an empty string.
    if (!SQL_SUCCEEDED(result)) {
      if (aError)
        *aError = Diagnostics(SQL_HANDLE_ENV, environment.Handle());
      break;
    }
    // Success with info counts as success too, so a description longer than its buffer is listed
    // cut short.
    dataSources.append({FromOdbcText(name), FromOdbcText(description)});
    direction = SQL_FETCH_NEXT;
  }
  return dataSources;
}

QList<TOdbcDriver> TOdbcCatalog::Drivers(QString* aError)
{
  QList<TOdbcDriver> drivers;
  TOdbcEnvironment environment;
  if (!environment.IsValid()) {
    if (aError)
      *aError = QString::fromLatin1(DriverManagerUnavailable);
    return drivers;
  }
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (true) {
    SQLCHAR name[512] = {};
    SQLCHAR attributes[2048] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    const SQLRETURN result = SQLDrivers(environment.Handle(), direction, name, sizeof(name), &nameLength,
                                        attributes, sizeof(attributes), &attributesLength);
    if (result == SQL_NO_DATA)
      break;
    // As in DataSources, drivers read before the failure are still returned.
    if (!SQL_SUCCEEDED(result)) {
      if (aError)
        *aError = Diagnostics(SQL_HANDLE_ENV, environment.Handle());
      break;
    }
    drivers.append({FromOdbcText(name)});
    direction = SQL_FETCH_NEXT;
  }
  return drivers;
}

QString TOdbcCatalog::TestConnection(const QString& aConnectionString, int aLoginTimeoutSeconds)
{
  // Declared before the connection handle is allocated and destroyed after it is freed: an
  // environment that still has connections cannot be freed.
  TOdbcEnvironment environment;
  if (!environment.IsValid())
    return QString::fromLatin1(DriverManagerUnavailable);
  SQLHDBC connection = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment.Handle(), &connection)))
    return Diagnostics(SQL_HANDLE_ENV, environment.Handle());
  SQLSetConnectAttr(connection, SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(aLoginTimeoutSeconds)), 0);
  // SQLDriverConnect takes a non-const pointer, so it gets a writable UTF-8 copy, which is also
  // what can be wiped afterwards.
  QByteArray text = aConnectionString.toUtf8();
  SQLCHAR completed[2048] = {};
  SQLSMALLINT completedLength = 0;
  // With SQL_DRIVER_NOPROMPT an incomplete string fails instead of opening a dialog, so no parent
  // window is needed.
  const SQLRETURN result =
      SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, completed,
                       sizeof(completed), &completedLength, SQL_DRIVER_NOPROMPT);
  QString error;
  if (SQL_SUCCEEDED(result)) {
    // A connected handle has to be disconnected before it can be freed.
    SQLDisconnect(connection);
  } else {
    // The records belong to the connection handle and must be read before it is freed. An empty
    // answer means success to the caller, hence the fallback text.
    error = Diagnostics(SQL_HANDLE_DBC, connection);
    if (error.isEmpty())
      error = QStringLiteral("The connection failed without a message from the driver");
  }
  SQLFreeHandle(SQL_HANDLE_DBC, connection);
  // Some drivers quote the connection string in their messages.
  const TOdbcConnectionString attributes = TOdbcConnectionString::Parse(aConnectionString);
  // With PWD=abc, "login abc failed" becomes "login ******** failed". Empty values are skipped
  // because an empty search text matches at every position.
  for (const TOdbcConnectionAttribute& attribute : attributes.Attributes()) {
    if (IsOdbcPasswordKeyword(attribute.Keyword) && !attribute.Value.isEmpty())
      error.replace(attribute.Value, QStringLiteral("********"));
  }
  // Clear the completed string: it may hold the password.
  std::fill(std::begin(completed), std::end(completed), SQLCHAR(0));
  text.fill('\0');
  return error;
}
