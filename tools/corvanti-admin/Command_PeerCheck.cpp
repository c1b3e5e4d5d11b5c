// corvanti-admin peer-check: whether a process or an executable passes the signer check that
// guards the link with the local service.
#include "AdminCommand.h"

#include "platform/linux/SystemServiceControl.h"
#include "servicelink/CodesignChecker.h"
#include "servicelink/ProcessPathCache.h"

namespace {

int RunPeerCheck(const QStringList& aArguments)
{
  const TAdminOptions options(aArguments, {QStringLiteral("pid"), QStringLiteral("file")}, {});
  if (!options.IsValid() || !options.Positionals().isEmpty() ||
      options.Has(QStringLiteral("pid")) == options.Has(QStringLiteral("file"))) {
    AdminError(options.IsValid()
                   ? QStringLiteral("Usage: corvanti-admin peer-check (--pid N | --file PATH)\n")
                   : options.Error() + QLatin1Char('\n'));
    return 2;
  }
  // Whom the check trusts is chosen here, once, as the tool and the service choose it at their start.
  const TCodesignTrust trust = TCodesignTrust::FromProcessEnvironment();
  TCodesignChecker::TResult result;
  if (options.Has(QStringLiteral("pid"))) {
    bool ok = false;
    const qint64 processId = options.Value(QStringLiteral("pid")).toLongLong(&ok);
    if (!ok || processId < 0) {
      AdminError(QStringLiteral("peer-check: --pid needs a process id\n"));
      return 2;
    }
    TProcessPathCache cache;
    TSystemServiceControl services;
    result = TCodesignChecker::CheckProcess(trust, processId, &cache, &services);
  } else {
    result = TCodesignChecker::CheckFile(trust, options.Value(QStringLiteral("file")));
  }
  AdminOut(QStringLiteral("executable: %1\n").arg(result.ExecutablePath));
  AdminOut(QStringLiteral("signer: %1\n").arg(result.SignerName));
  AdminOut(result.Accepted ? QStringLiteral("accepted\n")
                           : QStringLiteral("refused: %1\n").arg(result.Reason));
  return result.Accepted ? 0 : 1;
}

const TAdminCommandRegistration Registration(TAdminCommand{
    QStringLiteral("peer-check"),
    QStringLiteral("peer-check (--pid N | --file PATH)   check a peer's code-signing publisher"),
    RunPeerCheck});

} // namespace
