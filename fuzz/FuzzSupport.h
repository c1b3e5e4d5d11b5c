#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// A private folder for the files a target needs besides its input (key files), made once per
// process and removed when the process ends, also by a crash.
QString FuzzScratchFolder();

// An in-memory file that holds one input at a time: readers that want a path get
// "/proc/self/fd/N", readers that take a descriptor get a duplicate. Nothing reaches the disk.
class TFuzzMemoryFile
{
public:
  TFuzzMemoryFile();
  ~TFuzzMemoryFile();
  TFuzzMemoryFile(const TFuzzMemoryFile&) = delete;
  TFuzzMemoryFile& operator=(const TFuzzMemoryFile&) = delete;

  // Replaces the content and rewinds.
  void Store(const uint8_t* aData, size_t aSize);
  QString Path() const;
  // A new descriptor of the file at its start, for a reader that takes it over.
  int Duplicate() const;

private:
  int mDescriptor = -1;
};
