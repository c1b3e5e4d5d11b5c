// corvanti-admin translate: shows texts as the tool would show them, with the built-in branding.
#include "AdminCommand.h"

#include "localization/CorvantiConfiguration2014Translator.h"

namespace {

// Translates each positional text with one translator built on default TBrandingValues and prints
// the results in the order given. Without --language the translator keeps the language it starts
// with. Without texts the output is empty and the exit code is still 0.
int RunTranslate(const QStringList& aArguments)
{
  const TAdminOptions options(aArguments, {"language"}, {});
  if (!options.IsValid()) {
    AdminError(QStringLiteral("corvanti-admin translate: %1\n").arg(options.Error()));
    return 2;
  }
  TCorvantiConfiguration2014Translator translator{TBrandingValues()};
  if (options.Has("language")) {
    bool ok = false;
    // Only decimal is read here, so "0x13" is refused while "19" works. SetLanguageId is called
    // only after a successful conversion.
    const int language = options.Value("language").toInt(&ok);
    if (!ok) {
      AdminError(
          QStringLiteral("corvanti-admin translate: --language needs a number (9 English, 19 Dutch)\n"));
      return 2;
    }
    translator.SetLanguageId(language);
  }
  QString output;
  for (const QString& text : options.Positionals())
    output += translator.Translate(text) + u'\n';
  AdminOut(output);
  return 0;
}

const TAdminCommandRegistration kRegistration(TAdminCommand{
    QStringLiteral("translate"),
    QStringLiteral("translate [--language ID] TEXT...\n"
                   "    translate texts (9 English, 19 Dutch; default: the user's language), one line each"),
    RunTranslate});

} // namespace
