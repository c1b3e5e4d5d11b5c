// corvanti-admin pipe: serve a pipe and print what arrives, or write one message to a pipe, the
// way the tool and the local service talk to each other.
#include "AdminCommand.h"

#include "json/JsonWriter.h"
#include "servicelink/PipeClientServer.h"
#include "servicelink/PipeServer.h"

#include <QCoreApplication>

#include <memory>

namespace {

// Offers both ends of a pipe: Listen holds a TPipeServer and prints messages from its callback
// while the Qt event loop runs, and Send posts one text through a TPipeClientServer and returns at
// once with the result. RunPipe chooses between them by the first word and the number of
// positional arguments, and takes the pipe paths and the signer trust from the process
// environment. Wrong usage gives exit code 2, a failed start or send gives 1.
const QString PipeUsage = QStringLiteral("Usage: corvanti-admin pipe listen NAME [--count N]\n"
                                         "       corvanti-admin pipe send NAME [--check-signer] TEXT|-\n"
                                         "         (\"-\" reads the message from standard input)\n");

int Listen(const TPipePath& aPipes, const QString& aName, int aCount)
{
  // Declared outside the try block so that the server lives until the event loop below has ended.
  std::unique_ptr<TPipeServer> server;
  try {
    server = std::make_unique<TPipeServer>(aPipes, aName, false);
  } catch (const std::exception& aError) {
    AdminError(QStringLiteral("pipe listen: %1\n").arg(QString::fromLocal8Bit(aError.what())));
    return 1;
  }
  int received = 0;
  server->OnReceivedData([&](TPipeServer*, const QString& aText, quint64) {
    QString line;
    // Escaping keeps a message with line breaks on one output line, so each printed line is one
    // message.
    TJsonWriter::AppendEscaped(line, aText);
    AdminOut(QLatin1Char('"') + line + QStringLiteral("\"\n"));
    // A count of 0 means no limit. With --count 2 the second message raises received to 2 and ends
    // the loop. Capturing received by reference works because exec() runs inside this function.
    if (aCount > 0 && ++received >= aCount)
      QCoreApplication::quit();
  });
  server->OnLog([](TPipeServer*, const QString& aText) { AdminError(aText + QLatin1Char('\n')); });
  // Returns 0 after quit(); without a count the command keeps listening until the process is
  // ended.
  return QCoreApplication::exec();
}

int Send(const TPipePath& aPipes, const TCodesignTrust& aTrust, const QString& aName, const QString& aText,
         bool aCheckSigner)
{
  // The endpoint's own server is not needed for writing; an unusable name only disables it.
  TPipeClientServer endpoint(aPipes, aTrust,
                             QStringLiteral("corvanti-admin-%1").arg(QCoreApplication::applicationPid()));
  const QString error =
      aCheckSigner ? endpoint.PostMessageCheckCertCompany(aName, aText) : endpoint.PostMessage(aName, aText);
  if (!error.isEmpty()) {
    AdminOut(error + QLatin1Char('\n'));
    return 1;
  }
  AdminOut(QStringLiteral("sent %1 bytes\n").arg(endpoint.BytesSent()));
  return 0;
}

int RunPipe(const QStringList& aArguments)
{
  const TAdminOptions options(aArguments, {QStringLiteral("count")}, {QStringLiteral("check-signer")});
  const QStringList positionals = options.Positionals();
  if (!options.IsValid() || positionals.size() < 2) {
    AdminError(options.IsValid() ? PipeUsage : options.Error() + QLatin1Char('\n'));
    return 2;
  }
  if (positionals.at(0) == QLatin1String("listen") && positionals.size() == 2) {
    // Starts as true so that a missing --count passes the check as 0, which Listen takes as no
    // limit.
    bool ok = true;
    const int count =
        options.Has(QStringLiteral("count")) ? options.Value(QStringLiteral("count")).toInt(&ok) : 0;
    if (!ok || count < 0) {
      AdminError(QStringLiteral("pipe listen: --count needs a number\n"));
      return 2;
    }
    return Listen(TPipePath::FromProcessEnvironment(), positionals.at(1), count);
  }
  // The text must be a single argument, so a message with spaces needs quoting; otherwise the
  // usage text follows.
  if (positionals.at(0) == QLatin1String("send") && positionals.size() == 3) {
    QString text = positionals.at(2);
    // A message may be far longer than a command line allows.
    if (text == QLatin1String("-")) {
      QByteArray content;
      if (!AdminReadInput(text, content))
        return 1;
      text = QString::fromUtf8(content);
    }
    return Send(TPipePath::FromProcessEnvironment(), TCodesignTrust::FromProcessEnvironment(),
                positionals.at(1), text, options.Has(QStringLiteral("check-signer")));
  }
  AdminError(PipeUsage);
  return 2;
}

const TAdminCommandRegistration Registration(TAdminCommand{
    QStringLiteral("pipe"),
    QStringLiteral("pipe listen NAME [--count N]   print each message received on a pipe\n"
                   "pipe send NAME [--check-signer] TEXT|-   write one message to a pipe (- : standard input)"),
    RunPipe});

} // namespace
