// Feeds arbitrary bytes to the synchronization service's message handler. The input is a run of
// messages, one per line, handled in order by one service. The first line arrives as sent (in the
// clear it may only announce an extra pass); the rest arrive protected with the extra pass of a
// session, from a peer that is the signed-in user, so that every command and its parameters are
// reached. Nothing leaves the process: there is no pipe to answer on, the sign-in address is
// empty and the reader program does not exist, so a read fails at its start.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "SyncService.h"
#include "platform/DataProtection.h"
#include "servicelink/VESKApi.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

class TSyncServiceFuzzAccess
{
public:
  static void Receive(TSyncService& aService, const QString& aText) { aService.ReceivedMessage(aText); }
  static void StartSession(TSyncService& aService, const QByteArray& aExtraPass)
  {
    aService.mExtraPass = aExtraPass;
    aService.mMessageProcessId = static_cast<quint64>(::getpid());
    aService.mSessionUid = static_cast<quint32>(::getuid());
  }
};

namespace {

constexpr qsizetype MaximumMessages = 16;

TSyncService::TSettings Settings()
{
  TSyncService::TSettings settings;
  settings.StateFolder = FuzzScratchFolder() + QStringLiteral("/state");
  settings.ReaderProgram = FuzzScratchFolder() + QStringLiteral("/no-reader");
  settings.ReaderTimeoutMs = 1000;
  // The machine key is made on first use in the private folder.
  settings.DataProtection =
      std::make_shared<const TDataProtection>(TKeyLocations::InFolder(FuzzScratchFolder(), ::getuid()));
  return settings;
}

void Setup()
{
  static int argc = 1;
  static char name[] = "sync_message_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  static const bool done = [] { return QDir().mkpath(FuzzScratchFolder() + QStringLiteral("/state")); }();
  FuzzCheck(done, "cannot prepare the scratch folder");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  Setup();
  const QString input =
      QString::fromUtf8(reinterpret_cast<const char*>(aData), static_cast<qsizetype>(aSize));
  QList<QString> messages = input.split(QLatin1Char('\n'));
  if (messages.size() > MaximumMessages)
    messages.resize(MaximumMessages);
  const QByteArray extraPass =
      TVESKApi::ExtraPassBytes(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
  const TSyncService::TSettings settings = Settings();
  {
    TSyncService service(settings);
    TSyncServiceFuzzAccess::Receive(service, messages.constFirst());
    TSyncServiceFuzzAccess::StartSession(service, extraPass);
    for (qsizetype index = 1; index < messages.size(); ++index) {
      const QString sent = TVESKApi::ProtectMessage(*settings.DataProtection, messages.at(index), extraPass);
      FuzzCheck(!sent.isEmpty(), "protecting failed");
      TSyncServiceFuzzAccess::Receive(service, sent);
    }
    // Work the handlers left for later (a scheduler check after a sign-in) runs now, in this input.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  // Every input starts from a service that has kept nothing.
  QFile::remove(settings.StateFolder + QStringLiteral("/local-datasource-settings.dat"));
  return 0;
}
