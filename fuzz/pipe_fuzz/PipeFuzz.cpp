// Feeds arbitrary bytes to the tool's pipe receive path. The input is a run of messages, one per
// line, given in order to one protocol object, so that sequences (progress, keep-alive, sign-out)
// are explored as well as single messages. The first message also takes the whole way a message
// takes on the pipe: protected with the extra pass, received and unprotected, then interpreted;
// unprotecting must give back exactly the message up to its last "}".
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "platform/DataProtection.h"
#include "servicelink/VESKApi.h"
#include "json/JsonWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

constexpr qsizetype MaximumMessages = 16;

const QByteArray& ExtraPass()
{
  static const QByteArray pass =
      TVESKApi::ExtraPassBytes(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
  return pass;
}

// The machine key is made on first use in a private folder.
const std::shared_ptr<const TDataProtection>& Protection()
{
  static const std::shared_ptr<const TDataProtection> protection =
      std::make_shared<const TDataProtection>(TKeyLocations::InFolder(FuzzScratchFolder(), ::getuid()));
  return protection;
}

// What the receiver should make of a message that arrived protected: the text up to its first
// zero code unit, cut back to its last "}".
QString ExpectedUnprotected(const QString& aMessage)
{
  QString text = aMessage;
  const qsizetype zero = text.indexOf(QChar(u'\0'));
  if (zero >= 0)
    text.truncate(zero);
  while (!text.isEmpty() && !text.endsWith(QLatin1Char('}')))
    text.chop(1);
  return text;
}

void Observe(TVESKApi& aApi)
{
  // Every event reads what it is handed, so that a dangling argument is caught.
  const auto readValue = [](TVESKApi*, const QString& aId, const TJsonValue* aResult, const QString& aError) {
    TJsonWriter writer;
    writer.BeginObject();
    writer.Member(u"Id", aId);
    writer.Member(u"Error", aError);
    if (aResult != nullptr) {
      writer.Key(u"Result");
      writer.Value(*aResult);
    }
    writer.EndObject();
    FuzzCheck(!writer.Text().isEmpty(), "an event argument cannot be written");
  };
  aApi.OnGetDataResponse(readValue);
  aApi.OnGetInfoResponse(readValue);
  aApi.OnIntegrationStateChanged([](TVESKApi* aSender, const QString& aIntegrationGuid) {
    FuzzUse(aSender->GetVESKIntegrationProgressInfo(aIntegrationGuid).TaskStatus);
  });
  aApi.OnSetLocalDatasourceSettings([](TVESKApi*, const QString& aSettings) { FuzzUse(aSettings); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  const QString input =
      QString::fromUtf8(reinterpret_cast<const char*>(aData), static_cast<qsizetype>(aSize));
  QList<QString> messages = input.split(QLatin1Char('\n'));
  if (messages.size() > MaximumMessages)
    messages.resize(MaximumMessages);

  TVESKApi api(Protection());
  Observe(api);
  const QString& first = messages.constFirst();
  // As received: plain text is refused unless it is the authentication request.
  const QString received = TVESKApi::UnprotectMessage(*Protection(), first, ExtraPass());
  if (!received.isEmpty() && received == first)
    FuzzCheck(first == QLatin1String("{\"Event\":\"authme\"}"), "an unprotected message was accepted");
  api.ProcessVESKMessage(received);
  // As sent by the service.
  const QString sent = TVESKApi::ProtectMessage(*Protection(), first, ExtraPass());
  FuzzCheck(!sent.isEmpty(), "protecting failed");
  const QString unprotected = TVESKApi::UnprotectMessage(*Protection(), sent, ExtraPass());
  FuzzCheck(unprotected == ExpectedUnprotected(first), "unprotecting did not give back the message");
  FuzzCheck(TVESKApi::UnprotectMessage(*Protection(), sent, TVESKApi::ExtraPassBytes(QStringLiteral("{}")))
                .isEmpty(),
            "a message unprotected with another extra pass");
  api.ProcessVESKMessage(unprotected);

  for (qsizetype index = 1; index < messages.size(); ++index) {
    api.ProcessVESKMessage(messages.at(index));
    api.ProcessProgressUrl(messages.at(index));
  }
  api.ClearCompletedMessages();
  FuzzUse(api.VESKSignedInAs());
  return 0;
}
