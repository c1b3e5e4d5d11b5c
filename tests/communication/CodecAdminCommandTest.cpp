// Runs the real corvanti-admin program (built beside this test) on each kind of text.
#include "ProgramRun.h"
#include "QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TRunResult = TProgramRunResult;

// Hands aInput to the program as its standard input; the callers that name a file or expect an
// error pass it empty.
TRunResult RunAdmin(const QStringList& aArguments, const QByteArray& aInput)
{
  return RunProjectProgram(QStringLiteral("corvanti-admin"), aArguments, aInput);
}

// Kind is the value for --as, and Input is the text to read. Expected leaves out the line end,
// which the test adds.
struct TNormalizeCase
{
  const char* Kind;
  const char* Input;
  const char* Expected;
};

// Prints kind and input, because several cases share a kind and the kind alone would not tell them
// apart.
void PrintTo(const TNormalizeCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Kind << " from " << ::testing::PrintToString(aCase.Input);
}

class CodecNormalizeTest : public testing::TestWithParam<TNormalizeCase>
{
};

TEST_P(CodecNormalizeTest, PrintsWhatTheReaderMadeOfTheText)
{
  // The last argument "-" makes the program read the text from standard input instead of a file.
  const TRunResult result =
      RunAdmin({"codec", "normalize", "--as", GetParam().Kind, "-"}, QByteArray(GetParam().Input));
  EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
  // The whole output is compared, so member order, escaping and the single line end all count.
  EXPECT_EQ(result.Out, QString::fromUtf8(GetParam().Expected) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CodecNormalizeTest,
    testing::Values(
        TNormalizeCase{
            "token-result",
            R"({ "SecurityToken" : "t", "Unknown": 1, "SecurityTokenExpirationTime": "2024-02-29 18:00:00",)"
            R"( "Host": "h" })",
            R"({"SecurityToken":"t","SecurityTokenExpirationTime":"2024-02-29 18:00:00","Host":"h"})"},
        TNormalizeCase{"token-result", "not json", "{}"},
        TNormalizeCase{"product-result", R"({"BetaVersions":"2.0","Product":"Corvanti"})",
                       R"({"Product":"Corvanti","BetaVersions":"2.0"})"},
        TNormalizeCase{
            "list-reply",
            R"({"ServerTime":"2024-01-01 00:00:01","InfoRecords":[{"IntegrationGuid":"g",)"
            R"("NumberSettings":{"CountryCode":31},"NotificationTemplate":{},"DatasourceFields":[],)"
            R"("DatasourceSettings":{},"Scripts":[],"WizardSettings":{}}]})",
            R"({"InfoRecords":[{"ReplicatorId":"g","NumberSettings":{"CountryCode":"31"},)"
            R"("NotificationTemplate":{"Body":[]},"DatasourceFields":[],"DatasourceSettings":{},)"
            R"("Scripts":[],"WizardSettings":{}}],"ServerTime":"2024-01-01 00:00:01"})"},
        TNormalizeCase{"list-reply", R"({"ServerTime":"2024-01-01 00:00:01"})", R"({"InfoRecords":[]})"},
        TNormalizeCase{"list-reply-numeric-dates", R"({"InfoRecords":[],"ServerTime":45000.50})",
                       R"({"InfoRecords":[],"ServerTime":45000.5})"},
        TNormalizeCase{"script",
                       R"({"Name":"n\/a","Enabled":true,"CSDParams":{"b":false},"Keystrokes":[{}]})",
                       R"({"Name":"n\/a","CSDParams":{"b":false},"Keystrokes":[{}],"RecognitionFields":{},)"
                       R"("CallFields":{}})"},
        TNormalizeCase{"script", R"({"Name":"n"})",
                       R"({"CSDParams":{},"Keystrokes":[],"RecognitionFields":{},"CallFields":{}})"},
        TNormalizeCase{"identifier-values", "{\"Port\":8080,\"Name\":\"Ren\xC3\xA9\",\"k\":null,\"Port\":1}",
                       R"({"Port":"8080","Name":"Ren\u00E9","Port":"1"})"}));

TEST(CodecAdminCommand, ReadsAFile)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("reply.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"Product":"P"})");
  // Closing writes out what the file object still buffers, so the other process finds the complete
  // text.
  file.close();
  const TRunResult result = RunAdmin({"codec", "normalize", "--as", "product-result", path}, {});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Out, "{\"Product\":\"P\"}\n");
}

// ErrorPart needs to be only a part of the error text, so the wording around it is free.
struct TFailureCase
{
  const char* Name;
  QStringList Arguments;
  const char* ErrorPart;
};

void PrintTo(const TFailureCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << ": " << ::testing::PrintToString(aCase.Arguments);
}

class CodecAdminFailureTest : public testing::TestWithParam<TFailureCase>
{
};

TEST_P(CodecAdminFailureTest, ExitsWithTwoAndSaysWhy)
{
  const TRunResult result = RunAdmin(GetParam().Arguments, {});
  EXPECT_EQ(result.ExitCode, 2);
  // A failure must leave standard output empty, so that a caller who pipes it onwards does not
  // take an error for a result.
  EXPECT_TRUE(result.Out.isEmpty());
  EXPECT_TRUE(result.Error.contains(GetParam().ErrorPart)) << result.Error.toStdString();
}

// MissingFile names a valid kind, so that the file is the only thing wrong. Without --as the kind
// counts as empty and is reported as "". Without an action the usage goes to the error text with
// exit code 2, unlike a call with --help.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodecAdminFailureTest,
    testing::Values(TFailureCase{"MissingFile",
                                 {"codec", "normalize", "--as", "script", "/nonexistent/reply.json"},
                                 "cannot read /nonexistent/reply.json"},
                    TFailureCase{"UnknownKind",
                                 {"codec", "normalize", "--as", "replies", "-"},
                                 "unknown kind \"replies\""},
                    TFailureCase{"NoKind", {"codec", "normalize", "-"}, "unknown kind \"\""},
                    TFailureCase{"NoAction", {"codec"}, "usage: corvanti-admin codec normalize"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

} // namespace
