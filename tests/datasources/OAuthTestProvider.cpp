/*
 * Runs an HTTPS server on its own thread that plays both steps of an OAuth code exchange for a
 * test. A recorded GET is answered with a redirect or the sign-in form, and a recorded POST with
 * the prepared token reply. The test's thread and the request handlers share the reply settings
 * and the request lists, so both sides hold mMutex while they use them.
 */
#include "OAuthTestProvider.h"

#include <QUrl>

#include <httplib.h>

namespace {

// A QMap holds one value per key, so a repeated parameter or header keeps the last value read.
// Tests must look headers up in lower case, as "content-type".
TOAuthTestProvider::TRequest Recorded(const httplib::Request& aRequest)
{
  TOAuthTestProvider::TRequest request;
  request.Method = QString::fromStdString(aRequest.method);
  request.Path = QString::fromStdString(aRequest.path);
  for (const auto& [name, value] : aRequest.params)
    request.Query.insert(QString::fromStdString(name), QString::fromStdString(value));
  for (const auto& [name, value] : aRequest.headers)
    request.Headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
  request.Body = QByteArray::fromStdString(aRequest.body);
  return request;
}

const char* const SignInPage =
    "<!DOCTYPE html><html><head><title>Test provider sign-in</title></head>"
    "<body style=\"font-family:sans-serif\"><h2>Test provider</h2><form>"
    "<p>E-mail <input name=\"email\"></p><p>Password <input type=\"password\" name=\"password\"></p>"
    "<p><button type=\"button\">Sign in</button></p></form></body></html>";

const char* const RedirectPage =
    "<!DOCTYPE html><html><body style=\"font-family:sans-serif\"><p>Signed in.</p></body></html>";

} // namespace

// Defined here because the header only forward-declares SSLServer, and unique_ptr needs the
// complete type to destroy it.
TOAuthTestProvider::TOAuthTestProvider() = default;

TOAuthTestProvider::~TOAuthTestProvider()
{
  // stop() makes listen_after_bind return, so it has to come before join. After a failed Start no
  // thread exists and joinable() is false.
  if (mServer)
    mServer->stop();
  if (mThread.joinable())
    mThread.join();
}

QString TOAuthTestProvider::Start(const QString& aChainFile, const QString& aKeyFile)
{
  mServer = std::make_unique<httplib::SSLServer>(aChainFile.toLocal8Bit().constData(),
                                                 aKeyFile.toLocal8Bit().constData());
  if (!mServer->is_valid())
    return QStringLiteral("the provider's TLS server cannot use %1").arg(aChainFile);
  mServer->set_read_timeout(5, 0);
  mServer->set_keep_alive_max_count(20);
  mServer->Get(".*", [this](const httplib::Request& aRequest, httplib::Response& aResponse) {
    const QString path = QString::fromStdString(aRequest.path);
    if (path == QLatin1String("/favicon.ico")) {
      aResponse.status = 404;
      return;
    }
    // Matched by ending, so /oauth2 and /app/oauth2 both get this page, and neither is recorded as
    // an authorization request.
    if (path.endsWith(QLatin1String("/oauth2"))) {
      aResponse.set_content(RedirectPage, "text/html");
      return;
    }
    const TRequest request = Recorded(aRequest);
    std::lock_guard lock(mMutex);
    mAuthorizationRequests.append(request);
    if (mRedirect.isEmpty()) {
      aResponse.set_content(SignInPage, "text/html");
      return;
    }
    QString target = mRedirect;
    // Encoding turns "a/b" into "a%2Fb" and also escapes braces, so a code cannot add a "{state}"
    // for the next replacement to fill.
    target.replace(QLatin1String("{code}"), QString::fromLatin1(QUrl::toPercentEncoding(mCode)));
    target.replace(QLatin1String("{state}"), request.Query.value(QStringLiteral("state")));
    aResponse.set_redirect(target.toStdString(), 302);
  });
  mServer->Post(".*", [this](const httplib::Request& aRequest, httplib::Response& aResponse) {
    std::lock_guard lock(mMutex);
    mTokenRequests.append(Recorded(aRequest));
    aResponse.status = mTokenStatus;
    aResponse.set_content(mTokenBody.toStdString(), "application/json");
  });
  // The system picks the port here, on the caller's thread, so Base() is usable once Start
  // succeeds. listen_after_bind blocks and therefore gets its own thread.
  mPort = mServer->bind_to_any_port("127.0.0.1");
  if (mPort <= 0)
    return QStringLiteral("the provider cannot listen on loopback");
  mThread = std::thread([this] { mServer->listen_after_bind(); });
  return QString();
}

QString TOAuthTestProvider::Base() const
{
  return QStringLiteral("https://localhost:%1").arg(mPort);
}

void TOAuthTestProvider::SetRedirect(const QString& aTemplate)
{
  std::lock_guard lock(mMutex);
  mRedirect = aTemplate;
}

void TOAuthTestProvider::SetCode(const QString& aCode)
{
  std::lock_guard lock(mMutex);
  mCode = aCode;
}

void TOAuthTestProvider::SetTokenReply(int aStatus, const QByteArray& aBody)
{
  std::lock_guard lock(mMutex);
  mTokenStatus = aStatus;
  mTokenBody = aBody;
}

QList<TOAuthTestProvider::TRequest> TOAuthTestProvider::AuthorizationRequests() const
{
  std::lock_guard lock(mMutex);
  return mAuthorizationRequests;
}

QList<TOAuthTestProvider::TRequest> TOAuthTestProvider::TokenRequests() const
{
  std::lock_guard lock(mMutex);
  return mTokenRequests;
}
