/*
 * Stores the details of a failed request; mWhat keeps the UTF-8 text alive for what() and is built
 * from mMessage, which must stay declared before it because aMessage has been moved from by then.
 */
#include "communication/WebapiClient2018Error.h"

#include <utility>

EWebapiClient2018Error::EWebapiClient2018Error(TKind aKind, QString aMessage, long aStatusCode,
                                               QByteArray aResponseBody, TWebapiTransferFailure aFailure)
    : mKind(aKind), mMessage(std::move(aMessage)), mStatusCode(aStatusCode),
      mResponseBody(std::move(aResponseBody)), mFailure(aFailure), mWhat(mMessage.toUtf8())
{
}
