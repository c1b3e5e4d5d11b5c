#pragma once

#include "communication/CommunicationRecords.h"

#include <QString>
#include <QStringList>

#include <functional>

// One kind of data source read as a stream of rows: the text-file reader now, and beside it the
// readers of further kinds (spreadsheets, ODBC, folders). Wizard previews and synchronizations use
// them alike, in this process or in a reader process that runs with the rights of the user the
// request belongs to (TReaderProcess); rows are streamed, so memory stays flat on any source size.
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
  };

  virtual ~TDatasourceReader() = default;

  // Error text, empty on success.
  virtual QString Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) = 0;
  virtual TDescription Description() const = 0;
  // Every row from the first one on; may be called again for another pass. Error text.
  virtual QString Read(const TRowEvent& aRowEvent) = 0;
  // How far the current pass got, in the unit of TDescription::Size (bytes for a file).
  virtual qint64 Position() const = 0;
};
