#pragma once

#include "communication/WebapiClient2018AsyncRecords.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class TWebapiClient2018AsyncThread;
class TWebapiClient2018AsyncMessageHandler;

using TWebapiClient2018AsyncDebugLogEvent = std::function<void(QObject* aSender, const QString& aText)>;
using TWebapiClient2018AsyncResponseEvent =
    std::function<void(QObject* aSender, std::int32_t aIdentifier, const QString& aResponse)>;

// Runs HTTPS requests one after another on a worker thread so that periodic traffic never blocks
// the user interface. Responses arrive as OnResponse on the thread that created the client, in
// the order the requests were added; a failed, refused or not performed request answers its
// DefaultResult. Only GET, POST and PUT are performed. TLS settings and certificate checks are
// those of TWebapiClient2018, without its retry.
class TWebapiClient2018Async
{
public:
  TWebapiClient2018Async(); // pins from the deployment's configuration
  explicit TWebapiClient2018Async(QStringList aPinnedFingerprints);
  // Waits for a running request to end; no event fires afterwards.
  ~TWebapiClient2018Async();

  TWebapiClient2018Async(const TWebapiClient2018Async&) = delete;
  TWebapiClient2018Async& operator=(const TWebapiClient2018Async&) = delete;

  void AddRequest(const TWebapiClient2018AsyncRequestRecord& aRequestRecord);

  // Keep the worker out of TLS while other code does TLS work of its own.
  void AcquireSSLCS();
  void ReleaseSSLCS();

  void OnDebugLog(TWebapiClient2018AsyncDebugLogEvent aEvent) { mDebugLogEvent = std::move(aEvent); }
  void OnResponse(TWebapiClient2018AsyncResponseEvent aEvent) { mResponseEvent = std::move(aEvent); }

private:
  friend class TWebapiClient2018AsyncMessageHandler;
  void Start(QStringList aPinnedFingerprints);
  void DeliverResponse(std::int32_t aIdentifier, const QString& aResponse);
  void DeliverDebugLog(const QString& aText);

  std::unique_ptr<TWebapiClient2018AsyncMessageHandler> mMessageHandler;
  std::unique_ptr<TWebapiClient2018AsyncThread> mThread;
  TWebapiClient2018AsyncDebugLogEvent mDebugLogEvent;
  TWebapiClient2018AsyncResponseEvent mResponseEvent;
};
