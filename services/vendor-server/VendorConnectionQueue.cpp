/*
 * Runs queued connections on worker threads started on demand, with a ceiling of at least one.
 * enqueue and Work share one mutex-guarded queue, which shutdown lets the workers drain before it
 * joins them.
 */
#include "VendorConnectionQueue.h"

TVendorConnectionQueue::TVendorConnectionQueue(std::size_t aMaximumWorkers)
    : mMaximumWorkers(aMaximumWorkers > 0 ? aMaximumWorkers : 1)
{
}

TVendorConnectionQueue::~TVendorConnectionQueue()
{
  shutdown();
}

void TVendorConnectionQueue::enqueue(std::function<void()> aConnection)
{
  std::lock_guard lock(mMutex);
  if (mShuttingDown)
    return;
  mConnections.push_back(std::move(aConnection));
  // Queued connections are counted against idle workers so a burst starts enough of them.
  if (mConnections.size() > mIdleWorkers && mWorkers.size() < mMaximumWorkers)
    mWorkers.emplace_back([this] { Work(); });
  mQueued.notify_one();
}

void TVendorConnectionQueue::shutdown()
{
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mMutex);
    mShuttingDown = true;
    // Workers need the mutex to finish, so they are joined after it is released. A second call,
    // such as the destructor's, finds an empty list.
    workers.swap(mWorkers);
  }
  mQueued.notify_all();
  for (std::thread& worker : workers)
    worker.join();
}

void TVendorConnectionQueue::Work()
{
  std::unique_lock lock(mMutex);
  for (;;) {
    ++mIdleWorkers;
    mQueued.wait(lock, [this] { return mShuttingDown || !mConnections.empty(); });
    --mIdleWorkers;
    if (mConnections.empty())
      return; // shutting down with nothing left to serve
    std::function<void()> connection = std::move(mConnections.front());
    mConnections.pop_front();
    // The connection runs unlocked, so enqueue and other workers can go on.
    lock.unlock();
    connection();
    lock.lock();
  }
}
