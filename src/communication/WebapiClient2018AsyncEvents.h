#pragma once

#include "communication/WebapiClient2018AsyncRecords.h"

#include <QEvent>

#include <cstdint>
#include <memory>

// Notifications the worker posts to the client's message handler on the UI thread.
inline constexpr QEvent::Type WebapiAsyncResponseReady = static_cast<QEvent::Type>(2524);
inline constexpr QEvent::Type WebapiAsyncRequestStarted = static_cast<QEvent::Type>(2525);
inline constexpr QEvent::Type WebapiAsyncRequestEnded = static_cast<QEvent::Type>(2526);

class TWebapiAsyncNotification : public QEvent
{
public:
  TWebapiAsyncNotification(QEvent::Type aType, std::int32_t aIdentifier,
                           std::unique_ptr<TWebapiClient2018AsyncResponseRecord> aResponse = nullptr)
      : QEvent(aType), mIdentifier(aIdentifier), mResponse(std::move(aResponse))
  {
  }

  std::int32_t Identifier() const { return mIdentifier; }
  // Owned by the notification, so a notification dropped unhandled frees its record too.
  const TWebapiClient2018AsyncResponseRecord* Response() const { return mResponse.get(); }

private:
  std::int32_t mIdentifier;
  std::unique_ptr<TWebapiClient2018AsyncResponseRecord> mResponse;
};
