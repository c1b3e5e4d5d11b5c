#pragma once

#include <QString>

// Development and test certificates for the reference services, made with OpenSSL:
// a pinned root → intermediate → server leaves, a second root nobody pins, an expired leaf and
// leaves for other names. File names in the folder:
//   root.pem, intermediate.pem, untrusted-root.pem      CA certificates
//   server-key.pem                                      the key of every leaf (mode 0600)
//   localhost-chain.pem                                 leaf "localhost" + intermediate + root
//   untrusted-chain.pem                                 leaf "localhost" under the second root
//   expired-chain.pem                                   expired leaf "localhost" + intermediate + root
//   wildcard-chain.pem                                  leaf "*.corvanti.localhost" + intermediate + root
//   otherhost-chain.pem                                 leaf "other.localhost" + intermediate + root
//   pins.txt                                            fingerprints of root and intermediate,
//   comma-separated
class TVendorCertificates
{
public:
  // Writes the set into aFolder (created when missing). Returns an error text, empty on success.
  static QString Generate(const QString& aFolder);
};
