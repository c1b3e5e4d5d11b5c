/*
 * Gathers a script's texts in lower case and searches them for each field's placeholder, stopping
 * at the first hit.
 */
#include "core/ScriptCallFieldUsage.h"

#include "communication/CommunicationVocabulary.h"

std::array<bool, 6> ScriptUsedCallFields(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  std::array<bool, 6> used{};
  // Must hold at least six names, in the order of the result, since positions 0 to 5 are read from
  // it.
  const QStringList& names = CallFieldIdentifiers();
  const bool macro = aScript.ScriptType == eCorvanti2014CommunicationReplicatorScriptTypeCSD;
  QStringList texts{aScript.ApplicationExePath.toLower(), aScript.ApplicationArguments.toLower(),
                    aScript.WebPage.toLower()};
  for (const auto& keystroke : aScript.KeyStrokes)
    texts += keystroke.ExtraValue.toLower();
  for (std::size_t index = 0; index < used.size(); ++index) {
    if (macro) {
      used[index] = true;
      continue;
    }
    // Lower-cased like the texts, so "Caller number" is searched as "#(caller number)".
    const QString placeholder =
        (QStringLiteral("#(") + names.at(static_cast<qsizetype>(index)) + QLatin1Char(')')).toLower();
    for (const QString& text : texts)
      if (text.contains(placeholder)) {
        used[index] = true;
        break;
      }
  }
  return used;
}
