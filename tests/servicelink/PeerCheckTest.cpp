#include "PipeTestSupport.h"
#include "QtPrinters.h"

#include "servicelink/CodesignChecker.h"
#include "servicelink/PipeClient.h"
#include "servicelink/PipeClientServer.h"
#include "servicelink/ProcessPathCache.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Copies of the helper program, signed in different ways by the development signing kit.
class PeerCheckTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    Folder = new QTemporaryDir();
    const QString kit = Folder->filePath(QStringLiteral("kit"));
    const QString lowerCaseKit = Folder->filePath(QStringLiteral("kit-lower"));
    ASSERT_EQ(RunProgram(QStringLiteral(SIGNING_KIT), {QStringLiteral("init"), kit}), 0);
    ASSERT_EQ(RunProgram(QStringLiteral(SIGNING_KIT),
                         {QStringLiteral("init"), lowerCaseKit, QStringLiteral("--common-name"),
                          QStringLiteral("corvanti (brandell bv)")}),
              0);
    // Both development roots are trusted, so only the signer's name tells the two apart.
    const QString roots = Folder->filePath(QStringLiteral("roots"));
    QDir().mkpath(roots);
    ASSERT_TRUE(QFile::copy(kit + QStringLiteral("/trusted-roots/corvanti-development-root.pem"),
                            roots + QStringLiteral("/kit.pem")));
    ASSERT_TRUE(QFile::copy(lowerCaseKit + QStringLiteral("/trusted-roots/corvanti-development-root.pem"),
                            roots + QStringLiteral("/kit-lower.pem")));
    qputenv("CORVANTI_TRUSTED_ROOTS", QFile::encodeName(roots));

    struct TCopy
    {
      const char* Name;
      QString Kit;
      QStringList Extra;
    };
    const TCopy copies[] = {{"signed", kit, {}},
                            {"unsigned", QString(), {}},
                            {"lowercase", lowerCaseKit, {}},
                            {"twocerts", kit, {QStringLiteral("--with-chain")}}};
    for (const TCopy& copy : copies) {
      const QString path = HelperCopy(QString::fromLatin1(copy.Name));
      QDir().mkpath(QFileInfo(path).absolutePath());
      ASSERT_TRUE(QFile::copy(QStringLiteral(PIPE_PEER_HELPER), path));
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      if (!copy.Kit.isEmpty()) {
        ASSERT_EQ(RunProgram(QStringLiteral(SIGNING_KIT),
                             QStringList{QStringLiteral("sign"), copy.Kit, path} + copy.Extra),
                  0);
      }
    }
  }

  static void TearDownTestSuite()
  {
    qunsetenv("CORVANTI_TRUSTED_ROOTS");
    delete Folder;
    Folder = nullptr;
  }

  static QString HelperCopy(const QString& aKind)
  {
    return Folder->filePath(aKind + QStringLiteral("/pipe_peer_helper"));
  }

  void SetUp() override { TPipeClient::ClearPipeClientProcessServicePaths(); }

  // Starts a copy serving aPipe and waits until it listens.
  std::unique_ptr<QProcess> StartServer(const QString& aKind, const QString& aPipe)
  {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(HelperCopy(aKind), {QStringLiteral("serve"), aPipe});
    EXPECT_TRUE(process->waitForStarted(10000));
    EXPECT_TRUE(WaitUntil([&] { return process->canReadLine(); }));
    EXPECT_EQ(process->readLine(), QByteArray("ready\n"));
    return process;
  }

  static void Stop(QProcess& aProcess)
  {
    aProcess.kill();
    aProcess.waitForFinished(10000);
  }

  static QTemporaryDir* Folder;
  TPipeTestEnvironment mEnvironment;
};

QTemporaryDir* PeerCheckTest::Folder = nullptr;

struct TSignerCase
{
  const char* Kind;
  bool Accepted;
  const char* ReasonPart; // part of the refusal's reason
};

