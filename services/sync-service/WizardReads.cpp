/*
 * Answers two wizard requests by running a TReaderProcess on the source and writing the outcome as
 * JSON members. Both methods turn away unsupported types before a reader is made, then write
 * "Error" and add "Result" only when that text is empty. The same text is returned, so a caller
 * knows the outcome without parsing the JSON.
 */
#include "WizardReads.h"

#include "DatasourcePreview.h"
#include "DatasourceReaders.h"

#include "json/JsonParser.h"
#include "json/JsonWriter.h"

namespace {

const QString Unsupported =
    QStringLiteral("This data source is not supported by this synchronization service");

} // namespace

QString TWizardReads::WriteGetData(TJsonWriter& aWriter, const TReaderProcess::TLaunch& aLaunch,
                                   const QString& aDatasourceType,
                                   const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                   int aReturnSize, qsizetype* aRows)
{
  // Set first, so that each failing path leaves the caller with 0 rows.
  if (aRows != nullptr)
    *aRows = 0;
  if (!TDatasourceReaders::Supports(aDatasourceType)) {
    aWriter.Member(u"Error", Unsupported);
    return Unsupported;
  }
  TReaderProcess reader(aLaunch, aDatasourceType, aReturnSize);
  const TDatasourcePreview preview = TDatasourcePreview::Read(reader, aSettings, aReturnSize);
  aWriter.Member(u"Error", preview.Error);
  if (preview.Error.isEmpty()) {
    aWriter.Key(u"Result");
    preview.WriteDataResult(aWriter, aSettings);
    if (aRows != nullptr)
      *aRows = preview.Rows.size();
  }
  return preview.Error;
}

QString TWizardReads::WriteGetInfo(TJsonWriter& aWriter, const TReaderProcess::TLaunch& aLaunch,
                                   const QString& aDatasourceType,
                                   const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                   const QString& aResource)
{
  if (!TDatasourceReaders::Supports(aDatasourceType)) {
    aWriter.Member(u"Error", Unsupported);
    return Unsupported;
  }
  // No rows are wanted here, so the size that WriteGetData() fills with aReturnSize is 0.
  TReaderProcess reader(aLaunch, aDatasourceType, 0);
  QString resultJson;
  QString error = reader.Info(aSettings, aResource, resultJson);
  // Parsed before anything is written: text that is no JSON, or JSON that is no object, still
  // becomes an "Error". An empty error below therefore means that result holds a value.
  const std::optional<TJsonValue> result = error.isEmpty() ? ParseJson(resultJson) : std::nullopt;
  if (error.isEmpty() && (!result || !result->IsObject()))
    error = QStringLiteral("The data source reader gave no usable answer");
  aWriter.Member(u"Error", error);
  if (error.isEmpty()) {
    aWriter.Key(u"Result");
    aWriter.Value(*result);
  }
  return error;
}
