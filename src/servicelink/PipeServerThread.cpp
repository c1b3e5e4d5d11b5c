#include "servicelink/PipeServerThread.h"

#include "servicelink/PipeError.h"
#include "servicelink/PipeNotificationEvent.h"
#include "servicelink/PipePath.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringDecoder>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

QString SystemText(int aError)
{
  return QString::fromLocal8Bit(std::strerror(aError));
}

sockaddr_un SocketAddress(const QByteArray& aPath)
{
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, aPath.constData(), size_t(aPath.size()));
  return address;
}

// A socket file left by a server that died is removed; one that still answers is not ours to take.
void RemoveStaleSocket(const QByteArray& aPath, const QString& aPipePath)
{
  struct stat status
  {
  };
  if (::lstat(aPath.constData(), &status) != 0)
    return;
  if (!S_ISSOCK(status.st_mode))
    throw EPipeError(
        QStringLiteral("Cannot create the pipe \"%1\": a file that is no pipe is in the way").arg(aPipePath));
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0)
    throw EPipeError(QStringLiteral("Cannot create the pipe \"%1\": %2").arg(aPipePath, SystemText(errno)));
  const sockaddr_un address = SocketAddress(aPath);
  const int result = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  const int error = errno;
  ::close(probe);
  if (result == 0)
    throw EPipeError(
        QStringLiteral("Cannot create the pipe \"%1\": %2").arg(aPipePath, SystemText(EADDRINUSE)));
  if (error == ECONNREFUSED)
    ::unlink(aPath.constData());
}

} // namespace

