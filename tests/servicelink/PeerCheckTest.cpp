/*
 * Runs signed and unsigned copies of a helper program as real processes and tests which of them
 * the signer check accepts. Suite set-up builds two signing kits, folders of trusted roots and the
 * helper copies; the tests then judge a file, a running peer or a pipe message with Trust() or a
 * trust of their own. The copies are shared between tests and must stay unchanged, so the tests
 * that alter a file make their own. Signature verdicts are cached for the whole process, so a test
 * that expects a fresh one clears the shared cache or checks a newly made file.
 */
#include "PipeTestSupport.h"
#include "QtPrinters.h"
#include "SystemdManagerStandIn.h"

#include "platform/linux/SystemServiceControl.h"
#include "servicelink/CodesignChecker.h"
#include "servicelink/CodesignTrust.h"
#include "servicelink/CodesignVerdictCache.h"
#include "servicelink/PipeClient.h"
#include "servicelink/PipeClientServer.h"
#include "servicelink/ProcessPathCache.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies of the helper program, signed in different ways by the development signing kit. They are
// made once for the whole program, as the roots of a folder are loaded once per process.
class PeerCheckTest : public ::testing::Test
{
public:
  // Deleting the QTemporaryDir also removes the folder from disk. Public because the global
  // environment below calls it from outside the fixture.
  static void TearDownKits()
  {
    delete Folder;
    Folder = nullptr;
  }

protected:
  static void SetUpTestSuite()
  {
    // Google Test calls this once for each suite built on the fixture, the parameterized ones
    // included. The first call makes the kits and the later ones reuse them.
    if (Folder != nullptr)
      return;
    Folder = new QTemporaryDir();
    const QString kit = Folder->filePath(QStringLiteral("kit"));
    const QString lowerCaseKit = Folder->filePath(QStringLiteral("kit-lower"));
    ASSERT_EQ(RunProgram(QStringLiteral(SIGNING_KIT), {QStringLiteral("init"), kit}), 0);
    // This signer's name differs from the accepted "Corvanti (Brandell BV)" in letter case alone,
    // so a copy signed with this kit shows that publisher names are compared case-sensitively.
    ASSERT_EQ(RunProgram(QStringLiteral(SIGNING_KIT),
                         {QStringLiteral("init"), lowerCaseKit, QStringLiteral("--common-name"),
                          QStringLiteral("corvanti (brandell bv)")}),
              0);
    // Both development roots are trusted, so only the signer's name tells the two apart.
    const QString roots = Folder->filePath(QStringLiteral("roots"));
    QDir().mkpath(roots);
    // Both kits give their root file the same name, so each gets its own name here. QFile::copy
    // does not overwrite: a second copy to the same name would fail.
    ASSERT_TRUE(QFile::copy(kit + QStringLiteral("/trusted-roots/corvanti-development-root.pem"),
                            roots + QStringLiteral("/kit.pem")));
    ASSERT_TRUE(QFile::copy(lowerCaseKit + QStringLiteral("/trusted-roots/corvanti-development-root.pem"),
                            roots + QStringLiteral("/kit-lower.pem")));
    // A folder that trusts the second kit only: our own signatures do not verify against it.
    const QString lowerRoots = Folder->filePath(QStringLiteral("roots-lower"));
    QDir().mkpath(lowerRoots);
    ASSERT_TRUE(QFile::copy(lowerCaseKit + QStringLiteral("/trusted-roots/corvanti-development-root.pem"),
                            lowerRoots + QStringLiteral("/kit-lower.pem")));

    // Name becomes the folder of the copy, an empty Kit leaves the copy unsigned, and Extra goes
    // to the end of the kit's "sign" command.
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
      // QFile::copy does not create folders, so the folder of the copy has to exist first.
      QDir().mkpath(QFileInfo(path).absolutePath());
      ASSERT_TRUE(QFile::copy(QStringLiteral(PIPE_PEER_HELPER), path));
      // Replaces the mode taken over from the built helper: the owner may read, write and run the
      // copy, group and others get no access. StartServer needs the execute bit.
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      if (!copy.Kit.isEmpty()) {
        ASSERT_EQ(RunProgram(QStringLiteral(SIGNING_KIT),
                             QStringList{QStringLiteral("sign"), copy.Kit, path} + copy.Extra),
                  0);
      }
    }
  }

  // The copies share one file name and differ by folder, as in "signed/pipe_peer_helper" and
  // "unsigned/pipe_peer_helper", so the program's name cannot tell them apart.
  static QString HelperCopy(const QString& aKind)
  {
    return Folder->filePath(aKind + QStringLiteral("/pipe_peer_helper"));
  }

  // Both kits' roots, the usual publishers: what the tool trusts here.
  static TCodesignTrust Trust()
  {
    return TCodesignTrust(Folder->filePath(QStringLiteral("roots")), TCodesignTrust::DefaultPublishers());
  }

  // These paths are static state of TPipeClient and would otherwise carry over from one test to
  // the next.
  void SetUp() override { TPipeClient::ClearPipeClientProcessServicePaths(); }

  // Starts a copy serving aPipe and waits until it listens.
  std::unique_ptr<QProcess> StartServer(const QString& aKind, const QString& aPipe)
  {
    auto process = std::make_unique<QProcess>();
    // The helper's error output goes straight to the test's own, while its standard output stays
    // readable here for the "ready" and "received" lines.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(HelperCopy(aKind), {QStringLiteral("serve"), aPipe});
    // EXPECT rather than ASSERT, as ASSERT returns without a value and does not compile in a
    // function that returns one. After a failed start the caller still gets a process object.
    EXPECT_TRUE(process->waitForStarted(10000));
    // The helper prints "ready" after it has constructed its pipe server, so a test that connects
    // before this line was read could come too early.
    EXPECT_TRUE(WaitUntil([&] { return process->canReadLine(); }));
    EXPECT_EQ(process->readLine(), QByteArray("ready\n"));
    return process;
  }

  // A serving helper runs its event loop without end and does not watch its input, so it has to be
  // killed. Waiting afterwards keeps the QProcess from being destroyed while its program still
  // runs.
  static void Stop(QProcess& aProcess)
  {
    aProcess.kill();
    aProcess.waitForFinished(10000);
  }

  // Static because each test gets a fixture object of its own while the kits outlive them all.
  // Null means that the kits are not built.
  static QTemporaryDir* Folder;
  TPipeTestEnvironment mEnvironment;
};

