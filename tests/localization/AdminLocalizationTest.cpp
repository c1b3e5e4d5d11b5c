// corvanti-admin translate and branding, run as the real program.
#include "localization/BrandingConfig.h"
#include "localization/BrandingValues.h"
#include "json/JsonParser.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Output holds standard output only; what the program writes to standard error is not in it.
struct TRun
{
  int ExitCode = -1;
  QString Output;
};

TRun RunAdmin(const QStringList& aArguments)
{
  QProcess process;
  process.start(QStringLiteral(CORVANTI_ADMIN_PATH), aArguments);
  // Waits up to 30 seconds. The function returns a value, so ASSERT_TRUE cannot be used: a timeout
  // marks the test as failed, but the run goes on.
  EXPECT_TRUE(process.waitForFinished(30000));
  return TRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

class AdminBranding : public ::testing::Test
{
protected:
  // Returns the full path, ready to be passed as an argument. Writing the same name again replaces
  // the old content.
  QString Write(const QString& aName, const QByteArray& aBytes)
  {
    const QString path = mFolder.filePath(aName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(aBytes);
    return path;
  }
  QTemporaryDir mFolder;
};

} // namespace

// "SIGN IN" gives the same Dutch text as "Sign in", so the lookup ignores case. A text without a
// translation comes back unchanged, and the brand placeholder is filled in for either language. A
// language that is no number ends with exit code 2.
TEST(AdminTranslate, TranslatesEachTextWithTheBuiltInBranding)
{
  TRun run = RunAdmin({"translate", "--language", "19", "Sign in", "SIGN IN",
                       "Enter your $BrandProductHeader credentials", "Server said no"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "Aanmelden\nAanmelden\nVoer uw Corvanti verificatiegegevens in\nServer said no\n");
  run = RunAdmin({"translate", "--language", "9", "Sign in", "$BrandApplication version"});
  EXPECT_EQ(run.Output, "Sign in\nCorvanti Recognition Configuration Tool version\n");
  EXPECT_EQ(RunAdmin({"translate", "--language", "dutch", "Sign in"}).ExitCode, 2);
}

TEST_F(AdminBranding, SignedFilesCheckAndEditedOnesDoNot)
{
  const QString values =
      Write("values.json", R"({"Product":"Acme","WebsiteAddress":"https://acme.example/","Size":1.50})");
  const TRun signedRun = RunAdmin({"branding", "sign", values});
  ASSERT_EQ(signedRun.ExitCode, 0);
  // The library of this build agrees with the program's signature.
  EXPECT_EQ(TBrandingConfig::Check(signedRun.Output), "");
  const QString config = Write("branding.config", signedRun.Output.toUtf8());

  TRun run = RunAdmin({"branding", "check", config});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "valid\n");

  // 1.50 and 1.5 are the same number, yet the check fails: the hash covers the number as written,
  // so a tool that reformats the file makes it invalid.
  QByteArray edited = signedRun.Output.toUtf8();
  edited.replace("1.50", "1.5");
  run = RunAdmin({"branding", "check", Write("edited.config", edited)});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Output, "Invalid hash\n");

  run = RunAdmin({"branding", "check", Write("empty.config", "")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Output, "Empty configuration file\n");
}

TEST_F(AdminBranding, ShippedSampleSignsIntoAFileTheToolAccepts)
{
  // The macro is a string literal and is joined to the relative path at compile time, so the
  // sample is read from the source tree.
  const TRun run = RunAdmin(
      {"branding", "sign", CORVANTI_TEST_SOURCE_DIR "/../../data/branding/branding-values.sample.json"});
  ASSERT_EQ(run.ExitCode, 0);
  // The signed text goes straight into the library, without a file in between, so this shows that
  // the reader accepts what the program writes.
  const TBrandingValues values = BrandingValuesFromText(run.Output);
  EXPECT_EQ(values.Application, "Corvanti Recognition Configuration Tool");
  EXPECT_EQ(values.WebsiteAddress, "https://www.corvanti.com/");
  EXPECT_EQ(values.WebsiteCaption, "");
}

// Exit code 1 stands for a file that cannot be used, be it a list, broken JSON or absent; 2 stands
// for a wrong command line, such as an unknown or omitted subcommand.
TEST_F(AdminBranding, RefusesInputThatIsNoObjectAndWrongUsage)
{
  EXPECT_EQ(RunAdmin({"branding", "sign", Write("list.json", "[1,2]")}).ExitCode, 1);
  EXPECT_EQ(RunAdmin({"branding", "sign", Write("broken.json", "{")}).ExitCode, 1);
  EXPECT_EQ(RunAdmin({"branding", "check", mFolder.filePath("absent.config")}).ExitCode, 1);
  EXPECT_EQ(RunAdmin({"branding", "verify", "x"}).ExitCode, 2);
  EXPECT_EQ(RunAdmin({"branding"}).ExitCode, 2);
}
