// The presets we ship must load, name only scripts we ship, and come with their icons.
#include "scripts/FolderFileLookup.h"
#include "wizard/ApplicationPresets.h"

#include "QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Built from a path fixed at compile time, so the test finds the data whatever folder it is run
// from.
const QString kPresets = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/../../data/applications");
const QString kScripts = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/../../data/scripts");

TEST(ShippedPresets, EveryPresetLoadsAndNamesShippedScripts)
{
  const TApplicationPresets presets(kPresets);
  const QStringList files = QDir(kPresets).entryList({QStringLiteral("*.xml")}, QDir::Files);
  // A wrong path would give an empty list and the loop would then pass without checking anything.
  ASSERT_GE(files.size(), 6);
  int withTwoEntries = 0, scriptsOnly = 0, skippingOptions = 0;
  for (const QString& file : files) {
    const QString name = TApplicationPresets::DisplayNameOfFile(file);
    // Each preset is loaded in both languages, but the counters below go up only for language 9,
    // so that nothing is counted twice.
    for (const int language : {9, 19}) {
      TCorvanti2014ConfigurationApplicationRecord record;
      QString xmlFile;
      // LoadPreset returns the error text, and an empty string means success.
      ASSERT_EQ(presets.LoadPreset(name, language, record, xmlFile), QString()) << file.toStdString();
      ASSERT_FALSE(record.Datasources.isEmpty()) << file.toStdString();
      for (const auto& entry : record.Datasources) {
        EXPECT_FALSE(entry.Id.isEmpty()) << file.toStdString();
        EXPECT_FALSE(entry.Description.isEmpty()) << file.toStdString();
        EXPECT_FALSE(entry.DatasourceType.isEmpty()) << file.toStdString();
        // The two lists are joined because a disabled script must exist just as an enabled one
        // must.
        for (const QString& script : entry.EnabledScripts + entry.DisabledScripts)
          EXPECT_FALSE(FindFileInFolder(kScripts, script).isEmpty())
              << file.toStdString() << " names the missing script " << script.toStdString();
        // An entry of type "none" has no data source to search, so only the others need a field
        // type for the phone number.
        if (entry.DatasourceType != QLatin1String("none")) {
          EXPECT_FALSE(entry.FieldTypes[eCorvanti2014CommunicationDatasourceFieldTypePhoneNumber].isEmpty())
              << file.toStdString();
        }
        if (language == 9 && entry.SkipSteps.contains(eCorvanti2014ConfigurationStepDatasourceOptions))
          ++skippingOptions;
        if (language == 9 && entry.DatasourceType == QLatin1String("none"))
          ++scriptsOnly;
      }
      if (language == 9 && record.Datasources.size() == 2)
        ++withTwoEntries;
    }
  }
  // The set as a whole must contain at least one preset with two entries, one entry with scripts
  // only and one that skips the options step.
  EXPECT_GE(withTwoEntries, 1);
  EXPECT_GE(scriptsOnly, 1);
  EXPECT_GE(skippingOptions, 1);
}

TEST(ShippedPresets, OfferedPresetsHaveTheirOwnIcons)
{
  const auto items = TApplicationPresets(kPresets).ListPresets();
  ASSERT_GE(items.size(), 6);
  for (const auto& item : items) {
    // The file is checked as well as the size, since the size alone does not tell where the icon
    // came from.
    EXPECT_FALSE(FindFileInFolder(kPresets, item.DisplayName + QStringLiteral(".png")).isEmpty())
        << item.DisplayName.toStdString();
    EXPECT_EQ(item.Icon.size(), QSize(64, 64)) << item.DisplayName.toStdString();
  }
  // The preset of the old stored name "MS CRM Online" must exist.
  EXPECT_FALSE(TApplicationPresets(kPresets)
                   .PresetXmlFile(TApplicationPresets::PresetNameFromStoredXmlFile("MS CRM Online.xml"))
                   .isEmpty());
}

} // namespace
