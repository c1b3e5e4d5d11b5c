/*
 * Ties the "filename" setting to the shared preview code. One ReadPreview() overload makes a local
 * TTextFileReader and a one-entry settings array and hands both to the other, which works with
 * whatever reader it is given.
 */
#include "TextFileDatasource.h"

#include "TextFileReader.h"

QString TTextFileDatasource::FileName(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  return GetIdentifierValue(aSettings, QStringLiteral("filename")).toString();
}

TTextFileDatasource::TPreview TTextFileDatasource::ReadPreview(const QString& aFileName, int aReturnSize)
{
  TTextFileReader reader;
  return ReadPreview(reader, {{QStringLiteral("filename"), aFileName}}, aReturnSize);
}

TTextFileDatasource::TPreview
TTextFileDatasource::ReadPreview(TDatasourceReader& aReader,
                                 const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                 int aReturnSize)
{
  return TDatasourcePreview::Read(aReader, aSettings, aReturnSize);
}

void TTextFileDatasource::WriteDataResult(TJsonWriter& aWriter, const TPreview& aPreview,
                                          const QString& aFileName)
{
  // The name goes out under the same key that FileName() looks up.
  aPreview.WriteDataResult(aWriter, {{QStringLiteral("filename"), aFileName}});
}
