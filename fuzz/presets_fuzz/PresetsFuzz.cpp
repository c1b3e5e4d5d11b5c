// Feeds arbitrary bytes to the script file reader and the application preset reader. Both must
// never crash or hang, whatever a file beside the program holds.
#include "scripts/FolderFileLookup.h"
#include "scripts/ScriptFileReader.h"
#include "wizard/ApplicationPresetReader.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  static int argc = 1;
  static char name[] = "presets_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);

  const QByteArray content(reinterpret_cast<const char*>(aData), static_cast<qsizetype>(aSize));
  for (const int language : {9, 19}) {
    const auto script = ReadScriptContent(content, QStringLiteral("fuzz.xml"), language);
    if (script.CSDParams.size() != script.CSDParamDefinitions.size())
      __builtin_trap(); // every definition comes with its value
    TCorvanti2014ConfigurationApplicationRecord record;
    record.DisplayName = QStringLiteral("Fuzz");
    const QString error = ReadApplicationPresetContent(content, language, record);
    if (!error.isEmpty() && !record.Datasources.isEmpty())
      __builtin_trap(); // a failed read leaves no half-read entries
  }
  IsPlainFileName(QString::fromUtf8(content));
  return 0;
}
