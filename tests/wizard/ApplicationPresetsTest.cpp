/*
 * Runs the preset folder logic against real files in temporary folders: which presets are offered,
 * under which names and icons, and how a chosen name leads back to its XML file and help document.
 * Each folder test writes its files first and then builds a TApplicationPresets on that folder.
 * The last two tests need no folder: they check the name taken from a stored path and the mapping
 * between step enumerators and their names.
 */
#include "wizard/ApplicationPresets.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Two datasources, the second without a type. The loading test relies on this count and on "Main"
// coming first.
const QByteArray kPreset = "<application><datasource><id>Main</id><type>crm simple</type></datasource>"
                           "<datasource><id>Second</id></datasource></application>";

// A failed ASSERT leaves just this helper, not the calling test, and it compiles only because the
// function returns void. The file is closed when the QFile goes out of scope, so the content is on
// disk before the presets are read.
void WriteFile(const QString& aPath, const QByteArray& aContent)
{
  QFile file(aPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << aPath.toStdString();
  file.write(aContent);
}

QStringList DisplayNames(const QList<TApplicationPresetListItem>& aItems)
{
  QStringList names;
  for (const auto& item : aItems)
    names << item.DisplayName;
  return names;
}

// "deprecated.bak" rules, one row per content: is MyCrm.xml still offered?
struct TDeprecatedCase
{
  const char* Content;
  bool Offered;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TDeprecatedCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Content != nullptr ? aCase.Content : "(none)"));
}

class DeprecatedPresets : public ::testing::TestWithParam<TDeprecatedCase>
{
};

TEST_P(DeprecatedPresets, HideListedNames)
{
  // The folder and its files are deleted when this object goes out of scope, so it has to outlive
  // the use of the presets.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  WriteFile(folder.filePath("MyCrm.xml"), kPreset);
  WriteFile(folder.filePath("Other.xml"), kPreset);
  WriteFile(folder.filePath("deprecated.bak"), GetParam().Content);
  const QStringList names = DisplayNames(TApplicationPresets(folder.path()).ListPresets());
  EXPECT_EQ(names.contains("MyCrm"), GetParam().Offered) << GetParam().Content;
  // Other is never listed in the rows, so it guards against a rule that hides too much, for
  // instance when the blank lines of one row would match everything.
  EXPECT_TRUE(names.contains("Other"));
}

// Lines are trimmed, lose a closing ".xml" and are then compared without regard to case: "
// MyCrm.xml  \r\n" becomes "MyCrm" and hides the preset. "mycrm.XML" keeps its ending and so
// matches nothing, just like "mycrm.xml.bak". A leading byte order mark doesn't spoil the first
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeprecatedPresets,
    ::testing::Values(TDeprecatedCase{"mycrm.XML\n", true}, // only a lower-case ".xml" is removed
                      TDeprecatedCase{"mycrm\n", false}, TDeprecatedCase{"# mycrm\n", true},
                      TDeprecatedCase{"  MyCrm.xml  \r\n", false},
                      TDeprecatedCase{"\xEF\xBB\xBFmycrm.xml", false}, TDeprecatedCase{"\n\n   \n", true},
                      TDeprecatedCase{"my crm\nmycrm.xml.bak\n", true}));

TEST(ApplicationPresets, ListsDisplayNamesSortedWithIcons)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  WriteFile(folder.filePath("zendesk.xml"), kPreset);
  WriteFile(folder.filePath("Alpha.xml"), kPreset);
  WriteFile(folder.filePath("beta.xml"), kPreset);
  // Neither this text file nor the directory made below may be listed, although the directory's
  // name ends in ".xml".
  WriteFile(folder.filePath("notes.txt"), "no preset");
  ASSERT_TRUE(QDir(folder.path()).mkdir("Folder.xml"));
  QImage red(64, 64, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(folder.filePath("zendesk.png"), "PNG")); // looked up as Zendesk.png
  // A picture that can't be decoded is treated like a missing one: Beta and Alpha, which has no
  // picture, both get a white 64 by 64 icon.
  WriteFile(folder.filePath("Beta.png"), "not a picture");

  const auto items = TApplicationPresets(folder.path()).ListPresets();
  EXPECT_EQ(DisplayNames(items), QStringList({"Alpha", "Beta", "Zendesk"}));
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[2].Icon.pixelColor(10, 10), QColor(Qt::red));
  for (int index : {0, 1}) {
    EXPECT_EQ(items[index].Icon.size(), QSize(64, 64));
    EXPECT_EQ(items[index].Icon.pixelColor(32, 32), QColor(Qt::white));
  }
  // Exactly one item, the first found in the folder, is the selected one.
  EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const auto& aItem) { return aItem.Selected; }), 1);
  EXPECT_TRUE(items[0].Selected);
}

