/*
 * Turns the XML of a script file into a script record. ReadScriptFile supplies the standard
 * folder, ReadScriptFileIn finds and loads the file, and ReadScriptContent does the parsing, so
 * that bytes from elsewhere take the same path. Each stage that cannot go on returns a record
 * holding just the file name, which callers cannot tell from an empty script by an error value.
 */
#include "scripts/ScriptFileReader.h"

#include "scripts/FolderFileLookup.h"
#include "scripts/ScriptXml.h"

#include <QCoreApplication>
#include <QFile>

// The application object must exist before this is called, because Qt derives applicationDirPath
// from it.
QString ScriptsFolder()
{
  return WithTrailingSeparator(QCoreApplication::applicationDirPath()) + QStringLiteral("scripts/");
}

TCorvanti2014CommunicationReplicatorScriptRecord ReadScriptFile(const QString& aXmlFile, int aLanguageId)
{
  return ReadScriptFileIn(ScriptsFolder(), aXmlFile, aLanguageId);
}

TCorvanti2014CommunicationReplicatorScriptRecord ReadScriptFileIn(const QString& aScriptsFolder,
                                                                  const QString& aXmlFile, int aLanguageId)
{
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.XmlFile = aXmlFile;

  // An empty path means the name was not found in the folder; the record then goes back with only
  // XmlFile filled in.
  const QString path = FindFileInFolder(aScriptsFolder, aXmlFile);
  if (path.isEmpty())
    return script;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return script;
  return ReadScriptContent(file.readAll(), aXmlFile, aLanguageId);
}

TCorvanti2014CommunicationReplicatorScriptRecord ReadScriptContent(const QByteArray& aContent,
                                                                   const QString& aXmlFile, int aLanguageId)
{
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.XmlFile = aXmlFile;
  QDomDocument document;
  const QDomElement root = ScriptElementOfContent(aContent, document);
  if (root.isNull())
    return script;

  // Walks the direct children once, in file order. Tag names are compared with case, and unknown
  // ones are passed over. When an element with a single value occurs twice the later one wins,
  // whereas parameters and keystrokes add up in the order of the file.
  for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    const QString name = child.tagName();
    if (name == QLatin1String("type"))
      script.ScriptType = ScriptTypeFromText(ScriptElementText(child));
    else if (name == QLatin1String("header"))
      script.Name = ScriptTranslatedText(child, aLanguageId);
    else if (name == QLatin1String("subheader"))
      script.SubHeader = ScriptTranslatedText(child, aLanguageId);
    else if (name == QLatin1String("csdfilename"))
      script.CSDFileName = ScriptElementText(child);
    else if (name == QLatin1String("csdparameter")) {
      // A parameter that cannot be read is left out of both lists, so the definitions and the
      // values keep the same length and order. Each value starts as the default of its definition.
      if (const auto definition = ReadScriptCSDParameter(child)) {
        script.CSDParamDefinitions.append(*definition);
        script.CSDParams.append({definition->Identifier, definition->DefaultValue});
      }
    } else if (name == QLatin1String("searchcaption"))
      script.ApplicationCaption = ScriptElementText(child);
    else if (name == QLatin1String("searchexe") || name == QLatin1String("openlink"))
      script.ApplicationExePath = ScriptElementText(child);
    else if (name == QLatin1String("searchstart"))
      script.ApplicationStartWhenNotActive = ScriptBooleanText(ScriptElementText(child));
    else if (name == QLatin1String("openarguments"))
      script.ApplicationArguments = ScriptElementText(child);
    else if (name == QLatin1String("webpage"))
      script.WebPage = ScriptElementText(child);
    else if (name == QLatin1String("skipstep")) {
      // Only the word "keys", in upper or lower case, has an effect here. Other words leave the
      // flag as it is, so a later skipstep cannot switch it off again.
      if (ScriptElementText(child).toLower() == QLatin1String("keys"))
        script.XmlSkipKeys = true;
    } else if (name == QLatin1String("key"))
      script.KeyStrokes.append(ReadScriptKeystroke(child));
    else if (name == QLatin1String("autoexecute"))
      script.AutoExecute = ScriptBooleanText(ScriptElementText(child));
    // "help" and "availability" belong to the wizard pages and the script manager.
  }
  return script;
}
