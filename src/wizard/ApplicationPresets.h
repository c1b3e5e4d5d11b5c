#pragma once

#include "wizard/ConfigurationApplicationRecord.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

// One entry of the preset list on the wizard's first page.
struct TApplicationPresetListItem
{
  QString DisplayName;   // file name without ".xml", first character upper-cased
  QImage Icon;           // DisplayName + ".png" from the preset folder, else a white 64 x 64 square
  bool Selected = false; // the first preset found is the focused and selected one
};

// The preset folder ("applications" beside the program): which presets it offers, and loading
// one of them for the recognition wizard.
class TApplicationPresets
{
public:
  // aFolder empty: the folder beside the running program.
  explicit TApplicationPresets(const QString& aFolder = QString());

  static QString DefaultFolder();
  const QString& Folder() const { return mFolder; }

  // Lower-cased names listed in "deprecated.bak" (comments and empty lines left out, every
  // lower-case ".xml" removed); empty when the file does not exist.
  QSet<QString> DeprecatedNames() const;

  // The offered presets, sorted by display name.
  QList<TApplicationPresetListItem> ListPresets() const;

  // Full path of the preset file aDisplayName + ".xml"; empty when the folder has none.
  QString PresetXmlFile(const QString& aDisplayName) const;

  // Loads the preset aDisplayName. When the folder has no such file nothing changes: aRecord and
  // aXmlFile are left alone and the empty text comes back. Otherwise aXmlFile is set to the
  // file's full path and aRecord to the read preset with DisplayName = aDisplayName. On a failure
  // aRecord is emptied, aXmlFile cleared and the error text returned.
  QString LoadPreset(const QString& aDisplayName, int aLanguageId,
                     TCorvanti2014ConfigurationApplicationRecord& aRecord, QString& aXmlFile) const;

  // The help document of the loaded preset file aXmlFile (its name with ".pdf" for ".xml", in
  // the preset folder); empty when there is none or no preset is loaded.
  QString HelpDocument(const QString& aXmlFile) const;

  // Preset name of a preset path stored with a recognition ("xmlfile"): the file name without
  // folder and ".xml", where the old name "MS CRM Online" stands for "Microsoft Dynamics 365".
  static QString PresetNameFromStoredXmlFile(const QString& aStoredXmlFile);

  // Display name of a preset file name: every ".xml" removed, first character upper-cased.
  static QString DisplayNameOfFile(const QString& aFileName);

private:
  QString mFolder;
};
