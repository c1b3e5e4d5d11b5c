// A second process for the pipe tests: writes messages to a pipe, or serves a pipe and reports
// what arrives. Tests run signed and unsigned copies of it.
//
//   pipe_peer_helper write PIPE TEXT...   each TEXT is one message; "@size:N" makes N characters
//   pipe_peer_helper write-and-stay PIPE TEXT  writes, then stays until its input closes (a
//                                          peer is checked while it still runs)
//   pipe_peer_helper connect-only PIPE    connects and closes without writing
//   pipe_peer_helper connect-and-stay PIPE TEXT  connects, writes TEXT without ending the message,
//                                          prints "connected" and stays until its input closes
//   pipe_peer_helper serve PIPE           prints "ready", then "received <text>" per message
#include "servicelink/PipeClient.h"
#include "servicelink/PipePath.h"
#include "servicelink/PipeServer.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

QString GeneratedMessage(qsizetype aLength)
{
  QString text;
  text.reserve(aLength);
  for (qsizetype index = 0; index < aLength; ++index)
    text.append(index % 7 == 0 ? QChar(0x00E9 + int(index % 5)) : QChar(u'a' + int(index % 26)));
  return text;
}

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() < 3)
    return 2;
  const QString mode = arguments.at(1);
  const QString pipe = arguments.at(2);
  if (mode == QLatin1String("write")) {
    for (const QString& argument : arguments.mid(3)) {
      const QString text = argument.startsWith(QLatin1String("@size:"))
                               ? GeneratedMessage(argument.mid(6).toLongLong())
                               : argument;
      std::printf("wrote %d\n", TPipeClient::WriteData(pipe, text) ? 1 : 0);
    }
    return 0;
  }
  if (mode == QLatin1String("write-and-stay") && arguments.size() == 4) {
    std::printf("wrote %d\n", TPipeClient::WriteData(pipe, arguments.at(3)) ? 1 : 0);
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof(line), stdin) != nullptr) {
    }
    return 0;
  }
  if (mode == QLatin1String("connect-and-stay") && arguments.size() == 4) {
    const QByteArray path = QFile::encodeName(TPipePath::SocketPath(pipe));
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
    const QByteArray path = QFile::encodeName(TPipePath::SocketPath(pipe));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const int result = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    ::close(descriptor);
    return result == 0 ? 0 : 1;
  }
  if (mode == QLatin1String("serve")) {
    TPipeServer server(pipe, false);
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
