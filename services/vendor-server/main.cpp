// corvanti-vendor-server: the reference web services of the tool, for development and tests.
//   corvanti-vendor-server init --db FILE [--demo] [--store-datasource-settings-local]
//   corvanti-vendor-server serve --db FILE --cert PEM --key PEM [--listen 127.0.0.1:PORT]
//                                [--public-host NAME] [--files DIR] [--token-lifetime SECONDS]
//                                [--signin-delay MILLISECONDS] [--signin-lock-after FAILURES]
//                                [--signin-address-lock-after FAILURES] [--signin-lock SECONDS]
//                                [--connections-per-address COUNT]
//   corvanti-vendor-server certificates --out DIR
//   corvanti-vendor-server tenant add --db FILE NAME
//   corvanti-vendor-server user add --db FILE --tenant NAME [--password-stdin] EMAIL
//   corvanti-vendor-server user passwd --db FILE [--password-stdin] EMAIL
//   corvanti-vendor-server user disable --db FILE EMAIL
//   corvanti-vendor-server product set-version --db FILE [--application NAME] [--update-link URL]
//                                              PRODUCT VERSION
#include "VendorCertificates.h"
#include "VendorDatabase.h"
#include "VendorServer.h"

#include <QString>
#include <QStringList>

#include <openssl/crypto.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Writes exactly the converted byte count, so the text needs no terminator, and flushes at once.
// Without the flush, a line sent to a pipe could sit in the stream buffer, as "listening on ..."
// would while Run() blocks.
void Print(FILE* aStream, const QString& aText)
{
  const QByteArray bytes = aText.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), aStream);
  std::fflush(aStream);
}

// Usage() and main() convert this with fromLatin1, so a character outside Latin-1 would come out
// garbled. The defaults in parentheses (1000, 5, 900, 20, 64) are typed in by hand and must be
// changed together with the ones in Serve().
const char* const UsageText =
    "Usage:\n"
    "  corvanti-vendor-server init --db FILE [--demo] [--store-datasource-settings-local]\n"
    "  corvanti-vendor-server serve --db FILE --cert PEM --key PEM [--listen 127.0.0.1:PORT]\n"
    "                               [--public-host NAME] [--files DIR] [--token-lifetime SECONDS]\n"
    "                               [--signin-delay MILLISECONDS] [--signin-lock-after FAILURES]\n"
    "                               [--signin-address-lock-after FAILURES] [--signin-lock SECONDS]\n"
    "                               [--connections-per-address COUNT]\n"
    "  corvanti-vendor-server certificates --out DIR\n"
    "  corvanti-vendor-server tenant add --db FILE NAME\n"
    "  corvanti-vendor-server user add --db FILE --tenant NAME [--password-stdin] EMAIL\n"
    "  corvanti-vendor-server user passwd --db FILE [--password-stdin] EMAIL\n"
    "  corvanti-vendor-server user disable --db FILE EMAIL\n"
    "  corvanti-vendor-server product set-version --db FILE [--application NAME] [--update-link URL]\n"
    "                                             PRODUCT VERSION\n"
    "  corvanti-vendor-server --help | --version\n"
    "\n"
    "The reference web services: sign-in API, configuration web API, progress addresses, log host\n"
    "and macro files, for development and tests.\n"
    "\n"
    "\"user add\" and \"user passwd\" read the password from the first line of standard input when\n"
    "it is not a terminal or with --password-stdin; otherwise they make one up and print it once.\n"
    "A disabled user can no longer sign in and its tokens stop working.\n"
    "\n"
    "After a failed sign-in the user name must wait before the next try (--signin-delay, 1000 ms,\n"
    "doubled after every further failure); after --signin-lock-after (5) failures it is locked out\n"
    "for --signin-lock seconds (900). A client address waits the same way once it failed more often\n"
    "than one user may, and is locked out after --signin-address-lock-after (20) failures. Each\n"
    "lock is logged on standard error.\n"
    "\n"
    "One client address may hold --connections-per-address (64) connections at a time; further\n"
    "ones are closed at once. Connections that stay silent are closed after 5 seconds.\n";

