#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

#include <openssl/ossl_typ.h>

// A bare TLS server on a free loopback port that keeps every request exactly as it arrived
// (request line, headers, body) and answers each with one fixed status and body. It lets the
// tests see the bytes a client really sends.
class TRawTlsServer
{
public:
  ~TRawTlsServer();
  QString Start(const QString& aChainFile, const QString& aKeyFile); // error text, empty on success
  int Port() const { return mPort; }
  // aExtraHeaders: complete header lines, each ending in "\r\n".
  void SetReply(int aStatus, const QByteArray& aBody, const QByteArray& aExtraHeaders = {});
  // The body then goes out in pieces of aChunk bytes with aPause ms between them; after
  // aStallAfter bytes (when >= 0) the server falls silent for aStall ms once, or until the client
  // closes the connection.
  void SetPacing(int aChunk, int aPause, qsizetype aStallAfter = -1, int aStall = 0);
  // After aCutAfter bytes of the body (when >= 0) the connection is dropped without the rest and
  // without a TLS close, as a server that dies in the middle of an answer.
  void SetCutOff(qsizetype aCutAfter);
  QList<QByteArray> Requests() const;
  int Connections() const { return mConnections; }

private:
  void Serve();
  void HandleConnection(int aSocket);

  SSL_CTX* mContext = nullptr;
  int mListenSocket = -1;
  int mPort = 0;
  std::atomic<bool> mStop{false};
  std::atomic<int> mConnections{0};
  mutable std::mutex mMutex;
  QList<QByteArray> mRequests;
  int mStatus = 200;
  QByteArray mBody = "{}";
  QByteArray mExtraHeaders;
  int mChunk = 0, mPause = 0, mStall = 0;
  qsizetype mStallAfter = -1;
  qsizetype mCutAfter = -1;
  std::thread mThread;
};