TPipeServerThread::TPipeServerThread(const QString& aPipePath, QObject* aSyncWindowHandle,
                                     QStringConverter::Encoding aEncoding, bool aDefaultSecurity)
    : TDllSafeThread(true), mPipePath(aPipePath), mSyncWindowHandle(aSyncWindowHandle), mEncoding(aEncoding),
      mLimits(TPipeLimits::Current())
{
  QString error;
  mSocketPath = TPipePath::SocketPath(aPipePath, &error);
  if (mSocketPath.isEmpty())
    throw EPipeError(error);
  error = TPipePath::EnsurePipeFolder();
  if (!error.isEmpty())
    throw EPipeError(error);
  const QByteArray path = QFile::encodeName(mSocketPath);
  RemoveStaleSocket(path, aPipePath);

  mWakeHandle = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  mPipeHandle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (mWakeHandle < 0 || mPipeHandle < 0) {
    const int failure = errno;
    if (mPipeHandle >= 0)
      ::close(mPipeHandle);
    if (mWakeHandle >= 0)
      ::close(mWakeHandle);
    mPipeHandle = mWakeHandle = -1;
    mShutDown = true;
    throw EPipeError(QStringLiteral("Cannot create the pipe \"%1\": %2").arg(aPipePath, SystemText(failure)));
  }
  const sockaddr_un address = SocketAddress(path);
  const int bound = ::bind(mPipeHandle, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  const int bindError = errno;
  struct stat status
  {
  };
  int failure = bound != 0 ? bindError : 0;
  if (failure == 0 && ::lstat(path.constData(), &status) != 0)
    failure = errno;
  // Every local account may write to the pipe unless the caller wants the system's default (the
  // owner's umask); who is listened to is decided by the peer check above this layer. The mode is
  // set on the file itself: changing the process umask would loosen files that other threads
  // create meanwhile.
  if (failure == 0 && !aDefaultSecurity) {
    struct stat changed
    {
    };
    if (::chmod(path.constData(), 0666) != 0 || ::lstat(path.constData(), &changed) != 0)
      failure = errno;
    else if (!S_ISSOCK(changed.st_mode) || changed.st_dev != status.st_dev || changed.st_ino != status.st_ino)
      failure = EEXIST; // the socket file was swapped under us
  }
  if (failure == 0 && ::listen(mPipeHandle, SOMAXCONN) != 0)
    failure = errno;
  if (failure != 0) {
    if (bound == 0 && failure != EEXIST)
      ::unlink(path.constData());
    ::close(mPipeHandle);
    ::close(mWakeHandle);
    mPipeHandle = mWakeHandle = -1;
    mShutDown = true;
    throw EPipeError(QStringLiteral("Cannot create the pipe \"%1\": %2").arg(aPipePath, SystemText(failure)));
  }
  mSocketDevice = status.st_dev;
  mSocketInode = status.st_ino;
}

TPipeServerThread::TPipeServerThread(TPipeServerThread& aPrevious, QObject* aSyncWindowHandle)
    : TDllSafeThread(true), mPipePath(aPrevious.mPipePath), mSocketPath(aPrevious.mSocketPath),
      mSocketDevice(aPrevious.mSocketDevice), mSocketInode(aPrevious.mSocketInode),
      mSyncWindowHandle(aSyncWindowHandle), mEncoding(aPrevious.mEncoding), mLimits(aPrevious.mLimits)
{
  aPrevious.StopKeepingPipe();
  mWakeHandle = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (mWakeHandle < 0) {
    const int failure = errno;
    mShutDown = true;
    throw EPipeError(QStringLiteral("Cannot create the pipe \"%1\": %2").arg(mPipePath, SystemText(failure)));
  }
  mPipeHandle = aPrevious.mPipeHandle;
  aPrevious.mPipeHandle = -1;
}

void TPipeServerThread::StopKeepingPipe()
{
  if (mShutDown)
    return;
  mShutDown = true;
  // No self-connect here: it would leave an empty writer for the successor. The wake event is
  // enough for a thread that waits in poll.
  Terminate();
  if (Suspended())
    Start();
  WaitFor();
  if (mWakeHandle >= 0) {
    ::close(mWakeHandle);
    mWakeHandle = -1;
  }
}

TPipeServerThread::~TPipeServerThread()
{
  Shutdown();
}

void TPipeServerThread::Shutdown()
{
  if (mShutDown)
    return;
  mShutDown = true;
  Terminate();
  if (mPipeHandle >= 0) {
    // Connecting once makes a waiting accept return, as a writer would.
    const QByteArray path = QFile::encodeName(mSocketPath);
    const int self = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (self >= 0) {
      const sockaddr_un address = SocketAddress(path);
      ::connect(self, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
      ::close(self);
    }
  }
  if (Suspended()) {
    Start(); // a thread never started still has to end through its body
  }
  WaitFor();
  if (mPipeHandle >= 0) {
    ::close(mPipeHandle);
    // Remove the socket file only when it is still the one this thread made.
    const QByteArray path = QFile::encodeName(mSocketPath);
    struct stat status
    {
    };
    if (::lstat(path.constData(), &status) == 0 && status.st_dev == mSocketDevice &&
        status.st_ino == mSocketInode)
      ::unlink(path.constData());
    mPipeHandle = -1;
  }
  if (mWakeHandle >= 0) {
    ::close(mWakeHandle);
    mWakeHandle = -1;
  }
}

void TPipeServerThread::TerminatedSet()
{
  if (mWakeHandle >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(mWakeHandle, &one, sizeof(one));
  }
}

void TPipeServerThread::Post(int aType, const QString& aText, quint64 aProcessId)
{
  QObject* receiver = mSyncWindowHandle.data();
  if (receiver != nullptr)
    QCoreApplication::postEvent(receiver, new TPipeNotificationEvent(QEvent::Type(aType), aText, aProcessId));
}

TPipeServerThread::TWait TPipeServerThread::WaitReadable(int aDescriptor, const QDeadlineTimer& aDeadline)
{
  pollfd descriptors[2] = {{aDescriptor, POLLIN, 0}, {mWakeHandle, POLLIN, 0}};
  while (!Terminated()) {
    if (aDeadline.hasExpired())
      return TWait::eTimedOut;
    const qint64 remaining = aDeadline.remainingTime();
    const int result = ::poll(descriptors, 2, remaining < 0 ? -1 : int(qMin<qint64>(remaining, 60000)));
    if (result < 0 && errno != EINTR)
      throw EPipeError(QStringLiteral("Waiting on the pipe failed: %1").arg(SystemText(errno)));
    if (result > 0 && descriptors[0].revents != 0)
      return TWait::eReadable;
  }
  return TWait::eTerminated;
}

void TPipeServerThread::Pause(int aMilliseconds)
{
  pollfd descriptor{mWakeHandle, POLLIN, 0};
  if (!Terminated())
    ::poll(&descriptor, 1, aMilliseconds);
}

void TPipeServerThread::Execute()
{
  try {
    while (!Terminated()) {
      if (WaitReadable(mPipeHandle, QDeadlineTimer(QDeadlineTimer::Forever)) != TWait::eReadable)
        continue;
      const int connection = ::accept4(mPipeHandle, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED)
          continue;
        throw EPipeError(QStringLiteral("Waiting for a writer failed: %1").arg(SystemText(errno)));
      }
      quint64 processId = 0;
      ucred credentials{};
      socklen_t size = sizeof(credentials);
      if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.pid > 0)
        processId = quint64(credentials.pid);
      if (Terminated()) {
        ::close(connection);
        continue;
      }
      ServeConnection(connection, processId);
      ::close(connection);
    }
  } catch (const std::exception& aError) {
    Post(TPipeNotificationEvent::ExceptionText, QString::fromLocal8Bit(aError.what()));
  }
}

