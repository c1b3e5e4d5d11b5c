/*
 * Owns the listening thread and turns the events it posts into handler calls on this object's own
 * thread. Received messages and log texts are simply passed on. An exception text also replaces
 * the thread, and since the thread reports failed reads that way too, a restart does not always
 * mean that its loop has ended.
 */
#include "servicelink/PipeServer.h"

#include "communication/PostedEventHandOff.h"
#include "servicelink/PipeError.h"
#include "servicelink/PipeNotificationEvent.h"

#include <QCoreApplication>
#include <QDebug>

TPipeServer::TPipeServer(const TPipePath& aPipes, const QString& aPipePath, bool aDefaultWindowsSecurity)
    : TPipeServer(aPipes, aPipePath, QStringConverter::Utf16LE, aDefaultWindowsSecurity)
{
}

TPipeServer::TPipeServer(const TPipePath& aPipes, const QString& aPipePath,
                         QStringConverter::Encoding aEncoding, bool aDefaultWindowsSecurity)
    : mPipeDefaultSecurity(aDefaultWindowsSecurity), mPipes(aPipes), mPipePath(aPipePath),
      mEncoding(aEncoding)
{
  // Runs in the body because StartThread reads the members set above. An EPipeError from it leaves
  // the constructor, and the destructor then does not run.
  StartThread();
}

TPipeServer::~TPipeServer()
{
  // The thread has to be joined first, as it could otherwise queue another notification after the
  // removal below.
  FreeThread();
  // Notifications still queued for this object die with it.
  QCoreApplication::removePostedEvents(this);
}

void TPipeServer::StartThread()
{
  // Constructing the thread object already creates and binds the socket, so a bad name or an
  // occupied pipe throws here, before any loop runs.
  mPipeServerThread =
      std::make_unique<TPipeServerThread>(mPipes, mPipePath, this, mEncoding, mPipeDefaultSecurity);
  mPipeServerThread->Start();
}

void TPipeServer::FreeThread()
{
  if (mPipeServerThread) {
    mPipeServerThread->Shutdown();
    mPipeServerThread.reset();
  }
}

bool TPipeServer::event(QEvent* aEvent)
{
  MarkEventTaken(aEvent);
  if (aEvent->type() != TPipeNotificationEvent::ReceivedMessage &&
      aEvent->type() != TPipeNotificationEvent::ExceptionText &&
      aEvent->type() != TPipeNotificationEvent::LogText)
    return QObject::event(aEvent);
  // The cast is valid only because the check above let through just the three notification types.
  const auto* notification = static_cast<TPipeNotificationEvent*>(aEvent);
  try {
    if (aEvent->type() == TPipeNotificationEvent::ReceivedMessage) {
      if (mReceivedMessageEvent)
        mReceivedMessageEvent(this, notification->Text(), notification->ProcessId());
    } else if (aEvent->type() == TPipeNotificationEvent::LogText) {
      if (mLogEvent)
        mLogEvent(this, notification->Text());
    } else {
      const QString text = notification->Text();
      if (mLogEvent)
        mLogEvent(this, QStringLiteral("EXCEPTION in PIPESERVER. Message: ") + text);
      if (mExceptionEvent)
        mExceptionEvent(this, text);
      // A fresh thread takes over from the failed loop, on the same listening pipe so that
      // writers already queued are not lost in the switch.
      if (mPipeServerThread) {
        // The successor's constructor stops and joins the old thread, then takes over its
        // listening socket, open writers and pending reports. The old object must therefore live
        // until that is done.
        auto successor = std::make_unique<TPipeServerThread>(*mPipeServerThread, this);
        // Destroys the predecessor, which is already marked as shut down and so leaves the socket
        // file in place for the successor.
        mPipeServerThread = std::move(successor);
        mPipeServerThread->Start();
      } else {
        StartThread();
      }
    }
  } catch (const std::exception& aError) {
    // What a handler (or the restart) raised ends here, reported like any unhandled error.
    qCritical().noquote()
        << QStringLiteral("Pipe server \"%1\": %2").arg(mPipePath, QString::fromLocal8Bit(aError.what()));
  }
  return true;
}
