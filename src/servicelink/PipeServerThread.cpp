#include "servicelink/PipeServerThread.h"

#include "communication/PostedEventHandOff.h"
#include "servicelink/PipeError.h"
#include "servicelink/PipeNotificationEvent.h"
#include "servicelink/PipePath.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStringDecoder>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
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

TPipeServerThread::TPipeServerThread(const TPipePath& aPipes, const QString& aPipePath,
                                     QObject* aSyncWindowHandle, QStringConverter::Encoding aEncoding,
                                     bool aDefaultSecurity)
    : TDllSafeThread(true), mPipePath(aPipePath), mSyncWindowHandle(aSyncWindowHandle), mEncoding(aEncoding),
      mLimits(TPipeLimits::Current())
{
  mClock.start();
  QString error;
  mSocketPath = aPipes.SocketPath(aPipePath, &error);
  if (mSocketPath.isEmpty())
    throw EPipeError(error);
  error = aPipes.EnsurePipeFolder();
  if (!error.isEmpty())
    throw EPipeError(error);
  const QByteArray path = QFile::encodeName(mSocketPath);
  RemoveStaleSocket(path, aPipePath);

  mWakeHandle = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Non-blocking, so that a writer who gives up between poll and accept cannot park the loop.
  mPipeHandle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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
  // The previous body has been joined, so its writers and reports are ours to take.
  mPipeHandle = aPrevious.mPipeHandle;
  aPrevious.mPipeHandle = -1;
  mWriters = std::move(aPrevious.mWriters);
  aPrevious.mWriters.clear();
  mDueReports = std::move(aPrevious.mDueReports);
  aPrevious.mDueReports.clear();
  mClock = aPrevious.mClock;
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
  CloseAllWriters(); // writers a successor did not take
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
  CloseAllWriters(); // they get no answer, as when the process ends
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
  if (receiver == nullptr)
    return;
  auto* notification = new TPipeNotificationEvent(QEvent::Type(aType), aText, aProcessId);
  PostHandedOffEvent(receiver, notification);
}

void TPipeServerThread::Execute()
{
  try {
    while (!Terminated())
      ServeRound();
  } catch (const std::exception& aError) {
    Post(TPipeNotificationEvent::ExceptionText, QString::fromLocal8Bit(aError.what()));
  }
}

// One wait on the pipe, the wake event and every writer still sending, then whatever became
// ready. Writers are read before new ones are accepted, so a writer always gets one read round
// before a crowd arriving after it can push it out.
void TPipeServerThread::ServeRound()
{
  std::vector<pollfd> descriptors;
  descriptors.reserve(mWriters.size() + 2);
  descriptors.push_back({mWakeHandle, POLLIN, 0});
  descriptors.push_back({mAcceptPause.hasExpired() ? mPipeHandle : -1, POLLIN, 0});
  for (const TWriter& writer : mWriters)
    descriptors.push_back({writer.State == TWriterState::eReading ? writer.Descriptor : -1, POLLIN, 0});
  const int result = ::poll(descriptors.data(), nfds_t(descriptors.size()), NextWakeMs());
  if (result < 0) {
    if (errno == EINTR)
      return;
    throw EPipeError(QStringLiteral("Waiting on the pipe failed: %1").arg(SystemText(errno)));
  }
  if (Terminated())
    return;
  for (size_t index = 0; index < mWriters.size(); ++index) {
    if (descriptors[index + 2].revents != 0 && mWriters[index].State == TWriterState::eReading)
      ReadFrom(mWriters[index]);
  }
  DropExpiredWriters();
  if (descriptors[1].revents != 0)
    AcceptWriters();
  PostFinishedInOrder();
  PostDueReports();
  std::erase_if(mWriters, [](const TWriter& aWriter) { return aWriter.State == TWriterState::eClosed; });
}

// Until the nearest writer deadline or owed report; -1 (forever) when there is none.
int TPipeServerThread::NextWakeMs() const
{
  qint64 nearest = -1;
  const auto consider = [&nearest](const QDeadlineTimer& aDeadline) {
    const qint64 remaining = qMax<qint64>(0, aDeadline.remainingTime());
    if (nearest < 0 || remaining < nearest)
      nearest = remaining;
  };
  for (const TWriter& writer : mWriters) {
    if (writer.State == TWriterState::eReading)
      consider(writer.Deadline);
  }
  for (const TDueReport& report : mDueReports)
    consider(report.Due);
  if (!mAcceptPause.hasExpired())
    consider(mAcceptPause);
  // Rounded up, so that a wake does not come a millisecond before the deadline it was for.
  return nearest < 0 ? -1 : int(qMin<qint64>(nearest + 1, 60000));
}

