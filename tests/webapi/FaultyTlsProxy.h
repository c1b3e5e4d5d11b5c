#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

#include <openssl/ossl_typ.h>

// A TLS server on a free loopback port in front of a real HTTPS server on loopback: it passes
// each request on and the answer back, with the real server's address in answers replaced by its
// own so that addresses handed out lead back through it. While a fault is set, requests whose
// path starts with the chosen prefix meet the fault instead. One connection at a time, one
// request per connection.
class TFaultyTlsProxy
{
public:
  enum class TFault {
    eNone,
    eServerError, // 500 without a body; the request does not reach the server
    eSilent, // nothing at all comes back until the client gives up; the request does not reach the server
    eCutMidAnswer, // the server handles the request; its answer stops half-way without a TLS close
  };

  ~TFaultyTlsProxy();
  // aChainFile/aKeyFile: the certificate this side shows (the real server's own keeps pinning
  // clients content); aUpstreamPort: the real server on 127.0.0.1. An error text, empty on success.
  QString Start(const QString& aChainFile, const QString& aKeyFile, int aUpstreamPort);
  int Port() const { return mPort; }
  // "https://localhost:" + port + "/"
  QString Url() const;
  void SetFault(TFault aFault, const QByteArray& aPathPrefix = "/");
  // Requests that met a fault so far.
  int Faulted() const { return mFaulted; }

private:
  void Serve();
  void HandleConnection(int aSocket);
  QByteArray Forward(const QByteArray& aRequest) const;

  SSL_CTX* mContext = nullptr;
  SSL_CTX* mClientContext = nullptr;
  int mListenSocket = -1;
  int mPort = 0;
  int mUpstreamPort = 0;
  std::atomic<bool> mStop{false};
  std::atomic<int> mFaulted{0};
  mutable std::mutex mMutex;
  TFault mFault = TFault::eNone;
  QByteArray mPathPrefix = "/";
  std::thread mThread;
};