// Returns 2 for a malformed command line, while a command that was understood but failed returns
// 1. Callers return this result directly. The same text goes to standard output with status 0 when
// --help asks for it.
int Usage()
{
  Print(stderr, QString::fromLatin1(UsageText));
  return 2;
}

// "--name value" pairs, "--flag" switches and plain words.
struct TArguments
{
  QStringList Flags;
  // Names and Values grow together: the value of Names[i] is Values[i]. Value() relies on this
  // pairing.
  QStringList Names;
  QStringList Values;
  // Kept in the order typed, which is how ProductCommand() tells the product (0) from the version
  // (1).
  QStringList Words;
  // Set at the first argument that fits nowhere. Parsing stops there, so the lists then hold only
  // what came before it and callers check Error before trusting them.
  QString Error;

  // Each command passes only the options it knows, so an option of another command ends up in
  // Error. For instance, "user disable --password-stdin" is rejected because UserCommand() offers
  // that flag just to "add" and "passwd".
  TArguments(const QStringList& aArguments, const QStringList& aValueOptions, const QStringList& aFlagOptions)
  {
    for (qsizetype index = 0; index < aArguments.size(); ++index) {
      const QString& argument = aArguments.at(index);
      if (aFlagOptions.contains(argument)) {
        Flags += argument;
      } else if (aValueOptions.contains(argument) && index + 1 < aArguments.size()) {
        // The next argument is taken as the value whatever it looks like, so "--db --demo" names a
        // database "--demo". A value option at the very end has nothing to take, fails the length
        // test above and falls through to the error branch.
        Names += argument;
        Values += aArguments.at(++index);
      } else if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
        // A lone "-" and an empty argument count as words too, since neither is an option.
        Words += argument;
      } else {
        Error = QStringLiteral("unexpected argument: %1").arg(argument);
        return;
      }
    }
  }
  // The last occurrence wins: "--db a --db b" gives "b". The default stands in only for an option
  // that is absent; one given with an empty value returns the empty text, which is why commands
  // test --db with isEmpty().
  QString Value(const QString& aName, const QString& aDefault = QString()) const
  {
    const qsizetype index = Names.lastIndexOf(aName);
    return index >= 0 ? Values.at(index) : aDefault;
  }
};

// Opens the database and, with --demo, fills it with one tenant, one user and one product. Without
// --demo, opening is all it does, and --store-datasource-settings-local is accepted but has no
// effect.
int Init(const QStringList& aArguments)
{
  const TArguments arguments(aArguments, {QStringLiteral("--db")},
                             {QStringLiteral("--demo"), QStringLiteral("--store-datasource-settings-local")});
  if (!arguments.Error.isEmpty() || !arguments.Words.isEmpty() ||
      arguments.Value(QStringLiteral("--db")).isEmpty())
    return Usage();
  TVendorDatabase database;
  QString error = database.Open(arguments.Value(QStringLiteral("--db")));
  if (error.isEmpty() && arguments.Flags.contains(QStringLiteral("--demo"))) {
    // Builds "StoreDatasourceSettingsLocal=True" or "...=False", the settings text stored with the
    // tenant. TenantCommand() uses the "False" form for its tenants.
    const QString apiSettings = QStringLiteral("StoreDatasourceSettingsLocal=") +
                                (arguments.Flags.contains(QStringLiteral("--store-datasource-settings-local"))
                                     ? QStringLiteral("True")
                                     : QStringLiteral("False"));
    QString tenantGuid, userGuid;
    // A fresh random password for every demo tenant: nothing built in opens the service.
    const QString password = TVendorDatabase::RandomText(12);
    const QString userName = QStringLiteral("demo-%1@corvanti.example").arg(TVendorDatabase::RandomText(3));
    // From here each step runs only while error is still empty. AddUser needs the tenantGuid that
    // AddTenant fills in, so the order matters.
    error = database.AddTenant(QStringLiteral("Demo tenant"), apiSettings, tenantGuid);
    if (error.isEmpty())
      error = database.AddUser(tenantGuid, userName, userName, password, userGuid);
    if (error.isEmpty())
      error = database.SetProduct({QStringLiteral("Corvanti"), QStringLiteral("recognitionconfigurationtool"),
                                   QStringLiteral("1.0.0"),
                                   QStringLiteral("https://localhost/files/corvanti-1.0.0"), QString()});
    // The credentials are printed only after every step has worked, and the generated password is
    // shown nowhere else. Passing all four values to one arg() call fills the places in a single
    // pass, so a percent sign inside a value is not mistaken for a place marker.
    if (error.isEmpty())
      Print(stdout, QStringLiteral("tenantguid=%1\nuserguid=%2\nusername=%3\npassword=%4\n")
                        .arg(tenantGuid, userGuid, userName, password));
  }
  if (!error.isEmpty()) {
    Print(stderr, QStringLiteral("corvanti-vendor-server: %1\n").arg(error));
    return 1;
  }
  return 0;
}

