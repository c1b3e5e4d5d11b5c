#pragma once

#include "communication/CommunicationRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDatasourceReader;
class TJsonWriter;

// What the wizard sees of a data source: its fields and the first rows, read through any reader
// (in this process or in a reader process with the requesting user's rights). Reading stops after
// the rows asked for, so a preview costs the same on a small and on a huge source.
class TDatasourcePreview
{
public:
  QString Error; // empty on success
  QStringList FieldIdentifiers;
  QList<QStringList> Rows;
  QString Delimiter; // text files only
  QString Encoding;  // text files only
  qint64 BytesRead = 0;
  qint64 TotalRecords = -1; // -1: the source does not tell without being read in full

  // The header and at most aReturnSize data rows.
  static TDatasourcePreview Read(TDatasourceReader& aReader,
                                 const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                 int aReturnSize);

  // Column identifiers as fields: unique and never empty ("Column 3" for a blank header).
  static QStringList IdentifiersOfHeader(const QStringList& aHeader);
  // A first guess of the field type from a column name; the user confirms it in the wizard.
  static QString FieldTypeOfColumn(const QString& aColumnName);

  // The "Result" object of a WizardGetDataResponse. The settings go back as they came, except
  // the connection string, which holds a password and is not the wizard's to read back.
  void WriteDataResult(TJsonWriter& aWriter,
                       const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) const;
  // The info object of a source without resources of its own.
  void WriteDescription(TJsonWriter& aWriter, const QString& aResource) const;
};
