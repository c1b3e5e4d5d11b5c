#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/ossl_typ.h>

// What a bare TLS test server needs before it accepts: a server context showing one certificate
// chain and a socket listening on a free loopback port. The caller owns both (SSL_CTX_free, close).
struct TLoopbackTlsListener
{
  SSL_CTX* Context = nullptr;
  int Socket = -1;
  int Port = 0;
  QString Error; // empty on success; on failure nothing is left open
};

// Also ignores SIGPIPE for the whole program: a client that gives up while an answer is still being
// written must not end the test program.
TLoopbackTlsListener ListenOnLoopbackTls(const QString& aChainFile, const QString& aKeyFile);

// One whole HTTP request or answer read from aSsl: headers, then as many body bytes as
// Content-Length says, or everything to the end of the stream when aToEnd. What came is returned
// when the peer stops early.
QByteArray ReadHttpMessage(SSL* aSsl, bool aToEnd = false);
