#pragma once

#include "DatasourceReader.h"

#include <QString>
#include <QStringList>

#include <sql.h>

// The reader of "adodb" sources: an ODBC connection ("connectionstring") and either a table
// ("databasename", "tablename") or the user's own query ("query"). Table names are looked up in the
// driver's catalog and quoted as identifiers, never pasted into SQL. A query is run as the user
// wrote it, since running it is the point; it runs only here, in the reader process with the
// user's rights, on a connection asked to be read-only whose transaction is rolled back at the end,
// so nothing it might change is kept; a table is read on a read-only connection without one. Its resource
// "tables" lists the tables of the database.
class TOdbcReader : public TDatasourceReader
{
public:
  static QString Identifier() { return QStringLiteral("adodb"); }

  TOdbcReader() = default;
  ~TOdbcReader() override;
  TOdbcReader(const TOdbcReader&) = delete;
  TOdbcReader& operator=(const TOdbcReader&) = delete;

  QString Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) override;
  TDescription Description() const override { return mDescription; }
  QString Read(const TRowEvent& aRowEvent) override;
  qint64 Position() const override { return mPosition; }
  QString Info(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
               const QString& aResource, QString& aResultJson) override;

  // An identifier in the driver's quotes, any quote inside it doubled.
  static QString QuoteIdentifier(const QString& aName, const QString& aQuote);

private:
  struct TTable
  {
    QString Catalog;
    QString Schema;
    QString Name;
    // As the wizard shows and stores it: "schema.name" where the database has schemas, else the name.
    QString DisplayName() const { return Schema.isEmpty() ? Name : Schema + QLatin1Char('.') + Name; }
  };

  // aRollBack: run in a transaction that is rolled back at the end (for the user's own query).
  QString Connect(const QString& aConnectionString, bool aRollBack);
  void Disconnect();
  QString CurrentDatabase();
  QString ListTables(QList<TTable>& aTables);
  QString SelectStatement(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                          QString& aStatement, QString& aCountStatement);
  // Runs a statement that answers one whole number; -1 when it fails.
  qint64 QueryCount(const QString& aStatement);
  QString Diagnostics(SQLSMALLINT aHandleType, SQLHANDLE aHandle) const;

  SQLHENV mEnvironment = SQL_NULL_HENV;
  SQLHDBC mConnection = SQL_NULL_HDBC;
  bool mConnected = false;
  QString mStatement;
  TDescription mDescription;
  qint64 mPosition = 0;
};
