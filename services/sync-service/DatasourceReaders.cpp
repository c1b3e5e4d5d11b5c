#include "DatasourceReaders.h"

#include "TextFileDatasource.h"
#include "TextFileReader.h"

bool TDatasourceReaders::Supports(const QString& aDatasourceType)
{
  return aDatasourceType == TTextFileDatasource::Identifier();
}

std::unique_ptr<TDatasourceReader> TDatasourceReaders::Create(const QString& aDatasourceType)
{
  if (aDatasourceType == TTextFileDatasource::Identifier())
    return std::make_unique<TTextFileReader>();
  return nullptr;
}