QTemporaryDir* PeerCheckTest::Folder = nullptr;

// Removes the kits after the last suite. A TearDownTestSuite in the fixture would run after each
// suite and delete the folder while later suites still need it.
class TPeerCheckEnvironment : public ::testing::Environment
{
public:
  void TearDown() override { PeerCheckTest::TearDownKits(); }
};
// The initializer registers the environment before main runs, which is in time for the test run.
// Google Test takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new TPeerCheckEnvironment);

// An accepted case has an empty ReasonPart. Every string contains the empty one, so the reason is
// then not tested.
struct TSignerCase
{
  const char* Kind;
  bool Accepted;
  const char* ReasonPart; // part of the refusal's reason
};

// Google Test finds this overload by the argument's type. Without it a failing case would be shown
// as the raw bytes of the struct.
void PrintTo(const TSignerCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Kind;
}

class PeerSignerTest : public PeerCheckTest, public ::testing::WithParamInterface<TSignerCase>
{
};

TEST_P(PeerSignerTest, WritesOnlyToAServerSignedByAnAcceptedPublisher)
{
  const TSignerCase& signerCase = GetParam();
  const QString pipe = QStringLiteral("\\\\.\\pipe\\VESK20151029");
  std::unique_ptr<QProcess> server = StartServer(QString::fromLatin1(signerCase.Kind), pipe);

  // The endpoint's own pipe differs from the one it writes to, so the message can reach only the
  // helper.
  TPipeClientServer endpoint(mEnvironment.Pipes(), Trust(), QStringLiteral("\\\\.\\pipe\\Lumo20151029"));
  QStringList log;
  endpoint.OnLog([&](TPipeClientServer*, const QString& aText) { log << aText; });
  const QString message = QStringLiteral("{\"command\":\"extrapass\"}");
  // The result is empty on success and an error text otherwise.
  const QString result = endpoint.PostMessageCheckCertCompany(pipe, message);
  if (signerCase.Accepted) {
    EXPECT_EQ(result, QString());
    // Text travels as UTF-16, two bytes for each QChar: the 23 characters of this message make 46
    // bytes, and the log reads "Total bytes sent: 46".
    EXPECT_EQ(endpoint.BytesSent(), quint32(message.size() * 2));
    EXPECT_EQ(log, QStringList{QStringLiteral("Total bytes sent: %1").arg(message.size() * 2)});
    // Bytes sent do not yet prove arrival. The helper's "received" line shows that the whole
    // message came through and was decoded to the same text.
    ASSERT_TRUE(WaitUntil([&] { return server->canReadLine(); }));
    EXPECT_EQ(server->readLine(), QByteArray("received ") + message.toUtf8() + '\n');
  } else {
    EXPECT_EQ(result, QStringLiteral("Bytes sent failed"));
    EXPECT_EQ(endpoint.BytesSent(), 0u);
    EXPECT_EQ(log, QStringList{QStringLiteral("Total bytes sent: 0")});
  }
  // A refused write reports just a general failure, so the same copy is checked as a file to learn
  // the reason. Both ways must agree on acceptance.
  const TCodesignChecker::TResult fileCheck =
      TCodesignChecker::CheckFile(Trust(), HelperCopy(QString::fromLatin1(signerCase.Kind)));
  EXPECT_EQ(fileCheck.Accepted, signerCase.Accepted);
  EXPECT_TRUE(fileCheck.Reason.contains(QString::fromLatin1(signerCase.ReasonPart)))
      << fileCheck.Reason.toStdString();
  Stop(*server);
}

