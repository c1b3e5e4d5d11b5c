/*
 * Checks how JSON replies become records: sign-in and product results, recognition lists, single
 * scripts and keystrokes. The tables hold the rules for missing members, wrong kinds, duplicates
 * and numbers out of range. List replies come in two variants, with date-times as text or as
 * numbers, and a flag in the tests picks the matching reader and writer. Two further tests compare
 * whole paths: writer to reader and back, and the streaming list reader against the document
 * reader. Reading a sign-in result also changes the program-wide date formats, so that test sets
 * other formats first.
 */
#include "communication/CommunicationJsonReader.h"
#include "communication/CommunicationJsonWriter.h"
#include "communication/ProgramFormatSettings.h"
#include "json/JsonParser.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One recognition object with every required nested member; aExtra is spliced in front.
QByteArray InfoObject(const char* aExtra)
{
  // aExtra has to be empty or end with a comma, as in "RecordCount":5, because the fixed members
  // follow directly. Since it comes first, a nested member given in it stands before the fixed one
  // of the same name.
  return QByteArray("{") + aExtra +
         R"("NumberSettings":{},"NotificationTemplate":{},"DatasourceFields":[],"DatasourceSettings":{},)"
         R"("Scripts":[],"WizardSettings":{}})";
}

QByteArray ListReply(const QByteArray& aInfo, const char* aTail = "")
{
  // aTail goes behind the closing bracket of the list, so it has to begin with a comma.
  // ListReply("1") gives {"InfoRecords":[1]}.
  return QByteArray(R"({"InfoRecords":[)") + aInfo + "]" + aTail + "}";
}

} // namespace

// Expected holds identifier and value pairs in the order of the text; an empty array stands for
// input that yields nothing.
struct TIdentifierValuesReadCase
{
  const char* Name;
  const char* Json;
  TCorvanti2014CommunicationIdentifierValueRecordArray Expected;
};

// Shows the case name in failure messages, where GoogleTest would otherwise print the raw bytes of
// the struct.
void PrintTo(const TIdentifierValuesReadCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class IdentifierValuesReaderTest : public testing::TestWithParam<TIdentifierValuesReadCase>
{
};

TEST_P(IdentifierValuesReaderTest, ReadsMembersInOrder)
{
  const auto list = IdentifierValuesFromJson(QByteArray(GetParam().Json));
  // This has to be an ASSERT, because the loop uses the same index for both lists.
  ASSERT_EQ(list.size(), GetParam().Expected.size());
  for (qsizetype i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].Identifier, GetParam().Expected[i].Identifier) << i;
    // Kind and value both matter: 8080 must come back as the text "8080".
    EXPECT_EQ(list[i].Value.typeId(), GetParam().Expected[i].Value.typeId()) << i;
    EXPECT_EQ(list[i].Value, GetParam().Expected[i].Value) << i;
  }
}