class PeerSignerTest : public PeerCheckTest, public ::testing::WithParamInterface<TSignerCase>
{
};

TEST_P(PeerSignerTest, WritesOnlyToAServerSignedByAnAcceptedPublisher)
{
  const TSignerCase& signerCase = GetParam();
  const QString pipe = QStringLiteral("\\\\.\\pipe\\VESK20151029");
  std::unique_ptr<QProcess> server = StartServer(QString::fromLatin1(signerCase.Kind), pipe);

  TPipeClientServer endpoint(QStringLiteral("\\\\.\\pipe\\Lumo20151029"));
  QStringList log;
  endpoint.OnLog([&](TPipeClientServer*, const QString& aText) { log << aText; });
  const QString message = QStringLiteral("{\"command\":\"extrapass\"}");
  const QString result = endpoint.PostMessageCheckCertCompany(pipe, message);
  if (signerCase.Accepted) {
    EXPECT_EQ(result, QString());
    EXPECT_EQ(endpoint.BytesSent(), quint32(message.size() * 2));
    EXPECT_EQ(log, QStringList{QStringLiteral("Total bytes sent: %1").arg(message.size() * 2)});
    ASSERT_TRUE(WaitUntil([&] { return server->canReadLine(); }));
    EXPECT_EQ(server->readLine(), QByteArray("received ") + message.toUtf8() + '\n');
  } else {
    EXPECT_EQ(result, QStringLiteral("Bytes sent failed"));
    EXPECT_EQ(endpoint.BytesSent(), 0u);
    EXPECT_EQ(log, QStringList{QStringLiteral("Total bytes sent: 0")});
  }
  const TCodesignChecker::TResult fileCheck =
      TCodesignChecker::CheckFile(HelperCopy(QString::fromLatin1(signerCase.Kind)));
  EXPECT_EQ(fileCheck.Accepted, signerCase.Accepted);
  EXPECT_TRUE(fileCheck.Reason.contains(QString::fromLatin1(signerCase.ReasonPart)))
      << fileCheck.Reason.toStdString();
  Stop(*server);
}

INSTANTIATE_TEST_SUITE_P(
    Signers, PeerSignerTest,
    ::testing::Values(TSignerCase{"signed", true, ""}, TSignerCase{"unsigned", false, "no signature"},
                      TSignerCase{"lowercase", false,
                                  "signer \"corvanti (brandell bv)\" is not an accepted publisher"},
                      TSignerCase{"twocerts", false, "the signature holds 2 certificates"}),
    [](const ::testing::TestParamInfo<TSignerCase>& aInfo) { return std::string(aInfo.param.Kind); });

TEST_F(PeerCheckTest, ReceivedMessagesPassOnlyFromAcceptedWriters)
{
  TPipeClientServer endpoint(QStringLiteral("\\\\.\\pipe\\Lumo20151029"));
  ASSERT_TRUE(endpoint.HasServer()) << endpoint.ServerError().toStdString();
  TProcessPathCache receivedCache;
  QStringList received;
  QStringList log;
  endpoint.OnVerifyPipeServerPartner([&](TPipeClientServer*, quint64 aProcessId) {
    return TCodesignChecker::CheckProcess(qint64(aProcessId), &receivedCache).Accepted;
  });
  endpoint.OnReceivedData([&](TPipeClientServer*, const QString& aText) { received << aText; });
  endpoint.OnLog([&](TPipeClientServer*, const QString& aText) { log << aText; });

  // The writers stay alive until their message was judged, as the local service does.
  auto write = [&](const QString& aKind, const QString& aText, const std::function<bool()>& aJudged) {
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(HelperCopy(aKind),
                 {QStringLiteral("write-and-stay"), QStringLiteral("Lumo20151029"), aText});
    EXPECT_TRUE(writer.waitForStarted(10000));
    EXPECT_TRUE(WaitUntil(aJudged));
    writer.closeWriteChannel();
    EXPECT_TRUE(writer.waitForFinished(10000));
    EXPECT_EQ(writer.readAllStandardOutput(), QByteArray("wrote 1\n"));
  };
  write(QStringLiteral("unsigned"), QStringLiteral("from unsigned"), [&] { return !log.isEmpty(); });
  EXPECT_EQ(log, QStringList{QStringLiteral(
                     "Incoming message blocked. FireVerifyPipeServerPartnerEvent returned false")});
  EXPECT_TRUE(received.isEmpty());
  write(QStringLiteral("signed"), QStringLiteral("from signed"), [&] { return !received.isEmpty(); });
  EXPECT_EQ(received, QStringList{QStringLiteral("from signed")});
  EXPECT_EQ(log.size(), 1);
}

