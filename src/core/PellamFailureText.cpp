/*
 * Picks one sentence for a failed call. An HTTP status error prefers the text in the response body
 * and falls back on the status code; other errors are worded from the kind of transfer failure.
 */
#include "core/PellamFailureText.h"

#include "communication/WebapiClient2018Error.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"

namespace {

// A server message longer than this is cut: it is shown in a message box.
constexpr qsizetype MaxServerTextLength = 400;

QString ServerText(const QByteArray& aBody)
{
  QString text;
  // A JSON object supplies its Exception member; a body that does not parse, or is not an object,
  // is used as plain text.
  if (const std::optional<TJsonValue> body = ParseJson(aBody); body && body->IsObject())
    text = body->StringMember(u"Exception");
  else
    text = QString::fromUtf8(aBody);
  // Collapses line breaks and runs of spaces; a body of nothing but whitespace becomes empty,
  // which sends the caller on to the status code.
  text = text.simplified();
  // A cut text has 401 characters, the ellipsis included.
  if (text.size() > MaxServerTextLength)
    text = text.left(MaxServerTextLength) + QChar(0x2026);
  return text;
}

} // namespace

QString PellamFailureReason(const EWebapiClient2018Error& aError)
{
  if (aError.IsHttpStatus()) {
    const QString server = ServerText(aError.ResponseBody());
    if (!server.isEmpty())
      return server;
    if (aError.StatusCode() == 401 || aError.StatusCode() == 403)
      return QStringLiteral("The configuration server did not accept the session; sign in again");
    return QStringLiteral("The configuration server could not handle the request");
  }
  switch (aError.Failure()) {
  case TWebapiTransferFailure::eHostNotFound:
    return QStringLiteral("The address of the configuration server could not be found");
  case TWebapiTransferFailure::eConnectFailed: return QStringLiteral("The configuration server cannot be reached");
  case TWebapiTransferFailure::eTimedOut: return QStringLiteral("The configuration server did not answer in time");
  case TWebapiTransferFailure::eTlsRefused:
    return QStringLiteral("The identity of the configuration server could not be verified");
  case TWebapiTransferFailure::eNone:
  case TWebapiTransferFailure::eOther: break;
  }
  return QStringLiteral("The connection to the configuration server failed");
}
