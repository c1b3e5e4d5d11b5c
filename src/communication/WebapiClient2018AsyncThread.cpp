/*
 * Performs queued requests one by one on a single thread. AddRequest puts a copy into mRequests
 * under mThreadCS and signals the event; Step takes the oldest, runs the transfer under mSSLCS and
 * posts the outcome to the receiver. With an empty queue the worker sleeps on the event. Start has
 * to be called once before anything is performed, and the receiver must outlive the thread.
 */
#include "communication/WebapiClient2018AsyncThread.h"

#include "communication/WebapiClient2018AsyncEvents.h"
#include "communication/PostedEventHandOff.h"
#include "communication/WebapiHttpTransfer.h"


#include <utility>

TWebapiClient2018AsyncThread::TWebapiClient2018AsyncThread(QObject* aMessageReceiver,
                                                           QStringList aPinnedFingerprints)
    : mMessageReceiver(aMessageReceiver), mVerifier(std::move(aPinnedFingerprints))
{
}

TWebapiClient2018AsyncThread::~TWebapiClient2018AsyncThread()
{
  TerminateAndWait();
}

void TWebapiClient2018AsyncThread::Start()
{
  mThread = std::thread([this] { Execute(); });
}

void TWebapiClient2018AsyncThread::AddRequest(const TWebapiClient2018AsyncRequestRecord& aRequestRecord)
{
  // Copied before the lock is taken, so the lock covers only the insertion.
  auto copy = std::make_unique<TWebapiClient2018AsyncRequestRecord>(aRequestRecord);
  {
    const std::lock_guard<std::mutex> lock(mThreadCS);
    mRequests.push_back(std::move(copy));
  }
  mNewRequestEvent.Set();
}

void TWebapiClient2018AsyncThread::TerminateAndWait()
{
  // The flag must be set before the event. If the worker resets the event after this signal, it
  // still sees the flag and does not wait; if it reset it earlier, the signal ends its wait. In
  // the other order it could sleep for good.
  mTerminated = true;
  mNewRequestEvent.Set();
  // False on a second call, so the destructor may follow an explicit TerminateAndWait.
  if (mThread.joinable())
    mThread.join();
  const std::lock_guard<std::mutex> lock(mThreadCS);
  // Requests that were never started are dropped without a response.
  mRequests.clear();
}

void TWebapiClient2018AsyncThread::Execute()
{
  while (!mTerminated)
    Step();
}

void TWebapiClient2018AsyncThread::Step()
{
  std::unique_ptr<TWebapiClient2018AsyncRequestRecord> request;
  {
    const std::lock_guard<std::mutex> lock(mThreadCS);
    // Reset before looking: a request added after the look finds the event signalled again.
    mNewRequestEvent.Reset();
    if (!mRequests.empty()) {
      request = std::move(mRequests.front());
      mRequests.pop_front();
    }
  }
  // After waking, nothing is taken here: Execute checks mTerminated again and the next Step looks
  // at the queue.
  if (!request) {
    if (!mTerminated)
      mNewRequestEvent.Wait();
    return;
  }

  // Held to the end of Step, so SSLCS keeps out whole requests, not single TLS calls.
  const std::lock_guard<std::mutex> sslLock(mSSLCS);
  TWebapiTransferRequest transfer;
  transfer.Method = request->CommandType;
  transfer.Url = request->Url;
  transfer.ReadTimeout = request->ReadTimeout;
  transfer.FollowRedirects = true;
  // A token wins over a user name; with neither, the request goes out without credentials.
  if (!request->SecurityToken.isEmpty()) {
    transfer.UseBearer = true;
    transfer.SecurityToken = request->SecurityToken;
  } else if (!request->BasicAuthenticationUsername.isEmpty()) {
    transfer.UseBasic = true;
    transfer.BasicUsername = request->BasicAuthenticationUsername;
    transfer.BasicPassword = request->BasicAuthenticationPassword;
  }

  auto response = std::make_unique<TWebapiClient2018AsyncResponseRecord>();
  response->Identifier = request->Identifier;
  // The default stands unless a 2xx answer replaces it. An empty 2xx body replaces it too, giving
  // an empty response.
  response->Response = request->DefaultResult;

  // Other verbs skip the transfer and its start and end notices, and answer DefaultResult at once.
  const bool performed = request->CommandType == TWebapiHttpMethod::Get ||
                         request->CommandType == TWebapiHttpMethod::Post ||
                         request->CommandType == TWebapiHttpMethod::Put;
  if (performed) {
    if (request->CommandType != TWebapiHttpMethod::Get)
      transfer.Body = request->StreamContent.toUtf8();
    Post(WebapiAsyncRequestStarted, request->Identifier, nullptr);
    const TWebapiTransferResult result = PerformWebapiTransfer(transfer, mVerifier);
    if (result.Transferred && result.Status >= 200 && result.Status <= 299)
      response->Response = QString::fromUtf8(result.Body);
    Post(WebapiAsyncRequestEnded, request->Identifier, nullptr);
  }
  // Posted last for every request taken, so a response follows its own end notice.
  Post(WebapiAsyncResponseReady, request->Identifier, std::move(response));
}

void TWebapiClient2018AsyncThread::Post(int aType, std::int32_t aIdentifier,
                                        std::unique_ptr<TWebapiClient2018AsyncResponseRecord> aResponse)
{
  auto* notification =
      new TWebapiAsyncNotification(static_cast<QEvent::Type>(aType), aIdentifier, std::move(aResponse));
  PostHandedOffEvent(mMessageReceiver, notification);
}
