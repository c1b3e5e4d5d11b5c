// corvanti-vendor-server: the reference web services of the tool, for development and tests.
//   corvanti-vendor-server init --db FILE [--demo] [--store-datasource-settings-local]
//   corvanti-vendor-server serve --db FILE --cert PEM --key PEM [--listen 127.0.0.1:PORT]
//                                [--public-host NAME] [--files DIR] [--token-lifetime SECONDS]
//   corvanti-vendor-server certificates --out DIR
#include "VendorCertificates.h"
#include "VendorDatabase.h"
#include "VendorServer.h"

#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

void Print(FILE* aStream, const QString& aText)
{
  const QByteArray bytes = aText.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), aStream);
  std::fflush(aStream);
}

const char* const UsageText =
    "Usage:\n"
    "  corvanti-vendor-server init --db FILE [--demo] [--store-datasource-settings-local]\n"
    "  corvanti-vendor-server serve --db FILE --cert PEM --key PEM [--listen 127.0.0.1:PORT]\n"
    "                               [--public-host NAME] [--files DIR] [--token-lifetime SECONDS]\n"
    "  corvanti-vendor-server certificates --out DIR\n"
    "  corvanti-vendor-server --help | --version\n"
    "\n"
    "The reference web services: sign-in API, configuration web API, progress addresses, log host\n"
    "and macro files, for development and tests.\n";

int Usage()
{
  Print(stderr, QString::fromLatin1(UsageText));
  return 2;
}

// "--name value" pairs and "--flag" switches.
struct TArguments
{
  QStringList Flags;
  QStringList Names;
  QStringList Values;
  QString Error;

  TArguments(const QStringList& aArguments, const QStringList& aValueOptions, const QStringList& aFlagOptions)
  {
    for (qsizetype index = 0; index < aArguments.size(); ++index) {
      const QString& argument = aArguments.at(index);
      if (aFlagOptions.contains(argument)) {
        Flags += argument;
      } else if (aValueOptions.contains(argument) && index + 1 < aArguments.size()) {
        Names += argument;
        Values += aArguments.at(++index);
      } else {
        Error = QStringLiteral("unexpected argument: %1").arg(argument);
        return;
      }
    }
  }
  QString Value(const QString& aName, const QString& aDefault = QString()) const
  {
    const qsizetype index = Names.lastIndexOf(aName);
    return index >= 0 ? Values.at(index) : aDefault;
  }
};

int Init(const QStringList& aArguments)
{
  const TArguments arguments(aArguments, {QStringLiteral("--db")},
                             {QStringLiteral("--demo"), QStringLiteral("--store-datasource-settings-local")});
  if (!arguments.Error.isEmpty() || arguments.Value(QStringLiteral("--db")).isEmpty())
    return Usage();
  TVendorDatabase database;
  QString error = database.Open(arguments.Value(QStringLiteral("--db")));
  if (error.isEmpty() && arguments.Flags.contains(QStringLiteral("--demo"))) {
    const QString apiSettings = QStringLiteral("StoreDatasourceSettingsLocal=") +
                                (arguments.Flags.contains(QStringLiteral("--store-datasource-settings-local"))
                                     ? QStringLiteral("True")
                                     : QStringLiteral("False"));
    QString tenantGuid, userGuid;
    // A fresh random password for every demo tenant: nothing built in opens the service.
    const QString password = TVendorDatabase::RandomText(12);
    const QString userName = QStringLiteral("demo-%1@corvanti.example").arg(TVendorDatabase::RandomText(3));
    error = database.AddTenant(QStringLiteral("Demo tenant"), apiSettings, tenantGuid);
    if (error.isEmpty())
      error = database.AddUser(tenantGuid, userName, userName, password, userGuid);
    if (error.isEmpty())
      error = database.SetProduct({QStringLiteral("Corvanti"), QStringLiteral("recognitionconfigurationtool"),
                                   QStringLiteral("1.0.0"),
                                   QStringLiteral("https://localhost/files/corvanti-1.0.0"), QString()});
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

int Serve(const QStringList& aArguments)
{
  const TArguments arguments(aArguments,
                             {QStringLiteral("--db"), QStringLiteral("--cert"), QStringLiteral("--key"),
                              QStringLiteral("--listen"), QStringLiteral("--public-host"),
                              QStringLiteral("--files"), QStringLiteral("--token-lifetime")},
                             {});
  if (!arguments.Error.isEmpty() || arguments.Value(QStringLiteral("--db")).isEmpty())
    return Usage();
  TVendorServer::TSettings settings;
  settings.CertificateChainFile = arguments.Value(QStringLiteral("--cert"));
  settings.PrivateKeyFile = arguments.Value(QStringLiteral("--key"));
  settings.PublicHost = arguments.Value(QStringLiteral("--public-host"), QStringLiteral("localhost"));
  settings.FilesFolder = arguments.Value(QStringLiteral("--files"));
  bool lifetimeOk = true;
  settings.TokenLifetimeSeconds =
      arguments.Value(QStringLiteral("--token-lifetime"), QStringLiteral("3600")).toLongLong(&lifetimeOk);
  const QString listen = arguments.Value(QStringLiteral("--listen"), QStringLiteral("127.0.0.1:8443"));
  const qsizetype colon = listen.lastIndexOf(QLatin1Char(':'));
  bool portOk = false;
  const int port = colon > 0 ? listen.mid(colon + 1).toInt(&portOk) : 0;
  if (!lifetimeOk || settings.TokenLifetimeSeconds < 0 || !portOk || port < 0 || port > 65535)
    return Usage();

  TVendorDatabase database;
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
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::thread waiter([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
  });
  Print(stdout, QStringLiteral("listening on %1:%2 as %3\n")
                    .arg(listen.left(colon))
                    .arg(server.Port())
                    .arg(server.BaseUrl()));
  server.Run();
  kill(getpid(), SIGTERM); // releases the waiter when the server ended on its own
  waiter.join();
  return 0;
}

int Certificates(const QStringList& aArguments)
{
  const TArguments arguments(aArguments, {QStringLiteral("--out")}, {});
  if (!arguments.Error.isEmpty() || arguments.Value(QStringLiteral("--out")).isEmpty())
    return Usage();
  const QString error = TVendorCertificates::Generate(arguments.Value(QStringLiteral("--out")));
  if (!error.isEmpty()) {
    Print(stderr, QStringLiteral("corvanti-vendor-server: %1\n").arg(error));
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  QStringList arguments;
  for (int index = 1; index < argc; ++index)
    arguments += QString::fromLocal8Bit(argv[index]);
  if (arguments.contains(QLatin1String("--help"))) {
    Print(stdout, QString::fromLatin1(UsageText));
    return 0;
  }
  if (arguments.contains(QLatin1String("--version"))) {
    Print(stdout, QStringLiteral("corvanti-vendor-server " CORVANTI_VERSION_TEXT "\n"));
    return 0;
  }
  if (arguments.isEmpty())
    return Usage();
  const QString command = arguments.takeFirst();
  if (command == QLatin1String("init"))
    return Init(arguments);
  if (command == QLatin1String("serve"))
    return Serve(arguments);
  if (command == QLatin1String("certificates"))
    return Certificates(arguments);
  return Usage();
}