// Numbers keep their spelling: 1.50 does not become 1.5, and 12345678901234567890, which is beyond
// a signed 64-bit integer, loses no digits. Booleans stay booleans, while null, objects and arrays
// give an empty text under their identifier. Duplicates are all kept, and a text that is no
// complete object gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentifierValuesReaderTest,
    testing::Values(
        TIdentifierValuesReadCase{"NumbersAsWritten",
                                  R"({"Port":8080,"Ratio":1.50,"Big":12345678901234567890})",
                                  {{"Port", QString("8080")},
                                   {"Ratio", QString("1.50")},
                                   {"Big", QString("12345678901234567890")}}},
        TIdentifierValuesReadCase{"Kinds",
                                  R"({"s":"t\u00e9\/","t":true,"f":false,"n":null,"o":{"x":1},"a":[1]})",
                                  {{"s", QString::fromUtf8("t\xC3\xA9/")},
                                   {"t", true},
                                   {"f", false},
                                   {"n", QString()},
                                   {"o", QString()},
                                   {"a", QString()}}},
        TIdentifierValuesReadCase{
            "DuplicatesKeptInOrder", R"({"k":"1","k":"2"})", {{"k", QString("1")}, {"k", QString("2")}}},
        TIdentifierValuesReadCase{"NotAnObject", R"(["k"])", {}},
        TIdentifierValuesReadCase{"NotJson", R"({"k":)", {}}, TIdentifierValuesReadCase{"Empty", "", {}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(CommunicationJsonReader, SignInResultReadsEveryKeyAndSetsTheDateFormats)
{
  // Sets formats that differ from the expected ones in every part but the time separator, so that
  // the checks at the end can notice the change.
  TProgramFormatSettings::Set({"d/m/yyyy", QLatin1Char('.'), "h:nn", QLatin1Char(':')});
  const QByteArray json =
      R"({"Exception":"","ImportantMessage":"Hi","SecurityToken":"tok","SigninMethod":"Password",)"
      R"("SessionCookie":"c","SecurityTokenExpirationTime":"2024-02-29 18:00:00","Email":"a@b",)"
      R"("Email":"second@b","UserName":"Ann","UserGuid":"u","TenantName":"T","TenantGuid":"t","BrandName":"B",)"
      R"("BrandLogoUrl":"l","BrandWebsiteUrl":"w","BrandSupportUrl":"s","CurrentVersion":"1.2",)"
      R"("CurrentVersionUpdateLink":"https:\/\/u","BetaVersions":"1.3","ApiSettings":"A=1\r\nB=2",)"
      R"("UserSettings":"x","Host":"api.example","BrisolHost":"log.example","Unknown":{"x":[1,2]}})";
  const auto result = EventGetTokenResultFromJson(json);
  EXPECT_EQ(result.Exception, "");
  EXPECT_EQ(result.ImportantMessage, "Hi");
  EXPECT_EQ(result.SecurityToken, "tok");
  EXPECT_EQ(result.SigninMethod, "Password");
  EXPECT_EQ(result.SessionCookie, "c");
  // Date-times are days since 1899-12-30 with the time as a fraction. 2024-02-29 is day 45351 and
  // 18:00 is 18/24 = 0.75.
  EXPECT_DOUBLE_EQ(result.SecurityTokenExpirationTime, 45351.75);
  EXPECT_EQ(result.Email, "a@b"); // first of two
  EXPECT_EQ(result.UserName, "Ann");
  EXPECT_EQ(result.UserGuid, "u");
  EXPECT_EQ(result.TenantName, "T");
  EXPECT_EQ(result.TenantGuid, "t");
  EXPECT_EQ(result.BrandName, "B");
  EXPECT_EQ(result.BrandLogoUrl, "l");
  EXPECT_EQ(result.BrandWebsiteUrl, "w");
  EXPECT_EQ(result.BrandSupportUrl, "s");
  EXPECT_EQ(result.CurrentVersion, "1.2");
  // The text has https:\/\/u, and the escaped slashes have to come back as plain ones.
  EXPECT_EQ(result.CurrentVersionUpdateLink, "https://u");
  EXPECT_EQ(result.BetaVersions, "1.3");
  EXPECT_EQ(result.ApiSettings, "A=1\r\nB=2");
  EXPECT_EQ(result.UserSettings, "x");
  EXPECT_EQ(result.Host, "api.example");
  EXPECT_EQ(result.BrisolHost, "log.example");

  // The formats are shared by the whole process. Reading the sign-in result replaces them as a
  // side effect, and they stay that way for code that runs afterwards.
  const TDateTimeFormats formats = TProgramFormatSettings::Current();
  EXPECT_EQ(formats.ShortDateFormat, "yyyy-mm-dd");
  EXPECT_EQ(formats.DateSeparator, QLatin1Char('-'));
  EXPECT_EQ(formats.ShortTimeFormat, "hh:nn:ss");
  EXPECT_EQ(formats.TimeSeparator, QLatin1Char(':'));
}

// Holds the token and expiration that should be left after reading a faulty text. The e-mail
// address has no field, because the test expects it to be empty in all cases.
struct TTokenFailureCase
{
  const char* Name;
  const char* Json;
  const char* SecurityToken;
  double Expiration;
};

void PrintTo(const TTokenFailureCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class SignInResultFailureTest : public testing::TestWithParam<TTokenFailureCase>
{
};

TEST_P(SignInResultFailureTest, WrongKindsCountAsMissing)
{
  // Reading reports no error to the caller; a fault shows only as empty texts and a zero date.
  const auto result = EventGetTokenResultFromJson(QByteArray(GetParam().Json));
  EXPECT_EQ(result.SecurityToken, GetParam().SecurityToken);
  EXPECT_EQ(result.SecurityTokenExpirationTime, GetParam().Expiration);
  EXPECT_EQ(result.Email, "");
}

// A fault in the text as a whole, such as the trailing x, loses the token too, although it was
// read correctly before that point. A fault in one member costs only that member: with the date
// "tomorrow" the token "t" survives and the expiration is 0. This reader takes dates as text, so
// the number 45000.5 also counts as missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignInResultFailureTest,
    testing::Values(TTokenFailureCase{"NotJson", "<html>", "", 0},
                    TTokenFailureCase{"TopLevelArray", R"([{"SecurityToken":"t"}])", "", 0},
                    TTokenFailureCase{"TrailingGarbage", R"({"SecurityToken":"t"} x)", "", 0},
                    TTokenFailureCase{"NumberNotText", R"({"SecurityToken":5,"Email":null})", "", 0},
                    TTokenFailureCase{"NameCaseMatters", R"({"securitytoken":"t","email":"e"})", "", 0},
                    TTokenFailureCase{"BadDate",
                                      R"({"SecurityToken":"t","SecurityTokenExpirationTime":"tomorrow"})",
                                      "t", 0},
                    TTokenFailureCase{"DateAsNumber",
                                      R"({"SecurityToken":"t","SecurityTokenExpirationTime":45000.5})", "t",
                                      0}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(CommunicationJsonReader, ProductResult)
{
  const auto product = EventProductResultFromJson(QByteArray(
      R"({"Product":"Corvanti","Application":"RCT","CurrentVersion":"3.1","CurrentVersionUpdateLink":"u",)"
      R"("BetaVersions":7})"));
  EXPECT_EQ(product.Product, "Corvanti");
  EXPECT_EQ(product.Application, "RCT");
  EXPECT_EQ(product.CurrentVersion, "3.1");
  EXPECT_EQ(product.CurrentVersionUpdateLink, "u");
  EXPECT_EQ(product.BetaVersions, ""); // a number is no text
  // null is valid JSON but no object, so the result is an empty record.
  EXPECT_EQ(EventProductResultFromJson(QByteArray("null")).Product, "");
}

// NumericDates picks the reader, and Count is the number of records it should return.
// ReplicatorId, RecordCount and NextUpdate describe the first record and are not looked at if
// Count is 0, whereas ServerTime is checked in all cases.
struct TListCase
{
  const char* Name;
  QByteArray Json;
  bool NumericDates;
  qsizetype Count;
  const char* ReplicatorId;
  qint32 RecordCount;
  double NextUpdate;
  double ServerTime;
};

void PrintTo(const TListCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class ListReplyReaderTest : public testing::TestWithParam<TListCase>
{
};

TEST_P(ListReplyReaderTest, ReadsRecognitions)
{
  const TListCase& testCase = GetParam();
  const auto reply = testCase.NumericDates ? EventReplicatorListResultFromJsonNumericDates(testCase.Json)
                                           : EventReplicatorListResultFromJson(testCase.Json);
  // Stops the test on a wrong count, because the first record is accessed below.
  ASSERT_EQ(reply.InfoRecords.size(), testCase.Count);
  EXPECT_DOUBLE_EQ(reply.ServerTime, testCase.ServerTime);
  if (testCase.Count > 0) {
    const auto& info = reply.InfoRecords[0];
    EXPECT_EQ(info.ReplicatorId, testCase.ReplicatorId);
    EXPECT_EQ(info.RecordCount, testCase.RecordCount);
    EXPECT_DOUBLE_EQ(info.NextUpdate, testCase.NextUpdate);
  }
}

// IntegrationGuid steps in when ReplicatorId is missing or empty. A record count of 4294967296
// (2^32) does not fit into 32 bits and gives 0, while -1 is kept. One unusable record, such as one
// without its nested members, empties the whole reply: no records and a ServerTime of 0. An empty
// list is valid and keeps its ServerTime; 1900-01-01 12:00 is 2.5, because 1899-12-30 is day 0. A
// date in the other variant's form gives 0 but leaves the record in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListReplyReaderTest,
    testing::Values(
        TListCase{"ReplicatorIdWins", ListReply(InfoObject(R"("ReplicatorId":"r","IntegrationGuid":"g",)")),
                  false, 1, "r", 0, 0, 0},
        TListCase{"IntegrationGuidWhenIdMissing", ListReply(InfoObject(R"("IntegrationGuid":"g",)")), false,
                  1, "g", 0, 0, 0},
        TListCase{"IntegrationGuidWhenIdEmpty",
                  ListReply(InfoObject(R"("ReplicatorId":"","IntegrationGuid":"g",)")), false, 1, "g", 0, 0,
                  0},
        TListCase{"RecordCountRead", ListReply(InfoObject(R"("RecordCount":1234,)")), false, 1, "", 1234, 0,
                  0},
        TListCase{"RecordCountNegativeOne", ListReply(InfoObject(R"("RecordCount":-1,)")), false, 1, "", -1,
                  0, 0},
        TListCase{"RecordCountAsTextIsMissing", ListReply(InfoObject(R"("RecordCount":"5",)")), false, 1, "",
                  0, 0, 0},
        TListCase{"RecordCountOutOfRange", ListReply(InfoObject(R"("RecordCount":4294967296,)")), false, 1,
                  "", 0, 0, 0},
        TListCase{"TextDates",
                  ListReply(InfoObject(R"("NextUpdate":"2024-02-29 18:00:00",)"),
                            R"(,"ServerTime":"1900-01-01 12:00:00")"),
                  false, 1, "", 0, 45351.75, 2.5},
        TListCase{"NumericDates", ListReply(InfoObject(R"("NextUpdate":45351.75,)"), R"(,"ServerTime":2.5)"),
                  true, 1, "", 0, 45351.75, 2.5},
        TListCase{"NumberInTextVariantGivesZero",
                  ListReply(InfoObject(R"("NextUpdate":45351.75,)"), R"(,"ServerTime":2.5)"), false, 1, "", 0,
                  0, 0},
        TListCase{"TextInNumericVariantGivesZero",
                  ListReply(InfoObject(R"("NextUpdate":"2024-02-29 18:00:00",)"),
                            R"(,"ServerTime":"1900-01-01 12:00:00")"),
                  true, 1, "", 0, 0, 0},
        TListCase{"NullNumericDateGivesZero", ListReply(InfoObject(R"("NextUpdate":null,)")), true, 1, "", 0,
                  0, 0},
        TListCase{"NoInfoRecords", R"({"ServerTime":"1900-01-01 12:00:00"})", false, 0, "", 0, 0, 0},
        TListCase{"InfoRecordsNotArray", R"({"InfoRecords":{},"ServerTime":"1900-01-01 12:00:00"})", false, 0,
                  "", 0, 0, 0},
        TListCase{
            "MissingNestedMember",
            R"({"InfoRecords":[{"ReplicatorId":"r","NumberSettings":{}}],"ServerTime":"1900-01-01 12:00:00"})",
            false, 0, "", 0, 0, 0},
        TListCase{"ScriptWithoutKeystrokes",
                  ListReply(R"({"NumberSettings":{},"NotificationTemplate":{},"DatasourceFields":[],)"
                            R"("DatasourceSettings":{},"Scripts":[{"CSDParams":{}}],"WizardSettings":{}})"),
                  false, 0, "", 0, 0, 0},
        TListCase{"ElementNotObject", ListReply("1"), false, 0, "", 0, 0, 0},
        TListCase{"EmptyList", R"({"InfoRecords":[],"ServerTime":"1900-01-01 12:00:00"})", false, 0, "", 0, 0,
                  2.5},
        TListCase{"NotJson", "{", false, 0, "", 0, 0, 0}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(CommunicationJsonReader, ListReplyReadsEveryMember)
{
  // Unlike the table above, this reply fills the nested lists too, so the readers of fields,
  // scripts and keystrokes are checked through the list reader.
  const QByteArray json = ListReply(
      R"({"ReplicatorId":"r","ApplicationName":"CRM","Enabled":true,"AutoUpdateFlags":"hour",)"
      R"("NumberSettings":{"CountryCode":31},"NotificationTemplate":{"Header":"H","Body":["a",2,null]},)"
      R"("DatasourceType":"csv","DatasourceFields":[{"FieldLabel":"L","Identifier":"i","FieldType":"Name",)"
      R"("FieldDefinition":"d","DefaultTestValue":"v","Disabled":true}],"DatasourceSettings":{"File":"\/a.csv"},)"
      R"("Scripts":[{"Name":"S","ScriptType":"openwebpage","CSDParams":{},"Keystrokes":[{"Modifiers":4,)"
      R"("VirtualKey":13,"ExtraValue":"x"}],"AutoExecute":true,"LastModified":45000.5}],)"
      R"("WizardSettings":{"Step":"fields"},"LastUpdateRemark":"ok","LastUpdateStarted":"2024-01-01 10:00:00",)"
      R"("LastUpdateFinished":"2024-01-01 10:00:30","SynchronizedTimeStamp":"2024-01-01 10:00:31",)"
      R"("ProgressUrl":"https:\/\/p","CreatorComputerName":"PC","CreatorWindowsUserName":"ann",)"
      R"("AutoUpdateDelta":true})");
  const auto reply = EventReplicatorListResultFromJson(json);
  ASSERT_EQ(reply.InfoRecords.size(), 1);
  const auto& info = reply.InfoRecords[0];
  EXPECT_EQ(info.ApplicationName, "CRM");
  EXPECT_TRUE(info.Enabled);
  EXPECT_EQ(info.AutoUpdateFlags, "hour");
  // The reply has the number 31 without quotes; identifier values turn it into the text "31".
  EXPECT_EQ(GetIdentifierValue(info.NumberSettings, "CountryCode"), QVariant(QString("31")));
  EXPECT_EQ(info.NotificationTemplate.Header, "H");
  // Body lines are texts: the number 2 becomes "2", and null becomes an empty line instead of
  // being left out, so the positions of the lines are kept.
  EXPECT_EQ(info.NotificationTemplate.Body, QStringList({"a", "2", ""}));
  EXPECT_EQ(info.DatasourceType, "csv");
  ASSERT_EQ(info.DatasourceFields.size(), 1);
  EXPECT_EQ(info.DatasourceFields[0].FieldDefinition, "d");
  EXPECT_EQ(info.DatasourceFields[0].DefaultTestValue, "v");
  EXPECT_TRUE(info.DatasourceFields[0].Disabled);
  // The escaped slash in "\/a.csv" comes back as a plain one.
  EXPECT_EQ(GetIdentifierValue(info.DatasourceSettings, "File"), QVariant(QString("/a.csv")));
  ASSERT_EQ(info.Scripts.size(), 1);
  const auto& script = info.Scripts[0];
  EXPECT_EQ(script.ScriptType, eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage);
  EXPECT_TRUE(script.Enabled); // no "Enabled" member
  EXPECT_TRUE(script.AutoExecute);
  // A script's LastModified is a number even here, in the variant whose other date-times are text.
  EXPECT_DOUBLE_EQ(script.LastModified, 45000.5);
  ASSERT_EQ(script.KeyStrokes.size(), 1);
  EXPECT_EQ(script.KeyStrokes[0].Modifiers, 4u);
  EXPECT_EQ(script.KeyStrokes[0].VirtualKey, 13u);
  EXPECT_EQ(script.KeyStrokes[0].ExtraValue, "x");
  // RecognitionFields is absent from the script and gives an empty list. Keystrokes and CSDParams
  // are stricter: without them the script cannot be used.
  EXPECT_TRUE(script.RecognitionFields.isEmpty());
  EXPECT_EQ(info.LastUpdateRemark, "ok");
  EXPECT_DOUBLE_EQ(info.LastUpdateStarted, EncodeDateTime(2024, 1, 1, 10, 0, 0));
  // The three date-times differ by seconds, 10:00:00, 10:00:30 and 10:00:31, so members mixed up
  // with each other would be noticed.
  EXPECT_DOUBLE_EQ(info.LastUpdateFinished, EncodeDateTime(2024, 1, 1, 10, 0, 30));
  EXPECT_DOUBLE_EQ(info.SynchronizedTimeStamp, EncodeDateTime(2024, 1, 1, 10, 0, 31));
  // NextUpdate is not in this reply, and a missing date reads as 0.
  EXPECT_EQ(info.NextUpdate, 0.0);
  EXPECT_EQ(info.RecordCount, 0); // missing in the reply, unlike a fresh record
  EXPECT_EQ(info.ProgressUrl, "https://p");
  EXPECT_EQ(info.CreatorComputerName, "PC");
  EXPECT_EQ(info.CreatorWindowsUserName, "ann");
  EXPECT_TRUE(info.AutoUpdateDelta);
}

// The expected name also tells whether the text was used at all: an unusable script comes back
// with an empty name, although its text says "n".
struct TScriptCase
{
  const char* Name;
  const char* Json;
  const char* ExpectedName;
  TCorvanti2014CommunicationReplicatorScriptTypeEnum Type;
  bool Enabled;
  qsizetype CallFieldCount;
};

void PrintTo(const TScriptCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class ScriptReaderTest : public testing::TestWithParam<TScriptCase>
{
};

TEST_P(ScriptReaderTest, ReadsOneScript)
{
  const auto script = ReplicatorScriptFromJson(QByteArray(GetParam().Json));
  EXPECT_EQ(script.Name, GetParam().ExpectedName);
  EXPECT_EQ(script.ScriptType, GetParam().Type);
  EXPECT_EQ(script.Enabled, GetParam().Enabled);
  EXPECT_EQ(script.CallFields.size(), GetParam().CallFieldCount);
  // No case supplies these definitions, so the list has to stay empty whatever else is read.
  EXPECT_TRUE(script.CSDParamDefinitions.isEmpty());
}

// Only the boolean false disables a script; a missing member or the number 0 leaves it enabled. An
// unknown type becomes None and the rest is kept, and unusable CallFields give an empty list. A
// missing or unusable Keystrokes or CSDParams discards everything:
// {"Name":"n","Enabled":false,"CSDParams":{}} comes back nameless and enabled, like a new script.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptReaderTest,
    testing::Values(
        TScriptCase{"Minimal", R"({"CSDParams":{},"Keystrokes":[]})", "",
                    eCorvanti2014CommunicationReplicatorScriptTypeNone, true, 0},
        TScriptCase{"Disabled", R"({"Name":"n","Enabled":false,"CSDParams":{},"Keystrokes":[]})", "n",
                    eCorvanti2014CommunicationReplicatorScriptTypeNone, false, 0},
        TScriptCase{"EnabledNotBoolean", R"({"Name":"n","Enabled":0,"CSDParams":{},"Keystrokes":[]})", "n",
                    eCorvanti2014CommunicationReplicatorScriptTypeNone, true, 0},
        TScriptCase{"TypeIgnoresCase", R"({"Name":"n","ScriptType":"csd","CSDParams":{},"Keystrokes":[]})",
                    "n", eCorvanti2014CommunicationReplicatorScriptTypeCSD, true, 0},
        TScriptCase{"UnknownType", R"({"Name":"n","ScriptType":"Run","CSDParams":{},"Keystrokes":[]})", "n",
                    eCorvanti2014CommunicationReplicatorScriptTypeNone, true, 0},
        TScriptCase{
            "CallFieldsRead",
            R"({"Name":"n","CSDParams":{},"Keystrokes":[],"CallFields":{"Caller number":"1","Ddi name":"x"}})",
            "n", eCorvanti2014CommunicationReplicatorScriptTypeNone, true, 2},
        TScriptCase{"CallFieldsUnusable", R"({"Name":"n","CSDParams":{},"Keystrokes":[],"CallFields":[1]})",
                    "n", eCorvanti2014CommunicationReplicatorScriptTypeNone, true, 0},
        TScriptCase{"MissingKeystrokesGivesInitialScript", R"({"Name":"n","Enabled":false,"CSDParams":{}})",
                    "", eCorvanti2014CommunicationReplicatorScriptTypeNone, true, 0},
        TScriptCase{"CSDParamsNotObjectGivesInitialScript", R"({"Name":"n","CSDParams":[],"Keystrokes":[]})",
                    "", eCorvanti2014CommunicationReplicatorScriptTypeNone, true, 0},
        TScriptCase{"KeystrokeNotObjectGivesInitialScript", R"({"Name":"n","CSDParams":{},"Keystrokes":[7]})",
                    "", eCorvanti2014CommunicationReplicatorScriptTypeNone, true, 0}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Json is one keystroke object, and the other two fields are the numbers expected from it, with 0
// for a member that cannot be used.
struct TKeystrokeCase
{
  const char* Json;
  quint32 Modifiers;
  quint32 VirtualKey;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TKeystrokeCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Json != nullptr ? aCase.Json : "(none)"));
}

class KeystrokeReaderTest : public testing::TestWithParam<TKeystrokeCase>
{
};

TEST_P(KeystrokeReaderTest, NumbersOutsideTheRangeCountAsMissing)
{
  const auto document = ParseJson(QByteArray(GetParam().Json));
  // ParseJson gives an empty optional for invalid text, so this has to hold before the document is
  // dereferenced.
  ASSERT_TRUE(document.has_value());
  const auto keystroke = ReadKeystroke(*document);
  EXPECT_EQ(keystroke.Modifiers, GetParam().Modifiers);
  EXPECT_EQ(keystroke.VirtualKey, GetParam().VirtualKey);
}

// 4294967295 (2^32 - 1) is the largest value that fits; one more, or -1, gives 0 and is neither
// clipped nor wrapped round. A fraction or exponent is fine if the value is whole, so 2.0 is 2 and
// 6.5e1 is 65. Quoted numbers and booleans count as missing.
INSTANTIATE_TEST_SUITE_P(Cases, KeystrokeReaderTest,
                         testing::Values(TKeystrokeCase{R"({"Modifiers":4294967295,"VirtualKey":13})",
                                                        4294967295u, 13},
                                         TKeystrokeCase{R"({"Modifiers":4294967296,"VirtualKey":-1})", 0, 0},
                                         TKeystrokeCase{R"({"Modifiers":2.0,"VirtualKey":6.5e1})", 2, 65},
                                         TKeystrokeCase{R"({"Modifiers":"2","VirtualKey":true})", 0, 0}));

// What the writers produce, the readers give back: every field of a populated reply survives a
// round trip in both date-time variants.
TEST(CommunicationJsonReader, ListReplyRoundTripsThroughTheWriter)
{
  TCorvanti2014CommunicationEventReplicatorListResultRecord reply;
  // The two records differ in the fields that depend on i: the first is enabled with a count of -1
  // and no delta update, the second is disabled with a count of 77 and delta update on. Both
  // values of each flag thus make the trip.
  for (int i = 0; i < 2; ++i) {
    TCorvanti2014CommunicationEventReplicatorInfoRecord info;
    info.ReplicatorId = QStringLiteral("r-%1").arg(i);
    // Holds a letter outside ASCII, quotes, a slash, a backslash and a tab, so that the writer's
    // escaping and the reader's decoding have to match.
    info.ApplicationName = QString::fromUtf8("Caf\xC3\xA9 \"CRM\" / \\ \t");
    info.Enabled = i == 0;
    info.AutoUpdateFlags = "week";
    // A text and a boolean side by side check that the kind of a value survives, and not only its
    // wording.
    info.NumberSettings = {{"AreaCode", QString("20")}, {"Flag", true}};
    info.NotificationTemplate = {"H", {"$(Name)", "", "#(Caller number)"}};
    info.DatasourceType = "odbc";
    info.DatasourceFields = {{"L", "i", "Uri", "def", "test", true}, {"M", "j", "Name", "", "", false}};
    info.DatasourceSettings = {{"Dsn", QString("x")}};
    TCorvanti2014CommunicationReplicatorScriptRecord script;
    script.Name = "S";
    script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication;
    // A missing Enabled reads as true, so the value false comes back only if the writer puts it
    // into the text.
    script.Enabled = false;
    script.CSDParams = {{"p", QString("v")}};
    script.KeyStrokes = {{1, 2, "e"}};
    script.CallFields = {{"Caller name", QString("Ann")}};
    script.LastModified = 45351.123456;
    // The second script is a fresh record with nothing filled in. Its empty lists have to be
    // written as well, because a script without Keystrokes or CSDParams would make the whole reply
    // unusable.
    info.Scripts = {script, {}};
    info.WizardSettings = {{"w", false}};
    info.LastUpdateRemark = "remark";
    // All date-times here are whole seconds, because the text variant cannot carry fractions of a
    // second.
    info.LastUpdateStarted = EncodeDateTime(2024, 5, 6, 7, 8, 9);
    info.LastUpdateFinished = EncodeDateTime(2024, 5, 6, 7, 9, 0);
    info.NextUpdate = EncodeDateTime(2024, 5, 7, 7, 8, 9);
    info.SynchronizedTimeStamp = EncodeDateTime(2024, 5, 6, 7, 9, 1);
    info.RecordCount = i == 0 ? -1 : 77;
    info.ProgressUrl = "https://p/x?y=1";
    info.CreatorComputerName = "PC";
    info.CreatorWindowsUserName = "ann";
    info.AutoUpdateDelta = i == 1;
    reply.InfoRecords.append(info);
  }
  reply.ServerTime = EncodeDateTime(2024, 5, 6, 7, 10, 0);

  for (const bool numeric : {false, true}) {
    // Numeric date-times carry 15 significant digits (about 10 microseconds), text ones whole seconds.
    SCOPED_TRACE(numeric ? "numeric dates" : "text dates");
    const QString json = EventReplicatorListResultToJson(reply, numeric);
    // The reader has to match the flag given to the writer; with the other one, the date-times
    // would read as 0.
    const auto back = numeric ? EventReplicatorListResultFromJsonNumericDates(json)
                              : EventReplicatorListResultFromJson(json);
    // The loop below uses one index for both lists, so a different size ends the test here.
    ASSERT_EQ(back.InfoRecords.size(), reply.InfoRecords.size());
    // 1e-9 of a day is about 86 microseconds. That is wider than the rounding of the numeric form
    // and far below the one-second step of the text form.
    EXPECT_NEAR(back.ServerTime, reply.ServerTime, 1e-9);
    for (qsizetype i = 0; i < reply.InfoRecords.size(); ++i) {
      const auto& a = reply.InfoRecords[i];
      const auto& b = back.InfoRecords[i];
      EXPECT_EQ(b.ReplicatorId, a.ReplicatorId);
      EXPECT_EQ(b.ApplicationName, a.ApplicationName);
      EXPECT_EQ(b.Enabled, a.Enabled);
      EXPECT_EQ(b.AutoUpdateFlags, a.AutoUpdateFlags);
      EXPECT_TRUE(IdentifierValuesEqual(b.NumberSettings, a.NumberSettings));
      EXPECT_TRUE(NotificationTemplatesEqual(b.NotificationTemplate, a.NotificationTemplate));
      EXPECT_EQ(b.DatasourceType, a.DatasourceType);
      EXPECT_TRUE(DatasourceFieldsEqual(b.DatasourceFields, a.DatasourceFields));
      // This and the next check compare with literal values, so these two members are tested
      // whatever DatasourceFieldsEqual looks at.
      EXPECT_EQ(b.DatasourceFields[0].Disabled, true);
      EXPECT_EQ(b.DatasourceFields[0].DefaultTestValue, "test");
      EXPECT_TRUE(IdentifierValuesEqual(b.DatasourceSettings, a.DatasourceSettings));
      EXPECT_TRUE(ScriptsEqual(b.Scripts, a.Scripts));
      // CallFields are compared on their own in addition to ScriptsEqual, so the test does not
      // depend on that function covering them.
      EXPECT_TRUE(IdentifierValuesEqual(b.Scripts[0].CallFields, a.Scripts[0].CallFields));
      EXPECT_TRUE(IdentifierValuesEqual(b.WizardSettings, a.WizardSettings));
      EXPECT_EQ(b.LastUpdateRemark, a.LastUpdateRemark);
      EXPECT_NEAR(b.LastUpdateStarted, a.LastUpdateStarted, 1e-9);
      EXPECT_NEAR(b.LastUpdateFinished, a.LastUpdateFinished, 1e-9);
      EXPECT_NEAR(b.NextUpdate, a.NextUpdate, 1e-9);
      EXPECT_NEAR(b.SynchronizedTimeStamp, a.SynchronizedTimeStamp, 1e-9);
      EXPECT_EQ(b.RecordCount, a.RecordCount);
      EXPECT_EQ(b.ProgressUrl, a.ProgressUrl);
      EXPECT_EQ(b.CreatorComputerName, a.CreatorComputerName);
      EXPECT_EQ(b.CreatorWindowsUserName, a.CreatorWindowsUserName);
      EXPECT_EQ(b.AutoUpdateDelta, a.AutoUpdateDelta);
    }
  }
}

// The list reply is read by a streaming reader; the document readers are the reference. Both
// must make the same records of every text, valid or not.
TEST(CommunicationJsonReader, StreamingListReaderAgreesWithTheDocumentReaders)
{
  // The texts gather what two readers could easily treat differently: repeated members, values of
  // the wrong kind, unknown members, nested values to be skipped, invalid UTF-8 and text after the
  // end of the document. The pair with InfoRecords as [] then 5, and as 5 then [], checks that
  // both readers choose the same one of two duplicates.
  const std::vector<QByteArray> texts = {
      ListReply(InfoObject(R"("ReplicatorId":"r","ReplicatorId":"x","RecordCount":5,"RecordCount":6,)")),
      ListReply(
          InfoObject(R"("ReplicatorId":7,"IntegrationGuid":"g","Enabled":1,"ApplicationName":{"a":1},)")),
      ListReply(InfoObject(R"("NextUpdate":"2024-02-29 18:00:00","LastUpdateStarted":45000.5,)"),
                R"(,"ServerTime":"2024-01-01 10:00:00","ServerTime":3)"),
      ListReply(
          R"({"NumberSettings":{"a":[1,{"b":2}],"c":null,"a":true},"NotificationTemplate":{"Body":[1,"x",)"
          R"(null,[2],{"y":1}],"Header":5,"Body":["z"]},"DatasourceFields":[{"FieldLabel":"L","Disabled":"yes"}],)"
          R"("DatasourceSettings":{},"Scripts":[{"CSDParams":{"p":1.50},"Keystrokes":[{"Modifiers":-1,)"
          R"("VirtualKey":1e2}],"Enabled":{},"CallFields":[],"RecognitionFields":{"r":"1"},"ScriptType":"CSD",)"
          R"("LastModified":"1"}],"WizardSettings":{},"NumberSettings":5})"),
      ListReply(InfoObject(R"("NumberSettings":[],)")),
      ListReply(InfoObject(R"("Scripts":{},)")),
      ListReply(InfoObject(R"("Name":"\u00e9\ud83d\ude00\/",)")),
      QByteArray("{\"InfoRecords\":[],\"K\xC3\":1}"),                // broken UTF-8 in a name
      QByteArray("{\"InfoRecords\":[],\"K\":\"\xED\xA0\x80\"}"),     // encoded surrogate
      QByteArray("{\"InfoRecords\":[],\"K\":\"\xF4\x90\x80\x80\"}"), // above U+10FFFF
      QByteArray("{\"InfoRecords\":[],\"K\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\"}"),
      QByteArray(R"({"InfoRecords":[]} [])"),
      QByteArray(R"({"InfoRecords":[],"InfoRecords":5})"),
      QByteArray(R"({"InfoRecords":5,"InfoRecords":[]})"),
      QByteArray(R"([])"),
  };
  for (const QByteArray& text : texts) {
    // Each text is read in both variants, so a date that is valid in one of them is a wrong kind
    // in the other.
    for (const bool numeric : {false, true}) {
      // The text itself goes into the trace, because the list has no case names.
      SCOPED_TRACE(text.toStdString() + (numeric ? " (numeric dates)" : ""));
      const auto document = ParseJson(text);
      // For invalid text the reference is an empty record, so the streaming reader must not hand
      // out records it had collected before it met the fault.
      const auto reference = document ? ReadReplicatorListResult(*document, numeric)
                                      : TCorvanti2014CommunicationEventReplicatorListResultRecord{};
      const auto streamed = numeric ? EventReplicatorListResultFromJsonNumericDates(text)
                                    : EventReplicatorListResultFromJson(text);
      // Writing both results as JSON compares the written members in one step, nested ones
      // included, and a failure shows the two texts side by side.
      EXPECT_EQ(EventReplicatorListResultToJson(streamed, numeric),
                EventReplicatorListResultToJson(reference, numeric));
      EXPECT_EQ(streamed.InfoRecords.size(), reference.InfoRecords.size());
    }
  }
}
