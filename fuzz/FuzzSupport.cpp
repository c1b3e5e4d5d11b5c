#include "FuzzSupport.h"

#include "FuzzCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <unistd.h>

extern char** environ;

QString FuzzScratchFolder()
{
  static const QString path = [] {
    QTemporaryDir folder;
    FuzzCheck(folder.isValid(), "cannot make a scratch folder");
    // A finding ends this process by a signal or _exit, past every destructor; a small shell of
    // its own session waits for this process's end (its standard input reaches end of file when
    // the last descriptor of the pipe's writing end closes) and removes the folder then, however
    // the end came.
    folder.setAutoRemove(false);
    int pipe[2] = {-1, -1};
    FuzzCheck(::pipe2(pipe, O_CLOEXEC) == 0, "cannot make the scratch folder's pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const QByteArray folderPath = QFile::encodeName(folder.path());
    const char* arguments[] = {
        "sh", "-c", "cat >/dev/null; rm -rf -- \"$1\"", "fuzz-scratch", folderPath.constData(), nullptr};
    pid_t watcher = -1;
    const int spawned = ::posix_spawn(&watcher, "/bin/sh", &actions, &attributes,
                                      const_cast<char* const*>(arguments), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[0]);
    FuzzCheck(spawned == 0, "cannot start the scratch folder's remover");
    // The writing end stays open, unused, until this process ends.
    return folder.path();
  }();
  return path;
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
