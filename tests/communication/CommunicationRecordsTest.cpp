/*
 * Checks value rules for the communication records, the vocabulary, the JSON round trip and the
 * date-time formats: which fields a comparison looks at, how text maps to an enum, and how a day
 * number becomes text and back. Script tests start from one sample record and change a copy of it.
 * Rules with many inputs run as parameterized suites, where a case struct carries the inputs with
 * the expected result. Two parts touch state of the whole process: the TZ variable, put back after
 * each case, and the program's format settings, which are left at the web API forms.
 */
#include "communication/CommunicationRecords.h"
#include "communication/CommunicationJsonReader.h"
#include "communication/CommunicationJsonWriter.h"
#include "communication/CommunicationVocabulary.h"
#include "communication/ProgramFormatSettings.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <string>

namespace {

using TPairs = TCorvanti2014CommunicationIdentifierValueRecordArray;

// Fills the fields the comparisons look at, nested lists included, so a test can change one of
// them in a copy and know that nothing else differs.
TCorvanti2014CommunicationReplicatorScriptRecord SampleScript()
{
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.Name = "Open CRM";
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeCSD;
  // The two identifiers differ, which lets a test swap the pairs without changing what a lookup
  // finds.
  script.CSDParams = {{"Url", QString("https://crm.example")}, {"Port", qint64(443)}};
  script.CSDParamDefinitions = {{"Mode",
                                 QString("fast"),
                                 eCorvanti2014CommunicationCSDParamValueTypeString,
                                 eCorvanti2014CommunicationCSDParamPresentationTypeListbox,
                                 {"fast", "slow"}}};
  script.KeyStrokes = {{1, 65, ""}, {0, 0, "$(Name)"}};
  // Days since 1899-12-30 with the time as a fraction: 45000.25 is 2023-03-15 06:00.
  script.LastModified = 45000.25;
  return script;
}

} // namespace

// Empty braces give each record its declared defaults. These are not uniform: Enabled starts false
// in the event record but true in the integration, script and command records, so code that builds
// a record has to know which one it holds.
TEST(CommunicationRecords, FreshRecordsHoldTheirInitialValues)
{
  const TCorvanti2014CommunicationEventReplicatorInfoRecord info{};
  // -1 keeps a fresh record apart from one that has counted zero records.
  EXPECT_EQ(info.RecordCount, -1);
  EXPECT_FALSE(info.Enabled);
  EXPECT_EQ(info.LastUpdateStarted, 0.0);

  const TCorvanti2014CommunicationIntegrationBaseRecord settings{};
  EXPECT_TRUE(settings.Enabled);
  const TCorvanti2014CommunicationReplicatorScriptRecord script{};
  EXPECT_TRUE(script.Enabled);
  EXPECT_EQ(script.ScriptType, eCorvanti2014CommunicationReplicatorScriptTypeNone);
  EXPECT_FALSE(script.AutoExecute);

  const TCorvanti2014CommunicationCommandReplicatorInfoRecord command{};
  EXPECT_TRUE(command.Enabled);
  EXPECT_EQ(command.UpdateType, eCorvanti2014CommunicationCommandReplicatorInfoUpdateAll);
  const TCorvanti2014CommunicationCommandGetTokenRecord getToken{};
  EXPECT_EQ(getToken.ApplicationType, eCorvanti2014CommunicationApplicationUnknown);
}

TEST(CommunicationRecords, CopiesAreDeep)
{
  const TCorvanti2014CommunicationReplicatorScriptRecord original = SampleScript();
  // Options is a QStringList, which Qt shares between copies until one of them is written. The
  // writes below reach into nested lists of the copy, so a change showing up in the original would
  // mean that storage is still shared.
  TCorvanti2014CommunicationReplicatorScriptRecord copy = original;
  copy.CSDParamDefinitions[0].Options[1] = "changed";
  copy.CSDParams[0].Value = QString("changed");
  copy.KeyStrokes[1].ExtraValue = "changed";
  EXPECT_EQ(original.CSDParamDefinitions[0].Options, QStringList({"fast", "slow"}));
  EXPECT_EQ(original.CSDParams[0].Value, QVariant(QString("https://crm.example")));
  EXPECT_EQ(original.KeyStrokes[1].ExtraValue, "$(Name)");
}