void TPipeServerThread::ServeConnection(int aConnection, quint64 aProcessId)
{
  // A writer has a bounded time and size for its message, so one that stalls or never ends
  // cannot hold the pipe for the writers after it nor make this process grow.
  const QDeadlineTimer deadline(mLimits.TimeoutMs);
  const qint64 maximum = mLimits.MaxMessageBytes;
  // UTF-16LE (the usual case) is read straight into the text's own storage; other encodings are
  // gathered and decoded once at the end, so a character split between reads is decoded whole.
  const bool direct = mEncoding == QStringConverter::Utf16LE && QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  QString message;
  QByteArray raw;
  qint64 totalRead = 0;
  int readError = 0;
  for (;;) {
    // One byte more than allowed is room enough to see that a message is too long.
    const qint64 bufferSize = qMin<qint64>(ReadBufferSize, maximum + 1 - totalRead);
    char* chunk = nullptr;
    if (direct) {
      message.resize(qsizetype((totalRead + bufferSize + 1) / 2));
      chunk = reinterpret_cast<char*>(message.data()) + totalRead;
    } else {
      raw.resize(qsizetype(totalRead + bufferSize));
      chunk = raw.data() + totalRead;
    }
    // One read fills the buffer or ends at the end of the message, like one read of a message pipe.
    size_t bytesRead = 0;
    bool endOfMessage = false;
    while (bytesRead < size_t(bufferSize)) {
      const TWait wait = WaitReadable(aConnection, deadline);
      if (wait == TWait::eTerminated)
        return; // shutting down; the writer gets no answer
      if (wait == TWait::eTimedOut) {
        Post(TPipeNotificationEvent::LogText,
             QStringLiteral("Writer (process %1) did not finish its message within %2 ms; dropped")
                 .arg(aProcessId)
                 .arg(mLimits.TimeoutMs));
        return;
      }
      const ssize_t count = ::read(aConnection, chunk + bytesRead, size_t(bufferSize) - bytesRead);
      if (count < 0) {
        if (errno == EINTR || errno == EAGAIN)
          continue;
        readError = errno;
        break;
      }
      if (count == 0) {
        endOfMessage = true;
        break;
      }
      bytesRead += size_t(count);
    }
    if (bytesRead > 0) {
      totalRead += qint64(bytesRead);
    } else if (endOfMessage && totalRead > 0) {
      break; // the message filled the last buffer exactly
    } else {
      // Nothing arrived: the writer went away without a message, or the read failed.
      if (readError == 0)
        readError = EPIPE;
      Post(TPipeNotificationEvent::LogText,
           QStringLiteral("Read failed. Error 0x%1: %2")
               .arg(QString::number(uint(readError), 16).toUpper().rightJustified(8, QLatin1Char('0')))
               .arg(SystemText(readError)));
      Pause(1000);
      Post(TPipeNotificationEvent::ExceptionText,
           QStringLiteral("NumberOfBytesRead is too small; NumberOfBytesRead = %1").arg(bytesRead));
    }
    if (totalRead > maximum) {
      Post(TPipeNotificationEvent::LogText,
           QStringLiteral("Message of process %1 is longer than %2 bytes; cut off")
               .arg(aProcessId)
               .arg(maximum));
      return;
    }
    if (readError != 0 || endOfMessage)
      break;
  }
  if (direct)
    message.truncate(qsizetype(totalRead / 2)); // an odd last byte is no character
  else
    message = QStringDecoder(mEncoding).decode(QByteArrayView(raw.constData(), qsizetype(totalRead)));
  if (!message.isEmpty())
    Post(TPipeNotificationEvent::ReceivedMessage, message, aProcessId);
  if (readError != 0)
    return;
  const unsigned char answer[4] = {1, 0, 0, 0};
  ::send(aConnection, answer, sizeof(answer), MSG_NOSIGNAL);
}
