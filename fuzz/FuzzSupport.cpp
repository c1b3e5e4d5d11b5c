#include "FuzzSupport.h"

#include "FuzzCheck.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

QString FuzzScratchFolder()
{
  // A function-local static: removed by its destructor when the process exits normally.
  static QTemporaryDir folder;
  FuzzCheck(folder.isValid(), "cannot make a scratch folder");
  return folder.path();
}

TFuzzMemoryFile::TFuzzMemoryFile() : mDescriptor(::memfd_create("fuzz-input", MFD_CLOEXEC))
{
  FuzzCheck(mDescriptor >= 0, "cannot make an in-memory file");
}

TFuzzMemoryFile::~TFuzzMemoryFile()
{
  ::close(mDescriptor);
}

void TFuzzMemoryFile::Store(const uint8_t* aData, size_t aSize)
{
  FuzzCheck(::ftruncate(mDescriptor, 0) == 0, "cannot empty the in-memory file");
  size_t written = 0;
  while (written < aSize) {
    const ssize_t count =
        ::pwrite(mDescriptor, aData + written, aSize - written, static_cast<off_t>(written));
    FuzzCheck(count > 0, "cannot write the in-memory file");
    written += static_cast<size_t>(count);
  }
  FuzzCheck(::lseek(mDescriptor, 0, SEEK_SET) == 0, "cannot rewind the in-memory file");
}

QString TFuzzMemoryFile::Path() const
{
  return QStringLiteral("/proc/self/fd/%1").arg(mDescriptor);
}

int TFuzzMemoryFile::Duplicate() const
{
  // A fresh open of the same file, so that its offset is its own.
  const int descriptor = ::open(Path().toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
  FuzzCheck(descriptor >= 0, "cannot reopen the in-memory file");
  return descriptor;
}
