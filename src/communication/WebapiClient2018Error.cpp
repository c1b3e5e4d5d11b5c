#include "communication/WebapiClient2018Error.h"

#include <utility>

EWebapiClient2018Error::EWebapiClient2018Error(TKind aKind, QString aMessage, long aStatusCode,
                                               QByteArray aResponseBody)
    : mKind(aKind), mMessage(std::move(aMessage)), mStatusCode(aStatusCode),
      mResponseBody(std::move(aResponseBody)), mWhat(mMessage.toUtf8())
{
}
