// corvanti-admin branding: signs branding files with this build's pass phrase and checks them.
#include "AdminCommand.h"

#include "localization/BrandingConfig.h"
#include "localization/BrandingValues.h"
#include "json/JsonParser.h"

namespace {

int Sign(const QString& aPath)
{
  QByteArray content;
  // Exit code 2 means the input could not be read; 1 means it was read but is not a JSON object.
  if (!AdminReadInput(aPath, content))
    return 2;
  const std::optional<TJsonValue> config = ParseJson(ReadBrandingText(content));
  if (!config || !config->IsObject()) {
    AdminError(QStringLiteral("corvanti-admin branding sign: %1 is not a JSON object of branding values\n")
                   .arg(aPath));
    return 1;
  }
  AdminOut(TBrandingConfig::SignedFileText(*config) + u'\n');
  return 0;
}

// Prints the verdict to stdout even when it is an error, since that text is the command's result.
// Unreadable input and an invalid file both give exit code 1, so only 0 means valid.
int Check(const QString& aPath)
{
  QByteArray content;
  if (!AdminReadInput(aPath, content))
    return 1;
  const QString error = TBrandingConfig::Check(ReadBrandingText(content));
  AdminOut((error.isEmpty() ? QStringLiteral("valid") : error) + u'\n');
  return error.isEmpty() ? 0 : 1;
}

int RunBranding(const QStringList& aArguments)
{
  // The count must be exactly two, so a missing path or an extra argument falls through to the
  // usage message.
  if (aArguments.size() == 2 && aArguments.at(0) == u"sign")
    return Sign(aArguments.at(1));
  if (aArguments.size() == 2 && aArguments.at(0) == u"check")
    return Check(aArguments.at(1));
  AdminError(QStringLiteral(
      "corvanti-admin branding: use \"branding sign CONFIG.json\" or \"branding check FILE\"\n"));
  return 2;
}

// Constructing this object adds the command to the shared list, which is the only way RunBranding
// is reached from outside this unnamed namespace.
const TAdminCommandRegistration kRegistration(TAdminCommand{
    QStringLiteral("branding"),
    QStringLiteral(
        "branding sign CONFIG.json\n"
        "    write a signed branding.config for a JSON object of branding values to stdout\n"
        "branding check FILE\n"
        "    print the check result of a branding file (\"valid\" or the error); exit 1 when not valid"),
    RunBranding});

} // namespace
