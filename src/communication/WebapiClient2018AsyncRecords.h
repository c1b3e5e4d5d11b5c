#pragma once

#include "communication/WebapiHttpTransfer.h"

#include <QString>

#include <cstdint>

// One request queued on the asynchronous web API client.
struct TWebapiClient2018AsyncRequestRecord
{
  std::int32_t Identifier = 0; // caller's tag, returned with the response
  TWebapiHttpMethod CommandType = TWebapiHttpMethod::Unknown;
  QString Url;
  QString StreamContent; // body of POST and PUT
  std::int32_t ReadTimeout = 5000;
  QString SecurityToken; // bearer token; when empty, Basic authentication may be used
  QString BasicAuthenticationUsername;
  QString BasicAuthenticationPassword;
  QString DefaultResult; // answered when the request fails or is not made
};

// The answer delivered for one request.
struct TWebapiClient2018AsyncResponseRecord
{
  std::int32_t Identifier = 0;
  QString Response;
};
