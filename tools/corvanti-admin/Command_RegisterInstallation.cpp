// corvanti-admin register-installation: records the installed version of the tool in the
// machine's uninstall entry, as the tool's installer does, so the tool's general page shows its
// version and update state. Run by the package's installation and by the demo setup.
#include "AdminCommand.h"

#include "localization/BrandingValues.h"
#include "platform/DataProtection.h"
#include "platform/RecognitionToolSettings.h"
#include "platform/linux/FileRegistryStore.h"

#include <QRegularExpression>

namespace {

int RunRegisterInstallation(const QStringList& aArguments)
{
  const TAdminOptions options(aArguments, {"version"}, {"remove"});
  if (!options.IsValid() || !options.Positionals().isEmpty() ||
      options.Has("version") == options.Has("remove")) {
    AdminError(QStringLiteral("corvanti-admin register-installation: give --version VERSION or --remove%1\n")
                   .arg(options.IsValid() ? QString() : QStringLiteral(" (") + options.Error() + u')'));
    return 2;
  }
  const TBrandingValues& branding = BrandingValues();
  const TRecognitionToolSettings settings(
      std::make_shared<TFileRegistryStore>(TRegistryHive::eCurrentUser),
      std::make_shared<TFileRegistryStore>(TRegistryHive::eLocalMachine),
      std::make_shared<const TDataProtection>(TKeyLocations::FromProcessEnvironment()), branding.Product,
      branding.ProductHeader);
  QString version;
  if (options.Has("version")) {
    version = options.Value("version");
    // A version as installers write it: numbers and dots, nothing that could be taken for more.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    if (!shape.match(version).hasMatch()) {
      AdminError(QStringLiteral("corvanti-admin register-installation: \"%1\" is not a version like 1.2.3\n")
                     .arg(version));
      return 2;
    }
  }
  const QString error = settings.WriteInstalledVersion(version);
  if (!error.isEmpty()) {
    AdminError(QStringLiteral("corvanti-admin register-installation: %1\n").arg(error));
    return 1;
  }
  return 0;
}

const TAdminCommandRegistration kRegistration(TAdminCommand{
    QStringLiteral("register-installation"),
    QStringLiteral("register-installation (--version VERSION | --remove)\n"
                   "    record (or remove) the installed version of the tool in the machine's uninstall entry"),
    RunRegisterInstallation});

} // namespace