// Checks every option before touching the database, binds, and then blocks in Run() until a signal
// or the server itself ends the service. Returns 2 for bad options, 1 when opening or binding
// fails and 0 after serving.
int Serve(const QStringList& aArguments)
{
  const TArguments arguments(aArguments,
                             {QStringLiteral("--db"), QStringLiteral("--cert"), QStringLiteral("--key"),
                              QStringLiteral("--listen"), QStringLiteral("--public-host"),
                              QStringLiteral("--files"), QStringLiteral("--token-lifetime"),
                              QStringLiteral("--signin-delay"), QStringLiteral("--signin-lock-after"),
                              QStringLiteral("--signin-address-lock-after"), QStringLiteral("--signin-lock"),
                              QStringLiteral("--connections-per-address")},
                             {});
  if (!arguments.Error.isEmpty() || !arguments.Words.isEmpty() ||
      arguments.Value(QStringLiteral("--db")).isEmpty())
    return Usage();
  TVendorServer::TSettings settings;
  settings.CertificateChainFile = arguments.Value(QStringLiteral("--cert"));
  settings.PrivateKeyFile = arguments.Value(QStringLiteral("--key"));
  settings.PublicHost = arguments.Value(QStringLiteral("--public-host"), QStringLiteral("localhost"));
  settings.FilesFolder = arguments.Value(QStringLiteral("--files"));
  // Unlike the throttle numbers below, an empty --token-lifetime is an error, because the empty
  // text reaches toLongLong(). Zero is accepted; the check for negative values follows further
  // down with the port.
  bool lifetimeOk = true;
  settings.TokenLifetimeSeconds =
      arguments.Value(QStringLiteral("--token-lifetime"), QStringLiteral("3600")).toLongLong(&lifetimeOk);
  bool throttleOk = true;
  // Reads one numeric option and clears throttleOk if it is unreadable or out of range. The flag
  // is never set back, so one check after the last call covers them all. "--signin-delay abc"
  // parses as 0, which lies in the range, but ok is false and it is still refused. An empty value
  // means the default.
  const auto number = [&](const char* aName, std::int64_t aDefault, std::int64_t aMinimum,
                          std::int64_t aMaximum) {
    bool ok = true;
    const QString text = arguments.Value(QLatin1String(aName));
    const std::int64_t value = text.isEmpty() ? aDefault : text.toLongLong(&ok);
    throttleOk = throttleOk && ok && value >= aMinimum && value <= aMaximum;
    return value;
  };
  settings.SignInFirstDelayMilliseconds = number("--signin-delay", 1000, 0, 3600000);
  // The upper limits fit an int, so an accepted value survives the cast unchanged. A larger one,
  // such as 5000000000, is cut short by the cast, but throttleOk is already false by then and the
  // settings are never used.
  settings.SignInFailuresBeforeLock = static_cast<int>(number("--signin-lock-after", 5, 1, 1000000));
  settings.SignInAddressFailuresBeforeLock =
      static_cast<int>(number("--signin-address-lock-after", 20, 1, 1000000));
  // The longest lock accepted is 31 * 86400 = 2678400 seconds, which is 31 days.
  settings.SignInLockSeconds = number("--signin-lock", 900, 1, 31 * 86400);
  settings.ConnectionsPerAddress = static_cast<int>(number("--connections-per-address", 64, 1, 100000));
  if (!throttleOk)
    return Usage();
  const QString listen = arguments.Value(QStringLiteral("--listen"), QStringLiteral("127.0.0.1:8443"));
  const qsizetype colon = listen.lastIndexOf(QLatin1Char(':'));
  bool portOk = false;
  const int port = colon > 0 ? listen.mid(colon + 1).toInt(&portOk) : 0;
  // Port 0 passes on purpose: Bind() then picks a free port.
  if (!lifetimeOk || settings.TokenLifetimeSeconds < 0 || !portOk || port < 0 || port > 65535)
    return Usage();

  // Declared before the server, which keeps a reference to it, so that it is destroyed after the
  // server.
  TVendorDatabase database;
  // The server object is built even when opening fails, but Bind() is then skipped and the first
  // error is the one reported.
  QString error = database.Open(arguments.Value(QStringLiteral("--db")));
  TVendorServer server(database, settings);
  if (error.isEmpty())
    error = server.Bind(listen.left(colon), port);
  if (!error.isEmpty()) {
    Print(stderr, QStringLiteral("corvanti-vendor-server: %1\n").arg(error));
    return 1;
  }

  // SIGINT and SIGTERM end the service cleanly: a thread waits for them and stops the server.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // sigwait() needs the signals blocked, and a new thread inherits the mask of the one that starts
  // it. Blocking them before the waiter and Run() start keeps SIGINT and SIGTERM from ending the
  // process by their default action in one of those threads.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Shared by this thread and the waiter, hence atomic. The waiter captures it, the signal set and
  // the server by reference, so all of them must live until join().
  std::atomic<bool> servingEnded = false;
  std::thread waiter([&] {
    int received = 0;
    // The signal is received in an ordinary thread, not in a signal handler, so the code below may
    // lock, allocate and sleep.
    sigwait(&stopSignals, &received);
    // A stop asked for before the server has begun to listen does nothing (a signal right after
    // the listening line can come that early), so it is asked again until serving has ended.
    while (!servingEnded.load()) {
      server.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  // Printed after Bind() because Port() and BaseUrl() then hold the real port, even when 0 was
  // asked for. It must come before Run(), which does not return while serving.
  Print(stdout, QStringLiteral("listening on %1:%2 as %3\n")
                    .arg(listen.left(colon))
                    .arg(server.Port())
                    .arg(server.BaseUrl()));
  server.Run();
  // Must be set before the signal is sent: a waiter woken by it then finds the flag true and
  // leaves without calling Stop(). If a real signal came first, the waiter is already in its loop
  // and the flag ends that loop.
  servingEnded = true;
  // If the waiter has already taken a signal, this one simply stays pending, since SIGTERM is
  // blocked here, and does not change the exit status.
  kill(getpid(), SIGTERM); // releases the waiter when the server ended on its own
  waiter.join();
  return 0;
}

// Hands the --out folder to the generator and turns its error text into an exit status; no
// database is involved.
int Certificates(const QStringList& aArguments)
{
  const TArguments arguments(aArguments, {QStringLiteral("--out")}, {});
  if (!arguments.Error.isEmpty() || !arguments.Words.isEmpty() ||
      arguments.Value(QStringLiteral("--out")).isEmpty())
    return Usage();
  const QString error = TVendorCertificates::Generate(arguments.Value(QStringLiteral("--out")));
  if (!error.isEmpty()) {
    Print(stderr, QStringLiteral("corvanti-vendor-server: %1\n").arg(error));
    return 1;
  }
  return 0;
}

// Prints the error and returns 1, so a command can report and leave with one "return Fail(...)".
int Fail(const QString& aError)
{
  Print(stderr, QStringLiteral("corvanti-vendor-server: %1\n").arg(aError));
  return 1;
}

// Opens the database named by --db; false (with the error printed) when it cannot.
bool OpenDatabase(const TArguments& aArguments, TVendorDatabase& aDatabase)
{
  const QString error = aDatabase.Open(aArguments.Value(QStringLiteral("--db")));
  if (error.isEmpty())
    return true;
  Fail(error);
  return false;
}

// The password of "user add" and "user passwd": the first line of standard input when it is not a
// terminal (or when asked to), otherwise a fresh one that is printed once. Empty on failure.
QString TakePassword(bool aFromStandardInput, bool& aGenerated)
{
  aGenerated = false;
  if (aFromStandardInput || isatty(STDIN_FILENO) == 0) {
    // getline() drops the line feed, and the check below also drops the carriage return of a CRLF
    // line. End of input leaves the line empty, which the caller treats as a missing password.
    // Spaces are kept as part of the password.
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const QString password = QString::fromStdString(line);
    // Wipes the raw bytes once they have been converted; a plain fill just before the string is
    // destroyed could be optimised away.
    OPENSSL_cleanse(line.data(), line.size());
    return password;
  }
  aGenerated = true;
  return TVendorDatabase::RandomText(12);
}

// A rough shape check: exactly one "@", with text on both sides, and no spaces or control
// characters. "a@b" passes, as no dot is required; "@b", "a@" and "a@b@c" fail.
bool LooksLikeEmail(const QString& aText)
{
  const qsizetype at = aText.indexOf(QLatin1Char('@'));
  if (at <= 0 || at != aText.lastIndexOf(QLatin1Char('@')) || at == aText.size() - 1)
    return false;
  for (const QChar character : aText)
    if (character.isSpace() || character.category() == QChar::Other_Control)
      return false;
  return true;
}

// Takes its arguments by value because takeFirst() removes the action word. What is left must hold
// exactly one word, so a name with spaces has to be quoted in the shell.
int TenantCommand(QStringList aArguments)
{
  if (aArguments.isEmpty() || aArguments.takeFirst() != QLatin1String("add"))
    return Usage();
  const TArguments arguments(aArguments, {QStringLiteral("--db")}, {});
  if (!arguments.Error.isEmpty() || arguments.Words.size() != 1 ||
      arguments.Value(QStringLiteral("--db")).isEmpty())
    return Usage();
  // Trimmed before both the lookup and the insert, so " Lab " and "Lab" count as the same name.
  const QString name = arguments.Words.at(0).trimmed();
  if (name.isEmpty())
    return Fail(QStringLiteral("the tenant name is empty"));
  TVendorDatabase database;
  if (!OpenDatabase(arguments, database))
    return 1;
  QString error;
  // Users are added to a tenant by its name, so names stay unique.
  if (!database.TenantGuidByName(name, error).isEmpty())
    return Fail(QStringLiteral("a tenant is already named %1").arg(name));
  QString guid;
  error = database.AddTenant(name, QStringLiteral("StoreDatasourceSettingsLocal=False"), guid);
  if (!error.isEmpty())
    return Fail(error);
  Print(stdout, guid + QLatin1Char('\n'));
  return 0;
}

// Handles "add", "passwd" and "disable", which share the parsing and the opening of the database.
// Only "add" needs --tenant and checks the address; the other two pass the e-mail on as typed.
int UserCommand(QStringList aArguments)
{
  if (aArguments.isEmpty())
    return Usage();
  const QString action = aArguments.takeFirst();
  const bool add = action == QLatin1String("add");
  const bool passwd = action == QLatin1String("passwd");
  const bool disable = action == QLatin1String("disable");
  if (!add && !passwd && !disable)
    return Usage();
  QStringList valueOptions{QStringLiteral("--db")};
  QStringList flagOptions;
  if (add)
    valueOptions += QStringLiteral("--tenant");
  if (add || passwd)
    flagOptions += QStringLiteral("--password-stdin");
  const TArguments arguments(aArguments, valueOptions, flagOptions);
  if (!arguments.Error.isEmpty() || arguments.Words.size() != 1 ||
      arguments.Value(QStringLiteral("--db")).isEmpty() ||
      (add && arguments.Value(QStringLiteral("--tenant")).isEmpty()))
    return Usage();
  const QString email = arguments.Words.at(0);
  if (add && !LooksLikeEmail(email))
    return Fail(QStringLiteral("%1 is not an e-mail address").arg(email));
  TVendorDatabase database;
  if (!OpenDatabase(arguments, database))
    return 1;
  // Leaves before the password step, so disabling a user never reads standard input.
  if (disable) {
    const QString error = database.DisableUser(email);
    return error.isEmpty() ? 0 : Fail(error);
  }
  QString tenantGuid, error;
  // The tenant is looked up before the password is taken, so a wrong tenant name fails without
  // waiting for input.
  if (add) {
    tenantGuid = database.TenantGuidByName(arguments.Value(QStringLiteral("--tenant")), error);
    if (tenantGuid.isEmpty())
      return Fail(error);
  }
  bool generated = false;
  QString password = TakePassword(arguments.Flags.contains(QStringLiteral("--password-stdin")), generated);
  if (password.isEmpty())
    return Fail(QStringLiteral("no password on standard input"));
  QString userGuid;
  error = add ? database.AddUser(tenantGuid, email, email, password, userGuid)
              : database.SetPassword(email, password);
  // A generated password is printed only once it has been stored, so what the operator sees is a
  // password that was accepted. One read from standard input is not echoed.
  if (error.isEmpty()) {
    if (add)
      Print(stdout, QStringLiteral("userguid=%1\n").arg(userGuid));
    if (generated)
      Print(stdout, QStringLiteral("password=%1\n").arg(password));
  }
  // Comes after the print, the last use of the password, and before the return, so it runs on
  // success and on failure.
  password.fill(QLatin1Char('\0'));
  return error.isEmpty() ? 0 : Fail(error);
}

// Reads the stored product, changes the version and writes the whole record back. When none is
// found, the record starts with only the product and application names filled in.
int ProductCommand(QStringList aArguments)
{
  if (aArguments.isEmpty() || aArguments.takeFirst() != QLatin1String("set-version"))
    return Usage();
  const TArguments arguments(
      aArguments, {QStringLiteral("--db"), QStringLiteral("--application"), QStringLiteral("--update-link")},
      {});
  if (!arguments.Error.isEmpty() || arguments.Words.size() != 2 ||
      arguments.Value(QStringLiteral("--db")).isEmpty())
    return Usage();
  TVendorDatabase database;
  if (!OpenDatabase(arguments, database))
    return 1;
  const QString application =
      arguments.Value(QStringLiteral("--application"), QStringLiteral("recognitionconfigurationtool"));
  // A new version keeps the product's update link and beta versions unless told otherwise.
  TVendorDatabase::TProduct product =
      database.FindProduct(arguments.Words.at(0), application)
          .value_or(
              TVendorDatabase::TProduct{arguments.Words.at(0), application, QString(), QString(), QString()});
  product.CurrentVersion = arguments.Words.at(1);
  // Tests whether the option was given, not whether its value is empty, so --update-link "" clears
  // the stored link while leaving the option out keeps it.
  if (arguments.Names.contains(QStringLiteral("--update-link")))
    product.CurrentVersionUpdateLink = arguments.Value(QStringLiteral("--update-link"));
  const QString error = database.SetProduct(product);
  return error.isEmpty() ? 0 : Fail(error);
}

} // namespace

int main(int argc, char** argv)
{
  QStringList arguments;
  for (int index = 1; index < argc; ++index)
    arguments += QString::fromLocal8Bit(argv[index]);
  // Searched for among all arguments before any command is chosen, so "serve --help" prints the
  // help and starts nothing. With both --help and --version given, the help wins.
  if (arguments.contains(QLatin1String("--help"))) {
    Print(stdout, QString::fromLatin1(UsageText));
    return 0;
  }
  if (arguments.contains(QLatin1String("--version"))) {
    // CORVANTI_VERSION_TEXT has to be a string literal, because it is joined to its neighbours at
    // compile time.
    Print(stdout, QStringLiteral("corvanti-vendor-server " CORVANTI_VERSION_TEXT "\n"));
    return 0;
  }
  if (arguments.isEmpty())
    return Usage();
  // The command word is removed here, so each command sees only its own arguments. takeFirst()
  // needs a non-empty list, which the check above ensures.
  const QString command = arguments.takeFirst();
  if (command == QLatin1String("init"))
    return Init(arguments);
  if (command == QLatin1String("serve"))
    return Serve(arguments);
  if (command == QLatin1String("certificates"))
    return Certificates(arguments);
  if (command == QLatin1String("tenant"))
    return TenantCommand(arguments);
  if (command == QLatin1String("user"))
    return UserCommand(arguments);
  if (command == QLatin1String("product"))
    return ProductCommand(arguments);
  return Usage();
}
