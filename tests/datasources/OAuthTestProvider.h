#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class SSLServer;
}

// A small OAuth provider on a loopback port, over TLS with the test certificates: any GET is an
// authorization page that redirects to the configured address with a code (or, without one,
// shows a sign-in form that waits for the user), the redirect addresses answer a plain page, and
// any POST is the token endpoint, answering what the test set. It keeps every request.
class TOAuthTestProvider
{
public:
  struct TRequest
  {
    QString Method;
    QString Path;
    QMap<QString, QString> Query;   // decoded
    QMap<QString, QString> Headers; // names lower-cased
    QByteArray Body;
  };

  TOAuthTestProvider();
  ~TOAuthTestProvider();
  // aChainFile/aKeyFile: the server's certificate chain and key. An error text, empty once it listens.
  QString Start(const QString& aChainFile, const QString& aKeyFile);
  // "https://localhost:<port>"
  QString Base() const;

  // Where an authorization page sends the browser: "{code}" and "{state}" are replaced by the
  // code below and the state value the request carried. Empty: the page waits for the user.
  void SetRedirect(const QString& aTemplate);
  void SetCode(const QString& aCode);
  void SetTokenReply(int aStatus, const QByteArray& aBody);

  QList<TRequest> AuthorizationRequests() const;
  QList<TRequest> TokenRequests() const;

private:
  std::unique_ptr<httplib::SSLServer> mServer;
  std::thread mThread;
  int mPort = 0;
  mutable std::mutex mMutex;
  QString mRedirect;
  QString mCode = QStringLiteral("code-1");
  int mTokenStatus = 200;
  QByteArray mTokenBody;
  QList<TRequest> mAuthorizationRequests;
  QList<TRequest> mTokenRequests;
};
