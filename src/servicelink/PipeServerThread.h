#pragma once

#include "servicelink/DllSafeThread.h"
#include "servicelink/PipeLimits.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringConverter>

#include <deque>
#include <sys/types.h>
#include <vector>

class TPipePath;

// The listening thread of a pipe server. Its constructor creates the pipe (a Unix-domain socket
// in the pipe folder; raises EPipeError with the system's text on failure). The body waits on the
// pipe and on every open writer at once: each writer's message is read to its end as its bytes
// come (at most 512 KiB per writer and round, decoded as they arrive), posted with the writer's
// process id to the main thread and answered with a 4-byte 1. So a writer that stalls, sends half
// a message or never ends costs the others nothing; it is dropped when its pipe time-out passes,
// a message longer than the maximum size is cut off unread, and when more writers are open than
// allowed the one silent longest is pushed out (all logged, TPipeLimits). Messages of one process
// are posted in the order it connected, whichever of its writers finishes first.
// It touches nothing shared: everything goes to mSyncWindowHandle as TPipeNotificationEvent.
class TPipeServerThread : public TDllSafeThread
{
public:
  static constexpr int ReadBufferSize = 524288;
  // Between a failed read and the exception that reports it (the listener goes on meanwhile).
  static constexpr int ReadFailureReportDelayMs = 1000;
  // After the system refused to hand over a new writer (out of descriptors).
  static constexpr int AcceptRetryMs = 100;

  // aPipes names the folder the pipe's socket is made in.
  TPipeServerThread(const TPipePath& aPipes, const QString& aPipePath, QObject* aSyncWindowHandle,
                    QStringConverter::Encoding aEncoding, bool aDefaultSecurity);
  // Takes over the pipe of a thread that was stopped with StopKeepingPipe, together with the
  // writers it was reading and the reports it still owed, so nobody already connected is dropped.
  TPipeServerThread(TPipeServerThread& aPrevious, QObject* aSyncWindowHandle);
  ~TPipeServerThread() override;

  // Terminate, wake the waiting accept by connecting once, close the pipe and the writers, wait.
  void Shutdown();
  // Terminate and wait, leaving the pipe and the writers open for a successor.
  void StopKeepingPipe();

protected:
  void Execute() override;
  void TerminatedSet() override;

private:
  enum class TWriterState { eReading, eFinished, eClosed };
  struct TWriter
  {
    int Descriptor = -1;
    quint64 ProcessId = 0;
    QDeadlineTimer Deadline;
    qint64 LastActivityMs = 0; // on mClock: when it connected or last sent bytes
    TWriterState State = TWriterState::eReading;
    bool Answer = false; // the message ended normally, so the writer gets its 4 bytes
    QString Message;     // UTF-16LE read straight into the text
    QByteArray Raw;      // other encodings, decoded once at the end
    qint64 TotalRead = 0;
  };
  struct TDueReport
  {
    QDeadlineTimer Due;
    QString Text;
  };

  void Post(int aType, const QString& aText, quint64 aProcessId = 0);
  void ServeRound();
  int NextWakeMs() const;
  void AcceptWriters();
  void PushOutSilentWriter();
  int OpenWriters() const;
  void ReadFrom(TWriter& aWriter);
  void FinishMessage(TWriter& aWriter, bool aAnswer);
  void ReadFailed(TWriter& aWriter, int aError);
  void DropExpiredWriters();
  void PostFinishedInOrder();
  void PostDueReports();
  void CloseWriter(TWriter& aWriter);
  void CloseAllWriters();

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
  // Read and changed by the body only; handed to a successor after the body has ended.
  std::vector<TWriter> mWriters; // in the order they connected
  std::deque<TDueReport> mDueReports;
  QDeadlineTimer mAcceptPause; // expired unless new writers are left waiting for a moment
  QElapsedTimer mClock;
};
