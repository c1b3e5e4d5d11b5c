/*
 * Describes a source by its header alone, for readers that do not override Info().
 */
#include "DatasourceReader.h"

#include "DatasourcePreview.h"

#include "json/JsonWriter.h"

QString TDatasourceReader::Info(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                const QString& aResource, QString& aResultJson)
{
  // Opens the source itself; on an error aResultJson stays as it was.
  const TDatasourcePreview preview = TDatasourcePreview::Read(*this, aSettings, 0);
  if (!preview.Error.isEmpty())
    return preview.Error;
  TJsonWriter writer;
  preview.WriteDescription(writer, aResource);
  aResultJson = writer.TakeText();
  return QString();
}