void TPipeServerThread::AcceptWriters()
{
  // A crowd connecting at once is taken in halves, so that it cannot push out in one round the
  // writers it found already connected before they were read once.
  const int batch = qMax(1, mLimits.MaxWriters / 2);
  for (int accepted = 0; accepted < batch; ++accepted) {
    const int connection = ::accept4(mPipeHandle, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED)
        continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK)
        return;
      // Out of descriptors or memory: the writers already open are still served, and new ones
      // wait in the pipe's queue for a moment instead of waking every wait at once.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        Post(TPipeNotificationEvent::LogText,
             QStringLiteral("Cannot take a writer: %1").arg(SystemText(errno)));
        mAcceptPause = QDeadlineTimer(AcceptRetryMs);
        return;
      }
      throw EPipeError(QStringLiteral("Waiting for a writer failed: %1").arg(SystemText(errno)));
    }
    if (OpenWriters() >= mLimits.MaxWriters)
      PushOutSilentWriter();
    TWriter writer;
    writer.Descriptor = connection;
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.pid > 0)
      writer.ProcessId = quint64(credentials.pid);
    writer.Deadline = QDeadlineTimer(mLimits.TimeoutMs);
    writer.LastActivityMs = mClock.elapsed();
    mWriters.push_back(std::move(writer));
  }
}

// Makes room for one more writer. What writers sent since the last wait is read first: one
// that has ended its message meanwhile frees its place without anybody being dropped. Otherwise
// the writer that has sent nothing for longest goes; among equals the one connected first. A
// finished message waiting for an earlier writer of its process is not pushed out: that earlier
// writer is still reading and goes first.
void TPipeServerThread::PushOutSilentWriter()
{
  std::vector<pollfd> descriptors;
  for (const TWriter& writer : mWriters)
    descriptors.push_back({writer.State == TWriterState::eReading ? writer.Descriptor : -1, POLLIN, 0});
  if (::poll(descriptors.data(), nfds_t(descriptors.size()), 0) > 0) {
    for (size_t index = 0; index < descriptors.size(); ++index) {
      if (descriptors[index].revents != 0 && mWriters[index].State == TWriterState::eReading)
        ReadFrom(mWriters[index]);
    }
    PostFinishedInOrder();
    if (OpenWriters() < mLimits.MaxWriters)
      return;
  }
  TWriter* silent = nullptr;
  for (TWriter& writer : mWriters) {
    if (writer.State == TWriterState::eReading &&
        (silent == nullptr || writer.LastActivityMs < silent->LastActivityMs))
      silent = &writer;
  }
  if (silent == nullptr)
    return;
  Post(TPipeNotificationEvent::LogText,
       QStringLiteral("Too many writers at once; writer (process %1) silent for %2 ms dropped")
           .arg(silent->ProcessId)
           .arg(mClock.elapsed() - silent->LastActivityMs));
  CloseWriter(*silent);
}

int TPipeServerThread::OpenWriters() const
{
  return int(std::count_if(mWriters.begin(), mWriters.end(),
                           [](const TWriter& aWriter) { return aWriter.State != TWriterState::eClosed; }));
}

void TPipeServerThread::ReadFrom(TWriter& aWriter)
{
  const qint64 maximum = mLimits.MaxMessageBytes;
  // UTF-16LE (the usual case) is read straight into the text's own storage; other encodings are
  // gathered and decoded once at the end, so a character split between reads is decoded whole.
  const bool direct = mEncoding == QStringConverter::Utf16LE && QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  // One round takes at most one buffer from a writer, so a fast writer cannot starve the others.
  qint64 roundLeft = ReadBufferSize;
  while (roundLeft > 0) {
    // Storage grows by what has arrived, not by a whole buffer, so many writers with a few bytes
    // each stay small. One byte more than allowed is room enough to see a message is too long.
    int waiting = 0;
    if (::ioctl(aWriter.Descriptor, FIONREAD, &waiting) != 0 || waiting < 1)
      waiting = 1; // nothing queued: the read tells the end of the message or the error
    const qint64 room = qMin<qint64>(qMin<qint64>(roundLeft, waiting), maximum + 1 - aWriter.TotalRead);
    char* chunk = nullptr;
    if (direct) {
      aWriter.Message.resize(qsizetype((aWriter.TotalRead + room + 1) / 2));
      chunk = reinterpret_cast<char*>(aWriter.Message.data()) + aWriter.TotalRead;
    } else {
      aWriter.Raw.resize(qsizetype(aWriter.TotalRead + room));
      chunk = aWriter.Raw.data() + aWriter.TotalRead;
    }
    const ssize_t count = ::read(aWriter.Descriptor, chunk, size_t(room));
    if (count < 0) {
      if (errno == EINTR)
        continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK)
        break;
      ReadFailed(aWriter, errno);
      return;
    }
    if (count == 0) {
      if (aWriter.TotalRead == 0) {
        ReadFailed(aWriter, EPIPE); // the writer went away without a message
        return;
      }
      FinishMessage(aWriter, true);
      return;
    }
    aWriter.TotalRead += count;
    aWriter.LastActivityMs = mClock.elapsed();
    roundLeft -= count;
    if (aWriter.TotalRead > maximum) {
      Post(TPipeNotificationEvent::LogText,
           QStringLiteral("Message of process %1 is longer than %2 bytes; cut off")
               .arg(aWriter.ProcessId)
               .arg(maximum));
      CloseWriter(aWriter);
      return;
    }
  }
}