TEST(CommunicationRecords, SetIdentifierValueAppendsThenReplacesInPlace)
{
  TPairs list = {{"AreaCode", QString("20")}};
  // No pair has this identifier yet, so it goes to the end. The second call finds it at index 1
  // and overwrites the value there, although the type changes from text to a whole number, and the
  // size stays 2.
  SetIdentifierValue(list, "CountryCode", QString("31"));
  // A failure has to end the test here, because the next line indexes element 1.
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[1].Identifier, "CountryCode");
  SetIdentifierValue(list, "CountryCode", qint64(44));
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[1].Value, QVariant(qint64(44)));
  // Lookups are exact: a different case is a different identifier.
  SetIdentifierValue(list, "countrycode", true);
  EXPECT_EQ(list.size(), 3);
  EXPECT_EQ(GetIdentifierValue(list, "CountryCode"), QVariant(qint64(44)));
  EXPECT_EQ(GetIdentifierValue(list, "Missing", QString("fallback")), QVariant(QString("fallback")));
}

// SetIdentifierValue replaces a match instead of adding a second one, but a list built directly
// can hold an identifier twice. The lookup then ignores the later pair.
TEST(CommunicationRecords, GetIdentifierValueTakesTheFirstOfDuplicates)
{
  const TPairs list = {{"Key", QString("first")}, {"Key", QString("second")}};
  EXPECT_EQ(GetIdentifierValue(list, "Key"), QVariant(QString("first")));
}

// Two lists and the answer expected for them. Name also becomes part of the test's name, so it has
// to be unique within the suite and made of letters, digits or underscores.
struct TIdentifierValuesCase
{
  const char* Name;
  TPairs Left;
  TPairs Right;
  bool Equal;
};

