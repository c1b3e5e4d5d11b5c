#pragma once

#include "CsvTextFile.h"
#include "DatasourceReader.h"

#include <QStringList>

// The reader of "exquise exporter" sources: the folder named by "ExquiseFolder", where the exporter
// leaves its export files (.csv or .txt, first line the column names). The files are read in name
// order as one source: the first file's columns are the fields, and every further file must have
// the same columns (its header line is not read as a record).
class TExquiseFolderReader : public TDatasourceReader
{
public:
  static QString Identifier() { return QStringLiteral("exquise exporter"); }

  QString Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) override;
  TDescription Description() const override { return mDescription; }
  QString Read(const TRowEvent& aRowEvent) override;
  qint64 Position() const override { return mPosition; }

private:
  QStringList mFiles;
  TDescription mDescription;
  qint64 mPosition = 0;
};
