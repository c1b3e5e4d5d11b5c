/*
 * Lists a folder of script files through a TScriptManager and checks the keys, captions and
 * availability rules it holds, then tests ScriptIsAvailable on records built by hand. The listing
 * tests call ReadScripts first and look scripts up afterwards by index or key. A manager holds the
 * result of its last read, in one language, so a test that wants another language or folder reads
 * again. The rule tests need no files: a row supplies the requirements and the recognised fields.
 */
#include "scripts/ScriptManager.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Has no slash at the end, so code that appends a name adds one.
const QString kListing = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/fixtures/listing");

// A copy of the listing fixtures plus a folder whose name matches "*.xml", which is no script.
class ScriptManagerListing : public ::testing::Test
{
protected:
  // A failed assert in here makes the test fail without running its body, so the tests can rely on
  // a complete folder.
  void SetUp() override
  {
    ASSERT_TRUE(mFolder.isValid());
    // Lists plain files, as QFile::copy cannot copy folders.
    for (const QString& name : QDir(kListing).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(kListing + QLatin1Char('/') + name, mFolder.filePath(name)));
    ASSERT_TRUE(QDir(mFolder.path()).mkdir(QStringLiteral("Folder.xml")));
  }

  // Walks the indexes from 0 up to ScriptCount(), so the result also shows the order of the list.
  QStringList Keys() const
  {
    QStringList keys;
    for (int index = 0; index < mManager.ScriptCount(); ++index)
      keys << mManager.GetScriptFilename(index);
    return keys;
  }

  QTemporaryDir mFolder;
  // New and empty for each test, since the test framework builds a fixture object per test.
  TScriptManager mManager;
};

TEST_F(ScriptManagerListing, ListsReadableScriptFilesByKeyInNameOrder)
{
  mManager.ReadScripts(mFolder.path(), 9);
  // Broken.xml (not well-formed), NotAScript.xml (no "script"), readme.txt and the folder are left
  // out; only the lower-case ".xml" is taken off a key.
  EXPECT_EQ(Keys(), QStringList({"Helpdesk", "NoCaption", "OnlySubheader", "Shouting.XML"}));
  // One past the end and one before the start both give an empty string, so callers may probe an
  // index without checking it first.
  EXPECT_EQ(mManager.GetScriptFilename(mManager.ScriptCount()), QString());
  EXPECT_EQ(mManager.GetScriptFilename(-1), QString());
}

TEST_F(ScriptManagerListing, CaptionJoinsHeaderAndSubheaderInTheLanguage)
{
  mManager.ReadScripts(mFolder.path(), 9);
  // "Open CRM" and "Search caller" are joined by " - ". With one part there is no separator, and
  // with neither the caption is empty.
  EXPECT_EQ(mManager.GetScriptAvailabilityRecord("Helpdesk").Caption, "Open CRM - Search caller");
  EXPECT_EQ(mManager.GetScriptAvailabilityRecord("OnlySubheader").Caption, "Search caller");
  EXPECT_EQ(mManager.GetScriptAvailabilityRecord("NoCaption").Caption, QString());
  // The texts are chosen while reading, so another language needs a new read.
  mManager.ReadScripts(mFolder.path(), 19);
  EXPECT_EQ(mManager.GetScriptAvailabilityRecord("Helpdesk").Caption, "CRM openen - Beller zoeken");
  EXPECT_EQ(mManager.ScriptCount(), 4); // reading again replaces the list
}

TEST_F(ScriptManagerListing, ReadsTheAvailabilityRules)
{
  mManager.ReadScripts(mFolder.path(), 9);
  // Keys are looked up without regard to case, though Keys() returns them as spelled on disk.
  const TScriptAvailabilityRecord helpdesk = mManager.GetScriptAvailabilityRecord("hELPDESK");
  EXPECT_FALSE(helpdesk.UnlinkedScript);
  EXPECT_EQ(helpdesk.RequiredRecognitionFields, QStringList({"Company", "Mobile"}));
  // "Custom field" and the unknown "Fax" both mean the custom type and are dropped.
  EXPECT_EQ(helpdesk.RequiredRecognitionTypes, QList<TCorvanti2014CommunicationDatasourceFieldTypeEnum>(
                                                   {eCorvanti2014CommunicationDatasourceFieldTypePhoneNumber,
                                                    eCorvanti2014CommunicationDatasourceFieldTypeURI}));
  EXPECT_TRUE(mManager.GetScriptAvailabilityRecord("OnlySubheader").UnlinkedScript);

  // An unknown key gives an empty record and no error. An empty caption alone does not mark it,
  // because "NoCaption" is listed and has none either.
  const TScriptAvailabilityRecord unknown = mManager.GetScriptAvailabilityRecord("Nothing");
  EXPECT_TRUE(unknown.Caption.isEmpty());
  EXPECT_FALSE(unknown.UnlinkedScript);
  EXPECT_TRUE(unknown.RequiredRecognitionFields.isEmpty());
}