void PrintTo(const TIdentifierValuesCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class IdentifierValuesEqualTest : public testing::TestWithParam<TIdentifierValuesCase>
{
};

TEST_P(IdentifierValuesEqualTest, ComparesPairsRegardlessOfOrder)
{
  const TIdentifierValuesCase& testCase = GetParam();
  // Asked in both directions, since a comparison that walks only one list could miss a pair that
  // exists only in the other.
  EXPECT_EQ(IdentifierValuesEqual(testCase.Left, testCase.Right), testCase.Equal);
  EXPECT_EQ(IdentifierValuesEqual(testCase.Right, testCase.Left), testCase.Equal);
}

// Numbers compare by value, so qint64 5 equals 5.0, and text equals a number it spells: "8080"
// matches 8080, while "abc" does not pass for 0. A boolean matches neither the text "true" nor the
// number 1. In the duplicate case both lists hold two pairs, so the count cannot decide: the left
// has "a" twice, the right has "a" and "b", and "b" finds no partner.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentifierValuesEqualTest,
    testing::Values(
        TIdentifierValuesCase{"BothEmpty", {}, {}, true},
        TIdentifierValuesCase{
            "OtherOrder", {{"a", QString("1")}, {"b", true}}, {{"b", true}, {"a", QString("1")}}, true},
        TIdentifierValuesCase{"IdentifierCaseDiffers", {{"a", QString("1")}}, {{"A", QString("1")}}, false},
        TIdentifierValuesCase{"ValueDiffers", {{"a", QString("1")}}, {{"a", QString("2")}}, false},
        TIdentifierValuesCase{
            "CountDiffers", {{"a", QString("1")}}, {{"a", QString("1")}, {"b", true}}, false},
        TIdentifierValuesCase{"WholeAndRealSameNumber", {{"n", qint64(5)}}, {{"n", 5.0}}, true},
        TIdentifierValuesCase{"TextSpellingTheNumber", {{"n", QString("8080")}}, {{"n", qint64(8080)}}, true},
        TIdentifierValuesCase{"TextSpellingAReal", {{"n", QString("0.5")}}, {{"n", 0.5}}, true},
        TIdentifierValuesCase{"TextNotANumber", {{"n", QString("abc")}}, {{"n", qint64(0)}}, false},
        TIdentifierValuesCase{"TextOtherNumber", {{"n", QString("8081")}}, {{"n", qint64(8080)}}, false},
        TIdentifierValuesCase{"BooleanIsNotText", {{"b", true}}, {{"b", QString("true")}}, false},
        TIdentifierValuesCase{"BooleanIsNotNumber", {{"b", true}}, {{"b", qint64(1)}}, false},
        TIdentifierValuesCase{"EmptyIsNotEmptyTextKind", {{"e", QVariant()}}, {{"e", QString()}}, false},
        TIdentifierValuesCase{"BothValuesEmpty", {{"e", QVariant()}}, {{"e", QVariant()}}, true},
        TIdentifierValuesCase{"EmptyIsNotEmptyText", {{"e", QVariant()}}, {{"e", QString("x")}}, false},
        // Duplicates: the first match decides on both sides.
        TIdentifierValuesCase{"DuplicateHidesSecondValue",
                              {{"a", QString("1")}, {"a", QString("2")}},
                              {{"a", QString("1")}, {"b", QString("2")}},
                              false}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(CommunicationRecords, ScriptsIgnoreRunTimeFieldsWhenCompared)
{
  const TCorvanti2014CommunicationReplicatorScriptRecordArray base = {SampleScript()};

  // All five changes go into one copy, so a single true result shows that none of these fields
  // takes part in the comparison.
  auto runTimeOnly = base;
  runTimeOnly[0].CallFields = {{"Caller number", QString("+31201234567")}};
  runTimeOnly[0].RecognitionFields = {{"Name", QString("Jansen")}};
  runTimeOnly[0].XmlSkipKeys = true;
  runTimeOnly[0].IncludeCallFields = true;
  runTimeOnly[0].IncludeRecognitionFields = true;
  EXPECT_TRUE(ScriptsEqual(base, runTimeOnly));

  auto renamed = base;
  // Names compare with case, unlike the texts of script types.
  renamed[0].Name = "open crm";
  EXPECT_FALSE(ScriptsEqual(base, renamed));
  auto otherOption = base;
  // The difference sits in a list inside a list, so the comparison has to descend into the options
  // of each definition.
  otherOption[0].CSDParamDefinitions[0].Options.append("medium");
  EXPECT_FALSE(ScriptsEqual(base, otherOption));
  auto otherKey = base;
  otherKey[0].KeyStrokes[0].VirtualKey = 66;
  EXPECT_FALSE(ScriptsEqual(base, otherKey));
  auto reorderedParams = base;
  // Parameters follow the rule of IdentifierValuesEqual: Port before Url is the same set as Url
  // before Port.
  std::swap(reorderedParams[0].CSDParams[0], reorderedParams[0].CSDParams[1]);
  EXPECT_TRUE(ScriptsEqual(base, reorderedParams));
  auto touched = base;
  // One second as a fraction of a day, about 0.0000116. A tolerance wide enough to swallow it
  // would hide a later edit.
  touched[0].LastModified += 1.0 / 86400;
  EXPECT_FALSE(ScriptsEqual(base, touched));
  EXPECT_FALSE(ScriptsEqual(base, {}));
}

TEST(CommunicationRecords, DatasourceFieldsIgnoreTestValueAndDisabled)
{
  // The values are given by position, so reordering the record's members would change what this
  // row means.
  const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray base = {
      {"Phone", "tel", "Phone number", "", "0201234567", false}};
  auto changed = base;
  changed[0].Disabled = true;
  changed[0].DefaultTestValue = "other";
  EXPECT_TRUE(DatasourceFieldsEqual(base, changed));
  // The two ignored changes are still in place, so the type alone turns the result to false.
  changed[0].FieldType = "Name";
  EXPECT_FALSE(DatasourceFieldsEqual(base, changed));
}

TEST(CommunicationRecords, NotificationTemplatesCompareHeaderAndLinesInOrder)
{
  // Lines have a position, unlike parameter pairs: the same two lines swapped make another
  // template.
  const TCorvanti2014CommunicationNotificationTemplateRecord base{"Caller", {"$(Name)", "$(City)"}};
  EXPECT_TRUE(NotificationTemplatesEqual(base, {"Caller", {"$(Name)", "$(City)"}}));
  EXPECT_FALSE(NotificationTemplatesEqual(base, {"Caller", {"$(City)", "$(Name)"}}));
  EXPECT_FALSE(NotificationTemplatesEqual(base, {"caller", {"$(Name)", "$(City)"}}));
}

struct TScriptTypeCase
{
  const char* Text;
  TCorvanti2014CommunicationReplicatorScriptTypeEnum Expected;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TScriptTypeCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Text != nullptr ? aCase.Text : "(none)"));
}

