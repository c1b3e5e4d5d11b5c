#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private ODBC configuration for one test program: the SQLite ODBC driver registered under
// DriverName in an odbcinst.ini of a temporary folder, and one data source DataSourceName on a
// database file in the same folder. The driver manager reads ODBCSYSINI and ODBCINI, so the
// computer's own configuration stays out of the test. Must be created before the first ODBC call.
class TOdbcTestEnvironment
{
public:
  static inline const QString DriverName = QStringLiteral("SQLite3 Test Driver");
  static inline const QString DataSourceName = QStringLiteral("TestContacts");

  TOdbcTestEnvironment();
  ~TOdbcTestEnvironment();

  bool IsValid() const { return mValid; }
  QString Folder() const { return mFolder.path(); }
  QString DatabasePath() const { return mFolder.filePath(QStringLiteral("contacts.db")); }
  QString DriverLibrary() const { return mDriverLibrary; }

  // Runs SQL statements on a connection; empty on success, else the driver's message.
  static QString Execute(const QString& aConnectionString, const QStringList& aStatements);

private:
  QTemporaryDir mFolder;
  QString mDriverLibrary;
  QByteArray mOldSysIni;
  QByteArray mOldIni;
  bool mValid = false;
};
