#pragma once

#include <openssl/types.h>

// The roots trusted for code signatures: the system store plus the PEM files in the folder named
// by CORVANTI_TRUSTED_ROOTS. Loading them reads hundreds of files, so the store is built once per
// process, on first use, and shared by every check after that (OpenSSL verifies against one store
// from several threads safely).
class TCodesignTrustStore
{
public:
  // The shared store; nullptr only when OpenSSL could not allocate it.
  static X509_STORE* Shared();
};
