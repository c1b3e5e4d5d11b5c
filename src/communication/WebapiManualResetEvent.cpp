/*
 * Lets threads wait for a flag that one mutex guards; Set wakes every waiter, and the flag stays
 * up until Reset.
 */
#include "communication/WebapiManualResetEvent.h"

void TWebapiManualResetEvent::Set()
{
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    mSignalled = true;
  }
  mCondition.notify_all();
}

void TWebapiManualResetEvent::Reset()
{
  const std::lock_guard<std::mutex> lock(mMutex);
  mSignalled = false;
}

void TWebapiManualResetEvent::Wait()
{
  std::unique_lock<std::mutex> lock(mMutex);
  // The predicate makes a spurious wake-up wait on, and returns at once when the flag is already
  // up.
  mCondition.wait(lock, [this] { return mSignalled; });
}
