/*
 * Signs in once, keeps the security token from the reply and posts one integration command after
 * another with it, until all are sent or the client throws, in which case its message is returned.
 */
#include "BenchVendorSession.h"

#include "VendorServerHarness.h"

#include "communication/WebapiClient2018.h"
#include "json/JsonParser.h"

#include <optional>

QString SignInAndAddRecognitions(const TVendorServerHarness& aHarness, const QString& aBase, int aCount,
                                 const QString& aSettingsTemplate, QString& aToken)
{
  TWebapiClient2018 client(aHarness.Pins());
  try {
    const QString signIn = client.Post(aBase + QStringLiteral("signin/api/token"), aHarness.Username(),
                                       aHarness.Password(), QStringLiteral("{}"), 10000);
    const std::optional<TJsonValue> result = ParseJson(signIn);
    const TJsonValue* token = result ? result->Find(u"SecurityToken") : nullptr;
    if (token == nullptr)
      return QStringLiteral("no token");
    aToken = token->Text();
    for (int index = 0; index < aCount; ++index) {
      // The template is filled first, with numbers from 0 to aCount - 1, so its "%1" cannot be
      // taken for the user's GUID.
      const QString command =
          QStringLiteral("{\"UserGuid\":\"%1\",\"TenantGuid\":\"%2\",\"IntegrationSettings\":%3,"
                         "\"ComputerName\":\"BENCH\",\"WindowsUserName\":\"bench\"}")
              .arg(aHarness.UserGuid(), aHarness.TenantGuid(), aSettingsTemplate.arg(index));
      // If this throws at index 3, commands 0 to 2 have already been sent and aToken is already
      // set.
      client.Post(aBase + QStringLiteral("api/integration"), aToken, command, 10000);
    }
  } catch (const EWebapiClient2018Error& failure) {
    return failure.Message();
  }
  return {};
}
