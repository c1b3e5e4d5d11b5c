#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include <openssl/ossl_typ.h>

class TTlsPeerVerifier;

// HTTP methods numbered as the asynchronous request record carries them.
enum class TWebapiHttpMethod : int {
  Unknown = 0,
  Head = 1,
  Get = 2,
  Post = 3,
  Delete = 4,
  Put = 5,
  Trace = 6,
  Options = 7
};

inline constexpr int WebapiConnectTimeoutMs = 2000;

// Why an exchange brought no HTTP answer, in the few classes a user can act on.
enum class TWebapiTransferFailure : int {
  eNone = 0,
  eHostNotFound, // the host name does not resolve
  eConnectFailed, // nothing listens, or the network is unreachable
  eTimedOut, // connected or connecting, but silent for longer than the time-out
  eTlsRefused, // the TLS handshake failed or the peer's certificate was refused
  eOther // anything else, a connection that broke off before the answer was whole included
};

// One HTTPS exchange with the settings both web API clients share: a fresh connection, connect
// time-out 2000 ms, TLS 1.2 only with the fixed cipher list, JSON content headers, no store of
// trusted roots (the verifier's pins decide), HTTPS only.
struct TWebapiTransferRequest
{
  TWebapiHttpMethod Method = TWebapiHttpMethod::Get;
  QString Url;
  QByteArray Body; // sent unchanged with POST and PUT
  int ReadTimeout = 10000;
  bool UseBearer = false;
  QString SecurityToken; // "Authorization: Bearer " + token, also when the token is empty
  bool UseBasic = false;
  QString BasicUsername;
  QString BasicPassword;
  bool FollowRedirects = false;
  int ConnectTimeout = WebapiConnectTimeoutMs;
  QList<QByteArray> ExtraHeaders; // "Name: value" lines sent besides the usual ones
  QByteArray ContentType = "application/json; charset=utf-8"; // of the body; a form post differs
};

struct TWebapiTransferResult
{
  bool Transferred = false; // an HTTP response arrived (of any status)
  long Status = 0;
  QByteArray Body;
  qint64 ContentLength = -1; // the response's announced length; -1 when it gave none
  QString Error;                 // transport or TLS failure text; empty when Transferred
  TWebapiTransferFailure Failure = TWebapiTransferFailure::eNone;
  bool TlsContextFailed = false; // the TLS context could not be set up
};

inline constexpr const char* WebapiCipherList =
    "ECDHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-AES128-SHA256:ECDHE-RSA-AES256-SHA384";

// Called with each new TLS context after the shared settings are in; false fails the context.
using TWebapiPrepareContext = std::function<bool(SSL_CTX* aContext)>;

// Runs the exchange; aVerifier.BeginRequest is called first. Never throws.
TWebapiTransferResult PerformWebapiTransfer(const TWebapiTransferRequest& aRequest,
                                            TTlsPeerVerifier& aVerifier,
                                            const TWebapiPrepareContext& aPrepareContext = {});
