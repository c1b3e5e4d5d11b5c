/*
 * Checks how preset XML becomes a configuration record, how its texts follow the requested
 * language, and whether bad input fails the whole document or costs a single element. Tests on
 * fixture files go through Read, which sets a display name beforehand so that a later look shows
 * whether the reader kept or cleared it. The parameterised suite wraps small fragments in a
 * minimal document and passes them as bytes to ReadApplicationPresetContent. Both routes report
 * through the returned text: empty means success, while kUnreadable comes with a record that holds
 * no datasources.
 */
#include "wizard/ApplicationPresetReader.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The macro has to expand to a string literal, because it is joined to "/fixtures/" at compile
// time. The closing slash lets Read append a bare file name.
const QString kFixtures = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/fixtures/");
// Compared in full, so any change to the reader's wording has to be made here too. A missing file,
// malformed XML and a wrong root element all give this one text.
const QString kUnreadable = QStringLiteral("Unable to read the application xml file");

// The record is the return value, so the error text leaves through aError, which each call
// overwrites. "Shown" is still there after a successful read and gone after a failed one.
TCorvanti2014ConfigurationApplicationRecord Read(const QString& aFile, int aLanguageId, QString& aError)
{
  TCorvanti2014ConfigurationApplicationRecord record;
  record.DisplayName = QStringLiteral("Shown");
  aError = ReadApplicationPresetFile(kFixtures + aFile, aLanguageId, record);
  return record;
}

TEST(ApplicationPresetReader, ReadsEveryElementOfADatasource)
{
  QString error;
  const auto record = Read(QStringLiteral("full.xml"), 9, error);
  // These are ASSERT checks because the lines below index into the lists; going on after a failed
  // read would reach past the end of an empty array.
  ASSERT_EQ(error, QString());
  EXPECT_EQ(record.DisplayName, "Shown");
  ASSERT_EQ(record.Datasources.size(), 2);
  const auto& entry = record.Datasources[0];
  EXPECT_EQ(entry.Id, "Crm Cloud"); // the later "id" wins
  EXPECT_EQ(entry.Description, "Connect to the cloud");
  EXPECT_EQ(entry.DatasourceType, "crmcloud simple");

  // Empty values and missing children add nothing; an equal identifier is replaced in place.
  ASSERT_EQ(entry.BaseSettings.size(), 2);
  EXPECT_EQ(entry.BaseSettings[0].Identifier, "Url");
  EXPECT_EQ(entry.BaseSettings[0].Value, QVariant(QStringLiteral("https://api.example.com")));
  EXPECT_EQ(entry.BaseSettings[1].Identifier, "Tenant");

  // FieldTypes is indexed by the field type enumerator. Several labels can share one type, as
  // Phone and Mobile do here, and a type that the file doesn't mention has an empty list.
  EXPECT_EQ(entry.FieldTypes[eCorvanti2014CommunicationDatasourceFieldTypePhoneNumber],
            QStringList({"Phone", "Mobile"}));
  EXPECT_EQ(entry.FieldTypes[eCorvanti2014CommunicationDatasourceFieldTypeOrganization],
            QStringList({"Company"}));
  EXPECT_EQ(entry.FieldTypes[eCorvanti2014CommunicationDatasourceFieldTypeCustomField],
            QStringList({"FaxNumber"}));
  EXPECT_TRUE(entry.FieldTypes[eCorvanti2014CommunicationDatasourceFieldTypeURI].isEmpty());

  // Step names are matched case-sensitively; unknown names are dropped.
  EXPECT_EQ(entry.SkipSteps,
            TCorvanti2014ConfigurationStepEnumArray(
                {eCorvanti2014ConfigurationStepDatasourceOptions, eCorvanti2014ConfigurationStepFinish}));

  EXPECT_EQ(entry.EnabledScripts, QStringList({"Plain.xml", "Opened.xml", "Keys.xml", "Odd.xml"}));
  EXPECT_EQ(entry.DisabledScripts, QStringList({"Off.xml"}));
  EXPECT_EQ(entry.OpenScript, "Keys.xml"); // the last opened script wins
  EXPECT_TRUE(entry.OpenScriptKeys);

  ASSERT_EQ(entry.StepHeaders.size(), 1);
  EXPECT_EQ(entry.StepHeaders[0].Step, eCorvanti2014ConfigurationStepDatasourceSettings);
  EXPECT_EQ(entry.StepHeaders[0].Header, "Sign in");
  ASSERT_EQ(entry.StepSubHeaders.size(), 1);
  EXPECT_EQ(entry.StepSubHeaders[0].Step, eCorvanti2014ConfigurationStepDatasourceFields);
  EXPECT_EQ(entry.StepSubHeaders[0].Header, "Pick fields");

  EXPECT_EQ(entry.DefaultClientNotificationRequiredFields, QStringList({"Company", "Name"}));
  EXPECT_EQ(entry.DefaultClientNotification,
            QStringList({"Call from $(Company)", "#(Caller number) (#(Ddi name))"}));

  // The second datasource shows the values left when elements are absent: an empty description, no
  // enabled scripts and a false OpenScriptKeys. Nothing carries over from the first datasource,
  // whose OpenScriptKeys is true.
  const auto& scriptsOnly = record.Datasources[1];
  EXPECT_EQ(scriptsOnly.DatasourceType, "none");
  EXPECT_EQ(scriptsOnly.Description, QString());
  EXPECT_FALSE(scriptsOnly.OpenScriptKeys);
  EXPECT_TRUE(scriptsOnly.EnabledScripts.isEmpty());
}