TEST(ApplicationPresets, LoadsAPresetByDisplayName)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  WriteFile(folder.filePath("zendesk.xml"), kPreset);
  WriteFile(folder.filePath("Broken.xml"), "<application><datasource>");
  const TApplicationPresets presets(folder.path());

  TCorvanti2014ConfigurationApplicationRecord record;
  // Marker values, to tell output that was left alone from output that was cleared.
  record.DisplayName = QStringLiteral("untouched");
  QString xmlFile = QStringLiteral("untouched");
  // An unknown name returns no error and leaves both outputs as they were. A caller therefore
  // can't learn from the error text alone whether a preset was loaded. A name with path parts
  // counts as unknown too.
  EXPECT_EQ(presets.LoadPreset("Missing", 9, record, xmlFile), QString());
  EXPECT_EQ(record.DisplayName, "untouched");
  EXPECT_EQ(xmlFile, "untouched");
  EXPECT_EQ(presets.LoadPreset("../zendesk", 9, record, xmlFile), QString());
  EXPECT_EQ(xmlFile, "untouched");

  EXPECT_EQ(presets.LoadPreset("Zendesk", 9, record, xmlFile), QString());
  // The path keeps the file's own spelling in lower case, while the display name has a capital
  // first letter.
  EXPECT_EQ(xmlFile, folder.filePath("zendesk.xml"));
  EXPECT_EQ(record.DisplayName, "Zendesk");
  ASSERT_EQ(record.Datasources.size(), 2);
  EXPECT_EQ(record.Datasources[0].Id, "Main");

  // Unlike an unknown name, a file that is found but can't be read does change the outputs: the
  // path is emptied and the datasources loaded just before are gone.
  EXPECT_EQ(presets.LoadPreset("Broken", 9, record, xmlFile), "Unable to read the application xml file");
  EXPECT_EQ(xmlFile, QString());
  EXPECT_TRUE(record.Datasources.isEmpty());
}

TEST(ApplicationPresets, HelpDocumentSitsBesideThePreset)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  WriteFile(folder.filePath("Zendesk.xml"), kPreset);
  WriteFile(folder.filePath("Zendesk.pdf"), "%PDF-1.4");
  WriteFile(folder.filePath("Other.xml"), kPreset);
  const TApplicationPresets presets(folder.path());
  EXPECT_EQ(presets.HelpDocument(folder.filePath("Zendesk.xml")), folder.filePath("Zendesk.pdf"));
  // No document beside the preset, or an empty preset path, gives an empty string and not a
  // guessed path.
  EXPECT_EQ(presets.HelpDocument(folder.filePath("Other.xml")), QString());
  EXPECT_EQ(presets.HelpDocument(QString()), QString());
}

TEST(ApplicationPresets, PresetNameOfAStoredPath)
{
  // Both kinds of slash are accepted, and a bare name without folder or ending passes unchanged.
  // The replacement name depends on exact case: "MS CRM Online" is renamed, "ms crm online" just
  // loses its ending.
  const QPair<const char*, const char*> cases[] = {
      {"C:\\Program Files\\Corvanti\\applications\\MS CRM Online.xml", "Microsoft Dynamics 365"},
      {"/opt/corvanti/applications/MS CRM Online.xml", "Microsoft Dynamics 365"},
      {"/opt/corvanti/applications/Zendesk.xml", "Zendesk"},
      {"Pipedrive", "Pipedrive"},
      {"ms crm online.xml", "ms crm online"},
      {"", ""},
  };
  for (const auto& [stored, name] : cases)
    EXPECT_EQ(TApplicationPresets::PresetNameFromStoredXmlFile(QString::fromUtf8(stored)),
              QString::fromUtf8(name))
        << stored;
}

TEST(ConfigurationStep, NamesMapBothWaysCaseSensitively)
{
  // Counts on the steps being numbered from 0 without gaps, with Undefined as the last. A step
  // added before Undefined is covered automatically and fails here until it has a name that maps
  // back to it.
  for (int step = 0; step < eCorvanti2014ConfigurationStepUndefined; ++step) {
    const auto value = static_cast<TCorvanti2014ConfigurationStepEnum>(step);
    EXPECT_FALSE(ConfigurationStepName(value).isEmpty());
    EXPECT_EQ(ConfigurationStepFromName(ConfigurationStepName(value)), value) << step;
  }
  EXPECT_EQ(ConfigurationStepFromName("scriptkeystrokes"), eCorvanti2014ConfigurationStepScriptKeystrokes);
  EXPECT_EQ(ConfigurationStepFromName("DatasourceOptions"), eCorvanti2014ConfigurationStepUndefined);
  EXPECT_EQ(ConfigurationStepFromName(""), eCorvanti2014ConfigurationStepUndefined);
  EXPECT_EQ(ConfigurationStepName(eCorvanti2014ConfigurationStepUndefined), QString());
}

} // namespace
