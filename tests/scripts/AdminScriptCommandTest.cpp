// corvanti-admin script, run as the real program on fixtures and on the shipped files.
#include "json/JsonParser.h"

#include "ProgramRun.h"
#include "QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Both paths are joined by the compiler from adjacent literals, so the macro has to be a string
// literal. The shipped scripts are read in place: an edit to CallLogMacro.xml can change what
// these tests must expect.
const QString kFixtures = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/fixtures");
const QString kShipped = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/../../data/scripts");

using TRunResult = TProgramRunResult;

// Gives back the exit code, the output and the error text, which the tests check separately.
TRunResult RunAdmin(const QStringList& aArguments)
{
  return RunProjectProgram(QStringLiteral("corvanti-admin"), aArguments);
}

TEST(AdminScriptCommand, ShowPrintsTheScriptWithItsParameterDefinitions)
{
  // 0x13 is language 19, for which the name comes out in Dutch.
  const TRunResult result =
      RunAdmin({"script", "show", "--language", "0x13", kShipped + QStringLiteral("/CallLogMacro.xml")});
  ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
  const auto json = ParseJson(result.Out.toUtf8());
  ASSERT_TRUE(json.has_value()) << result.Out.toStdString();
  EXPECT_EQ(json->Find(u"Name")->Text(), "Gesprekkenlog");
  EXPECT_EQ(json->Find(u"ScriptType")->Text(), "CSD");
  EXPECT_EQ(json->Find(u"XmlFile")->Text(), "CallLogMacro.xml");
  ASSERT_NE(json->Find(u"CSDParams"), nullptr);
  EXPECT_EQ(json->Find(u"CSDParams")->Find(u"MaxEntries")->Text(), "5000");
  const TJsonValue* definitions = json->Find(u"CSDParamDefinitions");
  ASSERT_NE(definitions, nullptr);
  // Stops the test on another count, because the element at index 3 is read next.
  ASSERT_EQ(definitions->Elements().size(), 5u);
  const TJsonValue& separator = definitions->Elements()[3];
  EXPECT_EQ(separator.Find(u"Identifier")->Text(), "Separator");
  EXPECT_EQ(separator.Find(u"PresentationType")->Text(), "Listbox");
  EXPECT_EQ(separator.Find(u"Options")->Elements().size(), 3u);
}

TEST(AdminScriptCommand, ShowFailsOnAnUnusableFile)
{
  // Three ways for a file to be unusable, all with exit code 1 and a message in the error output.
  // A bad option value is told apart by exit code 2, below: the file there is a good one, but
  // "dutch" is no language number.
  for (const QString& file :
       {kFixtures + QStringLiteral("/listing/Broken.xml"),
        kFixtures + QStringLiteral("/listing/NotAScript.xml"), kFixtures + "/missing.xml"}) {
    const TRunResult result = RunAdmin({"script", "show", file});
    EXPECT_EQ(result.ExitCode, 1) << file.toStdString();
    EXPECT_FALSE(result.Error.isEmpty()) << file.toStdString();
  }
  EXPECT_EQ(RunAdmin({"script", "show", "--language", "dutch", kShipped + "/CallLogMacro.xml"}).ExitCode, 2);
}

TEST(AdminScriptCommand, ListPrintsKeyCaptionAndAvailabilityPerEntry)
{
  const TRunResult result = RunAdmin({"script", "list", kFixtures + QStringLiteral("/listing")});
  ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
  // Skipping empty parts drops the empty piece behind the last line end.
  const QStringList lines = result.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4) << result.Out.toStdString();
  // Tabs separate the columns, so the spaces in the caption do no harm. The third column is a JSON
  // object of its own.
  const QStringList helpdesk = lines.first().split(QLatin1Char('\t'));
  ASSERT_EQ(helpdesk.size(), 3);
  EXPECT_EQ(helpdesk[0], "Helpdesk");
  EXPECT_EQ(helpdesk[1], "Open CRM - Search caller");
  const auto availability = ParseJson(helpdesk[2].toUtf8());
  ASSERT_TRUE(availability.has_value());
  // The caption appears both as a column and inside the JSON, and the two must agree.
  EXPECT_EQ(availability->Find(u"Caption")->Text(), helpdesk[1]);
  EXPECT_EQ(availability->Find(u"UnlinkedScript")->Kind(), TJsonKind::eFalse);
  ASSERT_EQ(availability->Find(u"RequiredRecognitionTypes")->Elements().size(), 2u);
  EXPECT_EQ(availability->Find(u"RequiredRecognitionTypes")->Elements()[1].Text(), "Uri");
}

// The shipped folder lints clean: every file is listed and shows without error.
TEST(AdminScriptCommand, ShippedFilesLintClean)
{
  const TRunResult list = RunAdmin({"script", "list", kShipped});
  ASSERT_EQ(list.ExitCode, 0) << list.Error.toStdString();
  const QStringList files = QDir(kShipped).entryList({QStringLiteral("*.xml")}, QDir::Files);
  // The list prints one line per entry, so a shipped file that it left out would make the count
  // too low.
  EXPECT_EQ(list.Out.count(QLatin1Char('\n')), files.size());
  for (const QString& file : files) {
    // Showing a file exits with 1 when it is unusable, so this names the faulty file where the
    // count above could not.
    const TRunResult show = RunAdmin({"script", "show", kShipped + QLatin1Char('/') + file});
    EXPECT_EQ(show.ExitCode, 0) << file.toStdString() << ": " << show.Error.toStdString();
  }
}

} // namespace
