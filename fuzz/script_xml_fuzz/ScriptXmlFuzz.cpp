// Feeds arbitrary bytes as a script file to the shared script file pieces and to the script list.
// Besides crashes it checks that loading a file and loading its bytes agree, and that the script
// list offers a file exactly when it holds a script.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "scripts/ScriptManager.h"
#include "scripts/ScriptXml.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

void Walk(const QDomElement& aScript)
{
  for (const int language : {9, 19}) {
    for (const char* name : {"header", "subheader", "help"})
      FuzzUse(ScriptTranslatedText(FirstScriptChild(aScript, QString::fromLatin1(name)), language));
  }
  for (QDomElement child = aScript.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    FuzzUse(ScriptElementText(child));
    ScriptBooleanText(ScriptElementText(child));
    if (child.tagName() == QLatin1String("csdparameter")) {
      if (const auto definition = ReadScriptCSDParameter(child)) {
        FuzzCheck(!definition->Identifier.isEmpty(), "a parameter definition without an identifier");
        FuzzUse(definition->Identifier);
      }
    } else if (child.tagName() == QLatin1String("key")) {
      ReadScriptKeystroke(child);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  static int argc = 1;
  static char name[] = "script_xml_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  // The script list reads a folder: one file in a folder of its own.
  static const QString folder = [] {
    const QString path = FuzzScratchFolder() + QStringLiteral("/scripts");
    FuzzCheck(QDir().mkpath(path), "cannot make the scripts folder");
    return path;
  }();
  const QString path = folder + QStringLiteral("/fuzz.xml");

  const QByteArray content(reinterpret_cast<const char*>(aData), static_cast<qsizetype>(aSize));
  QFile file(path);
  FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size(),
            "cannot write the script file");
  file.close();

  QDomDocument fromBytes;
  const QDomElement script = ScriptElementOfContent(content, fromBytes);
  QDomDocument fromFile;
  const QDomElement loaded = LoadScriptElement(path, fromFile);
  FuzzCheck(script.isNull() == loaded.isNull(), "the file and its bytes load differently");
  if (!script.isNull()) {
    FuzzCheck(fromBytes.toString() == fromFile.toString(), "the file and its bytes give different documents");
    Walk(script);
  }

  TScriptManager manager;
  manager.ReadScripts(folder, 9);
  FuzzCheck(manager.ScriptCount() == (script.isNull() ? 0 : 1), "the script list disagrees with the loader");
  if (manager.ScriptCount() == 1) {
    FuzzCheck(manager.GetScriptFilename(0) == QLatin1String("fuzz"), "the script list's key is not the name");
    FuzzUse(manager.GetScriptAvailabilityRecord(QStringLiteral("FUZZ")).Caption);
  }
  return 0;
}
