#pragma once

#include <QList>
#include <QString>

// A data source name the driver manager knows (user or system scope).
struct TOdbcDataSource
{
  QString Name;
  QString Description; // as registered; usually the driver's name
};

// An installed ODBC driver.
struct TOdbcDriver
{
  QString Name;
};

// What the ODBC driver manager of this computer offers. Every call opens its own environment, so
// the lists always reflect the current configuration files.
class TOdbcCatalog
{
public:
  // Data sources in the order the driver manager lists them; aError receives a text when the
  // driver manager could not be asked.
  static QList<TOdbcDataSource> DataSources(QString* aError = nullptr);
  static QList<TOdbcDriver> Drivers(QString* aError = nullptr);

  // Connects with aConnectionString and disconnects again. Empty on success, else the driver's
  // diagnostics. A password of the string never appears in the answer.
  static QString TestConnection(const QString& aConnectionString, int aLoginTimeoutSeconds = 15);
};
