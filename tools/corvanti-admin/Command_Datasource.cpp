// corvanti-admin datasource read|info: reads a data source the way the synchronization service
// answers the wizard (the service's own reader program, with the rights of the calling user) and
// prints the result object as JSON, or the error on stderr with exit code 1.
#include "AdminCommand.h"

#include "ReaderProcess.h"
#include "WizardReads.h"

#include "json/JsonParser.h"
#include "json/JsonWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

const QString Usage = QStringLiteral("datasource read --type ID [--setting KEY=VALUE]... [--rows N]\n"
                                     "datasource info --type ID --resource NAME [--setting KEY=VALUE]...\n");

int Fail(const QString& aText, int aCode = 1)
{
  AdminError(QStringLiteral("corvanti-admin datasource: ") + aText + QLatin1Char('\n'));
  return aCode;
}

int RunDatasource(const QStringList& aArguments)
{
  const TAdminOptions options(
      aArguments,
      {QStringLiteral("type"), QStringLiteral("setting"), QStringLiteral("rows"), QStringLiteral("resource")},
      {});
  if (!options.IsValid())
    return Fail(options.Error() + QStringLiteral(" (try --help)"), 2);
  const QStringList positionals = options.Positionals();
  const QString action = positionals.value(0);
  if (positionals.size() != 1 || (action != QLatin1String("read") && action != QLatin1String("info")))
    return Fail(QStringLiteral("say read or info (try --help)"), 2);
  const QString type = options.Value(QStringLiteral("type"));
  if (type.isEmpty())
    return Fail(QStringLiteral("--type is needed"), 2);
  TCorvanti2014CommunicationIdentifierValueRecordArray settings;
  for (const QString& setting : options.Values(QStringLiteral("setting"))) {
    const qsizetype equals = setting.indexOf(QLatin1Char('='));
    if (equals <= 0)
      return Fail(QStringLiteral("--setting takes KEY=VALUE, not \"%1\"").arg(setting), 2);
    SetIdentifierValue(settings, setting.left(equals), setting.mid(equals + 1));
  }
  bool rowsOk = true;
  const int rows = options.Value(QStringLiteral("rows"), QStringLiteral("50")).toInt(&rowsOk);
  if (!rowsOk || rows < 0 || rows > 1000000)
    return Fail(QStringLiteral("--rows takes a number from 0 to 1000000"), 2);
  const QString resource = options.Value(QStringLiteral("resource"));
  if (action == QLatin1String("info") && resource.isEmpty())
    return Fail(QStringLiteral("--resource is needed"), 2);

  // The service's program lives beside this one; its reader drops to the calling user, which for
  // anyone but root means staying who he is.
  TReaderProcess::TLaunch launch;
  launch.Program =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("recognition-sync-service"));
  launch.Uid = ::getuid();
  if (!QFileInfo(launch.Program).isExecutable())
    return Fail(QStringLiteral("the synchronization service's program is not at ") + launch.Program);

  TJsonWriter answer;
  answer.BeginObject();
  const QString error = action == QLatin1String("read")
                            ? TWizardReads::WriteGetData(answer, launch, type, settings, rows)
                            : TWizardReads::WriteGetInfo(answer, launch, type, settings, resource);
  answer.EndObject();
  if (!error.isEmpty())
    return Fail(error);
  const std::optional<TJsonValue> parsed = ParseJson(answer.Text());
  const TJsonValue* result = parsed ? parsed->Find(u"Result") : nullptr;
  if (result == nullptr)
    return Fail(QStringLiteral("the reader gave no result"));
  TJsonWriter output;
  output.Value(*result);
  AdminOut(output.Text() + QLatin1Char('\n'));
  return 0;
}

const TAdminCommandRegistration Registration({QStringLiteral("datasource"), Usage, RunDatasource});

} // namespace
