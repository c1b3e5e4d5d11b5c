/*
 * Runs a body on its own thread and lets it hand calls to the main thread. Such calls go into one
 * process-wide queue, get a rising number, and are run in batches by CheckSynchronize; Synchronize
 * sleeps until the completed count reaches its number. The main thread is woken through a posted
 * Qt event, or through the queue's condition while it sits in WaitFor. Because the body may be
 * waiting on the main thread, WaitFor there keeps running queued calls instead of just blocking.
 */
#include "servicelink/DllSafeThread.h"

#include "servicelink/ThreadError.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <deque>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

namespace {

// The main-thread call queue shared by every thread of this class.
struct TSyncQueue
{
  std::mutex Mutex;
  std::condition_variable Wake; // signalled when a call is queued
  std::condition_variable Done; // signalled after a batch ran
  std::deque<std::function<void()>> Calls;
  std::uint64_t Queued = 0;
  std::uint64_t Completed = 0;
  std::thread::id MainThread = std::this_thread::get_id();
  bool MainThreadSet = false;
};

TSyncQueue& SyncQueue()
{
  static TSyncQueue queue;
  return queue;
}

// An explicit SetMainThread wins, then the thread of the Qt application, then the thread that
// first touched the queue. The lock is released on return, so callers can take it again.
bool OnMainThread()
{
  TSyncQueue& queue = SyncQueue();
  std::lock_guard lock(queue.Mutex);
  if (queue.MainThreadSet)
    return std::this_thread::get_id() == queue.MainThread;
  if (QCoreApplication* application = QCoreApplication::instance())
    return QThread::currentThread() == application->thread();
  return std::this_thread::get_id() == queue.MainThread;
}

void WakeMainThread()
{
  if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        application, [] { TDllSafeThread::CheckSynchronize(); }, Qt::QueuedConnection);
}

// Enqueues a call; answers its sequence number.
std::uint64_t Enqueue(std::function<void()> aCall)
{
  TSyncQueue& queue = SyncQueue();
  std::uint64_t number = 0;
  {
    std::lock_guard lock(queue.Mutex);
    queue.Calls.push_back(std::move(aCall));
    // Numbered under the same lock as the push, so numbers follow queue order.
    number = ++queue.Queued;
  }
  queue.Wake.notify_all();
  WakeMainThread();
  return number;
}

} // namespace

TDllSafeThread::TDllSafeThread(bool aCreateSuspended) : mSuspended(aCreateSuspended)
{
  if (!aCreateSuspended)
    Start();
}

TDllSafeThread::~TDllSafeThread()
{
  // A thread cannot join itself, and destroying a joinable std::thread ends the program, so it is
  // detached.
  if (mThread.joinable() && mThread.get_id() == std::this_thread::get_id()) {
    mThread.detach(); // freed by its own body (FreeOnTerminate)
    return;
  }
  if (mStarted && !mFinished)
    Terminate();
  if (mSuspended && !mStarted) {
    // A thread never started has nothing to wait for.
    return;
  }
  if (mThread.joinable()) {
    WaitFor();
    mThread.join();
  }
}

void TDllSafeThread::Start()
{
  bool expected = false;
  // The exchange lets one of several callers through. The flag stays set after the body ends, so a
  // finished thread cannot be started again.
  if (!mStarted.compare_exchange_strong(expected, true))
    throw EThreadError(
        QStringLiteral("Thread Error: %1 (%2)").arg(QStringLiteral("the thread already runs")).arg(EINVAL));
  mSuspended = false;
  try {
    mThread = std::thread([this] { Run(); });
  } catch (const std::system_error& aError) {
    // No thread exists, so a later Start may try again and WaitFor returns at once.
    mStarted = false;
    throw EThreadError(
        QStringLiteral("Thread creation error: %1").arg(QString::fromLocal8Bit(aError.what())));
  }
}

