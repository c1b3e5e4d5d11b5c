// corvanti-admin number: normalizes phone numbers as the recognition settings would store them.
#include "AdminCommand.h"

#include "phone/NumberWizard.h"

namespace {

// Checks all options first, then sends each number through one configured TNumberWizard2013 and
// prints a line for it. The chosen format decides which of three wizard methods is called. A
// number that yields an error text does not stop the others or change the exit code; only refused
// arguments give 2.
int RunNumber(const QStringList& aArguments)
{
  const TAdminOptions options(aArguments, {"country", "area", "format", "options"}, {});
  if (!options.IsValid()) {
    AdminError(QStringLiteral("corvanti-admin number: %1\n").arg(options.Error()));
    return 2;
  }
  if (!options.Has("country") || options.Positionals().isEmpty()) {
    AdminError(QStringLiteral("corvanti-admin number: needs --country CC and at least one NUMBER\n"));
    return 2;
  }
  const QString format = options.Value("format", QStringLiteral("international"));
  // Because other names are refused here, the last else in the loop below can only mean wizard.
  if (format != u"international" && format != u"national" && format != u"wizard") {
    AdminError(
        QStringLiteral("corvanti-admin number: unknown --format \"%1\" (international, national or wizard)\n")
            .arg(format));
    return 2;
  }
  TNumberWizardOptions wizardOptions;
  // Empty parts are skipped, so "plus,,own" sets two flags, but blanks are kept, so "plus, own"
  // fails on " own". The names are checked for every format, though only NumberWizardEx receives
  // the flags.
  for (const QString& option : options.Value("options").split(u',', Qt::SkipEmptyParts)) {
    if (option == u"plus")
      wizardOptions |= eNumberWizardAllowPlusSign;
    else if (option == u"own")
      wizardOptions |= eNumberWizardAllowInternationalFormatInOwnCountry;
    else if (option == u"force")
      wizardOptions |= eNumberWizardForceInternationalFormat;
    else {
      AdminError(
          QStringLiteral("corvanti-admin number: unknown option \"%1\" (plus, own or force)\n").arg(option));
      return 2;
    }
  }

  TNumberWizard2013 wizard;
  wizard.SetCountryCode(options.Value("country"));
  wizard.SetAreaCode(options.Value("area"));
  QString output;
  for (const QString& number : options.Positionals()) {
    // Declared inside the loop so that no text from one number carries over to the next. The info
    // text is not printed.
    QString info;
    QString error;
    QString result;
    if (format == u"international")
      result = wizard.InternationalFormatEx(number, info, error);
    else if (format == u"national")
      result = wizard.NationalFormatEx(number, info, error);
    else
      result = wizard.NumberWizardEx(number, wizardOptions, info, error);
    // The tab is written even when the error is empty, which keeps two columns on each line.
    output += result + u'\t' + error + u'\n';
  }
  AdminOut(output);
  return 0;
}

const TAdminCommandRegistration kRegistration(TAdminCommand{
    QStringLiteral("number"),
    QStringLiteral("number --country CC [--area AC] [--format international|national|wizard] "
                   "[--options plus,own,force] NUMBER...\n"
                   "    normalize phone numbers; prints the result, a tab and the error text per number"),
    RunNumber});

} // namespace
