#pragma once

#include "communication/TlsPeerVerifier.h"
#include "communication/WebapiClient2018AsyncRecords.h"
#include "communication/WebapiManualResetEvent.h"

#include <QStringList>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

// Worker of TWebapiClient2018Async: takes queued requests one at a time, runs each over a fresh
// HTTPS connection and posts its start, end and response to the message receiver.
class TWebapiClient2018AsyncThread
{
public:
  TWebapiClient2018AsyncThread(QObject* aMessageReceiver, QStringList aPinnedFingerprints);
  ~TWebapiClient2018AsyncThread(); // terminates and waits

  void Start();
  void AddRequest(const TWebapiClient2018AsyncRequestRecord& aRequestRecord);
  // Asks the worker to end after the request in progress and waits until it has.
  void TerminateAndWait();

  std::mutex& SSLCS() { return mSSLCS; }

private:
  void Execute();
  void Step();
  void Post(int aType, std::int32_t aIdentifier,
            std::unique_ptr<TWebapiClient2018AsyncResponseRecord> aResponse);

  QObject* mMessageReceiver;
  std::mutex mThreadCS;
  std::mutex mSSLCS;
  TWebapiManualResetEvent mNewRequestEvent;
  std::deque<std::unique_ptr<TWebapiClient2018AsyncRequestRecord>> mRequests;
  TTlsPeerVerifier mVerifier; // holds mLastRootOK and mLastUrl of the current request
  std::atomic<bool> mTerminated{false};
  std::thread mThread;
};