// "lowercase" and "twocerts" are signed by kits whose roots are trusted, so they are refused for
// the signer's name and the number of certificates. The last argument turns Kind into a part of
// the test's name, so it may hold letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Signers, PeerSignerTest,
    ::testing::Values(TSignerCase{"signed", true, ""}, TSignerCase{"unsigned", false, "no signature"},
                      TSignerCase{"lowercase", false,
                                  "signer \"corvanti (brandell bv)\" is not an accepted publisher"},
                      TSignerCase{"twocerts", false, "the signature holds 2 certificates"}),
    [](const ::testing::TestParamInfo<TSignerCase>& aInfo) { return std::string(aInfo.param.Kind); });

TEST_F(PeerCheckTest, ReceivedMessagesPassOnlyFromAcceptedWriters)
{
  TPipeClientServer endpoint(mEnvironment.Pipes(), Trust(), QStringLiteral("\\\\.\\pipe\\Lumo20151029"));
  ASSERT_TRUE(endpoint.HasServer()) << endpoint.ServerError().toStdString();
  // Lives outside the callback, so that a path found for one message is still there for the next.
  TProcessPathCache receivedCache;
  TSystemServiceControl services;
  QStringList received;
  QStringList log;
  // The endpoint asks this callback about the sending process of a message. On false it drops the
  // message and logs that, without calling the OnReceivedData handler.
  endpoint.OnVerifyPipeServerPartner([&](TPipeClientServer*, quint64 aProcessId) {
    return TCodesignChecker::CheckProcess(Trust(), qint64(aProcessId), &receivedCache, &services).Accepted;
  });
  endpoint.OnReceivedData([&](TPipeClientServer*, const QString& aText) { received << aText; });
  endpoint.OnLog([&](TPipeClientServer*, const QString& aText) { log << aText; });

  // The writers stay alive until their message was judged, as the local service does.
  auto write = [&](const QString& aKind, const QString& aText, const std::function<bool()>& aJudged) {
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The writer names the pipe without the "\\.\pipe\" prefix that the endpoint was created with.
    // Both forms have to lead to the same pipe, or no message would arrive.
    writer.start(HelperCopy(aKind),
                 {QStringLiteral("write-and-stay"), QStringLiteral("Lumo20151029"), aText});
    EXPECT_TRUE(writer.waitForStarted(10000));
    // The caller says what shows the verdict: a log entry for a refused writer, received text for
    // an accepted one.
    EXPECT_TRUE(WaitUntil(aJudged));
    // The helper reads its input until it ends, so closing the channel is what lets it exit.
    writer.closeWriteChannel();
    EXPECT_TRUE(writer.waitForFinished(10000));
    // The refused writer reports "wrote 1" too: its write succeeds, and the message is blocked on
    // the receiving side.
    EXPECT_EQ(writer.readAllStandardOutput(), QByteArray("wrote 1\n"));
  };
  write(QStringLiteral("unsigned"), QStringLiteral("from unsigned"), [&] { return !log.isEmpty(); });
  EXPECT_EQ(log, QStringList{QStringLiteral(
                     "Incoming message blocked. FireVerifyPipeServerPartnerEvent returned false")});
  EXPECT_TRUE(received.isEmpty());
  write(QStringLiteral("signed"), QStringLiteral("from signed"), [&] { return !received.isEmpty(); });
  EXPECT_EQ(received, QStringList{QStringLiteral("from signed")});
  // Still the one entry of the unsigned writer: the accepted message added none.
  EXPECT_EQ(log.size(), 1);
}

