#pragma once

#include "DatasourcePreview.h"

#include "communication/CommunicationRecords.h"

#include <QString>

class TDatasourceReader;
class TJsonWriter;

// The text-file connector ("csv/text file") of the service: an export file named by the setting
// "filename", the path of the file on this computer.
class TTextFileDatasource
{
public:
  static QString Identifier() { return QStringLiteral("csv/text file"); }

  using TPreview = TDatasourcePreview;

  static QString FileName(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings);
  // The preview of a file read in this process.
  static TPreview ReadPreview(const QString& aFileName, int aReturnSize);
  static TPreview ReadPreview(TDatasourceReader& aReader,
                              const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                              int aReturnSize);
  static void WriteDataResult(TJsonWriter& aWriter, const TPreview& aPreview, const QString& aFileName);
};