TEST_F(PeerCheckTest, ProcessIdZeroIsRefused)
{
  TProcessPathCache cache;
  const TCodesignChecker::TResult result = TCodesignChecker::CheckProcess(0, &cache);
  EXPECT_FALSE(result.Accepted);
  EXPECT_EQ(result.Reason, QStringLiteral("process id 0"));
  EXPECT_EQ(cache.Count(), 0);
}

// The path the service manager registered wins over /proc, without its quotation marks; a
// registration with arguments names no file and fails.
struct TRegistrationCase
{
  const char* Name;
  QString CommandLineFormat; // %1 = the signed copy's path
  bool Accepted;
};

class PeerRegistrationTest : public PeerCheckTest, public ::testing::WithParamInterface<TRegistrationCase>
{
};

TEST_P(PeerRegistrationTest, RegisteredServicePathIsCheckedAndCached)
{
  const TRegistrationCase& registration = GetParam();
  std::unique_ptr<QProcess> server = StartServer(QStringLiteral("unsigned"), QStringLiteral("Registered"));
  const QString signedPath = HelperCopy(QStringLiteral("signed"));
  QFile pidFile(QString::fromLocal8Bit(qgetenv("CORVANTI_SERVICE_RUN_DIR")) +
                QStringLiteral("/RecognitionUpdateClientService.pid"));
  ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
  pidFile.write(QByteArray::number(server->processId()) + '\n' +
                registration.CommandLineFormat.arg(signedPath).toUtf8() + '\n');
  pidFile.close();

  TProcessPathCache cache;
  const TCodesignChecker::TResult result = TCodesignChecker::CheckProcess(server->processId(), &cache);
  EXPECT_EQ(result.Accepted, registration.Accepted) << result.Reason.toStdString();
  QString expectedPath = registration.CommandLineFormat.arg(signedPath);
  expectedPath.remove(QLatin1Char('"'));
  EXPECT_EQ(result.ExecutablePath, expectedPath);
  EXPECT_EQ(cache.Find(server->processId()), expectedPath);
  Stop(*server);
}

INSTANTIATE_TEST_SUITE_P(
    Registrations, PeerRegistrationTest,
    ::testing::Values(TRegistrationCase{"Plain", QStringLiteral("%1"), true},
                      TRegistrationCase{"Quoted", QStringLiteral("\"%1\""), true},
                      TRegistrationCase{"WithArguments", QStringLiteral("\"%1\" --service"), false}),
    [](const ::testing::TestParamInfo<TRegistrationCase>& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(PeerCheckTest, AcceptedPublishersComeFromTheSetting)
{
  EXPECT_EQ(
      TCodesignChecker::AcceptedPublishers(),
      (QStringList{QStringLiteral("Corvanti (Brandell BV)"), QStringLiteral("Veldano Communications B.V.")}));
  qputenv("CORVANTI_ACCEPTED_PUBLISHERS", "corvanti (brandell bv), Other Publisher");
  EXPECT_TRUE(TCodesignChecker::CheckFile(HelperCopy(QStringLiteral("lowercase"))).Accepted);
  EXPECT_FALSE(TCodesignChecker::CheckFile(HelperCopy(QStringLiteral("signed"))).Accepted);
  qunsetenv("CORVANTI_ACCEPTED_PUBLISHERS");
}

} // namespace
