/*
 * Pins down the exact results of small rule functions: command-line lookup, list ordering,
 * placeholders in scripts, the updater command text, host addresses, masking of log texts and
 * comma-separated parsing. Most groups are a table of cases run through one parameterised body, so
 * a new example is usually a new row rather than new code. The call field group goes further: the
 * flags found in a script are passed on to the dialog, whose rows and height are then measured.
 * The tests share no state and build their inputs and forms locally, so their order does not
 * matter.
 */
#include "QtPrinters.h"

#include "core/CallFieldValuesForm.h"
#include "core/CommandLineValue.h"
#include "core/CorvantiConfiguration2014.h"
#include "core/LogSanitizer.h"
#include "core/ReplicatorListSort.h"
#include "core/ScriptCallFieldUsage.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

namespace {

// --- Command-line values ----------------------------------------------------------------------

struct TCommandLineCase
{
  // Ends up as the last part of the test name, as in
  // Cases/CommandLineValueTest.FindsTheFirstMatchingName/DashPrefix. GoogleTest accepts only
  // letters, digits and underscores there, and a name must be unique within its table. The other
  // case structs use their names the same way.
  const char* Name;
  QStringList Arguments;
  const char* Wanted;
  const char* Expected;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const TCommandLineCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << ", wanted " << ::testing::PrintToString(aCase.Wanted);
}

class CommandLineValueTest : public ::testing::TestWithParam<TCommandLineCase>
{
};

TEST_P(CommandLineValueTest, FindsTheFirstMatchingName)
{
  // QString equality treats a null and an empty string as equal, so the cases that expect ""
  // accept either from the lookup.
  EXPECT_EQ(CommandLineValue(GetParam().Arguments, QString::fromLatin1(GetParam().Wanted)),
            QString::fromUtf8(GetParam().Expected));
}

// The rows fix how an argument is read. One slash, one dash or no prefix is accepted and case is
// ignored, so "/USERNAME=" answers to "username", while "--username=x" keeps a dash too many. The
// value runs from the first equals sign to the end, which is why "password=a=b" gives "a=b". The
// name has to match in full, and an argument without an equals sign yields nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineValueTest,
    ::testing::Values(
        TCommandLineCase{"SlashAndCapitals",
                         {"/USERNAME=jan@example.com", "-password=s3cret"},
                         "username",
                         "jan@example.com"},
        TCommandLineCase{
            "DashPrefix", {"/USERNAME=jan@example.com", "-password=s3cret"}, "password", "s3cret"},
        TCommandLineCase{"BareName", {"username=a"}, "username", "a"},
        TCommandLineCase{"ValueKeepsLaterEquals", {"password=a=b"}, "password", "a=b"},
        TCommandLineCase{"FirstMatchWins", {"username=first", "/username=second"}, "username", "first"},
        TCommandLineCase{"OtherPrefixIsNoMatch", {"--username=x", "+username=y"}, "username", ""},
        TCommandLineCase{"LongerNameIsNoMatch", {"usernames=x"}, "username", ""},
        TCommandLineCase{"NoEqualsGivesEmpty", {"username"}, "username", ""},
        TCommandLineCase{"Missing", {}, "username", ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// --- Sorting of the recognition list ------------------------------------------------------

std::vector<TCorvanti2014CommunicationEventReplicatorInfoRecord> Named(const QStringList& aNames)
{
  // Fills just the name and an id derived from it, so "beta" gets "beta-id"; the other members
  // keep what the record's own construction gives them.
  std::vector<TCorvanti2014CommunicationEventReplicatorInfoRecord> list;
  for (const QString& name : aNames) {
    TCorvanti2014CommunicationEventReplicatorInfoRecord record;
    record.ApplicationName = name;
    record.ReplicatorId = name + QStringLiteral("-id");
    list.push_back(record);
  }
  return list;
}

// Reduces the records to their names again, so a wrong order shows up in the failure text as two
// readable lists.
QStringList Names(const std::vector<TCorvanti2014CommunicationEventReplicatorInfoRecord>& aList)
{
  QStringList names;
  for (const auto& record : aList)
    names += record.ApplicationName;
  return names;
}

struct TSortCase
{
  const char* Name;
  QStringList Input;
  QStringList Expected;
};

// The assertion already prints the sorted and the expected names, so the order before sorting is
// what is added here.
void PrintTo(const TSortCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << ": " << ::testing::PrintToString(aCase.Input);
}

class ReplicatorListSortTest : public ::testing::TestWithParam<TSortCase>
{
};

TEST_P(ReplicatorListSortTest, OrdersByLowerCasedName)
{
  auto list = Named(GetParam().Input);
  // The list is sorted in place, so the names have to be read from this same variable afterwards.
  SortReplicatorList(list);
  EXPECT_EQ(Names(list), GetParam().Expected);
}

// Names that differ only in case count as equal and keep their input order here: "b", "A", "a"
// becomes "A", "a", "b", but "a", "b", "A" becomes "a", "A", "b". A plain comparison without
// lower-casing would put "A" first in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplicatorListSortTest,
    ::testing::Values(TSortCase{"Plain", {"zoho", "Alpha", "beta"}, {"Alpha", "beta", "zoho"}},
                      // Equal lower-cased names: the exchange procedure moves "b" behind both "A"s.
                      TSortCase{"CaseOnlyDifferences", {"b", "A", "a"}, {"A", "a", "b"}},
                      TSortCase{"CaseOnlyReversed", {"a", "b", "A"}, {"a", "A", "b"}},
                      // Code units, not the locale: "_" (0x5F) sorts after digits and before letters.
                      TSortCase{"CodeUnits", {"x", "_y", "1"}, {"1", "_y", "x"}}, TSortCase{"Empty", {}, {}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// --- Call fields a script uses and the dialog that asks for them ---------------------------

struct TCallFieldCase
{
  // The six flags below run in the order caller number and name, device number and name, Ddi
  // number and name. ClientHeight is the height the form must take when just those rows are shown.
  const char* Name;
  TCorvanti2014CommunicationReplicatorScriptRecord Script;
  std::array<bool, 6> Used;
  int ClientHeight;
};

void PrintTo(const TCallFieldCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

TCorvanti2014CommunicationReplicatorScriptRecord WebPageScript(const QString& aPage)
{
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
  script.WebPage = aPage;
  return script;
}

TCorvanti2014CommunicationReplicatorScriptRecord KeystrokeScript(const QString& aExtraValue)
{
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  // The placeholder text goes in the third member of the keystroke; the two zeros only fill the
  // members before it.
  script.KeyStrokes.append({0, 0, aExtraValue});
  return script;
}

// Carries no text at all, only its type. The expected six flags therefore come from the script
// type and not from a placeholder search.
TCorvanti2014CommunicationReplicatorScriptRecord MacroScript()
{
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeCSD;
  return script;
}

class CallFieldUsageTest : public ::testing::TestWithParam<TCallFieldCase>
{
};

TEST_P(CallFieldUsageTest, ShowsOnlyTheUsedRows)
{
  // The result also drives the form checks below. If the scan is wrong, the first check fails, and
  // the row checks still compare the form with the flags it was really given.
  const std::array<bool, 6> used = ScriptUsedCallFields(GetParam().Script);
  EXPECT_EQ(used, GetParam().Used);

  TCallFieldValuesForm form;
  form.Initialize();
  // The form takes the Ddi pair before the device pair, while the flags hold them the other way
  // round, hence 4 and 5 ahead of 2 and 3. Passing them in plain order would swap these rows
  // without a compile error, as all six are bool.
  form.SetVisibleFields(used[0], used[1], used[4], used[5], used[2], used[3]);
  EXPECT_EQ(form.height(), GetParam().ClientHeight);
  // Listed in the order of the flags, not in that of the SetVisibleFields arguments, so one index
  // serves both arrays in the loop.
  const QLineEdit* edits[] = {form.Edit_CallerNumber, form.Edit_CallerNumberName,
                              form.Edit_DeviceNumber, form.Edit_DeviceNumberName,
                              form.Edit_DdiNumber,    form.Edit_DdiNumberName};
  // Edits start 3 pixels above the row origin of 12, so the first visible one is expected at 9.
  int expectedTop = 12 - 3;
  for (int index = 0; index < 6; ++index) {
    // isHidden is used because the form is never shown: isVisible would be false for every edit,
    // whatever its own setting.
    EXPECT_EQ(!edits[index]->isHidden(), used[static_cast<std::size_t>(index)]) << index;
    if (used[static_cast<std::size_t>(index)]) {
      EXPECT_EQ(edits[index]->y(), expectedTop) << index;
      // Only a visible row moves the position on, so hidden rows must leave no gap. With caller
      // name and Ddi name in use, their edits are expected at 9 and 36, although they are the
      // second and sixth fields.
      expectedTop += 27;
    }
  }
}

// Expected heights follow 12 + 27 per visible row + 39: one row gives 78, two give 105, six give
// 213 and none gives 51. Placeholders match in any case, as "#(CALLER NUMBER)" shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallFieldUsageTest,
    ::testing::Values(
        TCallFieldCase{"CallerNumberAnyCase",
                       WebPageScript("https://crm.example/?q=#(CALLER NUMBER)"),
                       {true, false, false, false, false, false},
                       78},
        TCallFieldCase{"DeviceNumberNotDdi",
                       KeystrokeScript("#(Device number)"),
                       {false, false, true, false, false, false},
                       78},
        TCallFieldCase{"TwoFieldsInArguments",
                       [] {
                         // The lambda is called on the spot, so a record that needs several
                         // assignments can still be written inside the table row.
                         TCorvanti2014CommunicationReplicatorScriptRecord script;
                         script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication;
                         script.ApplicationArguments = "--name \"#(caller name)\" --ddi #(Ddi name)";
                         return script;
                       }(),
                       {false, true, false, false, false, true},
                       12 + 2 * 27 + 39},
        TCallFieldCase{"MacroUsesAll", MacroScript(), {true, true, true, true, true, true}, 12 + 6 * 27 + 39},
        TCallFieldCase{"NoPlaceholder",
                       WebPageScript("https://crm.example/"),
                       {false, false, false, false, false, false},
                       12 + 39},
        // "Start time" is not one of the six asked for.
        TCallFieldCase{"StartTimeIsNotAsked",
                       WebPageScript("#(Start time)"),
                       {false, false, false, false, false, false},
                       12 + 39}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(CallFieldValuesFormTest, TranslatesItsTexts)
{
  TCallFieldValuesForm form;
  // The translator is set before Initialize, and the texts are read straight after it. The added
  // angle brackets make a text that skipped translation differ from the expected one.
  form.OnTranslate([](const QString& aText) { return QStringLiteral("<") + aText + QStringLiteral(">"); });
  form.Initialize();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("<Enter the call field values to test the script with>"));
  EXPECT_EQ(form.Label_DdiNumberName->text(), QStringLiteral("<Ddi name>"));
}

// --- Updater command line -------------------------------------------------------------------

struct TUpdaterCase
{
  const char* Name;
  int LanguageId;
  const char* Expected;
};

void PrintTo(const TUpdaterCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << ", language " << aCase.LanguageId;
}

class UpdaterCommandLineTest : public ::testing::TestWithParam<TUpdaterCase>
{
};

TEST_P(UpdaterCommandLineTest, IsExactlyTheAgreedLine)
{
  // The whole line is compared, so the order of the options, the quotes and the single spaces
  // between them are all part of the expectation.
  EXPECT_EQ(TCorvantiConfiguration2014::UpdaterCommandLine(
                QStringLiteral("Corvanti Recognition Configuration Tool"),
                QStringLiteral("https://files.example/corvanti-2.0.exe"), GetParam().LanguageId,
                QStringLiteral("2.0.1")),
            QString::fromLatin1(GetParam().Expected));
}

// The two rows differ only in the language number. Text values and the address are quoted, the
// number and the version are not, and /showupdater has no value. Adjacent literals are joined as
// they stand, so the space at the end of each piece separates two options.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterCommandLineTest,
    ::testing::Values(
        TUpdaterCase{"Dutch", 19,
                     "/applicationname=\"Corvanti Recognition Configuration Tool\" "
                     "/applicationwindowname=\"Configuration2014_$$#QZR#$$\" "
                     "/downloadurl=\"https://files.example/corvanti-2.0.exe\" /languageid=19 "
                     "/servicename=\"RecognitionUpdateClientService\" /showupdater /version=2.0.1"},
        TUpdaterCase{"English", 9,
                     "/applicationname=\"Corvanti Recognition Configuration Tool\" "
                     "/applicationwindowname=\"Configuration2014_$$#QZR#$$\" "
                     "/downloadurl=\"https://files.example/corvanti-2.0.exe\" /languageid=9 "
                     "/servicename=\"RecognitionUpdateClientService\" /showupdater /version=2.0.1"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// --- Host addresses ---------------------------------------------------------------------------

struct THostCase
{
  const char* Name;
  const char* Host;
  bool EmptyStaysEmpty;
  const char* Expected;
};

void PrintTo(const THostCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << ": " << ::testing::PrintToString(aCase.Host);
}

class HostUrlTest : public ::testing::TestWithParam<THostCase>
{
};

TEST_P(HostUrlTest, Normalizes)
{
  EXPECT_EQ(TCorvantiConfiguration2014::NormalizeHostUrl(QString::fromLatin1(GetParam().Host),
                                                         GetParam().EmptyStaysEmpty),
            QString::fromLatin1(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostUrlTest,
    ::testing::Values(THostCase{"Bare", "pellam.example", false, "https://pellam.example/"},
                      THostCase{"Complete", "https://pellam.example/api/", false,
                                "https://pellam.example/api/"},
                      THostCase{"NoSlash", "https://h:8443/api", false, "https://h:8443/api/"},
                      // "https://" anywhere counts, so nothing is put in front.
                      THostCase{"HttpsInside", "x-https://h", false, "x-https://h/"},
                      THostCase{"EmptyConfigBase", "", false, "https://"},
                      THostCase{"EmptyLogBase", "", true, ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// --- Secrets left out of log texts -------------------------------------------------------------

struct TSanitizeCase
{
  const char* Name;
  const char* Input;
  const char* Expected;
};

void PrintTo(const TSanitizeCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class LogSanitizerTest : public ::testing::TestWithParam<TSanitizeCase>
{
};

TEST_P(LogSanitizerTest, HidesSecretValues)
{
  // The full text is compared, so a row also proves that names, punctuation and harmless values
  // around a secret come through unchanged.
  EXPECT_EQ(SanitizedLogText(QString::fromUtf8(GetParam().Input)), QString::fromUtf8(GetParam().Expected));
}

// Inside DatasourceSettings the names stay and the values become "*", numbers too: "port":8080
// turns into "port":"*". When the settings are themselves a string, the whole string is replaced.
// In the WizardGetInfo request Resource stays readable while its neighbours are masked. The
// FreeTextAroundJson row shows that masking works on fragments within a text that is not JSON as a
// whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogSanitizerTest,
    ::testing::Values(
        TSanitizeCase{"TokenResult", R"({"SecurityToken":"abc","SessionCookie":"def","Email":"a@b"})",
                      R"({"SecurityToken":"*","SessionCookie":"*","Email":"a@b"})"},
        TSanitizeCase{
            "SettingsObjectKeepsNames",
            R"({"IntegrationSettings":{"DatasourceSettings":{"filename":"/home/u/c.csv","port":8080},"ApplicationName":"x"}})",
            R"({"IntegrationSettings":{"DatasourceSettings":{"filename":"*","port":"*"},"ApplicationName":"x"}})"},
        TSanitizeCase{
            "SettingsInArrays",
            R"({"InfoRecords":[{"DatasourceSettings":{"apikey":"k1"}},{"DatasourceSettings":{"apikey":"k2"}}]})",
            R"({"InfoRecords":[{"DatasourceSettings":{"apikey":"*"}},{"DatasourceSettings":{"apikey":"*"}}]})"},
        TSanitizeCase{
            "SettingsAsText",
            R"({"command":"SetDatasourceSettingsLocal","Params":{"IntegrationGuid":"g","DatasourceSettings":"{\"pw\":\"x\"}"}})",
            R"({"command":"SetDatasourceSettingsLocal","Params":{"IntegrationGuid":"g","DatasourceSettings":"*"}})"},
        TSanitizeCase{
            "InfoRequestKeepsOnlyTheResource",
            R"({"Command":"WizardGetInfo","Params":{"DatasourceType":"Redtail","Request":{"ApiKey":"k","PassWord":"p","Resource":"UserKey"}},"Id":"7"})",
            R"({"Command":"WizardGetInfo","Params":{"DatasourceType":"Redtail","Request":{"ApiKey":"*","PassWord":"*","Resource":"UserKey"}},"Id":"7"})"},
        TSanitizeCase{"InfoAnswerHidesItsResult",
                      R"({"Response":"WizardGetInfoResponse","Id":"7","Result":"tok-1","Error":""})",
                      R"({"Response":"WizardGetInfoResponse","Id":"7","Result":"*","Error":""})"},
        TSanitizeCase{"PasswordInMessage",
                      R"({"Command":"SignIn","Params":{"Username":"u","Password":"blob"}})",
                      R"({"Command":"SignIn","Params":{"Username":"u","Password":"*"}})"},
        TSanitizeCase{
            "FreeTextAroundJson",
            R"(PutUrl=https://h/api/integration; Request={"DatasourceSettings":{"a":"1","b":2}}; Error=boom "SessionCookie":"zz")",
            R"(PutUrl=https://h/api/integration; Request={"DatasourceSettings":{"a":"*","b":"*"}}; Error=boom "SessionCookie":"*")"},
        TSanitizeCase{"NothingSecret", R"({"Event":"authme"})", R"({"Event":"authme"})"},
        TSanitizeCase{"PlainText", "Bytes sent failed", "Bytes sent failed"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(CommaTextTest, ReadsQuotedItemsWithDoubledQuotes)
{
  // Within a quoted item a doubled quote stands for one quote and a space does not split, so the
  // middle item keeps "y z" together and loses its outer quotes.
  EXPECT_EQ(ParseCommaText(QStringLiteral(R"(a=1,"b={""x"":""y z""}",c=3)")),
            (QStringList{"a=1", R"(b={"x":"y z"})", "c=3"}));
  // No text gives no items, rather than one empty item.
  EXPECT_EQ(ParseCommaText(QString()), QStringList());
}

} // namespace
