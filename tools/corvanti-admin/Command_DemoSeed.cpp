// corvanti-admin demo-seed: signs in to the sign-in service and, when the user has no recognition
// yet, creates one text-file recognition of this computer over a given file. Used to give a fresh
// demo tenant something to show.
#include "AdminCommand.h"

#include "communication/CommunicationJsonReader.h"
#include "communication/CommunicationJsonWriter.h"
#include "communication/WebapiClient2018.h"
#include "communication/WebapiClient2018Error.h"
#include "platform/linux/LinuxSystemIdentity.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// Runs three requests in order: sign in for a token, list the user's recognitions, and create one
// only if that list is empty. Exit code 2 means missing or bad options, 1 a refused sign-in or a
// failed request, and 0 that a recognition was added or already existed.
int RunDemoSeed(const QStringList& aArguments)
{
  const TAdminOptions options(
      aArguments,
      {QStringLiteral("signin"), QStringLiteral("user"), QStringLiteral("file"), QStringLiteral("name")}, {});
  if (!options.IsValid() || !options.Has(QStringLiteral("signin")) || !options.Has(QStringLiteral("user")) ||
      !options.Has(QStringLiteral("file"))) {
    AdminError(
        QStringLiteral("corvanti-admin demo-seed: --signin URL, --user NAME and --file PATH are required "
                       "(the password is read from standard input)\n"));
    return 2;
  }
  QTextStream input(stdin);
  // Read only after the options have passed, so a wrong command line fails without waiting for
  // input. One line is taken, without its line ending.
  const QString password = input.readLine();
  QString signinUrl = options.Value(QStringLiteral("signin"));
  // The path is appended directly, so the separator must be there: a URL ending in "/api" would
  // otherwise turn into "/apitoken".
  if (!signinUrl.endsWith(QLatin1Char('/')))
    signinUrl += QLatin1Char('/');
  TWebapiClient2018 client;
  try {
    TCorvanti2014CommunicationCommandGetTokenRecord tokenRequest;
    tokenRequest.ApplicationType = eCorvanti2014CommunicationApplicationRecognitionConfigurationTool;
    tokenRequest.ProductName = QStringLiteral("Corvanti");
    // This is the only request made with the user name and password; the later ones present the
    // security token from its reply.
    const auto token = EventGetTokenResultFromJson(
        client.Post(signinUrl + QStringLiteral("token"), options.Value(QStringLiteral("user")), password,
                    CommandGetTokenToJson(tokenRequest), 10000));
    // A refusal can arrive as an ordinary reply without a token rather than as an exception, so it
    // is checked here and the reply's own text is shown.
    if (token.SecurityToken.isEmpty()) {
      AdminError(QStringLiteral("corvanti-admin demo-seed: sign-in refused: %1\n").arg(token.Exception));
      return 1;
    }
    // The sign-in reply names the host for all further requests, so the --signin address is not
    // used after this point.
    QString base = token.Host;
    if (!base.endsWith(QLatin1Char('/')))
      base += QLatin1Char('/');
    const QString listUrl = base + QStringLiteral("integration?userguid=") + token.UserGuid +
                            QStringLiteral("&tenantguid=") + token.TenantGuid;
    const auto list = EventReplicatorListResultFromJson(client.Get(listUrl, token.SecurityToken, 10000));
    // One existing recognition of any kind is enough to stop, so running the command again after a
    // success adds no duplicate. This counts as success.
    if (!list.InfoRecords.isEmpty()) {
      AdminOut(QStringLiteral("the user already has %1 recognition(s); nothing added\n")
                   .arg(list.InfoRecords.size()));
      return 0;
    }
    // The recognition is this computer's: the synchronization service here picks it up.
    const TLinuxSystemIdentity identity;
    TCorvanti2014CommunicationCommandIntegrationCreateRecord create;
    create.UserGuid = token.UserGuid;
    create.TenantGuid = token.TenantGuid;
    create.ComputerName = identity.ComputerName();
    create.WindowsUserName = identity.UserName();
    auto& settings = create.IntegrationSettings;
    settings.ApplicationName = options.Value(QStringLiteral("name"), QStringLiteral("Demo contacts"));
    settings.DatasourceType = QStringLiteral("csv/text file");
    // Made absolute because another process reads the file later, with its own working directory:
    // "contacts.csv" given in /srv/demo is stored as /srv/demo/contacts.csv.
    settings.DatasourceSettings = {
        {QStringLiteral("filename"), QFileInfo(options.Value(QStringLiteral("file"))).absoluteFilePath()}};
    // The values are positional, so their order must follow the record's declaration. The third
    // text differs from the others for two fields: Company has "Organization" and Phone has "Phone
    // number".
    settings.DatasourceFields = {{QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("Name"),
                                  QStringLiteral("Name"), QString(), false},
                                 {QStringLiteral("Company"), QStringLiteral("Company"),
                                  QStringLiteral("Organization"), QStringLiteral("Company"), QString(),
                                  false},
                                 {QStringLiteral("Phone"), QStringLiteral("Phone"),
                                  QStringLiteral("Phone number"), QStringLiteral("Phone"), QString(), false},
                                 {QStringLiteral("Email"), QStringLiteral("Email"), QStringLiteral("Email"),
                                  QStringLiteral("Email"), QString(), false}};
    settings.NumberSettings = {{QStringLiteral("AreaCode"), QStringLiteral("20")},
                               {QStringLiteral("CountryCode"), QStringLiteral("31")}};
    // The names inside $(...) match fields defined above; renaming a field means changing these
    // templates as well.
    settings.NotificationTemplate.Header = QStringLiteral("$(Name)");
    settings.NotificationTemplate.Body = {QStringLiteral("$(Company)"), QStringLiteral("$(Email)")};
    settings.AutoUpdateFlags = QStringLiteral("day");
    settings.Enabled = true;
    client.Post(base + QStringLiteral("integration"), token.SecurityToken,
                CommandIntegrationCreateToJson(create), 10000);
    AdminOut(QStringLiteral("added the recognition \"%1\"\n").arg(settings.ApplicationName));
    return 0;
  } catch (const EWebapiClient2018Error& error) {
    // Failures of any of the three requests that the client reports as its own error type end up
    // here; other exception types are not caught.
    AdminError(QStringLiteral("corvanti-admin demo-seed: %1\n").arg(error.Message()));
    return 1;
  }
}

// The help text repeats that the password comes from standard input, as there is no option for it.
const TAdminCommandRegistration gRegistration(
    {QStringLiteral("demo-seed"),
     QStringLiteral(
         "demo-seed --signin URL --user NAME --file PATH [--name TEXT]   (password on standard input)\n"
         "    add one text-file recognition of this computer when the user has none"),
     RunDemoSeed});

} // namespace
