/*
 * Sends an authorization code request to a token endpoint and reads the tokens out of the JSON
 * answer. The result is all or nothing: a failed transfer, a bad status or a missing access token
 * returns false with both tokens empty.
 */
#include "datasources/connectors/oauth/OAuthTokenRequest.h"

#include "communication/TlsPeerVerifier.h"
#include "datasources/connectors/oauth/OAuthEndpoints.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"

#include <QUrl>

bool RequestOAuthTokens(TWebapiTransferRequest aRequest, TOAuthTokens& aTokens)
{
  // Cleared first so that a failure can't leave the tokens of an earlier sign-in behind.
  aTokens = {};
  aRequest.Method = TWebapiHttpMethod::Post;
  aRequest.ReadTimeout = 5000;
  TTlsPeerVerifier verifier(OAuthEndpoints::PinnedFingerprints());
  const TWebapiTransferResult result = PerformWebapiTransfer(aRequest, verifier);
  if (!result.Transferred || result.Status < 200 || result.Status > 299)
    return false;
  const std::optional<TJsonValue> answer = ParseJson(result.Body);
  if (!answer || !answer->IsObject())
    return false;
  const TJsonValue* access = answer->Find(u"access_token");
  if (access == nullptr || !access->IsString() || access->Text().isEmpty())
    return false;
  // The refresh token is optional; an answer without one still succeeds and leaves it empty.
  const TJsonValue* refresh = answer->Find(u"refresh_token");
  aTokens.AccessToken = access->Text();
  aTokens.RefreshToken = refresh != nullptr && refresh->IsString() ? refresh->Text() : QString();
  return true;
}

QString PercentEncoded(const QString& aText)
{
  return QString::fromLatin1(QUrl::toPercentEncoding(aText));
}
