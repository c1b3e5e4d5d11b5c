// A second process for the pipe tests: writes messages to a pipe, or serves a pipe and reports
// what arrives. Tests run signed and unsigned copies of it.
//
//   pipe_peer_helper write PIPE TEXT...   each TEXT is one message; "@size:N" makes N characters
//   pipe_peer_helper write-and-stay PIPE TEXT  writes, then stays until its input closes (a
//                                          peer is checked while it still runs)
//   pipe_peer_helper connect-only PIPE    connects and closes without writing
//   pipe_peer_helper connect-and-stay PIPE TEXT  connects, writes TEXT without ending the message,
//                                          prints "connected" and stays until its input closes
//   pipe_peer_helper stall PIPE KIND COUNT [MORE]  opens COUNT writers that never end their
//                                          message (and MORE of them 300 ms later): KIND "silent"
//                                          sends nothing, "half" half a message, "trickle" a
//                                          character every 50 ms, "flood" as fast as the pipe
//                                          takes them. Prints "connected", then answers each
//                                          input line with one word per writer, "open" or
//                                          "closed" (by the server), until its input closes.
//   pipe_peer_helper serve PIPE           prints "ready", then "received <text>" per message
#include "servicelink/PipeClient.h"
#include "servicelink/PipePath.h"
#include "servicelink/PipeServer.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

QString GeneratedMessage(qsizetype aLength)
{
  QString text;
  text.reserve(aLength);
  for (qsizetype index = 0; index < aLength; ++index)
    text.append(index % 7 == 0 ? QChar(0x00E9 + int(index % 5)) : QChar(u'a' + int(index % 26)));
  return text;
}

int ConnectToPipe(const TPipePath& aPipes, const QString& aPipe)
{
  const QByteArray path = QFile::encodeName(aPipes.SocketPath(aPipe));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

// Writers that hold a pipe server as long as it lets them; see "stall" above.
int Stall(const TPipePath& aPipes, const QString& aPipe, const QString& aKind, int aCount, int aMore)
{
  std::vector<int> writers;
  for (int index = 0; index < aCount + aMore; ++index) {
    if (index == aCount)
      ::usleep(300 * 1000);
    const int descriptor = ConnectToPipe(aPipes, aPipe);
    if (descriptor < 0)
      return 1;
    writers.push_back(descriptor);
  }
  const bool trickle = aKind == QLatin1String("trickle");
  const bool flood = aKind == QLatin1String("flood");
  std::vector<bool> closed(writers.size(), false);
  if (aKind == QLatin1String("half")) {
    const QByteArray half = QByteArrayLiteral("{\0\"\0E\0v\0");
    for (const int descriptor : writers)
      ::send(descriptor, half.constData(), size_t(half.size()), MSG_NOSIGNAL);
  }
  std::printf("connected\n");
  std::fflush(stdout);
  const QByteArray chunk(64 * 1024, 'x');
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, flood ? 1 : 50) > 0) {
      char line[64];
      if (std::fgets(line, sizeof(line), stdin) == nullptr)
        break;
      for (size_t index = 0; index < writers.size(); ++index) {
        pollfd peer{writers[index], POLLIN, 0};
        char byte = 0;
        // The server never writes to an unfinished writer: readable means it closed its end.
        if (!closed[index] && ::poll(&peer, 1, 0) > 0 && ::recv(writers[index], &byte, 1, MSG_DONTWAIT) <= 0)
          closed[index] = true;
        std::printf("%s%s", index == 0 ? "" : " ", closed[index] ? "closed" : "open");
      }
      std::printf("\n");
      std::fflush(stdout);
    }
    if (!trickle && !flood)
      continue;
    // A flooding writer fills the pipe to the brim each time round; a trickling one adds a character.
    for (size_t index = 0; index < writers.size(); ++index) {
      // At most a few chunks each time round, so every flooding writer keeps pace with the others.
      ssize_t sent = 0;
      int chunks = 0;
      do {
        sent = closed[index] ? 0
                             : ::send(writers[index], chunk.constData(), trickle ? 2 : size_t(chunk.size()),
                                      MSG_NOSIGNAL | MSG_DONTWAIT);
      } while (flood && sent > 0 && ++chunks < 8);
      if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        closed[index] = true;
    }
  }
  for (const int descriptor : writers)
    ::close(descriptor);
  return 0;
}

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() < 3)
    return 2;
  const QString mode = arguments.at(1);
  const QString pipe = arguments.at(2);
  // The pipe folder the test put into this helper's environment.
  const TPipePath pipes = TPipePath::FromProcessEnvironment();
  if (mode == QLatin1String("write")) {
    for (const QString& argument : arguments.mid(3)) {
      const QString text = argument.startsWith(QLatin1String("@size:"))
                               ? GeneratedMessage(argument.mid(6).toLongLong())
                               : argument;
      std::printf("wrote %d\n", TPipeClient::WriteData(pipes, pipe, text) ? 1 : 0);
    }
    return 0;
  }
  if (mode == QLatin1String("write-and-stay") && arguments.size() == 4) {
    std::printf("wrote %d\n", TPipeClient::WriteData(pipes, pipe, arguments.at(3)) ? 1 : 0);
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof(line), stdin) != nullptr) {
    }
    return 0;
  }
  if (mode == QLatin1String("connect-and-stay") && arguments.size() == 4) {
    const QByteArray path = QFile::encodeName(pipes.SocketPath(pipe));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
      return 1;
    const QString& text = arguments.at(3);
    const qsizetype size = text.size() * 2;
    if (::write(descriptor, text.utf16(), size_t(size)) != ssize_t(size))
      return 1;
    std::printf("connected\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof(line), stdin) != nullptr) {
    }
    ::close(descriptor);
    return 0;
  }
  if (mode == QLatin1String("connect-only")) {
    const QByteArray path = QFile::encodeName(pipes.SocketPath(pipe));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const int result = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    ::close(descriptor);
    return result == 0 ? 0 : 1;
  }
  if (mode == QLatin1String("stall") && (arguments.size() == 5 || arguments.size() == 6))
    return Stall(pipes, pipe, arguments.at(3), arguments.at(4).toInt(), arguments.value(5).toInt());
  if (mode == QLatin1String("serve")) {
    TPipeServer server(pipes, pipe, false);
    server.OnReceivedData([](TPipeServer*, const QString& aText, quint64) {
      std::printf("received %s\n", aText.toUtf8().constData());
      std::fflush(stdout);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
  }
  return 2;
}
