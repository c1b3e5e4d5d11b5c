/*
 * Pins down, character for character, the JSON text of scripts, integration settings, commands and
 * list replies, and the comma text built from identifier values. The tests are table-driven: a
 * case carries its input, or a callable that produces the output, together with the expected text,
 * and one short test body per table compares the two. Two helper functions build sample records
 * that the JSON table reuses, so changing a helper changes the expected text of the cases that
 * call it. Real number formatting has its own table, and a separate test covers the part of comma
 * text that depends on the machine's locale.
 */
#include "communication/CommunicationJsonWriter.h"
#include "communication/CommunicationCommaText.h"

#include "QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

#include <ostream>
#include <string>

namespace {

// Fills a script with non-default values so that its optional members show up in the output. The
// expected text follows the writer's order, not the order of these assignments: IncludeCallFields
// comes out before IncludeRecognitionFields, though it is set after it here.
TCorvanti2014CommunicationReplicatorScriptRecord FullScript()
{
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.Name = "Find CRM";
  script.SubHeader = "Sub";
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  script.XmlFile = "crm.xml";
  // False is the value that makes this member appear: the DefaultScript case, which leaves Enabled
  // untouched, expects no Enabled at all.
  script.Enabled = false;
  script.CSDFileName = "m.csd";
  script.CSDParams = {{"Port", qint64(8080)}};
  // A filled entry that must leave no trace in the JSON. The expected text goes straight from
  // CSDParams to ApplicationCaption, so a writer that started to emit the definitions would fail
  // this case.
  script.CSDParamDefinitions = {{"NeverWritten",
                                 QString("x"),
                                 eCorvanti2014CommunicationCSDParamValueTypeString,
                                 eCorvanti2014CommunicationCSDParamPresentationTypeEdit,
                                 {}}};
  script.ApplicationCaption = "CRM";
  script.ApplicationExePath = "/opt/crm";
  script.ApplicationStartWhenNotActive = true;
  script.ApplicationArguments = "-x";
  script.WebPage = "w";
  // The two entries cover opposite halves of the keystroke rule. The first has an empty third
  // value and yields only Modifiers 2 and VirtualKey 70; the second has two zeros and yields only
  // ExtraValue.
  script.KeyStrokes = {{2, 70, ""}, {0, 0, "#(Caller number)"}};
  script.XmlSkipKeys = true;
  script.IncludeRecognitionFields = true;
  script.IncludeCallFields = true;
  script.RecognitionFields = {{"Name", QString("J")}};
  script.CallFields = {{"Caller number", QString("1")}};
  script.AutoExecute = true;
  // The fraction .75 is exact in binary, so the expected 45351.75 does not depend on rounding.
  script.LastModified = 45351.75;
  return script;
}

// Settings with just enough content to show how nested parts are written. Enabled keeps its
// default here, and the CreateCommand case overrides it.
TCorvanti2014CommunicationIntegrationBaseRecord SmallSettings()
{
  TCorvanti2014CommunicationIntegrationBaseRecord settings;
  settings.IntegrationGuid = "g-1";
  settings.ApplicationName = "CRM";
  settings.NumberSettings = {{"CountryCode", QString("31")}};
  // The empty second body line must survive as "" in the Body array, because leaving it out would
  // change the number of lines. Empty strings that are object members are dropped instead.
  settings.NotificationTemplate = {"Caller", {"$(Name)", ""}};
  settings.DatasourceType = "csv";
  // The two empty strings vanish from the expected object, while the final true appears as
  // Disabled.
  settings.DatasourceFields = {{"Phone", "tel", "Phone number", "", "", true}};
  // A default script still takes a place in the array, written as an object with just its four
  // empty containers.
  settings.Scripts = {TCorvanti2014CommunicationReplicatorScriptRecord{}};
  settings.AutoUpdateFlags = "day";
  return settings;
}

// One row of the JSON table. Write is a callable, so the record is built and serialised when the
// test runs, not when the table is set up. Name becomes part of the test name, so it must be
// unique in the table and hold only characters GoogleTest accepts there, which rules out spaces.
struct TWriterCase
{
  const char* Name;
  std::function<QString()> Write;
  const char* Expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as the struct.
void PrintTo(const TWriterCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class CommunicationJsonWriterTest : public testing::TestWithParam<TWriterCase>
{
};

TEST_P(CommunicationJsonWriterTest, WritesExactText)
{
  // The whole string is compared, so member order, spacing and the letter case of hex digits all
  // count.
  EXPECT_EQ(GetParam().Write(), QString::fromUtf8(GetParam().Expected));
}

// Some expected pieces use the raw string delimiter j because their text contains a closing
// parenthesis followed by a quote, as in "#(Caller number)", which would end a plain raw string
// too early.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommunicationJsonWriterTest,
    testing::Values(
        TWriterCase{"DefaultScript", [] { return ReplicatorScriptToJson({}); },
                    R"({"CSDParams":{},"Keystrokes":[],"RecognitionFields":{},"CallFields":{}})"},
        TWriterCase{
            "FullScriptInMemberOrder", [] { return ReplicatorScriptToJson(FullScript()); },
            R"({"Name":"Find CRM","SubHeader":"Sub","ScriptType":"FindApplication","XmlFile":"crm.xml",)"
            R"("Enabled":false,"CSDFileName":"m.csd","CSDParams":{"Port":8080},"ApplicationCaption":"CRM",)"
            R"("ApplicationExePath":"\/opt\/crm","ApplicationStartWhenNotActive":true,)"
            R"("ApplicationArguments":"-x","WebPage":"w","Keystrokes":[{"Modifiers":2,"VirtualKey":70},)"
            R"j({"ExtraValue":"#(Caller number)"}],"XmlSkipKeys":true,"IncludeCallFields":true,)j"
            R"("IncludeRecognitionFields":true,"RecognitionFields":{"Name":"J"},)"
            R"("CallFields":{"Caller number":"1"},"AutoExecute":true,"LastModified":45351.75})"},
        TWriterCase{"IdentifierValueDefaultsLeftOutButBooleansKept",
                    [] {
                      // Zero, an empty string, 0.0 and an invalid QVariant drop out together with
                      // their names. False stays, so a reader can tell it from a missing entry.
                      return IdentifierValuesToJson({{"zero", qint64(0)},
                                                     {"text", QString()},
                                                     {"flag", false},
                                                     {"real", 0.0},
                                                     {"none", QVariant()}});
                    },
                    R"({"flag":false})"},
        TWriterCase{"IdentifierValueKinds",
                    [] {
                      // The unsigned value is the 64-bit maximum, which fits neither a qint64 nor,
                      // exactly, a double, so a detour through either would alter its digits. A
                      // string list is not a supported kind: its entry is left out, name included.
                      return IdentifierValuesToJson({{"t", QString("x")},
                                                     {"i", qint64(-12)},
                                                     {"u", quint64(18446744073709551615ULL)},
                                                     {"r", 0.5},
                                                     {"b", true},
                                                     {"list", QStringList{"a"}}});
                    },
                    R"({"t":"x","i":-12,"u":18446744073709551615,"r":0.5,"b":true})"},
        TWriterCase{"Escaping",
                    [] {
                      return IdentifierValuesToJson({{"path", QString("a/b")},
                                                     {"name", QString::fromUtf8("Ren\xC3\xA9 \"q\" \\ \x7F")},
                                                     {"controls", QString::fromUtf8("\t\n\r\b\f\x01\x1F")},
                                                     {"emoji", QString::fromUtf8("\xF0\x9F\x98\x80")}});
                    },
                    R"({"path":"a\/b","name":"Ren\u00E9 \"q\" \\ )"
                    "\x7F"
                    R"(","controls":"\t\n\r\b\f\u0001\u001F","emoji":"\uD83D\uDE00"})"},
        TWriterCase{"GetTokenUnknownApplicationLeftOut",
                    [] {
                      // The application type keeps its default, and that default is expected to
                      // produce no ApplicationType member.
                      TCorvanti2014CommunicationCommandGetTokenRecord record;
                      record.ProductName = "Corvanti";
                      return CommandGetTokenToJson(record);
                    },
                    R"({"ProductName":"Corvanti"})"},
        TWriterCase{
            "GetTokenAllMembers",
            [] {
              // The values are positional, so they rely on the order in which the record declares
              // its members.
              return CommandGetTokenToJson({eCorvanti2014CommunicationApplicationRecognitionConfigurationTool,
                                            "Password", "https://s/", "Corvanti", "PC-1", "c=1"});
            },
            R"({"ApplicationType":"RecognitionConfigurationTool","SigninMethod":"Password",)"
            R"("SigninMethodUrl":"https:\/\/s\/","ProductName":"Corvanti","ComputerDescription":"PC-1",)"
            R"("SessionCookie":"c=1"})"},
        TWriterCase{"UpdateCommandAlwaysCarriesUpdateType", [] { return CommandIntegrationUpdateToJson({}); },
                    R"({"IntegrationSettings":{"NumberSettings":{},"NotificationTemplate":{"Body":[]},)"
                    R"("DatasourceFields":[],"DatasourceSettings":{},"Scripts":[],"WizardSettings":{},)"
                    R"("Enabled":true},"UpdateType":"All"})"},
        TWriterCase{
            "CreateCommand",
            [] {
              TCorvanti2014CommunicationCommandIntegrationCreateRecord record;
              record.UserGuid = "u";
              record.TenantGuid = "t";
              record.IntegrationSettings = SmallSettings();
              // The settings' Enabled works the other way round from the script's: false is left
              // out here, while the update cases, which keep the default, expect "Enabled":true.
              record.IntegrationSettings.Enabled = false;
              record.ComputerName = "PC";
              record.WindowsUserName = "ann";
              return CommandIntegrationCreateToJson(record);
            },
            R"({"UserGuid":"u","TenantGuid":"t","IntegrationSettings":{"IntegrationGuid":"g-1",)"
            R"("ApplicationName":"CRM","NumberSettings":{"CountryCode":"31"},)"
            R"j("NotificationTemplate":{"Header":"Caller","Body":["$(Name)",""]},"DatasourceType":"csv",)j"
            R"("DatasourceFields":[{"FieldLabel":"Phone","Identifier":"tel","FieldType":"Phone number",)"
            R"("Disabled":true}],"DatasourceSettings":{},"Scripts":[{"CSDParams":{},"Keystrokes":[],)"
            R"("RecognitionFields":{},"CallFields":{}}],"WizardSettings":{},"AutoUpdateFlags":"day"},)"
            R"("ComputerName":"PC","WindowsUserName":"ann"})"},
        TWriterCase{"UpdateCommandWithType",
                    [] {
                      // The settings are left untouched, yet their object is still written with
                      // its empty containers. UpdateType also appears when it is not set, as "All"
                      // in the earlier update case.
                      TCorvanti2014CommunicationCommandIntegrationUpdateRecord record;
                      record.UserGuid = "u";
                      record.UpdateType = eCorvanti2014CommunicationCommandReplicatorInfoUpdateReplicatorName;
                      record.WindowsUserName = "ann";
                      return CommandIntegrationUpdateToJson(record);
                    },
                    R"({"UserGuid":"u","IntegrationSettings":{"NumberSettings":{},)"
                    R"("NotificationTemplate":{"Body":[]},"DatasourceFields":[],"DatasourceSettings":{},)"
                    R"("Scripts":[],"WizardSettings":{},"Enabled":true},"UpdateType":"ReplicatorName",)"
                    R"("WindowsUserName":"ann"})"},
        TWriterCase{"LogRecordMessageBeforeType",
                    [] {
                      // The record takes the type before the message, but the JSON puts Message
                      // first. The type is written as the bracketed text [VESK].
                      return CommandLogToJson({"u", "2024-01-02 03:04:05", "a@b", "t",
                                               eCorvanti2014CommunicationLogTypeVESK, "hello"});
                    },
                    R"({"UserGuid":"u","ClientTime":"2024-01-02 03:04:05","Email":"a@b","TenantGuid":"t",)"
                    R"("Message":"hello","MessageType":"[VESK]"})"},
        TWriterCase{
            "ListReplyNumericDates",
            [] {
              TCorvanti2014CommunicationEventReplicatorListResultRecord reply;
              reply.InfoRecords.append(TCorvanti2014CommunicationEventReplicatorInfoRecord{});
              reply.InfoRecords[0].ReplicatorId = "r";
              // With true as the second argument, this value and ServerTime are expected as plain
              // numbers. RecordCount is not set here and comes out as -1, since only a zero would
              // count as empty.
              reply.InfoRecords[0].NextUpdate = 45000.5;
              reply.ServerTime = 45000.125;
              return EventReplicatorListResultToJson(reply, true);
            },
            R"({"InfoRecords":[{"ReplicatorId":"r","NumberSettings":{},"NotificationTemplate":{"Body":[]},)"
            R"("DatasourceFields":[],"DatasourceSettings":{},"Scripts":[],"WizardSettings":{},)"
            R"("NextUpdate":45000.5,"RecordCount":-1}],"ServerTime":45000.125})"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Has no name member, and its table passes no name generator, so GoogleTest numbers these cases by
// position and inserting a row shifts the later ones.
struct TRealCase
{
  double Value;
  const char* Expected;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TRealCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(aCase.Value);
}

class FormatRealTest : public testing::TestWithParam<TRealCase>
{
};

TEST_P(FormatRealTest, GeneralFormatWithFifteenDigits)
{
  EXPECT_EQ(TJsonWriter::FormatReal(GetParam().Value), GetParam().Expected);
}

// Fifteen significant digits are kept and trailing zeros dropped: 45351.123456789012345 rounds to
// 45351.1234567890 and prints as 45351.123456789. Exponent form starts once the exponent reaches
// 15 or falls below -4, with at least two exponent digits, so 1.5e-7 gives 1.5e-07.
INSTANTIATE_TEST_SUITE_P(Cases, FormatRealTest,
                         testing::Values(TRealCase{45351.75, "45351.75"}, TRealCase{0.1, "0.1"},
                                         TRealCase{1.0 / 3, "0.333333333333333"}, TRealCase{-2.5, "-2.5"},
                                         TRealCase{45000.0, "45000"},
                                         TRealCase{45351.123456789012345, "45351.123456789"},
                                         TRealCase{1e20, "1e+20"}, TRealCase{1.5e-7, "1.5e-07"},
                                         TRealCase{123456789012345678.0, "1.23456789012346e+17"}));

// Holds the input list directly instead of a callable, because every row goes through the same
// function.
struct TCommaTextCase
{
  const char* Name;
  TCorvanti2014CommunicationIdentifierValueRecordArray List;
  const char* Expected;
};

void PrintTo(const TCommaTextCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class CommaTextTest : public testing::TestWithParam<TCommaTextCase>
{
};

TEST_P(CommaTextTest, BuildsNameValueItems)
{
  EXPECT_EQ(IdentifierValuesToCommaText(GetParam().List), QString::fromUtf8(GetParam().Expected));
}

// Booleans become -1 and 0. A space, comma or quote in an item puts the whole name=value pair in
// quotes, with inner quotes doubled. The list acts like a map that keeps first positions: a=1,
// b=2, a=3 gives a=3,b=2. An empty value deletes an earlier entry of that name and adds nothing if
// there is none, so a=1, b=2, a empty, c empty leaves b=2.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommaTextTest,
    testing::Values(
        TCommaTextCase{"Empty", {}, ""},
        TCommaTextCase{
            "Kinds",
            {{"t", QString("x")}, {"yes", true}, {"no", false}, {"n", qint64(-3)}, {"none", QVariant()}},
            "t=x,yes=-1,no=0,n=-3"},
        TCommaTextCase{"Quoting",
                       {{"Caller name", QString("Ann")}, {"c", QString("a,b")}, {"q", QString("say \"hi\"")}},
                       R"("Caller name=Ann","c=a,b","q=say ""hi""")"},
        TCommaTextCase{"EmptyIdentifierSkipped", {{"", QString("x")}, {"a", QString("1")}}, "a=1"},
        TCommaTextCase{"RepeatedNameReplacesInPlace",
                       {{"a", QString("1")}, {"b", QString("2")}, {"a", QString("3")}},
                       "a=3,b=2"},
        TCommaTextCase{"EmptyValueRemovesName",
                       {{"a", QString("1")}, {"b", QString("2")}, {"a", QString()}, {"c", QString()}},
                       "b=2"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(CommaText, RealNumbersUseTheUserDecimalSeparator)
{
  // Built at run time because the separator comes from the system locale; where that is a point,
  // the text is r=2.5,w=7. The whole number 7.0 is written without separator or decimals. The JSON
  // cases expect a point whatever the locale.
  const QString expected = QStringLiteral("r=2") + QLocale::system().decimalPoint() + QStringLiteral("5,w=7");
  EXPECT_EQ(IdentifierValuesToCommaText({{"r", 2.5}, {"w", 7.0}}), expected);
}

} // namespace
