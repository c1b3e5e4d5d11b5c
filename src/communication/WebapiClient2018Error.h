#pragma once

#include "communication/WebapiHttpTransfer.h"

#include <QByteArray>
#include <QString>

#include <exception>

// Failure of one request of TWebapiClient2018. An HTTP error status carries the status and the
// body the server sent, so that callers can show the server's own explanation.
class EWebapiClient2018Error : public std::exception
{
public:
  enum class TKind { eTransport, eTlsContext, eHttpStatus };

  EWebapiClient2018Error(TKind aKind, QString aMessage, long aStatusCode = 0, QByteArray aResponseBody = {},
                         TWebapiTransferFailure aFailure = TWebapiTransferFailure::eNone);

  TKind Kind() const { return mKind; }
  const QString& Message() const { return mMessage; }
  long StatusCode() const { return mStatusCode; }
  const QByteArray& ResponseBody() const { return mResponseBody; }
  bool IsHttpStatus() const { return mKind == TKind::eHttpStatus; }
  // Why no HTTP answer came (eNone for an HTTP error status).
  TWebapiTransferFailure Failure() const { return mFailure; }

  const char* what() const noexcept override { return mWhat.constData(); }

private:
  TKind mKind;
  QString mMessage;
  long mStatusCode;
  QByteArray mResponseBody;
  TWebapiTransferFailure mFailure;
  QByteArray mWhat;
};
