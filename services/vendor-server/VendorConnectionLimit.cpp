/*
 * Counts open TLS connections per client address through OpenSSL's callbacks. Install ties the
 * limit to a context; at a connection's first handshake InfoCallback takes a place and stores an
 * entry in the connection, and freeing the connection runs FreeEntry, which gives the place back.
 * The counts are shared between threads and guarded by one mutex.
 */
#include "VendorConnectionLimit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

// What one connection remembers until it is freed. Its shared pointer keeps the limit alive for
// the final Give, and Counted stays false for a refused connection, which has no place to return.
struct TVendorConnectionLimit::TEntry
{
  std::shared_ptr<TVendorConnectionLimit> Limit;
  std::string Address;
  bool Counted = false;
};

// A bound of zero is raised to one, so an address can always open a connection.
TVendorConnectionLimit::TVendorConnectionLimit(std::size_t aPerAddress)
    : mPerAddress(aPerAddress > 0 ? aPerAddress : 1)
{
}

int TVendorConnectionLimit::ConnectionIndex()
{
  // The static registers the index once per process, however many limits exist.
  static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &FreeEntry);
  return index;
}

int TVendorConnectionLimit::ContextIndex()
{
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, &FreeLimit);
  return index;
}

void TVendorConnectionLimit::Install(SSL_CTX& aContext)
{
  // The context owns this heap-allocated pointer and FreeLimit deletes it. shared_from_this
  // requires that the limit itself is already held by a shared_ptr.
  SSL_CTX_set_ex_data(&aContext, ContextIndex(), new std::shared_ptr<TVendorConnectionLimit>(shared_from_this()));
  SSL_CTX_set_info_callback(&aContext, &InfoCallback);
}

void TVendorConnectionLimit::InfoCallback(const SSL* aConnection, int aWhere, int)
{
  if ((aWhere & SSL_CB_HANDSHAKE_START) == 0)
    return;
  // The callback gets a const handle; the bookkeeping lives in the connection's extra data.
  SSL* connection = const_cast<SSL*>(aConnection);
  if (SSL_get_ex_data(connection, ConnectionIndex()) != nullptr)
    return; // a renegotiation of a connection already counted
  const auto* limit = static_cast<std::shared_ptr<TVendorConnectionLimit>*>(
      SSL_CTX_get_ex_data(SSL_get_SSL_CTX(connection), ContextIndex()));
  const int socket = SSL_get_fd(connection);
  if (limit == nullptr || socket < 0)
    return;
  auto entry = std::make_unique<TEntry>();
  entry->Limit = *limit;
  entry->Address = PeerAddress(socket);
  entry->Counted = entry->Limit->Take(entry->Address);
  const bool refused = !entry->Counted;
  // Freed with the connection, which gives the place back.
  SSL_set_ex_data(connection, ConnectionIndex(), entry.release());
  if (refused)
    ::shutdown(socket, SHUT_RDWR); // the handshake fails at its first read
}

// OpenSSL also calls this with a null pointer for connections that never got an entry.
void TVendorConnectionLimit::FreeEntry(void*, void* aPointer, CRYPTO_EX_DATA*, int, long, void*)
{
  std::unique_ptr<TEntry> entry(static_cast<TEntry*>(aPointer));
  if (entry && entry->Counted)
    entry->Limit->Give(entry->Address);
}

void TVendorConnectionLimit::FreeLimit(void*, void* aPointer, CRYPTO_EX_DATA*, int, long, void*)
{
  delete static_cast<std::shared_ptr<TVendorConnectionLimit>*>(aPointer);
}

bool TVendorConnectionLimit::Take(const std::string& aAddress)
{
  std::lock_guard lock(mMutex);
  // A new address starts at zero. With a bound of 2, two calls succeed and the third returns false
  // without changing the count.
  std::size_t& open = mOpen[aAddress];
  if (open >= mPerAddress)
    return false;
  ++open;
  return true;
}

void TVendorConnectionLimit::Give(const std::string& aAddress)
{
  std::lock_guard lock(mMutex);
  const auto found = mOpen.find(aAddress);
  if (found == mOpen.end())
    return;
  // Dropping the entry at zero keeps the map to addresses with open connections.
  if (--found->second == 0)
    mOpen.erase(found);
}

std::size_t TVendorConnectionLimit::Open(const std::string& aAddress) const
{
  std::lock_guard lock(mMutex);
  const auto found = mOpen.find(aAddress);
  return found == mOpen.end() ? 0 : found->second;
}

std::string PeerAddress(int aSocket)
{
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(aSocket, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
    return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (peer.ss_family == AF_INET) {
    const auto* address = reinterpret_cast<const sockaddr_in*>(&peer);
    ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
  } else if (peer.ss_family == AF_INET6) {
    const auto* address = reinterpret_cast<const sockaddr_in6*>(&peer);
    // A mapped IPv4 client counts as that IPv4 address.
    if (IN6_IS_ADDR_V4MAPPED(&address->sin6_addr))
      ::inet_ntop(AF_INET, &address->sin6_addr.s6_addr[12], text, sizeof text);
    else
      ::inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text);
  } else {
    return {};
  }
  return text;
}
