#pragma once

#include "communication/CommunicationRecords.h"

#include <QString>
#include <QStringList>

#include <functional>

// One kind of data source read as a stream of rows (text files, spreadsheets, ODBC, export folders).
// Wizard previews, wizard info requests and synchronizations use them alike, in this process or in
// a reader process that runs with the rights of the user the request belongs to (TReaderProcess);
// rows are streamed, so memory stays flat on any source size.
class TDatasourceReader
{
public:
  // Row 0 is the header (the column names). Return false to stop reading.
  using TRowEvent = std::function<bool(qint64 aRowIndex, const QStringList& aRow)>;

  // What the source turned out to be, known after Open.
  struct TDescription
  {
    QString Delimiter; // text files: "," ";" "|" or "tab"
    QString Encoding;  // text files: "UTF-8", "Latin-1", ...
    qint64 Size = -1;  // in the unit of Position(); -1 when not known
    // Data rows (the header not counted) when the source tells them without being read; -1 when
    // not known.
    qint64 TotalRecords = -1;
  };

  virtual ~TDatasourceReader() = default;

  // Error text, empty on success.
  virtual QString Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) = 0;
  virtual TDescription Description() const = 0;
  // Every row from the first one on; may be called again for another pass. Error text.
  virtual QString Read(const TRowEvent& aRowEvent) = 0;
  // How far the current pass got, in the unit of TDescription::Size (bytes for a file).
  virtual qint64 Position() const = 0;

  // A named resource of the source for the wizard ("Sheets", "tables", ...), as the text of a
  // JSON object; error text, empty on success. Without a resource of its own a source describes
  // itself: its delimiter and encoding when it has them, and its field names.
  virtual QString Info(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                       const QString& aResource, QString& aResultJson);
};
