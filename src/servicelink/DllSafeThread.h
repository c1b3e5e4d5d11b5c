#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// A worker thread with the life cycle the pipe server relies on: created running or suspended,
// a termination flag the body polls, WaitFor that keeps the main thread's queued calls running,
// the exception that escaped the body, and a destructor that stops and joins a running thread.
// Calls queued for the main thread (Synchronize / Queue) run in CheckSynchronize, which is
// triggered through the Qt event loop when one exists and by WaitFor on the main thread.
class TDllSafeThread
{
public:
  using TNotifyEvent = std::function<void(TDllSafeThread* aSender)>;

  explicit TDllSafeThread(bool aCreateSuspended);
  virtual ~TDllSafeThread();
  TDllSafeThread(const TDllSafeThread&) = delete;
  TDllSafeThread& operator=(const TDllSafeThread&) = delete;

  // Starts a thread created suspended; raises EThreadError when it already runs.
  void Start();
  void Terminate();
  bool Terminated() const { return mTerminated.load(); }
  // Waits for the body to end and answers ReturnValue.
  int WaitFor();

  bool Finished() const { return mFinished.load(); }
  bool Suspended() const { return mSuspended.load(); }
  bool FreeOnTerminate() const { return mFreeOnTerminate.load(); }
  void SetFreeOnTerminate(bool aFree) { mFreeOnTerminate = aFree; }
  void OnTerminate(TNotifyEvent aEvent) { mTerminateEvent = std::move(aEvent); }
  // The exception that escaped Execute, or null.
  std::exception_ptr FatalException() const;
  QString FatalExceptionMessage() const;
  int ReturnValue() const { return mReturnValue.load(); }
  // Scheduling priority as a nice value (-20..19); applied when the thread runs.
  int Priority() const { return mPriority.load(); }
  void SetPriority(int aPriority);
  std::thread::native_handle_type Handle();
  qint64 ThreadID() const { return mThreadId.load(); }

  // Runs aCall on the main thread and waits for it (from the main thread: runs it at once).
  static void Synchronize(const std::function<void()>& aCall);
  // Runs aCall on the main thread later.
  static void Queue(std::function<void()> aCall);
  // Runs the queued calls; answers whether there were any. Main thread only.
  static bool CheckSynchronize();
  static void SetMainThread(std::thread::id aMainThread);

protected:
  virtual void Execute() = 0;
  // Called by Terminate after the flag is set, so a body blocked in a wait can be woken.
  virtual void TerminatedSet() {}
  void SetReturnValue(int aValue) { mReturnValue = aValue; }

private:
  void Run();
  void ApplyPriority();

  std::thread mThread;
  std::atomic<bool> mTerminated{false};
  std::atomic<bool> mFinished{false};
  std::atomic<bool> mStarted{false};
  std::atomic<bool> mSuspended{false};
  std::atomic<bool> mFreeOnTerminate{false};
  std::atomic<int> mReturnValue{0};
  std::atomic<int> mPriority{0};
  std::atomic<qint64> mThreadId{0};
  TNotifyEvent mTerminateEvent;
  mutable std::mutex mMutex;
  std::condition_variable mFinishedCondition;
  std::exception_ptr mFatalException;
};
