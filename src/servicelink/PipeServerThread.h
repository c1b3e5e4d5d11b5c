#pragma once

#include "servicelink/DllSafeThread.h"
#include "servicelink/PipeLimits.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringConverter>

#include <sys/types.h>

// The listening thread of a pipe server. Its constructor creates the pipe (a Unix-domain socket
// in the pipe folder; raises EPipeError with the system's text on failure). The body accepts one
// writer at a time, reads its message to the end (512 KiB per read, decoded as it arrives, so
// longer messages arrive whole), posts it with the writer's process id to the main thread,
// answers a 4-byte 1 and waits for the next writer. A writer that does not deliver its whole
// message within the pipe time-out is dropped, and a message longer than the maximum size is cut
// off unread (both logged), so no writer holds the pipe or this process's memory (TPipeLimits).
// It touches nothing shared: everything goes to mSyncWindowHandle as TPipeNotificationEvent.
class TPipeServerThread : public TDllSafeThread
{
public:
  static constexpr int ReadBufferSize = 524288;

  TPipeServerThread(const QString& aPipePath, QObject* aSyncWindowHandle,
                    QStringConverter::Encoding aEncoding, bool aDefaultSecurity);
  // Takes over the pipe of a thread that was stopped with StopKeepingPipe, so writers already
  // waiting to be accepted are served by the new thread instead of being dropped.
  TPipeServerThread(TPipeServerThread& aPrevious, QObject* aSyncWindowHandle);
  ~TPipeServerThread() override;

  // Terminate, wake the waiting accept by connecting once, close the pipe, wait.
  void Shutdown();
  // Terminate and wait, leaving the pipe open for a successor.
  void StopKeepingPipe();

protected:
  void Execute() override;
  void TerminatedSet() override;

private:
  void Post(int aType, const QString& aText, quint64 aProcessId = 0);
  enum class TWait { eReadable, eTerminated, eTimedOut };
  // Waits until aDescriptor is readable, termination is asked or the deadline passes.
  TWait WaitReadable(int aDescriptor, const QDeadlineTimer& aDeadline);
  // Waits aMilliseconds unless termination is asked first.
  void Pause(int aMilliseconds);
  void ServeConnection(int aConnection, quint64 aProcessId);

  int mPipeHandle = -1;
  int mWakeHandle = -1; // eventfd signalled by Terminate
  QString mPipePath;
  QString mSocketPath;
  dev_t mSocketDevice = 0;
  ino_t mSocketInode = 0;
  QPointer<QObject> mSyncWindowHandle;
  QStringConverter::Encoding mEncoding;
  TPipeLimits mLimits;
  bool mShutDown = false;
};
