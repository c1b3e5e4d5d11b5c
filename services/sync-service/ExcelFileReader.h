#pragma once

#include "DatasourceReader.h"

#include <memory>

// The reader of "excel" sources: the workbook named by the setting "File" (.xlsx, or .xls of the
// older binary kind, told apart by their first bytes) and its sheet named by "Sheet" (the first
// worksheet when there is none). Its resource "Sheets" lists the worksheets.
class TExcelFileReader : public TDatasourceReader
{
public:
  static QString Identifier() { return QStringLiteral("excel"); }

  QString Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) override;
  TDescription Description() const override;
  QString Read(const TRowEvent& aRowEvent) override;
  qint64 Position() const override;
  QString Info(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
               const QString& aResource, QString& aResultJson) override;

  // The file of the settings opened for reading (aDescriptor), or an error text.
  static QString OpenFile(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                          int& aDescriptor);
  static QString SheetSetting(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings);
  // The sheet the setting names among the sheet names of a workbook, or -1. A worksheet is named
  // with or without its "$"; an exact name comes first, then one that differs in case only. An
  // empty setting names the first sheet.
  static qsizetype FindSheet(const QStringList& aSheetNames, const QString& aSheet);

private:
  // The worksheet tables of the open workbook ("Data$").
  QStringList SheetTables() const;

  std::unique_ptr<TDatasourceReader> mWorkbook;
};
