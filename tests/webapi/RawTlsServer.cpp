/*
 * Answers each request with the same preset reply, sent at a chosen pace and, if asked, stalled or
 * cut short, while recording what clients sent. The setters and the worker thread share the
 * settings under a mutex. The thread copies them once a request has been read, so a later change
 * applies from the next request on. Connections are served one after another, so a slow reply
 * delays the next client.
 */
#include "RawTlsServer.h"

#include "LoopbackTlsListener.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

TRawTlsServer::~TRawTlsServer()
{
  mStop = true;
  if (mThread.joinable())
    mThread.join();
  if (mListenSocket >= 0)
    close(mListenSocket);
  SSL_CTX_free(mContext);
}

QString TRawTlsServer::Start(const QString& aChainFile, const QString& aKeyFile)
{
  TLoopbackTlsListener listener = ListenOnLoopbackTls(aChainFile, aKeyFile);
  if (!listener.Error.isEmpty())
    return listener.Error;
  mContext = listener.Context;
  mListenSocket = listener.Socket;
  mPort = listener.Port;
  mThread = std::thread([this] { Serve(); });
  return {};
}

// aExtraHeaders is put straight before the blank line, so each header in it needs its own "\r\n".
void TRawTlsServer::SetReply(int aStatus, const QByteArray& aBody, const QByteArray& aExtraHeaders)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  mStatus = aStatus;
  mBody = aBody;
  mExtraHeaders = aExtraHeaders;
}

// A chunk of zero or less sends the body in one piece, and a negative aStallAfter means no stall.
// Pause and stall are in milliseconds.
void TRawTlsServer::SetPacing(int aChunk, int aPause, qsizetype aStallAfter, int aStall)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  mChunk = aChunk;
  mPause = aPause;
  mStallAfter = aStallAfter;
  mStall = aStall;
}

// Counts body bytes, not the head; a negative value sends the whole body.
void TRawTlsServer::SetCutOff(qsizetype aCutAfter)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  mCutAfter = aCutAfter;
}

QList<QByteArray> TRawTlsServer::Requests() const
{
  const std::lock_guard<std::mutex> lock(mMutex);
  return mRequests;
}

void TRawTlsServer::Serve()
{
  while (!mStop) {
    pollfd waiting{mListenSocket, POLLIN, 0};
    if (poll(&waiting, 1, 50) <= 0)
      continue;
    const int connection = accept(mListenSocket, nullptr, nullptr);
    if (connection < 0)
      continue;
    // Counted before the handshake, so a client that rejects the certificate adds a connection but
    // no request.
    ++mConnections;
    HandleConnection(connection);
    close(connection);
  }
}

void TRawTlsServer::HandleConnection(int aSocket)
{
  timeval timeout{5, 0};
  setsockopt(aSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  SSL* ssl = SSL_new(mContext);
  SSL_set_fd(ssl, aSocket);
  if (SSL_accept(ssl) == 1) {
    const QByteArray request = ReadHttpMessage(ssl);
    QByteArray head, body;
    int chunk = 0, pause = 0, stall = 0;
    qsizetype stallAfter = -1;
    qsizetype cutAfter = -1;
    {
      const std::lock_guard<std::mutex> lock(mMutex);
      // Stored before the reply goes out, so a client that has its answer finds its request in
      // Requests().
      mRequests.append(request);
      head = "HTTP/1.1 " + QByteArray::number(mStatus) + " Reply\r\nContent-Type: application/json\r\n" +
             "Content-Length: " + QByteArray::number(mBody.size()) + "\r\nConnection: close\r\n" +
             mExtraHeaders + "\r\n";
      body = mBody;
      chunk = mChunk > 0 ? mChunk : int(qMax<qsizetype>(body.size(), 1));
      pause = mPause;
      stall = mStall;
      stallAfter = mStallAfter;
      cutAfter = mCutAfter;
    }
    bool written = SSL_write(ssl, head.constData(), static_cast<int>(head.size())) > 0;
    // With 10 bytes and a chunk of 4 the pieces are 4, 4 and 2; with a cut after 6 they are 4 and
    // 2, though Content-Length still says 10.
    for (qsizetype sent = 0; written && sent < body.size();) {
      if (sent > 0 && pause > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
      // Checked only between pieces: with a chunk of 4, a stall set after 5 bytes comes at 8. Zero
      // stalls right after the head.
      if (stallAfter >= 0 && sent >= stallAfter) {
        // The stall ends early when the client gives up and closes, so a stall well beyond the
        // client's time-out neither races that time-out nor holds up the next connection.
        pollfd client{aSocket, POLLIN | POLLRDHUP, 0};
        poll(&client, 1, stall);
        stallAfter = -1;
      }
      qsizetype left = body.size() - sent;
      if (cutAfter >= 0)
        left = qMin(left, cutAfter - sent);
      if (left <= 0)
        break;
      const int piece = static_cast<int>(qMin<qsizetype>(chunk, left));
      written = SSL_write(ssl, body.constData() + sent, piece) > 0;
      sent += piece;
    }
    // A cut reply ends without the TLS close message, so it looks like a lost connection.
    if (cutAfter < 0)
      SSL_shutdown(ssl);
  }
  SSL_free(ssl);
}