void TDllSafeThread::Run()
{
  mThreadId = qint64(::syscall(SYS_gettid));
  ApplyPriority();
  try {
    Execute();
  } catch (...) {
    // An exception leaving a std::thread body would end the program, so it is kept for
    // FatalException.
    std::lock_guard lock(mMutex);
    mFatalException = std::current_exception();
  }
  // OnTerminate runs on the main thread while this object is certainly alive: the body waits.
  if (mTerminateEvent)
    Synchronize([this] { mTerminateEvent(this); });
  {
    // Set under the lock so that a waiter between its test and its sleep cannot miss the
    // notification. The terminate event has already run, and saw Finished as false.
    std::lock_guard lock(mMutex);
    mFinished = true;
  }
  mFinishedCondition.notify_all();
  {
    // A main thread in WaitFor sleeps on the queue's wake-up event.
    std::lock_guard lock(SyncQueue().Mutex);
  }
  SyncQueue().Wake.notify_all();
  if (mFreeOnTerminate)
    delete this;
}

void TDllSafeThread::Terminate()
{
  mTerminated = true;
  TerminatedSet();
}

int TDllSafeThread::WaitFor()
{
  if (!mStarted)
    return mReturnValue;
  if (OnMainThread()) {
    // The body may be waiting for the main thread (Synchronize), so keep serving its calls.
    TSyncQueue& queue = SyncQueue();
    while (!mFinished) {
      CheckSynchronize();
      std::unique_lock lock(queue.Mutex);
      // Wakes for new calls or the end of the body, and after 1000 ms at the latest. The lock ends
      // with each pass, as CheckSynchronize takes it itself.
      queue.Wake.wait_for(lock, std::chrono::milliseconds(1000),
                          [&] { return !queue.Calls.empty() || mFinished.load(); });
    }
    CheckSynchronize();
  } else {
    std::unique_lock lock(mMutex);
    mFinishedCondition.wait(lock, [&] { return mFinished.load(); });
  }
  return mReturnValue;
}

std::exception_ptr TDllSafeThread::FatalException() const
{
  std::lock_guard lock(mMutex);
  return mFatalException;
}

QString TDllSafeThread::FatalExceptionMessage() const
{
  const std::exception_ptr exception = FatalException();
  if (!exception)
    return QString();
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& aError) {
    return QString::fromLocal8Bit(aError.what());
  } catch (...) {
    return QStringLiteral("unknown exception");
  }
}

void TDllSafeThread::SetPriority(int aPriority)
{
  mPriority = qBound(-20, aPriority, 19);
  if (mStarted && !mFinished)
    ApplyPriority();
}

void TDllSafeThread::ApplyPriority()
{
  // The id is 0 until Run has stored it; a priority set earlier is applied by Run.
  const qint64 threadId = mThreadId;
  if (threadId != 0 && mPriority != 0)
    ::setpriority(PRIO_PROCESS, id_t(threadId), mPriority);
}

std::thread::native_handle_type TDllSafeThread::Handle()
{
  return mThread.native_handle();
}

void TDllSafeThread::Synchronize(const std::function<void()>& aCall)
{
  if (OnMainThread()) {
    aCall();
    return;
  }
  const std::uint64_t number = Enqueue(aCall);
  TSyncQueue& queue = SyncQueue();
  std::unique_lock lock(queue.Mutex);
  // If calls 4 and 5 run in one batch, Completed becomes 5 and both callers go on. The caller must
  // not hold a lock that a queued call needs.
  queue.Done.wait(lock, [&] { return queue.Completed >= number; });
}

void TDllSafeThread::Queue(std::function<void()> aCall)
{
  Enqueue(std::move(aCall));
}

bool TDllSafeThread::CheckSynchronize()
{
  TSyncQueue& queue = SyncQueue();
  std::deque<std::function<void()>> calls;
  std::uint64_t last = 0;
  {
    std::lock_guard lock(queue.Mutex);
    // Taken out under the lock but run without it, so a call may queue further ones; those form
    // the next batch. The count read here covers just the calls taken.
    calls.swap(queue.Calls);
    last = queue.Queued;
  }
  if (calls.empty())
    return false;
  for (std::function<void()>& call : calls)
    call();
  {
    std::lock_guard lock(queue.Mutex);
    queue.Completed = last;
  }
  queue.Done.notify_all();
  return true;
}

void TDllSafeThread::SetMainThread(std::thread::id aMainThread)
{
  TSyncQueue& queue = SyncQueue();
  std::lock_guard lock(queue.Mutex);
  queue.MainThread = aMainThread;
  queue.MainThreadSet = true;
}
