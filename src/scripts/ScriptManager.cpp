/*
 * Keeps an in-memory list of the scripts in a folder, with a caption and the availability rules
 * for each. ReadScripts rebuilds the list from the XML files, and the getters then answer from
 * memory by position or by key. Positions therefore hold only until the next ReadScripts or
 * ClearScripts.
 */
#include "scripts/ScriptManager.h"

#include "scripts/FolderFileLookup.h"
#include "scripts/ScriptXml.h"

#include <QDir>
#include <QFileInfo>

void TScriptManager::ClearScripts()
{
  mScripts.clear();
}

// The old list goes first, so a folder that cannot be listed leaves no entries of an earlier one
// behind.
void TScriptManager::ReadScripts(const QString& aBaseFolder, int aLanguageId)
{
  ClearScripts();
  const QString folder = WithTrailingSeparator(aBaseFolder);
  // QDir takes an empty path for the current directory, which would list unrelated files.
  if (folder.isEmpty())
    return;
  // Name filters of QDir ignore case, as the folder listing of the original file system did.
  const QDir directory(folder);
  const QStringList names = directory.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden,
                                                QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) {
    const QString path = folder + name;
    if (!QFileInfo(path).isFile())
      continue;
    QDomDocument document;
    const QDomElement root = LoadScriptElement(path, document);
    if (root.isNull())
      continue;

    // The caption joins both texts when both elements exist: "Open" and "Customer" give "Open -
    // Customer". With one element its text stands alone, and with neither the caption stays empty
    // but the script is still listed.
    TScriptAvailabilityRecord availability;
    const QDomElement header = FirstScriptChild(root, QStringLiteral("header"));
    const QDomElement subHeader = FirstScriptChild(root, QStringLiteral("subheader"));
    if (!header.isNull()) {
      availability.Caption = ScriptTranslatedText(header, aLanguageId);
      if (!subHeader.isNull())
        availability.Caption += QStringLiteral(" - ") + ScriptTranslatedText(subHeader, aLanguageId);
    } else if (!subHeader.isNull()) {
      availability.Caption = ScriptTranslatedText(subHeader, aLanguageId);
    }

    // Without an availability element the loop has nothing to visit and the initial values stand:
    // no requirements, but not unlinked either, so ScriptIsAvailable asks for at least one field.
    const QDomElement rules = FirstScriptChild(root, QStringLiteral("availability"));
    for (QDomElement rule = rules.firstChildElement(); !rule.isNull(); rule = rule.nextSiblingElement()) {
      const QString ruleName = rule.tagName();
      if (ruleName == QLatin1String("unlinkedscript"))
        availability.UnlinkedScript = ScriptBooleanText(ScriptElementText(rule));
      else if (ruleName == QLatin1String("requiredfield"))
        availability.RequiredRecognitionFields.append(ScriptElementText(rule));
      else if (ruleName == QLatin1String("requiredtype")) {
        // A type read as custom field is dropped, so such a rule adds no requirement.
        const auto type = FieldTypeFromText(ScriptElementText(rule));
        if (type != eCorvanti2014CommunicationDatasourceFieldTypeCustomField)
          availability.RequiredRecognitionTypes.append(type);
      }
    }

    QString key = name;
    key.remove(QStringLiteral(".xml"), Qt::CaseSensitive);
    mScripts.append({key, availability});
  }
}

QString TScriptManager::GetScriptFilename(int aIndex) const
{
  // QList::at requires a valid index, so the range is checked before the access.
  if (aIndex < 0 || aIndex >= ScriptCount())
    return QString();
  return mScripts.at(aIndex).Key;
}

TScriptAvailabilityRecord TScriptManager::GetScriptAvailabilityRecord(const QString& aFilename) const
{
  // Searches from the front, so among keys that differ only in case the earlier entry wins;
  // ScriptAvailabilityRecordAt reaches the others.
  for (const TScriptEntry& entry : mScripts)
    if (entry.Key.compare(aFilename, Qt::CaseInsensitive) == 0)
      return entry.Availability;
  return TScriptAvailabilityRecord();
}

TScriptAvailabilityRecord TScriptManager::ScriptAvailabilityRecordAt(int aIndex) const
{
  if (aIndex < 0 || aIndex >= ScriptCount())
    return TScriptAvailabilityRecord();
  return mScripts.at(aIndex).Availability;
}
