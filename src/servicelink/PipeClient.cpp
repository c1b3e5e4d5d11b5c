/*
 * Sends text to a local pipe, which is a Unix stream socket, using a fresh connection for each
 * message. The client shuts down its sending side to mark the end of the message, which leaves the
 * receiving side open for an answer. SendData waits for a short reply and reports errors as text,
 * while the WriteData forms report only whether or how much was written. The checked form first
 * verifies the program at the other end and sends nothing if it is refused.
 */
#include "servicelink/PipeClient.h"

#include "servicelink/CodesignChecker.h"
#include "servicelink/PipeLimits.h"
#include "servicelink/PipePath.h"
#include "servicelink/ProcessPathCache.h"

#include <QFile>
#include <QStringEncoder>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A connected socket to the pipe, or -1 with aError set.
int OpenPipe(const TPipePath& aPipes, const QString& aPath, QString& aError)
{
  const QString socketPath = aPipes.SocketPath(aPath, &aError);
  if (socketPath.isEmpty())
    return -1;
  const QByteArray path = QFile::encodeName(socketPath);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) {
    aError = QString::fromLocal8Bit(std::strerror(errno));
    return -1;
  }
  // Bounded waits: a server that does not accept, take bytes or answer in time is given up on
  // instead of holding the caller (the UI thread of the tool, the main loop of the service).
  const int timeoutMs = TPipeLimits::Current().TimeoutMs;
  // 2500 ms becomes 2 s and 500000 µs. The limit applies to each blocking call, not to the whole
  // exchange.
  const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  int result = 0;
  do {
    result = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    // The text is built before close, which may change errno.
    aError = QStringLiteral("Cannot open the pipe \"%1\": %2")
                 .arg(aPath, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

bool WriteAll(int aDescriptor, const QByteArray& aBytes)
{
  qsizetype written = 0;
  // A send may take only part: if 6 of 10 bytes go out, the next one starts at offset 6 with 4
  // left. MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE. On failure errno is
  // left for the caller to read.
  while (written < aBytes.size()) {
    const ssize_t count =
        ::send(aDescriptor, aBytes.constData() + written, size_t(aBytes.size() - written), MSG_NOSIGNAL);
    if (count < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    written += count;
  }
  return true;
}

// The bytes of a text in an encoding. UTF-16LE on a little-endian machine is the text's own
// storage, handed out without a copy (valid while aData lives).
QByteArray Encode(const QString& aData, QStringConverter::Encoding aEncoding)
{
  if (aEncoding == QStringConverter::Utf16LE && QSysInfo::ByteOrder == QSysInfo::LittleEndian)
    return QByteArray::fromRawData(reinterpret_cast<const char*>(aData.utf16()), aData.size() * 2);
  QStringEncoder encoder(aEncoding);
  return encoder.encode(aData);
}

// Writes one whole message and ends it; the number of bytes, 0 on any failure.
qint64 WriteMessage(int aDescriptor, const QByteArray& aBytes)
{
  // A failure gives 0 even when some bytes already went out, so the result is the full size or
  // nothing.
  if (!WriteAll(aDescriptor, aBytes))
    return 0;
  ::shutdown(aDescriptor, SHUT_WR);
  return aBytes.size();
}

} // namespace

TProcessPathCache& TPipeClient::ProcessServicePaths()
{
  static TProcessPathCache cache;
  return cache;
}

void TPipeClient::ClearPipeClientProcessServicePaths()
{
  ProcessServicePaths().Clear();
}

QString TPipeClient::SendData(const QString& aData, QByteArray* aReply) const
{
  return SendData(mPipes, mPath, aData, aReply);
}

// An empty result means success. aReply is left untouched when opening or sending fails; after
// that it is set even if the wait for the answer ends in an error.
QString TPipeClient::SendData(const TPipePath& aPipes, const QString& aPath, const QString& aData,
                              QByteArray* aReply)
{
  QString error;
  const int descriptor = OpenPipe(aPipes, aPath, error);
  if (descriptor < 0)
    return error;
  const QByteArray bytes = Encode(aData, QStringConverter::Utf16LE);
  if (!WriteAll(descriptor, bytes)) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    ::close(descriptor);
    return error;
  }
  ::shutdown(descriptor, SHUT_WR);
  char reply[4] = {};
  qsizetype received = 0;
  // Collects up to 4 bytes, as a stream may deliver them in pieces. The server may close earlier:
  // 2 bytes and then the end give a reply of 2 bytes and no error.
  while (received < qsizetype(sizeof(reply))) {
    const ssize_t count = ::recv(descriptor, reply + received, sizeof(reply) - size_t(received), 0);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0) {
      // These codes mean that the receive timeout set in OpenPipe ran out.
      error = errno == EAGAIN || errno == EWOULDBLOCK
                  ? QStringLiteral("The pipe \"%1\" did not answer in time").arg(aPath)
                  : QString::fromLocal8Bit(std::strerror(errno));
      break;
    }
    if (count == 0)
      break;
    received += count;
  }
  ::close(descriptor);
  if (error.isEmpty() && received == 0)
    error = QString::fromLocal8Bit(std::strerror(EPIPE)); // the server ended without answering
  if (aReply != nullptr)
    *aReply = QByteArray(reply, received);
  return error;
}

bool TPipeClient::WriteData(const QString& aData) const
{
  return WriteData(mPipes, mPath, aData);
}

bool TPipeClient::WriteData(const TPipePath& aPipes, const QString& aPath, const QString& aData)
{
  // An empty text counts as not written, so it gives false.
  return WriteData(aPipes, aPath, aData, QStringConverter::Utf16LE) > 0;
}

qint64 TPipeClient::WriteData(const TPipePath& aPipes, const QString& aPath, const QString& aData,
                              QStringConverter::Encoding aEncoding)
{
  // Encoded first, so an empty text never opens a connection. The result counts encoded bytes, not
  // characters: "ab" in UTF-16LE gives 4.
  const QByteArray bytes = Encode(aData, aEncoding);
  if (bytes.isEmpty())
    return 0;
  QString error;
  const int descriptor = OpenPipe(aPipes, aPath, error);
  if (descriptor < 0)
    return 0;
  const qint64 written = WriteMessage(descriptor, bytes);
  ::close(descriptor);
  return written;
}

qint64 TPipeClient::WriteDataCheckCertCompany(const TPipePath& aPipes, const TCodesignTrust& aTrust,
                                              const QString& aPath, const QString& aData,
                                              QStringConverter::Encoding aEncoding,
                                              TServiceControl* aServices)
{
  QString error;
  const int descriptor = OpenPipe(aPipes, aPath, error);
  if (descriptor < 0)
    return 0;
  qint64 written = 0;
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  // The kernel supplies the process id of the server end, so the server does not state it itself.
  // The check must come before the first byte is written, as the data would otherwise already be
  // with a refused peer. ProcessServicePaths keeps paths between calls until it is cleared.
  if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.pid > 0 &&
      TCodesignChecker::CheckProcess(aTrust, credentials.pid, &ProcessServicePaths(), aServices).Accepted) {
    const QByteArray bytes = Encode(aData, aEncoding);
    if (!bytes.isEmpty())
      written = WriteMessage(descriptor, bytes);
  }
  ::close(descriptor);
  // Stays 0 for a refused peer, an empty text and a failed write alike.
  return written;
}
