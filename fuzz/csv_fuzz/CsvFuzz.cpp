// Feeds arbitrary bytes to the text file reader as the content of an export file.
#include "FuzzCheck.h"
#include "FuzzSupport.h"
#include "SpreadsheetFuzz.h"

#include "TextFileReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  static TFuzzMemoryFile file;
  file.Store(aData, aSize);
  TTextFileReader reader;
  const QString error = reader.Open({{QStringLiteral("filename"), file.Path()}});
  FuzzCheck(error.isEmpty(), "an existing text file was refused");
  FuzzReadTwice(reader, 100000);
  return 0;
}