TEST(ApplicationPresetReader, TranslatesForTheLanguage)
{
  QString error;
  const auto dutch = Read(QStringLiteral("full.xml"), 19, error);
  ASSERT_EQ(error, QString());
  EXPECT_EQ(dutch.Datasources[0].Description, "Verbinden met de cloud");
  EXPECT_EQ(dutch.Datasources[0].StepHeaders[0].Header, "Aanmelden");
  EXPECT_EQ(dutch.Datasources[0].DefaultClientNotification[0], "Gesprek van $(Company)");
  // Language 7 gives the same description as language 9, so a text can fall back to its default
  // while another text in the same file is specific to that language.
  const auto other = Read(QStringLiteral("full.xml"), 7, error);
  EXPECT_EQ(other.Datasources[0].Description, "Connect to the cloud");
  // A translation-only header exists in language 7 alone.
  ASSERT_EQ(other.Datasources[0].StepHeaders.size(), 2);
  EXPECT_EQ(other.Datasources[0].StepHeaders[1].Header, "Nur Deutsch");
}

TEST(ApplicationPresetReader, AFailureInsideTheNotificationEndsOnlyThatBlock)
{
  QString error;
  const auto record = Read(QStringLiteral("broken-notification.xml"), 9, error);
  ASSERT_EQ(error, QString());
  ASSERT_EQ(record.Datasources.size(), 1);
  // What was read before the failure stays: one required field and one notification line. The type
  // expected below shows that reading resumes behind the block and isn't cut short with it.
  EXPECT_EQ(record.Datasources[0].DefaultClientNotificationRequiredFields, QStringList({"Company"}));
  EXPECT_EQ(record.Datasources[0].DefaultClientNotification, QStringList({"$(Name)"}));
  EXPECT_EQ(record.Datasources[0].DatasourceType, "after the block");
}

TEST(ApplicationPresetReader, AFieldtypeWithoutValueMakesTheFileUnreadable)
{
  QString error;
  const auto record = Read(QStringLiteral("fieldtype-without-value.xml"), 9, error);
  EXPECT_EQ(error, kUnreadable);
  EXPECT_TRUE(record.Datasources.isEmpty());
  // Read had put "Shown" here, so the empty name proves that a failed read resets the whole record
  // and not just the datasource list.
  EXPECT_EQ(record.DisplayName, QString());
  // The returned record is dropped on purpose, as just the error text matters here. A file that
  // can't be found is reported exactly like one that can't be parsed.
  Read(QStringLiteral("missing.xml"), 9, error);
  EXPECT_EQ(error, kUnreadable);
}

// Contents of one "datasource" element, and whether the whole file is then unreadable.
struct TDatasourceCase
{
  // Placed behind "<id>A</id>" in the same datasource, so a body that starts with its own id
  // supplies a second one.
  const char* Body;
  bool Unreadable;
  // The three counts are compared only when Unreadable is false; rows that fail the whole file
  // carry zeros as fillers.
  int BaseSettings;
  int EnabledScripts;
  int StepHeaders;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TDatasourceCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Body != nullptr ? aCase.Body : "(none)"));
}

class PresetDatasource : public ::testing::TestWithParam<TDatasourceCase>
{
};

