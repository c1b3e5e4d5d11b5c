#pragma once

#include "CsvTextFile.h"
#include "DatasourceReader.h"

// The reader of "csv/text file" sources: the file named by the setting "filename".
class TTextFileReader : public TDatasourceReader
{
public:
  QString Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) override;
  TDescription Description() const override;
  QString Read(const TRowEvent& aRowEvent) override;
  qint64 Position() const override { return mFile.BytesRead(); }

private:
  TCsvTextFile mFile;
};
