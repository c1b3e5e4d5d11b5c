#pragma once

#include <QString>

class TVendorServerHarness;

// Signs the harness's user in at aBase (the server's URL) and stores aCount recognitions whose
// "IntegrationSettings" object is aSettingsTemplate with "%1" replaced by the recognition's number.
// Returns an error text, empty on success; aToken receives the session's security token.
QString SignInAndAddRecognitions(const TVendorServerHarness& aHarness, const QString& aBase, int aCount,
                                 const QString& aSettingsTemplate, QString& aToken);
