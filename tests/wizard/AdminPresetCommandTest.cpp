// corvanti-admin preset, run as the real program on fixtures and on the shipped files.
#include "json/JsonParser.h"

#include "ProgramRun.h"
#include "QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

const QString kFixtures = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/fixtures");
const QString kShipped = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/../../data/applications");

using TRunResult = TProgramRunResult;

TRunResult RunAdmin(const QStringList& aArguments)
{
  return RunProjectProgram(QStringLiteral("corvanti-admin"), aArguments);
}

TEST(AdminPresetCommand, ShowPrintsEveryFieldOfEveryEntry)
{
  const TRunResult result = RunAdmin({"preset", "show", "--language", "19", kFixtures + "/full.xml"});
  ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
  const auto json = ParseJson(result.Out.toUtf8());
  ASSERT_TRUE(json.has_value()) << result.Out.toStdString();
  EXPECT_EQ(json->Find(u"DisplayName")->Text(), "Full");
  const auto& entries = json->Find(u"Datasources")->Elements();
  ASSERT_EQ(entries.size(), 2u);
  const TJsonValue& entry = entries[0];
  for (const char16_t* member :
       {u"Id", u"Description", u"DatasourceType", u"BaseSettings", u"FieldTypes", u"EnabledScripts",
        u"DisabledScripts", u"OpenScript", u"OpenScriptKeys", u"SkipSteps", u"StepHeaders", u"StepSubHeaders",
        u"DefaultClientNotification", u"DefaultClientNotificationRequiredFields"})
    EXPECT_NE(entry.Find(member), nullptr) << QString::fromUtf16(member).toStdString();
  EXPECT_EQ(entry.Find(u"Description")->Text(), "Verbinden met de cloud");
  EXPECT_EQ(entry.Find(u"BaseSettings")->Find(u"Url")->Text(), "https://api.example.com");
  EXPECT_EQ(entry.Find(u"FieldTypes")->Members().size(), 10u);
  EXPECT_EQ(entry.Find(u"FieldTypes")->Find(u"Phone number")->Elements().size(), 2u);
  EXPECT_EQ(entry.Find(u"SkipSteps")->Elements()[0].Text(), "datasourceoptions");
  EXPECT_EQ(entry.Find(u"OpenScriptKeys")->Kind(), TJsonKind::eTrue);
  EXPECT_EQ(entry.Find(u"DefaultClientNotification")->Elements()[0].Text(), "Gesprek van $(Company)");
}

TEST(AdminPresetCommand, ShowReportsAnUnreadableFile)
{
  const TRunResult result = RunAdmin({"preset", "show", kFixtures + "/fieldtype-without-value.xml"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, QString());
  EXPECT_EQ(result.Error.trimmed(), "Unable to read the application xml file");
}

TEST(AdminPresetCommand, ListAndShowTheShippedPresets)
{
  const TRunResult list = RunAdmin({"preset", "list", kShipped});
  ASSERT_EQ(list.ExitCode, 0) << list.Error.toStdString();
  EXPECT_EQ(list.Out, "Microsoft Dynamics 365\nPipedrive\nSalesforce\nWeb search\nZendesk\nZoho\n");
  for (const QString& file : QDir(kShipped).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
    const TRunResult show = RunAdmin({"preset", "show", kShipped + QLatin1Char('/') + file});
    EXPECT_EQ(show.ExitCode, 0) << file.toStdString() << ": " << show.Error.toStdString();
  }
}

} // namespace