TEST_P(PresetDatasource, FailsWholeOrSkipsOneElement)
{
  const TDatasourceCase& row = GetParam();
  // The first literal is wrapped in QByteArray so that + joins bytes. Two plain char pointers
  // can't be added in C++.
  const QByteArray content =
      QByteArray("<application><datasource><id>A</id>") + row.Body + "</datasource></application>";
  TCorvanti2014ConfigurationApplicationRecord record;
  const QString error = ReadApplicationPresetContent(content, 9, record);
  // A failed read leaves no datasource to index, so the row ends here, before its counts are
  // looked at.
  if (row.Unreadable) {
    EXPECT_EQ(error, kUnreadable) << row.Body;
    EXPECT_TRUE(record.Datasources.isEmpty());
    return;
  }
  ASSERT_EQ(error, QString()) << row.Body;
  ASSERT_EQ(record.Datasources.size(), 1);
  EXPECT_EQ(record.Datasources[0].BaseSettings.size(), row.BaseSettings) << row.Body;
  EXPECT_EQ(record.Datasources[0].EnabledScripts.size(), row.EnabledScripts) << row.Body;
  EXPECT_EQ(record.Datasources[0].StepHeaders.size(), row.StepHeaders) << row.Body;
}

// Rows for guarded elements often pair a bad element with a good one of the same kind. With two
// basesettings, the first has an element inside its identifier and is dropped, the second is kept,
// so BaseSettings is 1 and the file still reads. A lone bad script gives 0 instead, also without
// an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetDatasource,
    ::testing::Values(
        // Elements without protection: holding elements where text belongs fails the whole file.
        TDatasourceCase{"<id><b>x</b></id>", true, 0, 0, 0},
        TDatasourceCase{"<type>a<b/></type>", true, 0, 0, 0},
        TDatasourceCase{"<skipstep><step>finish</step></skipstep>", true, 0, 0, 0},
        TDatasourceCase{"<fieldtype><value><b>Name</b></value></fieldtype>", true, 0, 0, 0},
        TDatasourceCase{"<fieldtype><value>Name</value><fieldname><b>x</b></fieldname></fieldtype>", true, 0,
                        0, 0},
        TDatasourceCase{"<description><default><b>x</b></default></description>", true, 0, 0, 0},
        // Guarded elements: only that element is dropped.
        TDatasourceCase{"<basesetting><identifier><b>x</b></identifier><value>v</value></basesetting>"
                        "<basesetting><identifier>K</identifier><value>v</value></basesetting>",
                        false, 1, 0, 0},
        TDatasourceCase{
            "<script><filename><b>x</b></filename></script><script><filename>S.xml</filename></script>",
            false, 0, 1, 0},
        TDatasourceCase{"<script><filename>S.xml</filename><initialstate><b/></initialstate></script>", false,
                        0, 0, 0},
        TDatasourceCase{
            "<stepheader><steptype>finish</steptype><header><default><b/></default></header></stepheader>"
            "<stepheader><steptype>finish</steptype><header><default>Done</default></header></stepheader>",
            false, 0, 0, 1},
        TDatasourceCase{"<stepheader><steptype>finish</steptype></stepheader>", false, 0, 0, 0},
        TDatasourceCase{"<unknown><b>anything</b></unknown>", false, 0, 0, 0}));

TEST(ApplicationPresetReader, DocumentLevelFailures)
{
  // Four ways to fail before any datasource counts: no bytes at all, an unclosed element,
  // well-formed XML under another root than "application", and plain text. The third holds a
  // complete datasource, so its failure is down to the root name.
  const char* const unreadable[] = {
      "",
      "<application><datasource></application>",
      "<presets><datasource><id>A</id></datasource></presets>",
      "not xml at all",
  };
  for (const char* content : unreadable) {
    TCorvanti2014ConfigurationApplicationRecord record;
    // A fresh record for each content, with a name set so that the check below can tell clearing
    // from never having been filled.
    record.DisplayName = QStringLiteral("Kept?");
    EXPECT_EQ(ReadApplicationPresetContent(QByteArray(content), 9, record), kUnreadable) << content;
    EXPECT_EQ(record.DisplayName, QString());
  }
  // The opposite case: a proper root without any datasource is a success with an empty list, so
  // callers can't take an empty list as a sign of failure.
  TCorvanti2014ConfigurationApplicationRecord empty;
  EXPECT_EQ(ReadApplicationPresetContent("<application><other/></application>", 9, empty), QString());
  EXPECT_TRUE(empty.Datasources.isEmpty());
}

} // namespace
