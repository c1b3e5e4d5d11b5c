// Feeds arbitrary bytes to the .xlsx reader as the content of a workbook.
#include "FuzzCheck.h"
#include "FuzzSupport.h"
#include "SpreadsheetFuzz.h"

#include "XlsxReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  static TFuzzMemoryFile file;
  file.Store(aData, aSize);
  TXlsxReader reader;
  if (!reader.OpenDescriptor(file.Duplicate(), QString()).isEmpty())
    return 0;
  for (const QString& table : reader.SheetTables())
    FuzzCheck(table.endsWith(QLatin1Char('$')), "a worksheet table without its \"$\"");
  FuzzReadTwice(reader, 100000);
  return 0;
}
