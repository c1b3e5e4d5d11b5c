#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs the web services' connections. A fixed pool lets a handful of clients that connect and
// send nothing (before or after the TLS handshake) hold every worker until their read deadline,
// so nobody else is served; here a connection waits only when every worker is busy and the pool
// has reached its ceiling, and the pool grows up to that ceiling as connections come in. Idle
// connections still end at the server's read deadline.
class TVendorConnectionQueue final : public httplib::TaskQueue
{
public:
  explicit TVendorConnectionQueue(std::size_t aMaximumWorkers);
  ~TVendorConnectionQueue() override;

  void enqueue(std::function<void()> aConnection) override;
  // Serves what is queued, then ends every worker.
  void shutdown() override;

private:
  void Work();

  const std::size_t mMaximumWorkers;
  std::mutex mMutex;
  std::condition_variable mQueued;
  std::deque<std::function<void()>> mConnections;
  std::vector<std::thread> mWorkers;
  std::size_t mIdleWorkers = 0;
  bool mShuttingDown = false;
};
