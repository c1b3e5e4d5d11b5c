#pragma once

#include "communication/WebapiHttpTransfer.h"

#include <QString>

// The answer of a provider's token endpoint to an authorization code.
struct TOAuthTokens
{
  QString AccessToken;
  QString RefreshToken;
};

// Runs one token request (a POST; its read time-out is set to 5000 ms here) with the providers'
// pinned certificate authorities. True with the tokens when the endpoint answered 2xx with a JSON
// object holding an "access_token" text. The tokens are never written anywhere else.
bool RequestOAuthTokens(TWebapiTransferRequest aRequest, TOAuthTokens& aTokens);

// aText percent-encoded as one query value.
QString PercentEncoded(const QString& aText);
