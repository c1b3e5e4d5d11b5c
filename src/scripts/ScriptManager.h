#pragma once

#include "scripts/ScriptAvailabilityRecord.h"

#include <QList>
#include <QString>

// The list of predefined scripts: one entry per script file of a folder, keyed by the file name
// without ".xml", with the caption to show and the rules that decide where it is offered.
class TScriptManager
{
public:
  TScriptManager() = default;
  ~TScriptManager() { ClearScripts(); }
  TScriptManager(const TScriptManager&) = delete;
  TScriptManager& operator=(const TScriptManager&) = delete;

  void ClearScripts();

  // Lists the "*.xml" files of aBaseFolder in name order and reads the caption (for
  // aLanguageId) and availability rules of each that holds a script. Unreadable files are left
  // out; a missing folder gives an empty list.
  void ReadScripts(const QString& aBaseFolder, int aLanguageId);

  int ScriptCount() const { return static_cast<int>(mScripts.size()); }

  // Key at aIndex, or the empty text outside 0 .. ScriptCount() - 1. Append ".xml" for XmlFile.
  QString GetScriptFilename(int aIndex) const;

  // Copy of the record of the first entry whose key equals aFilename ignoring case; an empty
  // record when there is none.
  TScriptAvailabilityRecord GetScriptAvailabilityRecord(const QString& aFilename) const;

  // Record of the entry at aIndex (an empty record outside the list); for listing every entry
  // even when two keys differ only in case.
  TScriptAvailabilityRecord ScriptAvailabilityRecordAt(int aIndex) const;

private:
  struct TScriptEntry
  {
    QString Key;
    TScriptAvailabilityRecord Availability;
  };
  QList<TScriptEntry> mScripts;
};
