#pragma once

#include <openssl/ssl.h>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// Bounds the connections one client address holds at a time. Every connection takes a worker
// until its read deadline even when it sends nothing, so without a bound a single address could
// open enough silent connections to occupy the whole pool. The check runs the moment a worker
// begins the TLS handshake, before anything is read: a connection beyond the bound is shut down
// at once and frees its worker within microseconds instead of seconds.
class TVendorConnectionLimit final : public std::enable_shared_from_this<TVendorConnectionLimit>
{
public:
  explicit TVendorConnectionLimit(std::size_t aPerAddress);

  // Makes every connection of aContext count against its peer's address; the context keeps the
  // limit alive for as long as it lives.
  void Install(SSL_CTX& aContext);

  // Connections open now from aAddress ("127.0.0.1", "::1").
  std::size_t Open(const std::string& aAddress) const;
  std::size_t PerAddress() const { return mPerAddress; }

private:
  struct TEntry;
  static void InfoCallback(const SSL* aConnection, int aWhere, int aValue);
  static void FreeEntry(void* aParent, void* aPointer, CRYPTO_EX_DATA* aData, int aIndex, long aArgument,
                        void* aPointerArgument);
  static void FreeLimit(void* aParent, void* aPointer, CRYPTO_EX_DATA* aData, int aIndex, long aArgument,
                        void* aPointerArgument);
  static int ConnectionIndex();
  static int ContextIndex();
  // False when aAddress already holds the bound; otherwise counts one more.
  bool Take(const std::string& aAddress);
  void Give(const std::string& aAddress);

  const std::size_t mPerAddress;
  mutable std::mutex mMutex;
  std::map<std::string, std::size_t> mOpen;
};

// The peer's address of a connected socket as text; empty when it has none.
std::string PeerAddress(int aSocket);
