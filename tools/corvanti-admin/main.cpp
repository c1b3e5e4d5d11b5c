// corvanti-admin: command line for operators and support staff. Every subcommand also serves as
// a black-box check of the library it drives.
#include "AdminCommand.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Synopsis may hold several lines, one for each form of the command; empty ones are dropped and
// the rest indented by two spaces.
void PrintUsage()
{
  QString usage = QStringLiteral("Usage: corvanti-admin COMMAND [ARGUMENTS]\n\nCommands:\n");
  std::vector<TAdminCommand> commands = AdminCommands();
  // Sorts a local vector, so the listing is alphabetical whatever order AdminCommands() returns.
  std::sort(commands.begin(), commands.end(),
            [](const TAdminCommand& aLeft, const TAdminCommand& aRight) { return aLeft.Name < aRight.Name; });
  for (const TAdminCommand& command : commands)
    for (const QString& line : command.Synopsis.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      usage += QStringLiteral("  ") + line + QLatin1Char('\n');
  usage += QStringLiteral("\n  --help     show this text\n  --version  show the version\n");
  AdminOut(usage);
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("corvanti-admin"));
  // Drops the program name; arguments() needs the application object built above.
  QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") ||
      arguments.first() == QLatin1String("-h") || arguments.first() == QLatin1String("help")) {
    PrintUsage();
    // A bare call prints the same help but exits with 2, like an unknown command; asking for help
    // exits with 0.
    return arguments.isEmpty() ? 2 : 0;
  }
  if (arguments.first() == QLatin1String("--version")) {
    AdminOut(QStringLiteral("corvanti-admin " CORVANTI_VERSION_TEXT "\n"));
    return 0;
  }
  // The isEmpty() check above guarantees an element here. Removing it leaves Run only what follows
  // the command name.
  const QString name = arguments.takeFirst();
  for (const TAdminCommand& command : AdminCommands())
    if (command.Name == name) {
      // "--help" anywhere before a "--" shows the command's own lines.
      const qsizetype end = arguments.indexOf(QStringLiteral("--"));
      // With "x -- --help", end is 1, so only "x" is searched and Run receives all three
      // arguments, "--" included.
      if (arguments.mid(0, end < 0 ? arguments.size() : end).contains(QStringLiteral("--help"))) {
        QString usage;
        // Later lines start with seven spaces, the width of "Usage: ", so the forms line up.
        for (const QString& line : command.Synopsis.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
          usage += (usage.isEmpty() ? QStringLiteral("Usage: corvanti-admin ") : QStringLiteral("       corvanti-admin ")) +
                   line + QLatin1Char('\n');
        AdminOut(usage);
        return 0;
      }
      return command.Run(arguments);
    }
  AdminError(QStringLiteral("corvanti-admin: unknown command \"%1\" (try --help)\n").arg(name));
  return 2;
}
