#pragma once

#include "DatasourceReader.h"
#include "SpreadsheetCells.h"
#include "ZipXmlStream.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct zip;

// An .xlsx workbook: one worksheet read as rows, its first row the field names. The sheet's XML is
// inflated and parsed block by block and the shared strings only as far as the cells read so far
// refer to them, so a preview of a huge sheet reads the start of it only.
class TXlsxReader : public TDatasourceReader
{
public:
  TXlsxReader();
  ~TXlsxReader() override;

  // aDescriptor: the workbook file, open for reading; taken over in every case.
  QString OpenDescriptor(int aDescriptor, const QString& aSheet);

  QString Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) override;
  TDescription Description() const override { return mDescription; }
  QString Read(const TRowEvent& aRowEvent) override;
  qint64 Position() const override { return mSheet.BytesRead(); }

  // The worksheets in workbook order, each with the "$" that marks a worksheet among the tables of
  // a workbook (a sheet called "Data" is the table "Data$").
  QStringList SheetTables() const;

private:
  struct TSheet
  {
    QString Name;
    QString Member; // path inside the archive
  };

  QString ReadPackage();
  QString ReadStyles(const QString& aMember);
  // Positions the sheet stream at the start of its cells; reads the dimension on the way.
  QString StartSheet();
  QString SharedString(qint64 aIndex, QString& aText);

  zip* mArchive = nullptr;
  QList<TSheet> mSheets;
  qsizetype mSheetIndex = -1;
  bool mDate1904 = false;
  QList<TSpreadsheetCells::TDateKind> mStyleDateKinds; // by cell style index
  QString mSharedStringsMember;
  TZipXmlStream mSharedStringsStream;
  QStringList mSharedStrings;
  bool mSharedStringsDone = false;
  QString mSharedStringsError; // why the table broke off, when it did
  TZipXmlStream mSheet;
  bool mAtCells = false; // the sheet stream stands at the first row
  TDescription mDescription;
};