class ScriptTypeFromTextTest : public testing::TestWithParam<TScriptTypeCase>
{
};

TEST_P(ScriptTypeFromTextTest, IgnoresCase)
{
  EXPECT_EQ(ScriptTypeFromText(GetParam().Text), GetParam().Expected);
}

// Only a whole name matches: "OpenWeb" is the beginning of a known name and still gives None.
// Empty text gives None too, so the result does not tell an unknown type from the text "None".
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptTypeFromTextTest,
    testing::Values(TScriptTypeCase{"openwebpage", eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage},
                    TScriptTypeCase{"CSD", eCorvanti2014CommunicationReplicatorScriptTypeCSD},
                    TScriptTypeCase{"FINDAPPLICATION",
                                    eCorvanti2014CommunicationReplicatorScriptTypeFindApplication},
                    TScriptTypeCase{"", eCorvanti2014CommunicationReplicatorScriptTypeNone},
                    TScriptTypeCase{"OpenWeb", eCorvanti2014CommunicationReplicatorScriptTypeNone},
                    TScriptTypeCase{"None", eCorvanti2014CommunicationReplicatorScriptTypeNone}));

struct TFieldTypeCase
{
  const char* Text;
  TCorvanti2014CommunicationDatasourceFieldTypeEnum Expected;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TFieldTypeCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Text != nullptr ? aCase.Text : "(none)"));
}

class FieldTypeFromTextTest : public testing::TestWithParam<TFieldTypeCase>
{
};

TEST_P(FieldTypeFromTextTest, MatchesStoredNamesIgnoringCase)
{
  EXPECT_EQ(FieldTypeFromText(GetParam().Text), GetParam().Expected);
}

// Unknown text becomes a custom field here, where script types fall back to None. The two-word
// name keeps its space, and a related word such as "Telephone" is not taken for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTypeFromTextTest,
    testing::Values(TFieldTypeCase{"URI", eCorvanti2014CommunicationDatasourceFieldTypeURI},
                    TFieldTypeCase{"phone NUMBER", eCorvanti2014CommunicationDatasourceFieldTypePhoneNumber},
                    TFieldTypeCase{"Organization", eCorvanti2014CommunicationDatasourceFieldTypeOrganization},
                    TFieldTypeCase{"Telephone", eCorvanti2014CommunicationDatasourceFieldTypeCustomField},
                    TFieldTypeCase{"", eCorvanti2014CommunicationDatasourceFieldTypeCustomField}));

TEST(CommunicationRecords, NewCommandLogRecordFormatsTheClientTime)
{
  bool ok = false;
  const TDateTime when = EncodeDateTime(2024, 3, 7, 9, 5, 1, 0, &ok);
  // Checked first, so that parts forming no real date are not reported as a formatting failure
  // below.
  ASSERT_TRUE(ok);
  const auto record = NewCommandLogRecord("u-1", "t-1", "ann@example.com", "started",
                                          eCorvanti2014CommunicationLogTypeVESKPipe, when);
  // The time is stored as text with padded parts: 9, 5 and 1 become 09:05:01.
  EXPECT_EQ(record.ClientTime, "2024-03-07 09:05:01");
  EXPECT_EQ(record.UserGuid, "u-1");
  EXPECT_EQ(record.TenantGuid, "t-1");
  EXPECT_EQ(record.Email, "ann@example.com");
  EXPECT_EQ(record.Message, "started");
  EXPECT_EQ(LogTypeTag(record.MessageType), "[PIPE]");
}

TEST(CommunicationVocabulary, UnknownIntervalsAreShownAsDaily)
{
  // Empty text means manual. "month" and the capitalized "Hour" are not recognized, yet they still
  // count as automatic and get the daily text.
  EXPECT_EQ(AutoUpdateFlagText(""), "Only synchronize manually");
  EXPECT_EQ(AutoUpdateFlagText("week"), "Automatic synchronization every week");
  EXPECT_EQ(AutoUpdateFlagText("month"), "Automatic synchronization every day");
  EXPECT_EQ(AutoUpdateFlagText("Hour"), "Automatic synchronization every day");
}

struct TDateTimeTextCase
{
  const char* Text;
  bool Parses;
  // Compared only when Parses is true; the rejected rows hold 0 as a filler.
  double Expected;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TDateTimeTextCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Text != nullptr ? aCase.Text : "(none)"));
}

