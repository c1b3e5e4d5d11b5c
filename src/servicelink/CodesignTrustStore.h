#pragma once

#include <QString>

#include <openssl/types.h>

// The roots trusted for code signatures: the system store plus the PEM files of one roots
// folder. Loading them reads hundreds of files, so the store of a folder is built once per
// process, on first use, and shared by every check against that folder after that (OpenSSL
// verifies against one store from several threads safely). The stores live as long as the
// process; a program uses one folder, a test process a few.
class TCodesignTrustStore
{
public:
  // The store of aRootsFolder (empty: the system store alone); nullptr only when OpenSSL could
  // not allocate it.
  static X509_STORE* ForFolder(const QString& aRootsFolder);
};
