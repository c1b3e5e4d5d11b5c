/*
 * Sets up the listening side of the test TLS servers and reads HTTP messages from an established
 * TLS connection. The context is made before the socket, and a failing step releases what was
 * already made. Accepting connections is left to the caller.
 */
#include "LoopbackTlsListener.h"

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

TLoopbackTlsListener ListenOnLoopbackTls(const QString& aChainFile, const QString& aKeyFile)
{
  TLoopbackTlsListener listener;
  listener.Context = SSL_CTX_new(TLS_server_method());
  if (listener.Context == nullptr ||
      SSL_CTX_use_certificate_chain_file(listener.Context, QFile::encodeName(aChainFile).constData()) != 1 ||
      SSL_CTX_use_PrivateKey_file(listener.Context, QFile::encodeName(aKeyFile).constData(),
                                  SSL_FILETYPE_PEM) != 1) {
    SSL_CTX_free(listener.Context);
    listener.Context = nullptr;
    listener.Error = QStringLiteral("cannot set up the TLS context");
    return listener;
  }
  // Close-on-exec: programs the tests start must not keep the port open after the server is gone.
  listener.Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays zero, so bind picks a free one; getsockname then overwrites address with the
  // real port, which is read below.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener.Socket < 0 ||
      bind(listener.Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.Socket, 16) != 0 ||
      getsockname(listener.Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener.Socket >= 0)
      close(listener.Socket);
    listener.Socket = -1;
    SSL_CTX_free(listener.Context);
    listener.Context = nullptr;
    listener.Error = QStringLiteral("cannot listen on loopback");
    return listener;
  }
  listener.Port = ntohs(address.sin_port);
  signal(SIGPIPE, SIG_IGN);
  return listener;
}

QByteArray ReadHttpMessage(SSL* aSsl, bool aToEnd)
{
  QByteArray message;
  char buffer[16384];
  // Negative while the full length is unknown. With aToEnd it stays so, and the loop ends only
  // when SSL_read returns no more data.
  qsizetype expected = -1;
  while (expected < 0 || message.size() < expected) {
    const int received = SSL_read(aSsl, buffer, sizeof buffer);
    if (received <= 0)
      break;
    message.append(buffer, received);
    // Searches everything received so far, since the blank line may be split between two reads.
    const qsizetype headerEnd = message.indexOf("\r\n\r\n");
    if (expected < 0 && headerEnd >= 0 && !aToEnd) {
      qsizetype contentLength = 0;
      for (const QByteArray& line : message.left(headerEnd).split('\n'))
        if (line.toLower().startsWith("content-length:"))
          contentLength = line.mid(15).trimmed().toLongLong();
      // A blank line found at 100 with Content-Length 20 gives 100 + 4 + 20 = 124 bytes. Without
      // that header the message ends at the blank line.
      expected = headerEnd + 4 + contentLength;
    }
  }
  return message;
}
