#pragma once

#include "communication/CommunicationRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDatasourceReader;
class TJsonWriter;

// The text-file connector ("csv/text file") of the service: the wizard's preview of an export
// file and the field list that a synchronization maps by column name. Its one setting is
// "filename", the path of the file on this computer.
class TTextFileDatasource
{
public:
  static QString Identifier() { return QStringLiteral("csv/text file"); }

  struct TPreview
  {
    QString Error; // empty on success
    QStringList FieldIdentifiers;
    QList<QStringList> Rows;
    QString Delimiter;
    QString Encoding;
    qint64 BytesRead = 0;
  };

  static QString FileName(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings);
  // The header and at most aReturnSize data rows of the source that aReader reads (in this
  // process or in a reader process with the requesting user's rights); reading stops there.
  // The same of a file read in this process.
  static TPreview ReadPreview(const QString& aFileName, int aReturnSize);
  static TPreview ReadPreview(TDatasourceReader& aReader,
                              const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                              int aReturnSize);

  // Column identifiers as fields: unique and never empty ("Column 3" for a blank header).
  static QStringList FieldIdentifiers(const QStringList& aHeader);
  // A first guess of the field type from a column name; the user confirms it in the wizard.
  static QString FieldTypeOfColumn(const QString& aColumnName);

  // The "Result" object of a WizardGetDataResponse and of a WizardGetInfoResponse.
  static void WriteDataResult(TJsonWriter& aWriter, const TPreview& aPreview, const QString& aFileName);
  static void WriteInfoResult(TJsonWriter& aWriter, const TPreview& aPreview, const QString& aResource);
};