TEST_F(PeerCheckTest, ProcessIdZeroIsRefused)
{
  TProcessPathCache cache;
  TSystemServiceControl services;
  const TCodesignChecker::TResult result = TCodesignChecker::CheckProcess(Trust(), 0, &cache, &services);
  EXPECT_FALSE(result.Accepted);
  EXPECT_EQ(result.Reason, QStringLiteral("process id 0"));
  // The refusal must not leave an entry behind that a later lookup could find.
  EXPECT_EQ(cache.Count(), 0);
}

// The executable the service manager registered wins over /proc: from the pidfile, or from the
// path field of the unit's ExecStart. A unit that starts the program with options (as the
// installed one does) still names the program's file.
struct TRegistrationCase
{
  const char* Name;
  // False registers the service through a pidfile; the peer is then the process named in it.
  bool Systemd;
  QStringList ExecArguments; // after argv[0]; systemd only
  bool MainProcess;          // the peer is the unit's main process; systemd only
  bool Accepted;
};

void PrintTo(const TRegistrationCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class PeerRegistrationTest : public PeerCheckTest, public ::testing::WithParamInterface<TRegistrationCase>
{
};

// The peer runs the unsigned copy while the registration names the signed one. Acceptance
// therefore shows that the registered path was used, and a refusal that the process image was.
TEST_P(PeerRegistrationTest, RegisteredServicePathIsCheckedAndCached)
{
  const TRegistrationCase& registration = GetParam();
  std::unique_ptr<QProcess> server = StartServer(QStringLiteral("unsigned"), QStringLiteral("Registered"));
  const QString signedPath = HelperCopy(QStringLiteral("signed"));
  const auto processId = quint32(server->processId());
  TSystemdManagerStandIn manager;
  std::unique_ptr<TSystemServiceControl> services;
  if (registration.Systemd) {
    TSystemdManagerStandIn::TUnit unit;
    unit.Name = QStringLiteral("RecognitionUpdateClientService.service");
    // Any id but the peer's will do for a unit whose main process is another one. ProcessIdOfUnit
    // stays the peer's, so the peer still belongs to the unit and just the main process differs.
    unit.MainProcessId = registration.MainProcess ? processId : processId + 1;
    unit.ProcessIdOfUnit = processId;
    unit.ExecPath = signedPath;
    // As in a real unit, argv[0] repeats the program's path and the options follow, for example
    // the signed path and then "--foreground".
    unit.ExecArguments = QStringList{signedPath} + registration.ExecArguments;
    ASSERT_EQ(manager.Start({unit}), QString());
    services =
        std::make_unique<TSystemServiceControl>(TSystemServiceControl::SystemdOnBus(manager.BusAddress()));
  } else {
    services = std::make_unique<TSystemServiceControl>();
    QFile pidFile(QString::fromLocal8Bit(qgetenv("CORVANTI_SERVICE_RUN_DIR")) +
                  QStringLiteral("/RecognitionUpdateClientService.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
    // The process id stands on the first line and the executable's path on the second, in the
    // encoding of file names.
    pidFile.write(QByteArray::number(processId) + '\n' + QFile::encodeName(signedPath) + '\n');
    // Closing writes out the buffered text, so that the check below reads the whole pidfile.
    pidFile.close();
  }

  TProcessPathCache cache;
  const TCodesignChecker::TResult result =
      TCodesignChecker::CheckProcess(Trust(), processId, &cache, services.get());
  EXPECT_EQ(result.Accepted, registration.Accepted) << result.Reason.toStdString();
  if (registration.Accepted) {
    EXPECT_EQ(result.ExecutablePath, signedPath);
    EXPECT_EQ(cache.Find(processId), signedPath);
  } else {
    // Not the service: the process image decides, and is not remembered.
    EXPECT_EQ(result.ExecutablePath, HelperCopy(QStringLiteral("unsigned")));
    EXPECT_EQ(cache.Find(processId), QString());
  }
  Stop(*server);
}

// "HelperOfTheUnit" differs from "InstalledUnitWithOptions" in the main process alone, so its
// refusal comes from that and not from the options.
INSTANTIATE_TEST_SUITE_P(
    Registrations, PeerRegistrationTest,
    ::testing::Values(TRegistrationCase{"PidFile", false, {}, true, true},
                      TRegistrationCase{"UnitWithoutOptions", true, {}, true, true},
                      TRegistrationCase{"InstalledUnitWithOptions", true, {QStringLiteral("--foreground")}, true, true},
                      TRegistrationCase{"HelperOfTheUnit", true, {QStringLiteral("--foreground")}, false, false}),
    [](const ::testing::TestParamInfo<TRegistrationCase>& aInfo) { return std::string(aInfo.param.Name); });

// A verdict is reused only while the file and its signature stay what they were when it was made.
struct TFileChangeCase
{
  const char* Name;
  // Returns nothing, as the functions below use ASSERT. A failed ASSERT in them ends the change
  // but not the test that called it.
  std::function<void(const QString& aPath)> Change;
  bool Accepted;
  const char* ReasonPart;
};

void PrintTo(const TFileChangeCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class PeerVerdictCacheTest : public PeerCheckTest, public ::testing::WithParamInterface<TFileChangeCase>
{
};

TEST_P(PeerVerdictCacheTest, ChangedFileOrSignatureIsCheckedAgain)
{
  const TFileChangeCase& change = GetParam();
  // Each case has a file of its own, such as "cache-rewritten/pipe_peer_helper". Its first check
  // is thus a fresh one, and the change does not touch the shared copies.
  const QString path = Folder->filePath(QStringLiteral("cache-%1/pipe_peer_helper").arg(change.Name));
  QDir().mkpath(QFileInfo(path).absolutePath());
  ASSERT_TRUE(QFile::copy(QStringLiteral(PIPE_PEER_HELPER), path));
  ASSERT_EQ(RunProgram(QStringLiteral(SIGNING_KIT),
                       {QStringLiteral("sign"), Folder->filePath(QStringLiteral("kit")), path}),
            0);
  const TCodesignChecker::TResult first = TCodesignChecker::CheckFile(Trust(), path);
  ASSERT_TRUE(first.Accepted) << first.Reason.toStdString();
  EXPECT_FALSE(first.FromCache);
  const TCodesignChecker::TResult second = TCodesignChecker::CheckFile(Trust(), path);
  EXPECT_TRUE(second.Accepted);
  EXPECT_TRUE(second.FromCache) << "an unchanged file was verified again";

  change.Change(path);
  const TCodesignChecker::TResult after = TCodesignChecker::CheckFile(Trust(), path);
  // Must hold for "touched" as well, where the verdict stays the same and FromCache alone shows
  // that the file was checked again.
  EXPECT_FALSE(after.FromCache);
  EXPECT_EQ(after.Accepted, change.Accepted);
  EXPECT_TRUE(after.Reason.contains(QString::fromLatin1(change.ReasonPart))) << after.Reason.toStdString();
}

// The last byte flipped in place, with size and modification time put back as they were: only
// the change time tells.
void RewriteKeepingSizeAndTime(const QString& aPath)
{
  const QByteArray path = QFile::encodeName(aPath);
  struct stat before
  {
  };
  // Read before the file is opened and written, so that the saved times are the ones from before
  // the change.
  ASSERT_EQ(::stat(path.constData(), &before), 0);
  const int descriptor = ::open(path.constData(), O_RDWR);
  ASSERT_GE(descriptor, 0);
  char last = 0;
  ASSERT_EQ(::pread(descriptor, &last, 1, before.st_size - 1), 1);
  // XOR with a value other than zero changes whatever byte was there: 0x00 becomes 0x5A, for
  // example. The file keeps its length.
  last = char(last ^ 0x5A);
  ASSERT_EQ(::pwrite(descriptor, &last, 1, before.st_size - 1), 1);
  // futimens expects the access time first and the modification time second. It has to run after
  // pwrite, which sets a new modification time. The change time cannot be set this way; the system
  // moves it on itself.
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::futimens(descriptor, times), 0);
  ::close(descriptor);
}

void SignatureOfAnotherPublisher(const QString& aPath)
{
  // From "cache-resigned/pipe_peer_helper" the path goes up to the kits' folder and down to
  // "kit-lower", as a free function cannot reach the fixture's protected Folder. The root of that
  // kit is trusted, so the name of the signer decides.
  ASSERT_EQ(RunProgram(QStringLiteral(SIGNING_KIT),
                       {QStringLiteral("sign"),
                        QFileInfo(aPath).absolutePath() + QStringLiteral("/../kit-lower"), aPath}),
            0);
}

void Touch(const QString& aPath)
{
  // A null pointer for the times sets access and modification time to now. Content and signature
  // stay as they are.
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(aPath).constData(), nullptr, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PeerVerdictCacheTest,
    ::testing::Values(TFileChangeCase{"rewritten", RewriteKeepingSizeAndTime, false, "does not verify"},
                      TFileChangeCase{"resigned", SignatureOfAnotherPublisher, false,
                                      "signer \"corvanti (brandell bv)\" is not an accepted publisher"},
                      TFileChangeCase{"touched", Touch, true, ""}),
    [](const ::testing::TestParamInfo<TFileChangeCase>& aInfo) { return std::string(aInfo.param.Name); });

// A peer that writes many messages is hashed for the first one only.
TEST_F(PeerCheckTest, RunningPeerIsVerifiedOnceWhileItsExecutableStaysTheSame)
{
  std::unique_ptr<QProcess> server = StartServer(QStringLiteral("signed"), QStringLiteral("Repeated"));
  // Other tests check the same "signed" copy. A verdict left by one of them would make the first
  // check here come from the cache.
  TCodesignVerdictCache::Shared().Clear();
  TSystemServiceControl services;
  const TCodesignChecker::TResult first =
      TCodesignChecker::CheckProcess(Trust(), server->processId(), nullptr, &services);
  const TCodesignChecker::TResult second =
      TCodesignChecker::CheckProcess(Trust(), server->processId(), nullptr, &services);
  EXPECT_TRUE(first.Accepted) << first.Reason.toStdString();
  EXPECT_FALSE(first.FromCache);
  EXPECT_TRUE(second.Accepted);
  EXPECT_TRUE(second.FromCache);
  Stop(*server);
}

// The trust a program chose decides alone: the same running program, signed by us, is judged by
// each trust on its own, also when another trust's verdict on the same files is cached.
struct TTrustCase
{
  const char* Name;
  QString RootsFolder; // below the kits' folder; empty: the system store only
  QStringList Publishers;
  bool Accepted;
  const char* ReasonPart;
  // An earlier case had the same roots: the signature is not verified again, only the signer is
  // judged against this case's publishers.
  bool SameRootsAsAnEarlierCase = false;
};

TEST_F(PeerCheckTest, EachTrustGivesItsOwnVerdictOnTheSameProgram)
{
  std::unique_ptr<QProcess> server = StartServer(QStringLiteral("signed"), QStringLiteral("Trusts"));
  TSystemServiceControl services;
  const QStringList usual = TCodesignTrust::DefaultPublishers();
  // The order matters: "other publishers" has to follow "both kits' roots", whose signature
  // verdict it reuses in the first round.
  const TTrustCase cases[] = {
      {"both kits' roots", QStringLiteral("roots"), usual, true, ""},
      {"system store only", QString(), usual, false, "does not verify"},
      {"another kit's root only", QStringLiteral("roots-lower"), usual, false, "does not verify"},
      {"other publishers",
       QStringLiteral("roots"),
       {QStringLiteral("Other Publisher")},
       false,
       "signer \"Corvanti (Brandell BV)\" is not an accepted publisher",
       true},
  };
  // Makes the first round start without any verdict, whatever ran before this test.
  TCodesignVerdictCache::Shared().Clear();
  // Twice round: the second time every signature verdict comes from the cache, and the result is
  // still each trust's own.
  for (const bool again : {false, true}) {
    for (const TTrustCase& trustCase : cases) {
      SCOPED_TRACE(std::string(trustCase.Name) + (again ? " (again)" : ""));
      const TCodesignTrust trust(trustCase.RootsFolder.isEmpty() ? QString()
                                                                 : Folder->filePath(trustCase.RootsFolder),
                                 trustCase.Publishers);
      const TCodesignChecker::TResult result =
          TCodesignChecker::CheckProcess(trust, server->processId(), nullptr, &services);
      EXPECT_EQ(result.Accepted, trustCase.Accepted) << result.Reason.toStdString();
      EXPECT_TRUE(result.Reason.contains(QString::fromLatin1(trustCase.ReasonPart)))
          << result.Reason.toStdString();
      // In the first round the four cases expect false, false, false and true, in the second round
      // true for all.
      EXPECT_EQ(result.FromCache, again || trustCase.SameRootsAsAnEarlierCase);
    }
  }
  Stop(*server);
}

// What a program reads from its environment when it starts: the roots folder as given, the
// publishers split at commas, each without its surrounding spaces, letter case kept.
struct TEnvironmentCase
{
  const char* Name;
  // The optional keeps an unset variable apart from one that is set but empty. The first two cases
  // expect the same trust from both.
  std::optional<QString> Roots;
  std::optional<QString> Publishers;
  QString ExpectedRoots;
  QStringList ExpectedPublishers; // empty: the usual ones
};

TEST(CodesignTrustTest, FromEnvironment)
{
  // In the last case the commas give four parts. The first and fourth lose their outer spaces, the
  // second keeps its two inner ones, and the empty third is dropped, which leaves three names.
  const TEnvironmentCase cases[] = {
      {"nothing set", std::nullopt, std::nullopt, QString(), {}},
      {"both empty", QString(), QString(), QString(), {}},
      {"blank publishers",
       QStringLiteral("/etc/corvanti/roots"),
       QStringLiteral("  "),
       QStringLiteral("/etc/corvanti/roots"),
       {}},
      {"one publisher",
       std::nullopt,
       QStringLiteral("Other Publisher"),
       QString(),
       {QStringLiteral("Other Publisher")}},
      {"several, spaces and case",
       QStringLiteral("roots dir"),
       QStringLiteral(" corvanti (brandell bv) ,Other  Publisher,, Veldano Communications B.V."),
       QStringLiteral("roots dir"),
       {QStringLiteral("corvanti (brandell bv)"), QStringLiteral("Other  Publisher"),
        QStringLiteral("Veldano Communications B.V.")}},
  };
  for (const TEnvironmentCase& environmentCase : cases) {
    SCOPED_TRACE(environmentCase.Name);
    // Starts without the variables of the test's own process, so that settings of the shell cannot
    // change a result.
    QProcessEnvironment environment;
    // A variable that must have no influence on the trust.
    environment.insert(QStringLiteral("CORVANTI_PIPE_DIR"), QStringLiteral("/elsewhere"));
    if (environmentCase.Roots)
      environment.insert(QStringLiteral("CORVANTI_TRUSTED_ROOTS"), *environmentCase.Roots);
    if (environmentCase.Publishers)
      environment.insert(QStringLiteral("CORVANTI_ACCEPTED_PUBLISHERS"), *environmentCase.Publishers);
    const TCodesignTrust trust = TCodesignTrust::FromEnvironment(environment);
    EXPECT_EQ(trust.RootsFolder(), environmentCase.ExpectedRoots);
    const QStringList expected = environmentCase.ExpectedPublishers.isEmpty()
                                     ? TCodesignTrust::DefaultPublishers()
                                     : environmentCase.ExpectedPublishers;
    EXPECT_EQ(trust.AcceptedPublishers(), expected);
  }
  // The cases above compare with DefaultPublishers() itself and would not notice a change to it,
  // so the list is spelled out here. The extra parentheses keep the macro from splitting it at its
  // comma.
  EXPECT_EQ(
      TCodesignTrust::DefaultPublishers(),
      (QStringList{QStringLiteral("Corvanti (Brandell BV)"), QStringLiteral("Veldano Communications B.V.")}));
  // Commas alone name nobody, so nobody is accepted.
  QProcessEnvironment commas;
  // Unlike the blank value above, which gives the usual publishers, a value with commas counts as
  // a list. Its three blank parts are dropped and the list stays empty.
  commas.insert(QStringLiteral("CORVANTI_ACCEPTED_PUBLISHERS"), QStringLiteral(" , ,"));
  EXPECT_EQ(TCodesignTrust::FromEnvironment(commas).AcceptedPublishers(), QStringList());
}

// A real program chooses its trust from the environment it was started with: corvanti-admin's
// signer check, with the variables set for it alone.
struct TProgramTrustCase
{
  const char* Name;
  const char* Kind;
  bool WithRoots;
  const char* Publishers; // nullptr: unset
  // 0 when the program accepts the file, 1 when it refuses it.
  int ExitCode;
  const char* OutputPart;
};

TEST_F(PeerCheckTest, AProgramTakesItsTrustFromItsEnvironment)
{
  // The last two cases show that the variable replaces the usual publishers instead of adding to
  // them: the lower-case signer is now accepted and the usual one refused.
  const TProgramTrustCase cases[] = {
      {"roots set", "signed", true, nullptr, 0, "accepted"},
      {"roots unset", "signed", false, nullptr, 1, "refused: the signature does not verify"},
      {"publishers set, ours", "lowercase", true, "corvanti (brandell bv), Other Publisher", 0, "accepted"},
      {"publishers set, not ours", "signed", true, "corvanti (brandell bv), Other Publisher", 1,
       "refused: signer \"Corvanti (Brandell BV)\" is not an accepted publisher"},
  };
  for (const TProgramTrustCase& programCase : cases) {
    SCOPED_TRACE(programCase.Name);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables are removed first, so that "unset" holds even when the test itself was
    // started with them.
    environment.remove(QStringLiteral("CORVANTI_TRUSTED_ROOTS"));
    environment.remove(QStringLiteral("CORVANTI_ACCEPTED_PUBLISHERS"));
    if (programCase.WithRoots)
      environment.insert(QStringLiteral("CORVANTI_TRUSTED_ROOTS"), Folder->filePath(QStringLiteral("roots")));
    if (programCase.Publishers != nullptr)
      environment.insert(QStringLiteral("CORVANTI_ACCEPTED_PUBLISHERS"),
                         QString::fromLatin1(programCase.Publishers));
    QProcess admin;
    admin.setProcessEnvironment(environment);
    admin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    admin.start(QStringLiteral(CORVANTI_ADMIN_PATH), {QStringLiteral("peer-check"), QStringLiteral("--file"),
                                                      HelperCopy(QString::fromLatin1(programCase.Kind))});
    ASSERT_TRUE(admin.waitForFinished(60000));
    // The exit code means something only after a normal exit, so a crash has to end the test here.
    ASSERT_EQ(admin.exitStatus(), QProcess::NormalExit);
    const QString output = QString::fromUtf8(admin.readAllStandardOutput());
    EXPECT_EQ(admin.exitCode(), programCase.ExitCode) << output.toStdString();
    EXPECT_TRUE(output.contains(QString::fromLatin1(programCase.OutputPart))) << output.toStdString();
  }
}

} // namespace
