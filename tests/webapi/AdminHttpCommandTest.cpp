/*
 * Runs the corvanti-admin program as a child process and checks its exit code and printed text.
 * Suite set-up starts one server process per certificate chain, once for all cases, and keeps them
 * in static members because gtest builds a new fixture object for each case. A case picks its
 * server by chain file name, builds the URL from host and path, and hands the harness's pins to
 * the child through its environment.
 */
#include "QtPrinters.h"
#include "VendorServerHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <map>
#include <memory>

namespace {

// corvanti-admin http against the running reference service: what support staff see.
struct TAdminCase
{
  const char* Name;
  // Key into mServers, so it has to be one of the chain names started in SetUpTestSuite; at()
  // throws for another name.
  const char* Chain;
  const char* Host;
  const char* Path;
  int ExitCode;
  const char* Output; // part of stdout (exit 0) or stderr (exit 1)
};

// gtest finds this overload by argument type and shows the case name in messages, where it would
// otherwise dump the struct's raw bytes.
void PrintTo(const TAdminCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class AdminHttpCommandTest : public ::testing::TestWithParam<TAdminCase>
{
protected:
  static void SetUpTestSuite()
  {
    mHarness = new TVendorServerHarness;
    ASSERT_EQ(mHarness->Prepare(), QString());
    for (const char* chain : {"localhost-chain.pem", "untrusted-chain.pem", "expired-chain.pem"}) {
      auto server = std::make_unique<TVendorServerProcess>();
      ASSERT_EQ(server->Start(*mHarness, mHarness->CertificateFile(QString::fromLatin1(chain))), QString());
      mServers[QString::fromLatin1(chain)] = std::move(server);
    }
  }
  static void TearDownTestSuite()
  {
    // The servers were started from the harness, so they are destroyed before it.
    mServers.clear();
    delete mHarness;
    mHarness = nullptr;
  }

  static TVendorServerHarness* mHarness;
  static std::map<QString, std::unique_ptr<TVendorServerProcess>> mServers;
};
TVendorServerHarness* AdminHttpCommandTest::mHarness = nullptr;
std::map<QString, std::unique_ptr<TVendorServerProcess>> AdminHttpCommandTest::mServers;

TEST_P(AdminHttpCommandTest, PrintsBodyOrWhyItFailed)
{
  const TAdminCase& entry = GetParam();
  QProcess admin;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("CORVANTI_PINNED_FINGERPRINTS"), mHarness->Pins().join(QLatin1Char(',')));
  admin.setProcessEnvironment(environment);
  const QString url = mServers.at(QString::fromLatin1(entry.Chain))->Url(QString::fromLatin1(entry.Host)) +
                      QString::fromLatin1(entry.Path);
  admin.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvanti-admin")),
              {QStringLiteral("http"), QStringLiteral("get"), url, QStringLiteral("--timeout"),
               QStringLiteral("5000")});
  // Also false when the program could not be started, so a missing binary fails here and not at
  // the exit code check.
  ASSERT_TRUE(admin.waitForFinished(30000));
  EXPECT_EQ(admin.exitCode(), entry.ExitCode);
  const QByteArray output =
      entry.ExitCode == 0 ? admin.readAllStandardOutput() : admin.readAllStandardError();
  EXPECT_TRUE(output.contains(entry.Output)) << output.toStdString();
}

const TAdminCase AdminCases[] = {
    {"answer", "localhost-chain.pem", "localhost",
     "signin/api/products?product=Corvanti&application=recognitionconfigurationtool", 0,
     "\"CurrentVersion\":\"1.0.0\""},
    {"http_status", "localhost-chain.pem", "localhost", "api/integration", 1,
     "HTTP status 401\n{\"Exception\":\"The token is not valid\"}"},
    {"not_pinned", "untrusted-chain.pem", "localhost", "", 1, "certificate not pinned"},
    {"expired", "expired-chain.pem", "localhost", "", 1, "error 10: certificate has expired"},
    {"host_mismatch", "localhost-chain.pem", "127.0.0.1", "", 1, "host mismatch"},
};
// The case name becomes the end of the test name, as in
// Cases/AdminHttpCommandTest.PrintsBodyOrWhyItFailed/expired, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AdminHttpCommandTest, ::testing::ValuesIn(AdminCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

} // namespace
