// Feeds arbitrary bytes to the .xls reader as the content of a workbook. FreeXL opens files by
// name only, so the input is read through the name of an in-memory file.
#include "FuzzCheck.h"
#include "FuzzSupport.h"
#include "SpreadsheetFuzz.h"

#include "XlsReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  static TFuzzMemoryFile file;
  file.Store(aData, aSize);
  TXlsReader reader;
  if (!reader.Open({{QStringLiteral("File"), file.Path()}}).isEmpty())
    return 0;
  for (const QString& table : reader.SheetTables())
    FuzzCheck(table.endsWith(QLatin1Char('$')), "a worksheet table without its \"$\"");
  FuzzReadTwice(reader, 100000);
  return 0;
}