TEST(ScriptManager, MissingFolderGivesAnEmptyList)
{
  TScriptManager manager;
  manager.ReadScripts(kListing, 9);
  // The list has to be filled first; otherwise the zero below would not show that a failed read
  // clears it.
  ASSERT_GT(manager.ScriptCount(), 0);
  manager.ReadScripts(kListing + QStringLiteral("/does-not-exist"), 9);
  EXPECT_EQ(manager.ScriptCount(), 0);
  EXPECT_EQ(manager.GetScriptFilename(0), QString());
}

// The availability rule, one row per case.
struct TAvailabilityCase
{
  const char* Title;
  bool UnlinkedScript;
  // Labels that must all be among the fields, compared without regard to case.
  QStringList RequiredFields;
  // Types that must all occur, under whatever label.
  QList<TCorvanti2014CommunicationDatasourceFieldTypeEnum> RequiredTypes;
  QList<QPair<QString, QString>> Fields; // label, stored type
  bool Offered;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TAvailabilityCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Title != nullptr ? aCase.Title : "(none)"));
}

class ScriptAvailability : public ::testing::TestWithParam<TAvailabilityCase>
{
};

TEST_P(ScriptAvailability, FollowsTheRule)
{
  const TAvailabilityCase& row = GetParam();
  // The rule's three inputs are set below; the caption stays empty.
  TScriptAvailabilityRecord availability;
  availability.UnlinkedScript = row.UnlinkedScript;
  availability.RequiredRecognitionFields = row.RequiredFields;
  availability.RequiredRecognitionTypes = row.RequiredTypes;
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray fields;
  // Fields carry a label and a type but no value, so a row tests which fields exist and not what
  // they hold.
  for (const auto& [label, type] : row.Fields) {
    TCorvanti2014CommunicationReplicatorDatasourceFieldRecord field;
    field.FieldLabel = label;
    field.FieldType = type;
    fields.append(field);
  }
  EXPECT_EQ(ScriptIsAvailable(availability, fields), row.Offered) << row.Title;
}

const auto kPhone = eCorvanti2014CommunicationDatasourceFieldTypePhoneNumber;
const auto kUri = eCorvanti2014CommunicationDatasourceFieldTypeURI;

// Required fields are checked for unlinked scripts too: the flag only helps when there are no
// fields at all. With no requirements, one field of any sort is enough. In the last row phone and
// URI are both required and only "Uri" is present, so the script is not offered. Type names ignore
// case as well, as "phone NUMBER" shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptAvailability,
    ::testing::Values(
        TAvailabilityCase{
            "missing required field", false, {"Company", "Mobile"}, {}, {{"Mobile", "Phone number"}}, false},
        TAvailabilityCase{"required fields ignore case",
                          false,
                          {"Company", "Mobile"},
                          {},
                          {{"mobile", "Phone number"}, {"COMPANY", "Organization"}},
                          true},
        TAvailabilityCase{"no fields, not for unlinked", false, {}, {}, {}, false},
        TAvailabilityCase{"no fields, unlinked allowed", true, {}, {}, {}, true},
        TAvailabilityCase{"unlinked still needs its fields", true, {"Company"}, {}, {}, false},
        TAvailabilityCase{"any field will do", false, {}, {}, {{"Name", "Name"}}, true},
        TAvailabilityCase{"required type present", false, {}, {kPhone}, {{"Tel", "phone NUMBER"}}, true},
        TAvailabilityCase{"required type absent", false, {}, {kPhone}, {{"Name", "Name"}}, false},
        TAvailabilityCase{"URI display name matches stored Uri", false, {}, {kUri}, {{"Link", "URI"}}, true},
        TAvailabilityCase{"every required type", false, {}, {kPhone, kUri}, {{"Link", "Uri"}}, false}));

} // namespace