void TPipeServerThread::FinishMessage(TWriter& aWriter, bool aAnswer)
{
  const bool direct = mEncoding == QStringConverter::Utf16LE && QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  if (direct)
    aWriter.Message.truncate(qsizetype(aWriter.TotalRead / 2)); // an odd last byte is no character
  else
    aWriter.Message = QStringDecoder(mEncoding).decode(
        QByteArrayView(aWriter.Raw.constData(), qsizetype(aWriter.TotalRead)));
  aWriter.Raw = QByteArray();
  aWriter.Answer = aAnswer;
  aWriter.State = TWriterState::eFinished;
}

// The log text now; the exception text a second later, without holding the other writers.
void TPipeServerThread::ReadFailed(TWriter& aWriter, int aError)
{
  Post(TPipeNotificationEvent::LogText,
       QStringLiteral("Read failed. Error 0x%1: %2")
           .arg(QString::number(uint(aError), 16).toUpper().rightJustified(8, QLatin1Char('0')))
           .arg(SystemText(aError)));
  mDueReports.push_back({QDeadlineTimer(ReadFailureReportDelayMs),
                         QStringLiteral("NumberOfBytesRead is too small; NumberOfBytesRead = %1").arg(0)});
  // What did arrive before the failure is still posted; the writer gets no answer.
  if (aWriter.TotalRead > 0)
    FinishMessage(aWriter, false);
  else
    CloseWriter(aWriter);
}

void TPipeServerThread::DropExpiredWriters()
{
  for (TWriter& writer : mWriters) {
    if (writer.State != TWriterState::eReading || !writer.Deadline.hasExpired())
      continue;
    Post(TPipeNotificationEvent::LogText,
         QStringLiteral("Writer (process %1) did not finish its message within %2 ms; dropped")
             .arg(writer.ProcessId)
             .arg(mLimits.TimeoutMs));
    CloseWriter(writer);
  }
}

// A finished message waits while a writer of the same process that connected before it is still
// sending, so one process's messages arrive in the order it wrote them. A writer whose process
// is unknown waits for nobody.
void TPipeServerThread::PostFinishedInOrder()
{
  std::vector<quint64> waiting; // processes with an earlier writer not yet posted
  for (TWriter& writer : mWriters) {
    if (writer.State == TWriterState::eClosed)
      continue;
    const bool held =
        writer.ProcessId != 0 && std::find(waiting.begin(), waiting.end(), writer.ProcessId) != waiting.end();
    if (writer.State == TWriterState::eReading || held) {
      if (writer.ProcessId != 0 && !held)
        waiting.push_back(writer.ProcessId);
      continue;
    }
    if (!writer.Message.isEmpty())
      Post(TPipeNotificationEvent::ReceivedMessage, writer.Message, writer.ProcessId);
    if (writer.Answer) {
      const unsigned char answer[4] = {1, 0, 0, 0};
      ::send(writer.Descriptor, answer, sizeof(answer), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    CloseWriter(writer);
  }
}

void TPipeServerThread::PostDueReports()
{
  while (!mDueReports.empty() && mDueReports.front().Due.hasExpired()) {
    Post(TPipeNotificationEvent::ExceptionText, mDueReports.front().Text);
    mDueReports.pop_front();
  }
}

void TPipeServerThread::CloseWriter(TWriter& aWriter)
{
  if (aWriter.Descriptor >= 0)
    ::close(aWriter.Descriptor);
  aWriter.Descriptor = -1;
  aWriter.State = TWriterState::eClosed;
  aWriter.Message = QString();
  aWriter.Raw = QByteArray();
}

void TPipeServerThread::CloseAllWriters()
{
  for (TWriter& writer : mWriters)
    CloseWriter(writer);
  mWriters.clear();
  mDueReports.clear();
}
