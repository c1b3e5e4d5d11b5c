// corvanti-admin http: one request through the tool's own HTTPS client with the configured
// certificate pins, so support staff can see why a site cannot reach the web services.
#include "AdminCommand.h"

#include "communication/WebapiClient2018.h"

#include <QTextStream>

#include <cstdio>

namespace {

// Turns the command line into a single call on TWebapiClient2018 and the outcome into an exit
// code: 2 for refused arguments, 1 when the body cannot be read or the request fails, 0 when a
// response was printed. Options and credentials are settled before the client is created, while
// the method name is only matched when the request is about to go out. The client reports failure
// by throwing, so the printing after the calls runs for successful requests only.
int RunHttp(const QStringList& aArguments)
{
  const TAdminOptions options(
      aArguments,
      {QStringLiteral("token"), QStringLiteral("basic"), QStringLiteral("body"), QStringLiteral("timeout")},
      {});
  const QStringList& positionals = options.Positionals();
  if (!options.IsValid() || positionals.size() != 2) {
    AdminError(options.IsValid() ? QStringLiteral("corvanti-admin http: expected a method and a URL\n")
                                 : QStringLiteral("corvanti-admin http: %1\n").arg(options.Error()));
    return 2;
  }
  // Lower case lets GET and get match the same comparisons below; the error messages also show
  // this form.
  const QString method = positionals.at(0).toLower();
  const QString url = positionals.at(1);
  if (options.Has(QStringLiteral("token")) && options.Has(QStringLiteral("basic"))) {
    AdminError(QStringLiteral("corvanti-admin http: --token and --basic exclude each other\n"));
    return 2;
  }
  bool timeoutOk = true;
  // The default passes through the same conversion as a given value. Text that is no int clears
  // timeoutOk, while 0 and negative numbers convert and are caught by the second test.
  const int timeout = options.Value(QStringLiteral("timeout"), QStringLiteral("10000")).toInt(&timeoutOk);
  if (!timeoutOk || timeout <= 0) {
    AdminError(QStringLiteral("corvanti-admin http: --timeout needs a positive number of milliseconds\n"));
    return 2;
  }
  QString username, password;
  const bool basic = options.Has(QStringLiteral("basic"));
  if (basic) {
    const QString credentials = options.Value(QStringLiteral("basic"));
    // The first colon splits the pair, so a password may contain more of them: "ann:a:b" gives
    // user "ann" and password "a:b". Only a missing colon is refused; either half may be empty.
    const qsizetype colon = credentials.indexOf(QLatin1Char(':'));
    if (colon < 0) {
      AdminError(
          QStringLiteral("corvanti-admin http: --basic needs USER:PASSWORD (PASSWORD \"-\" reads it from "
                         "standard input)\n"));
      return 2;
    }
    username = credentials.left(colon);
    password = credentials.mid(colon + 1);
    if (password == QLatin1String("-")) {
      QTextStream input(stdin);
      // readLine drops the line ending, so it does not become part of the password.
      password = input.readLine();
    }
  }
  QString body;
  if (options.Has(QStringLiteral("body"))) {
    QByteArray content;
    if (!AdminReadInput(options.Value(QStringLiteral("body")), content))
      return 1;
    body = QString::fromUtf8(content);
  }
  const QString token = options.Value(QStringLiteral("token"));

  TWebapiClient2018 client;
  // Neither pin message ends the command. The request is still tried, so its own error follows
  // them.
  if (!client.PinConfigurationError().isEmpty())
    AdminError(
        QStringLiteral("corvanti-admin http: pinned fingerprints: %1\n").arg(client.PinConfigurationError()));
  if (client.PinnedFingerprints().isEmpty())
    AdminError(QStringLiteral(
        "corvanti-admin http: no pinned fingerprints are configured "
        "(CORVANTI_PINNED_FINGERPRINTS or [tls] pinned_fingerprints); every server is refused\n"));
  try {
    QString response;
    if (method == QLatin1String("get"))
      response = basic ? client.Get(url, username, password, timeout) : client.Get(url, token, timeout);
    else if (method == QLatin1String("post"))
      response = basic ? client.Post(url, username, password, body, timeout)
                       : client.Post(url, token, body, timeout);
    else if ((method == QLatin1String("put") || method == QLatin1String("delete")) && basic) {
      // Put and Delete are called with a token only. This branch has to stay ahead of the plain
      // put and delete branches, or --basic would be silently ignored.
      AdminError(QStringLiteral("corvanti-admin http: %1 takes a bearer token, not --basic\n").arg(method));
      return 2;
    } else if (method == QLatin1String("put"))
      response = client.Put(url, token, body, timeout);
    else if (method == QLatin1String("delete"))
      response = client.Delete(url, token, timeout);
    else {
      AdminError(
          QStringLiteral("corvanti-admin http: unknown method %1 (get, post, put, delete)\n").arg(method));
      return 2;
    }
    AdminOut(response);
    if (!response.endsWith(QLatin1Char('\n')))
      AdminOut(QStringLiteral("\n"));
    return 0;
  } catch (const EWebapiClient2018Error& error) {
    // With an HTTP status the server did answer, so its body is shown too. The body is filled in
    // last, so a "%1" inside it is not taken for a placeholder.
    if (error.IsHttpStatus())
      AdminError(QStringLiteral("corvanti-admin http: HTTP status %1\n%2\n")
                     .arg(error.StatusCode())
                     .arg(QString::fromUtf8(error.ResponseBody())));
    else
      AdminError(QStringLiteral("corvanti-admin http: %1\n").arg(error.Message()));
    return 1;
  }
}

const TAdminCommandRegistration registration({
    QStringLiteral("http"),
    QStringLiteral(
        "http (get|post|put|delete) URL [--token T | --basic USER:PASSWORD] [--body FILE] [--timeout MS]\n"
        "    one request through the tool's HTTPS client with the configured certificate pins;\n"
        "    prints the response body, or the error (why a certificate was refused) with exit 1"),
    RunHttp,
});

} // namespace
