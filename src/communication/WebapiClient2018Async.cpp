/*
 * Front of the worker thread: requests go straight to its queue, and its notifications come back
 * through the message handler, which calls the Deliver methods. The handler must exist before the
 * thread starts and until it has ended, because the worker posts to it through a plain pointer.
 */
#include "communication/WebapiClient2018Async.h"

#include "communication/TlsPinnedFingerprints.h"
#include "communication/WebapiClient2018AsyncMessageHandler.h"
#include "communication/WebapiClient2018AsyncThread.h"

#include <utility>

TWebapiClient2018Async::TWebapiClient2018Async()
{
  Start(TTlsPinnedFingerprints::Load().Fingerprints);
}

TWebapiClient2018Async::TWebapiClient2018Async(QStringList aPinnedFingerprints)
{
  Start(std::move(aPinnedFingerprints));
}

void TWebapiClient2018Async::Start(QStringList aPinnedFingerprints)
{
  mMessageHandler = std::make_unique<TWebapiClient2018AsyncMessageHandler>(this);
  mThread =
      std::make_unique<TWebapiClient2018AsyncThread>(mMessageHandler.get(), std::move(aPinnedFingerprints));
  mThread->Start();
}

TWebapiClient2018Async::~TWebapiClient2018Async()
{
  // Cleared first, so that a notification delivered from here on finds no listener.
  mDebugLogEvent = nullptr;
  mResponseEvent = nullptr;
  mThread->TerminateAndWait();
  mThread.reset();
  // Destroying the handler discards the notifications still queued for it, records included.
  mMessageHandler.reset();
}

void TWebapiClient2018Async::AddRequest(const TWebapiClient2018AsyncRequestRecord& aRequestRecord)
{
  mThread->AddRequest(aRequestRecord);
}

// Waits for a running request to finish, as the worker holds this lock for a whole request.
// Release it on the same thread, and before destroying the client, or the destructor can wait for
// a worker that waits for this lock.
void TWebapiClient2018Async::AcquireSSLCS()
{
  if (mThread)
    mThread->SSLCS().lock();
}

void TWebapiClient2018Async::ReleaseSSLCS()
{
  if (mThread)
    mThread->SSLCS().unlock();
}

void TWebapiClient2018Async::DeliverResponse(std::int32_t aIdentifier, const QString& aResponse)
{
  if (mResponseEvent)
    mResponseEvent(mMessageHandler.get(), aIdentifier, aResponse);
}

void TWebapiClient2018Async::DeliverDebugLog(const QString& aText)
{
  if (mDebugLogEvent)
    mDebugLogEvent(mMessageHandler.get(), aText);
}
