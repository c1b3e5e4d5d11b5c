#pragma once

#include <condition_variable>
#include <mutex>

// An event that stays signalled until it is reset, so a waiter that arrives late still passes.
class TWebapiManualResetEvent
{
public:
  void Set();
  void Reset();
  void Wait();

private:
  std::mutex mMutex;
  std::condition_variable mCondition;
  bool mSignalled = false;
};
