#pragma once

#include "DatasourceReader.h"

#include <memory>

// The readers this service has, by data-source type ("csv/text file", "excel", ...).
class TDatasourceReaders
{
public:
  static bool Supports(const QString& aDatasourceType);
  // A reader in this process, or nullptr for a type this service does not read.
  static std::unique_ptr<TDatasourceReader> Create(const QString& aDatasourceType);
};
