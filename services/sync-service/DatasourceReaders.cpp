/*
 * Maps a data-source type text to a newly made reader, comparing it case-sensitively with the
 * identifier each reader class reports. Support is answered by the same lookup, so a branch added
 * to Create is at once reported as supported.
 */
#include "DatasourceReaders.h"

#include "ExcelFileReader.h"
#include "ExquiseFolderReader.h"
#include "OdbcReader.h"
#include "OutlookReader.h"
#include "TextFileDatasource.h"
#include "TextFileReader.h"

bool TDatasourceReaders::Supports(const QString& aDatasourceType)
{
  // The reader built for the test is dropped at once.
  return Create(aDatasourceType) != nullptr;
}

std::unique_ptr<TDatasourceReader> TDatasourceReaders::Create(const QString& aDatasourceType)
{
  if (aDatasourceType == TTextFileDatasource::Identifier())
    return std::make_unique<TTextFileReader>();
  if (aDatasourceType == TExcelFileReader::Identifier())
    return std::make_unique<TExcelFileReader>();
  if (aDatasourceType == TExquiseFolderReader::Identifier())
    return std::make_unique<TExquiseFolderReader>();
  if (aDatasourceType == TOdbcReader::Identifier())
    return std::make_unique<TOdbcReader>();
  if (aDatasourceType == TOutlookReader::Identifier())
    return std::make_unique<TOutlookReader>();
  return nullptr;
}
