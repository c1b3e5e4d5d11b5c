/*
 * Accepts TLS connections on a worker thread, reads one request from each, and either plays the
 * fault that is set or relays the request over a fresh TLS connection to the upstream port. Start
 * fills in contexts, socket and ports before it launches the thread, which then reads them without
 * a lock. The fault and its path prefix can change while the thread runs, so a mutex guards them.
 */
#include "FaultyTlsProxy.h"

#include "LoopbackTlsListener.h"

#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// aHead (a start line and header lines) with the headers named in aDropped left out and aAdded put last.
QByteArray ReplaceHeaders(const QByteArray& aHead, const QList<QByteArray>& aDropped,
                          const QByteArray& aAdded)
{
  QByteArray head;
  for (const QByteArray& line : aHead.split('\n')) {
    // Names in aDropped must be lower case to match. A start line such as "HTTP/1.1 200 OK" has no
    // colon and matches none of them, so it stays.
    const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
    if (line.trimmed().isEmpty() || aDropped.contains(name))
      continue;
    // Splitting at '\n' leaves a '\r' on each line; trimming it first avoids a doubled one.
    head += line.trimmed() + "\r\n";
  }
  // The last "\r\n" is the blank line that ends the head, so aAdded has to bring its own line end.
  return head + aAdded + "\r\n";
}

bool WriteAll(SSL* aSsl, const QByteArray& aBytes)
{
  // SSL_write has no defined result for zero bytes, so empty input counts as written without
  // calling it.
  return aBytes.isEmpty() || SSL_write(aSsl, aBytes.constData(), static_cast<int>(aBytes.size())) > 0;
}

} // namespace

TFaultyTlsProxy::~TFaultyTlsProxy()
{
  // The thread uses the socket and both contexts, so it is joined before they are released.
  // SSL_CTX_free accepts null, which covers a Start that failed or was never called.
  mStop = true;
  if (mThread.joinable())
    mThread.join();
  if (mListenSocket >= 0)
    close(mListenSocket);
  SSL_CTX_free(mContext);
  SSL_CTX_free(mClientContext);
}

QString TFaultyTlsProxy::Start(const QString& aChainFile, const QString& aKeyFile, int aUpstreamPort)
{
  mUpstreamPort = aUpstreamPort;
  mClientContext = SSL_CTX_new(TLS_client_method());
  if (mClientContext == nullptr)
    return QStringLiteral("cannot set up the TLS client context");
  TLoopbackTlsListener listener = ListenOnLoopbackTls(aChainFile, aKeyFile);
  if (!listener.Error.isEmpty())
    return listener.Error;
  mContext = listener.Context;
  mListenSocket = listener.Socket;
  mPort = listener.Port;
  mThread = std::thread([this] { Serve(); });
  return {};
}

QString TFaultyTlsProxy::Url() const
{
  return QStringLiteral("https://localhost:%1/").arg(mPort);
}

void TFaultyTlsProxy::SetFault(TFault aFault, const QByteArray& aPathPrefix)
{
  // Both values change under one lock, so the thread cannot pair a new fault with an old prefix.
  const std::lock_guard<std::mutex> lock(mMutex);
  mFault = aFault;
  mPathPrefix = aPathPrefix;
}

void TFaultyTlsProxy::Serve()
{
  while (!mStop) {
    pollfd waiting{mListenSocket, POLLIN, 0};
    // The 50 ms limit lets the loop notice mStop when no client comes.
    if (poll(&waiting, 1, 50) <= 0)
      continue;
    const int connection = accept4(mListenSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
      continue;
    HandleConnection(connection);
    close(connection);
  }
}

// Gives an empty array when connecting, the handshake or sending fails; HandleConnection turns an
// answer without a complete head into a 502.
QByteArray TFaultyTlsProxy::Forward(const QByteArray& aRequest) const
{
  const int upstream = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (upstream < 0)
    return {};
  timeval timeout{30, 0};
  setsockopt(upstream, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(mUpstreamPort));
  QByteArray answer;
  if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    SSL* ssl = SSL_new(mClientContext);
    SSL_set_fd(ssl, upstream);
    // The library's macro for this casts in C style; the call it stands for, spelled out.
    SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>("localhost"));
    if (SSL_connect(ssl) == 1) {
      // One request per connection, so the answer ends where the server closes.
      const qsizetype headerEnd = aRequest.indexOf("\r\n\r\n");
      const QByteArray request =
          ReplaceHeaders(aRequest.left(headerEnd), {"connection", "keep-alive"}, "Connection: close\r\n") +
          aRequest.mid(headerEnd + 4);
      if (WriteAll(ssl, request))
        answer = ReadHttpMessage(ssl, true);
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
  }
  close(upstream);
  return answer;
}

void TFaultyTlsProxy::HandleConnection(int aSocket)
{
  timeval timeout{5, 0};
  // Limits each wait for client bytes to 5 seconds, so a client that connects and stays silent
  // cannot block the ones after it.
  setsockopt(aSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  SSL* ssl = SSL_new(mContext);
  SSL_set_fd(ssl, aSocket);
  if (SSL_accept(ssl) != 1) {
    SSL_free(ssl);
    return;
  }
  const QByteArray request = ReadHttpMessage(ssl);
  // "GET /api/x HTTP/1.1" gives "/api/x". A malformed or empty request gives an empty path, which
  // the default prefix "/" does not match.
  const QByteArray path = request.left(request.indexOf("\r\n")).split(' ').value(1);
  TFault fault = TFault::eNone;
  {
    // Held just for the copy: SetFault need not wait for a relay to end, and a request keeps the
    // fault it began with.
    const std::lock_guard<std::mutex> lock(mMutex);
    if (path.startsWith(mPathPrefix))
      fault = mFault;
  }
  if (fault != TFault::eNone)
    ++mFaulted;
  bool closeCleanly = true;
  if (fault == TFault::eServerError) {
    WriteAll(ssl, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  } else if (fault == TFault::eSilent) {
    // Until the client hangs up (readable with nothing to read) or the test ends.
    while (!mStop) {
      pollfd waiting{aSocket, POLLIN, 0};
      if (poll(&waiting, 1, 50) > 0)
        break;
    }
    closeCleanly = false;
  } else {
    const QByteArray answer = Forward(request);
    const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
      WriteAll(ssl, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else {
      QByteArray body = answer.mid(headerEnd + 4);
      const QByteArray own = "localhost:" + QByteArray::number(mPort);
      body.replace("localhost:" + QByteArray::number(mUpstreamPort), own);
      body.replace("127.0.0.1:" + QByteArray::number(mUpstreamPort), own);
      // Built after the replacements because they can change the body size: port 8443 turned into
      // 40123 adds one byte per address.
      const QByteArray head =
          ReplaceHeaders(answer.left(headerEnd), {"content-length", "connection", "keep-alive"},
                         "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n");
      if (fault == TFault::eCutMidAnswer) {
        // The head still announces the full size: for a body of 1001 bytes the client is promised
        // 1001 and gets 500.
        WriteAll(ssl, head + body.left(body.size() / 2));
        closeCleanly = false;
      } else {
        WriteAll(ssl, head + body);
      }
    }
  }
  // Skipping the shutdown leaves out the TLS close message, so the client can tell a broken stream
  // from a finished one.
  if (closeCleanly)
    SSL_shutdown(ssl);
  SSL_free(ssl);
}
