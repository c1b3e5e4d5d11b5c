#pragma once

#include <QString>

class EWebapiClient2018Error;

// Why a call to the configuration web API failed, in words a user can act on: the server's own
// explanation when it gave one, otherwise what went wrong with the connection. The text is English;
// the caller translates it. The transfer library's wording stays in the logs.
QString PellamFailureReason(const EWebapiClient2018Error& aError);
