// corvanti-admin script: reads script files the way the tool does, so that people who write them
// can see what the tool will make of them.
#include "AdminCommand.h"

#include "scripts/ScriptFileReader.h"
#include "scripts/ScriptJson.h"
#include "scripts/ScriptManager.h"

#include <QFileInfo>

namespace {

constexpr int kEnglish = 9;

// "--language" takes a Windows primary language id in decimal or as 0x.. (19 or 0x13: Dutch).
bool ParseLanguage(const TAdminOptions& aOptions, int& aLanguageId)
{
  bool ok = false;
  aLanguageId = aOptions.Value(QStringLiteral("language"), QString::number(kEnglish)).toInt(&ok, 0);
  if (!ok || aLanguageId < 0) {
    AdminError(QStringLiteral("corvanti-admin script: --language needs a language id such as 9 or 0x13\n"));
    return false;
  }
  return true;
}

int Show(const QString& aFile, int aLanguageId)
{
  const QFileInfo info(aFile);
  if (!info.isFile()) {
    AdminError(QStringLiteral("corvanti-admin script show: no such file %1\n").arg(aFile));
    return 1;
  }
  const auto script = ReadScriptFileIn(info.absolutePath(), info.fileName(), aLanguageId);
  AdminOut(ScriptWithDefinitionsToJson(script) + QLatin1Char('\n'));
  if (script.ScriptType == eCorvanti2014CommunicationReplicatorScriptTypeNone) {
    AdminError(QStringLiteral("corvanti-admin script show: %1 is no usable script (not well-formed, no "
                              "\"script\" element or no known \"type\")\n")
                   .arg(aFile));
    return 1;
  }
  return 0;
}

int List(const QString& aFolder, int aLanguageId)
{
  if (!QFileInfo(aFolder).isDir()) {
    AdminError(QStringLiteral("corvanti-admin script list: no such folder %1\n").arg(aFolder));
    return 1;
  }
  TScriptManager manager;
  manager.ReadScripts(aFolder, aLanguageId);
  QString output;
  for (int index = 0; index < manager.ScriptCount(); ++index) {
    const TScriptAvailabilityRecord availability = manager.ScriptAvailabilityRecordAt(index);
    output += manager.GetScriptFilename(index) + QLatin1Char('\t') + availability.Caption +
              QLatin1Char('\t') + ScriptAvailabilityToJson(availability) + QLatin1Char('\n');
  }
  AdminOut(output);
  return 0;
}

int Run(const QStringList& aArguments)
{
  const TAdminOptions options(aArguments, {QStringLiteral("language")}, {});
  if (!options.IsValid()) {
    AdminError(QStringLiteral("corvanti-admin script: %1\n").arg(options.Error()));
    return 2;
  }
  const QStringList& positionals = options.Positionals();
  if (positionals.size() != 2 ||
      (positionals.at(0) != QLatin1String("show") && positionals.at(0) != QLatin1String("list"))) {
    AdminError(QStringLiteral("usage: corvanti-admin script show [--language ID] FILE\n"
                              "       corvanti-admin script list [--language ID] FOLDER\n"));
    return 2;
  }
  int languageId = kEnglish;
  if (!ParseLanguage(options, languageId))
    return 2;
  return positionals.at(0) == QLatin1String("show") ? Show(positionals.at(1), languageId)
                                                    : List(positionals.at(1), languageId);
}

const TAdminCommandRegistration registration(
    {QStringLiteral("script"),
     QStringLiteral("script show [--language ID] FILE    script file as the tool reads it (JSON)\n"
                    "script list [--language ID] FOLDER  key, caption and availability of each script file"),
     Run});

} // namespace