class DateTimeTextTest : public testing::TestWithParam<TDateTimeTextCase>
{
};

TEST_P(DateTimeTextTest, ParsesOnlyTheWebApiForm)
{
  // No row yields -7, so a parser that wrote anything before failing, even 0, would be noticed.
  TDateTime value = -7;
  EXPECT_EQ(ParseDateTimeText(QString::fromUtf8(GetParam().Text), value), GetParam().Parses);
  if (GetParam().Parses) {
    // The time is a fraction of a day, so the comparison allows 1e-9 day, which is less than a
    // tenth of a millisecond.
    EXPECT_NEAR(value, GetParam().Expected, 1e-9);
  } else {
    EXPECT_EQ(value, -7); // untouched
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DateTimeTextTest,
                         testing::Values(TDateTimeTextCase{"1899-12-30 00:00:00", true, 0.0},
                                         TDateTimeTextCase{"1900-01-01 12:00:00", true, 2.5},
                                         TDateTimeTextCase{"2024-02-29 18:00:00", true, 45351.75},
                                         TDateTimeTextCase{"1899-12-29 06:00:00", true, -1.25},
                                         TDateTimeTextCase{"2024-02-30 10:00:00", false, 0},
                                         TDateTimeTextCase{"2024-01-01 24:00:00", false, 0},
                                         TDateTimeTextCase{"2024/01/01 10:00:00", false, 0},
                                         TDateTimeTextCase{"2024-01-01T10:00:00", false, 0},
                                         TDateTimeTextCase{"2024-01-01 10:00:00x", false, 0},
                                         TDateTimeTextCase{"", false, 0},
                                         TDateTimeTextCase{"yesterday", false, 0}));

TEST(CommunicationDateTime, QDateTimeRoundTripKeepsMilliseconds)
{
  // One millisecond before midnight is the hard case, since rounding up would move the result to
  // the next day.
  const QDateTime local(QDate(2023, 11, 5), QTime(23, 59, 59, 999));
  const TDateTime value = DateTimeFromQDateTime(local);
  EXPECT_EQ(DateTimeToQDateTime(value), local);
  // The text drops the milliseconds; rounding them would give 2023-11-06 00:00:00.
  EXPECT_EQ(FormatDateTimeText(value), "2023-11-05 23:59:59");
  const QDateTime beforeDayZero(QDate(1899, 12, 29), QTime(6, 0));
  EXPECT_DOUBLE_EQ(DateTimeFromQDateTime(beforeDayZero), -1.25);
  EXPECT_EQ(DateTimeToQDateTime(-1.25), beforeDayZero);
  // 0 stands for no date and becomes an invalid QDateTime, just as an invalid one becomes 0 below.
  // ParseDateTimeText, by contrast, accepts the text of that midnight and yields the same 0.
  EXPECT_FALSE(DateTimeToQDateTime(0).isValid());
  // Closer to 0 than a millisecond is still the empty date; a millisecond is a time of day zero.
  EXPECT_FALSE(DateTimeToQDateTime(1e-12).isValid());
  const double millisecond = 1.0 / (24 * 60 * 60 * 1000);
  EXPECT_FALSE(DateTimeToQDateTime(-0.4 * millisecond).isValid());
  EXPECT_EQ(DateTimeToQDateTime(millisecond), QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0, 1)));
  EXPECT_EQ(DateTimeFromQDateTime(QDateTime()), 0.0);
}

struct TWallClockCase
{
  const char* Zone;
  const char* Text; // a time the zone's clocks skip or pass twice
};

void PrintTo(const TWallClockCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Zone << " " << aCase.Text;
}

// Date-times are wall-clock times without a zone: one read from the web API is written back and
// shown as it came, also at an hour the local clocks skip when summer time begins.
class WallClockTest : public testing::TestWithParam<TWallClockCase>
{
protected:
  // The C library keeps the zone it last read from TZ, so tzset has to follow each change or
  // conversions could still use the old zone. The variable belongs to the process, which is why
  // its earlier value is saved before it is overwritten.
  void SetUp() override
  {
    // An unset TZ and an empty one both read as an empty array, so the flag records which of them
    // TearDown must restore.
    mHadZone = qEnvironmentVariableIsSet("TZ");
    mSavedZone = qgetenv("TZ");
    qputenv("TZ", GetParam().Zone);
    tzset();
  }
  void TearDown() override
  {
    if (mHadZone)
      qputenv("TZ", mSavedZone);
    else
      qunsetenv("TZ");
    tzset();
  }

private:
  bool mHadZone = false;
  QByteArray mSavedZone;
};

