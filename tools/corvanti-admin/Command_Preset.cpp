// corvanti-admin preset: reads application presets the way the recognition wizard does, so that
// people who write them can check them before shipping.
#include "AdminCommand.h"

#include "wizard/ApplicationPresetReader.h"
#include "wizard/ApplicationPresets.h"
#include "wizard/ConfigurationApplicationJson.h"

#include <QFileInfo>

namespace {

// Lets Show read one preset file into a record and print it as JSON, and List print the display
// names found in a folder. Run accepts exactly one action word and one path, and parses the
// language only for show. Refused arguments give exit code 2, a missing path or a preset that
// cannot be read gives 1. This constant is the language id used when --language is absent.
constexpr int kEnglish = 9;

int Show(const QString& aFile, int aLanguageId)
{
  const QFileInfo info(aFile);
  // isFile() is false for a folder as well as for a missing path, so both end here.
  if (!info.isFile()) {
    AdminError(QStringLiteral("corvanti-admin preset show: no such file %1\n").arg(aFile));
    return 1;
  }
  TCorvanti2014ConfigurationApplicationRecord record;
  // The reader receives the record with the name derived from the file name already in it.
  record.DisplayName = TApplicationPresets::DisplayNameOfFile(info.fileName());
  const QString error = ReadApplicationPresetFile(info.absoluteFilePath(), aLanguageId, record);
  if (!error.isEmpty()) {
    AdminError(error + QLatin1Char('\n'));
    return 1;
  }
  AdminOut(ConfigurationApplicationToJson(record) + QLatin1Char('\n'));
  return 0;
}

int List(const QString& aFolder)
{
  if (!QFileInfo(aFolder).isDir()) {
    AdminError(QStringLiteral("corvanti-admin preset list: no such folder %1\n").arg(aFolder));
    return 1;
  }
  QString output;
  for (const TApplicationPresetListItem& item : TApplicationPresets(aFolder).ListPresets())
    output += item.DisplayName + QLatin1Char('\n');
  AdminOut(output);
  return 0;
}

int Run(const QStringList& aArguments)
{
  const TAdminOptions options(aArguments, {QStringLiteral("language")}, {});
  if (!options.IsValid()) {
    AdminError(QStringLiteral("corvanti-admin preset: %1\n").arg(options.Error()));
    return 2;
  }
  const QStringList& positionals = options.Positionals();
  const bool show = positionals.size() == 2 && positionals.at(0) == QLatin1String("show");
  // List has no use for a language, so giving one leads to the usage text instead of being
  // ignored.
  const bool list = positionals.size() == 2 && positionals.at(0) == QLatin1String("list") &&
                    !options.Has(QStringLiteral("language"));
  if (!show && !list) {
    AdminError(QStringLiteral("usage: corvanti-admin preset show [--language ID] FILE\n"
                              "       corvanti-admin preset list FOLDER\n"));
    return 2;
  }
  if (list)
    return List(positionals.at(1));
  bool ok = false;
  // Base 0 lets the prefix choose the base: "19" and "0x13" both give 19, and a leading zero means
  // octal, so "010" gives 8. The default takes the same path as text.
  const int languageId = options.Value(QStringLiteral("language"), QString::number(kEnglish)).toInt(&ok, 0);
  if (!ok || languageId < 0) {
    AdminError(QStringLiteral("corvanti-admin preset: --language needs a language id such as 9 or 0x13\n"));
    return 2;
  }
  return Show(positionals.at(1), languageId);
}

const TAdminCommandRegistration registration(
    {QStringLiteral("preset"),
     QStringLiteral("preset show [--language ID] FILE  application preset as the wizard reads it (JSON)\n"
                    "preset list FOLDER                display names of the offered presets, in list order"),
     Run});

} // namespace
