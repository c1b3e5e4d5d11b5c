#pragma once

#include "DatasourceReader.h"

#include <QStringList>

// A workbook of the older binary kind (.xls), read with FreeXL: one worksheet as rows, its first row
// the field names. FreeXL holds the chosen sheet's cells while it is open; such a sheet has at most
// 65,536 rows of 256 columns, so that is bounded.
class TXlsReader : public TDatasourceReader
{
public:
  ~TXlsReader() override;

  QString Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) override;
  TDescription Description() const override { return mDescription; }
  QString Read(const TRowEvent& aRowEvent) override;
  qint64 Position() const override { return mPosition; }

  // Worksheet tables as for .xlsx: "Data$".
  QStringList SheetTables() const;

private:
  void Close();

  const void* mHandle = nullptr;
  QStringList mSheetNames;
  unsigned int mRows = 0;
  unsigned short mColumns = 0;
  qint64 mPosition = 0; // rows read
  TDescription mDescription;
};