TEST_P(WallClockTest, TextsAndFormatsKeepTheWallClock)
{
  TDateTime value = 0;
  ASSERT_TRUE(ParseDateTimeText(QString::fromLatin1(GetParam().Text), value));
  EXPECT_EQ(FormatDateTimeText(value), QString::fromLatin1(GetParam().Text));
  EXPECT_EQ(TProgramFormatSettings::Format(value, QStringLiteral("yyyy-mm-dd hh:nn:ss"), QLatin1Char('-'),
                                           QLatin1Char(':')),
            QString::fromLatin1(GetParam().Text));
  TCorvanti2014CommunicationEventReplicatorListResultRecord list;
  list.ServerTime = value;
  // Compared as an exact double, so the trip through JSON may not shift the time by an hour or by
  // a rounding error.
  EXPECT_EQ(EventReplicatorListResultFromJson(EventReplicatorListResultToJson(list, false)).ServerTime,
            value);
}

// In Amsterdam 02:30 on 2026-03-29 does not exist, because the clocks go from 02:00 to 03:00, and
// 02:30 on 2026-10-25 occurs twice. New York skips 02:15:59 on 2026-03-08. UTC has no such changes
// and serves as the comparison.
INSTANTIATE_TEST_SUITE_P(Zones, WallClockTest,
                         testing::Values(TWallClockCase{"Europe/Amsterdam", "2026-03-29 02:30:00"},
                                         TWallClockCase{"America/New_York", "2026-03-08 02:15:59"},
                                         TWallClockCase{"Europe/Amsterdam", "2026-10-25 02:30:00"},
                                         TWallClockCase{"UTC", "2026-03-29 02:30:00"}));

struct TFormatCase
{
  const char* Pattern;
  char DateSeparator;
  char TimeSeparator;
  const char* Expected;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TFormatCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Pattern != nullptr ? aCase.Pattern : "(none)"));
}

class ProgramFormatTest : public testing::TestWithParam<TFormatCase>
{
};

TEST_P(ProgramFormatTest, FormatsWithPatternAndSeparators)
{
  const TDateTime when = EncodeDateTime(2024, 3, 7, 14, 5, 9);
  EXPECT_EQ(TProgramFormatSettings::Format(when, GetParam().Pattern, QLatin1Char(GetParam().DateSeparator),
                                           QLatin1Char(GetParam().TimeSeparator)),
            GetParam().Expected);
}

// A slash or colon in a pattern stands for the separator passed in: "d/m/yy" with a dot gives
// 7.3.24. Minutes are nn, because mm is the month. The am/pm marker switches to the 12-hour clock,
// so 14 becomes 2, and quoted text is copied as it stands.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramFormatTest,
                         testing::Values(TFormatCase{"yyyy-mm-dd hh:nn:ss", '-', ':', "2024-03-07 14:05:09"},
                                         TFormatCase{"d/m/yy", '.', ':', "7.3.24"},
                                         TFormatCase{"dd/mm/yyyy h:nn", '/', '.', "07/03/2024 14.05"},
                                         TFormatCase{"h:nn am/pm", '-', ':', "2:05 pm"},
                                         TFormatCase{"'at' hh", '-', ':', "at 14"}));

TEST(ProgramFormatSettings, WebApiFormsReplaceTheLocaleForms)
{
  // These settings are static and outlive the test. UseWebApiForms overwrites both forms set here,
  // so code that runs later in the process finds the web API forms.
  TProgramFormatSettings::Set({"d/m/yyyy", QLatin1Char('.'), "h:nn", QLatin1Char(':')});
  const TDateTime when = EncodeDateTime(2024, 3, 7, 14, 5, 9);
  EXPECT_EQ(TProgramFormatSettings::FormatDate(when), "7.3.2024");
  TProgramFormatSettings::UseWebApiForms();
  EXPECT_EQ(TProgramFormatSettings::FormatDateTime(when), "2024-03-07 14:05:09");
}
