#include "PipeTestSupport.h"
#include "QtPrinters.h"

#include "servicelink/PipeClient.h"
#include "servicelink/PipePath.h"
#include "servicelink/PipeServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <map>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The same text the helper makes for "@size:N".
QString GeneratedMessage(qsizetype aLength)
{
  QString text;
  text.reserve(aLength);
  for (qsizetype index = 0; index < aLength; ++index)
    text.append(index % 7 == 0 ? QChar(0x00E9 + int(index % 5)) : QChar(u'a' + int(index % 26)));
  return text;
}

struct TReceived
{
  QString Text;
  quint64 ProcessId = 0;
};

// A helper process holding writers on the pipe that never end their message (its "stall" mode).
class TStalledWriters
{
public:
  TStalledWriters(const QString& aPipe, const QString& aKind, int aCount, int aMore = 0)
  {
    mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mProcess.start(QStringLiteral(PIPE_PEER_HELPER),
                   {QStringLiteral("stall"), aPipe, aKind, QString::number(aCount), QString::number(aMore)});
  }
  ~TStalledWriters()
  {
    mProcess.closeWriteChannel();
    if (!mProcess.waitForFinished(10000)) {
      mProcess.kill();
      mProcess.waitForFinished(10000);
    }
  }
  bool WaitConnected()
  {
    return mProcess.waitForStarted(10000) && WaitUntil([&] { return mProcess.canReadLine(); }) &&
           mProcess.readLine() == "connected\n";
  }
  // "open" or "closed" for each writer, in the order they connected.
  QString States()
  {
    mProcess.write("?\n");
    if (!WaitUntil([&] { return mProcess.canReadLine(); }, 10000))
      return QStringLiteral("(no answer)");
    return QString::fromLatin1(mProcess.readLine().trimmed());
  }
  qint64 ProcessId() const { return mProcess.processId(); }

private:
  QProcess mProcess;
};

QString Repeated(const QString& aWord, int aCount)
{
  return QStringList(qsizetype(aCount), aWord).join(u' ');
}

// A server on a private pipe folder that records everything it reports.
class PipeTransportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mServer = std::make_unique<TPipeServer>(mEnvironment.Pipes(), PipeName, false);
    mServer->OnReceivedData([this](TPipeServer*, const QString& aText, quint64 aProcessId) {
      mReceived.push_back({aText, aProcessId});
    });
    mServer->OnLog([this](TPipeServer*, const QString& aText) { mLog << aText; });
    mServer->OnException([this](TPipeServer*, const QString& aText) { mExceptions << aText; });
  }

  // Runs the helper writer; answers its process id.
  qint64 RunWriter(const QStringList& aMessages)
  {
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral(PIPE_PEER_HELPER),
                 QStringList{QStringLiteral("write"), PipeName} + aMessages);
    EXPECT_TRUE(writer.waitForStarted(10000));
    const qint64 processId = writer.processId();
    // The writer does not wait for the server, but keep serving events while it runs.
    EXPECT_TRUE(WaitUntil([&] { return writer.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(writer.exitCode(), 0);
    mWriterOutput = writer.readAllStandardOutput();
    return processId;
  }

  const QString PipeName = QStringLiteral("\\\\.\\pipe\\TransportTest");
  TPipeTestEnvironment mEnvironment;
  std::unique_ptr<TPipeServer> mServer;
  std::vector<TReceived> mReceived;
  QStringList mLog;
  QStringList mExceptions;
  QByteArray mWriterOutput;
};

struct TWriteCase
{
  const char* Name;
  QStringList Arguments;   // what the helper writes, in order
  QStringList Expected;    // what must arrive, in order
  QByteArray WriterOutput; // what WriteData answered for each write
};

void PrintTo(const TWriteCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class PipeWriteCaseTest : public PipeTransportTest, public ::testing::WithParamInterface<TWriteCase>
{
};

TEST_P(PipeWriteCaseTest, MessagesOfAnotherProcessArriveWholeAndInOrder)
{
  const TWriteCase& writeCase = GetParam();
  const qint64 writerId = RunWriter(writeCase.Arguments);
  ASSERT_TRUE(WaitUntil([&] { return mReceived.size() >= size_t(writeCase.Expected.size()); }));
  EXPECT_EQ(mWriterOutput, writeCase.WriterOutput);
  ASSERT_EQ(mReceived.size(), size_t(writeCase.Expected.size()));
  for (qsizetype index = 0; index < writeCase.Expected.size(); ++index) {
    EXPECT_EQ(mReceived[size_t(index)].Text.size(), writeCase.Expected.at(index).size());
    EXPECT_TRUE(mReceived[size_t(index)].Text == writeCase.Expected.at(index)) << "message " << index;
    EXPECT_EQ(mReceived[size_t(index)].ProcessId, quint64(writerId));
  }
  EXPECT_TRUE(mExceptions.isEmpty()) << mExceptions.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Writes, PipeWriteCaseTest,
    ::testing::Values(TWriteCase{"OneMessage",
                                 {QStringLiteral("{\"Event\":\"authme\"}")},
                                 {QStringLiteral("{\"Event\":\"authme\"}")},
                                 "wrote 1\n"},
                      TWriteCase{"BackToBack",
                                 {QStringLiteral("first"), QStringLiteral("second \u00FC\u20AC")},
                                 {QStringLiteral("first"), QStringLiteral("second \u00FC\u20AC")},
                                 "wrote 1\nwrote 1\n"},
                      // An empty write sends nothing, so the next message is the first notification.
                      TWriteCase{"EmptyWriteThenMessage",
                                 {QString(), QStringLiteral("after")},
                                 {QStringLiteral("after")},
                                 "wrote 0\nwrote 1\n"},
                      // 2 MiB of UTF-16: four full reads of the 512 KiB buffer, assembled into one text.
                      TWriteCase{"TwoMebibytes",
                                 {QStringLiteral("@size:1048576")},
                                 {GeneratedMessage(1048576)},
                                 "wrote 1\n"}),
    [](const ::testing::TestParamInfo<TWriteCase>& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(PipeTransportTest, SendDataGetsTheFourByteAnswer)
{
  QByteArray reply;
  EXPECT_EQ(TPipeClient::SendData(mEnvironment.Pipes(), PipeName, QStringLiteral("ping"), &reply), QString());
  EXPECT_EQ(reply, QByteArray("\x01\x00\x00\x00", 4));
  ASSERT_TRUE(WaitUntil([&] { return !mReceived.empty(); }));
  EXPECT_EQ(mReceived.front().Text, QStringLiteral("ping"));
  EXPECT_EQ(mReceived.front().ProcessId, quint64(::getpid()));
}

TEST_F(PipeTransportTest, WritesToAMissingPipeReportNothingWritten)
{
  const QString missing = QStringLiteral("\\\\.\\pipe\\NobodyListens");
  EXPECT_FALSE(TPipeClient::WriteData(mEnvironment.Pipes(), missing, QStringLiteral("x")));
  EXPECT_EQ(
      TPipeClient::WriteData(mEnvironment.Pipes(), missing, QStringLiteral("x"), QStringConverter::Utf8), 0);
  EXPECT_FALSE(TPipeClient::SendData(mEnvironment.Pipes(), missing, QStringLiteral("x")).isEmpty());
  EXPECT_FALSE(TPipeClient::WriteData(mEnvironment.Pipes(), PipeName, QString()));
}

TEST_F(PipeTransportTest, WriterThatSendsNothingRestartsTheListenerWhichKeepsServing)
{
  ASSERT_EQ(RunProgram(QStringLiteral(PIPE_PEER_HELPER), {QStringLiteral("connect-only"), PipeName}), 0);
  ASSERT_TRUE(WaitUntil([&] { return !mExceptions.isEmpty(); }));
  EXPECT_EQ(mExceptions,
            QStringList{QStringLiteral("NumberOfBytesRead is too small; NumberOfBytesRead = 0")});
  ASSERT_GE(mLog.size(), 2);
  EXPECT_EQ(mLog.at(0), QStringLiteral("Read failed. Error 0x00000020: Broken pipe"));
  EXPECT_EQ(mLog.at(1), QStringLiteral("EXCEPTION in PIPESERVER. Message: NumberOfBytesRead is too small; "
                                       "NumberOfBytesRead = 0"));
  EXPECT_TRUE(mReceived.empty());
  // The replacement thread serves the same pipe.
  RunWriter({QStringLiteral("still here")});
  ASSERT_TRUE(WaitUntil([&] { return !mReceived.empty(); }));
  EXPECT_EQ(mReceived.front().Text, QStringLiteral("still here"));
}

struct TStallCase
{
  const char* Kind;
  bool HeldUntilDeadline; // false: the writer reaches the size bound first
};

void PrintTo(const TStallCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Kind;
}

class PipeStalledWritersTest : public PipeTransportTest, public ::testing::WithParamInterface<TStallCase>
{
};

// Writers that connect and then say nothing, stop halfway or never end are read beside a
// well-behaved writer, which is answered while they are still connected, long before their time
// is up; each is then dropped and nothing of theirs is delivered.
TEST_P(PipeStalledWritersTest, WellBehavedWriterIsAnsweredWhileStalledWritersAreHeld)
{
  const TStallCase& stallCase = GetParam();
  const int count = TPipeTestEnvironment::PipeMaxWriters - 2;
  TStalledWriters stalled(PipeName, QString::fromLatin1(stallCase.Kind), count);
  ASSERT_TRUE(stalled.WaitConnected());

  QElapsedTimer clock;
  clock.start();
  QByteArray reply;
  EXPECT_EQ(TPipeClient::SendData(mEnvironment.Pipes(), PipeName, QStringLiteral("well behaved"), &reply),
            QString());
  const qint64 answeredAfterMs = clock.elapsed();
  EXPECT_EQ(reply, QByteArray("\x01\x00\x00\x00", 4));
  EXPECT_LT(answeredAfterMs, TPipeTestEnvironment::PipeTimeoutMs);
  if (stallCase.HeldUntilDeadline) {
    EXPECT_EQ(stalled.States(), Repeated(QStringLiteral("open"), count))
        << "the stalled writers were dropped before the well-behaved one was answered";
  }

  // A flooding writer reaches the size bound before its time is up unless this machine is too
  // busy to carry 4 MiB a writer in time; either way it is dropped and logged.
  const QString timedOut =
      QStringLiteral("Writer (process %1) did not finish its message within %2 ms; dropped")
          .arg(stalled.ProcessId())
          .arg(TPipeTestEnvironment::PipeTimeoutMs);
  const QString cutOff = QStringLiteral("Message of process %1 is longer than %2 bytes; cut off")
                             .arg(stalled.ProcessId())
                             .arg(TPipeTestEnvironment::PipeMaxMessageBytes);
  const auto droppedCount = [&] {
    return mLog.count(timedOut) + (stallCase.HeldUntilDeadline ? 0 : mLog.count(cutOff));
  };
  ASSERT_TRUE(WaitUntil([&] { return droppedCount() == count; }, 4 * TPipeTestEnvironment::PipeTimeoutMs))
      << mLog.join(u'\n').toStdString();
  if (!stallCase.HeldUntilDeadline) {
    EXPECT_TRUE(mLog.contains(cutOff)) << mLog.join(u'\n').toStdString();
  }
  EXPECT_EQ(stalled.States(), Repeated(QStringLiteral("closed"), count));
  ASSERT_EQ(mReceived.size(), 1u);
  EXPECT_EQ(mReceived.front().Text, QStringLiteral("well behaved"));
  EXPECT_TRUE(mExceptions.isEmpty()) << mExceptions.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, PipeStalledWritersTest,
                         ::testing::Values(TStallCase{"silent", true}, TStallCase{"half", true},
                                           TStallCase{"trickle", true}, TStallCase{"flood", false}),
                         [](const ::testing::TestParamInfo<TStallCase>& aInfo) {
                           return std::string(aInfo.param.Kind);
                         });

// More writers than the server reads at once: the ones silent longest make room, the others stay
// connected, and a well-behaved writer still gets through.
TEST_F(PipeTransportTest, WritersBeyondTheBoundPushOutTheLongestSilent)
{
  const int bound = TPipeTestEnvironment::PipeMaxWriters;
  TStalledWriters stalled(PipeName, QStringLiteral("silent"), bound, bound / 2);
  ASSERT_TRUE(stalled.WaitConnected());
  const QString pushedOut =
      QStringLiteral("Too many writers at once; writer (process %1) silent for").arg(stalled.ProcessId());
  const auto pushedOutCount = [&] {
    return std::count_if(mLog.begin(), mLog.end(),
                         [&](const QString& aLine) { return aLine.startsWith(pushedOut); });
  };
  ASSERT_TRUE(WaitUntil([&] { return pushedOutCount() >= bound / 2; })) << mLog.join(u'\n').toStdString();
  EXPECT_EQ(stalled.States(),
            Repeated(QStringLiteral("closed"), bound / 2) + u' ' + Repeated(QStringLiteral("open"), bound));

  QByteArray reply;
  EXPECT_EQ(TPipeClient::SendData(mEnvironment.Pipes(), PipeName, QStringLiteral("still served"), &reply),
            QString());
  EXPECT_EQ(reply.size(), 4);
  ASSERT_TRUE(WaitUntil([&] { return !mReceived.empty(); }));
  EXPECT_EQ(mReceived.front().Text, QStringLiteral("still served"));
}

// The listener is replaced after a failed read; the writers it was reading go on with its successor,
// which still drops them when their time is up.
TEST_F(PipeTransportTest, ReplacedListenerKeepsTheWritersItWasReading)
{
  const int count = 3;
  TStalledWriters stalled(PipeName, QStringLiteral("half"), count);
  ASSERT_TRUE(stalled.WaitConnected());
  ASSERT_EQ(RunProgram(QStringLiteral(PIPE_PEER_HELPER), {QStringLiteral("connect-only"), PipeName}), 0);
  ASSERT_TRUE(WaitUntil([&] { return !mExceptions.isEmpty(); }));
  EXPECT_EQ(stalled.States(), Repeated(QStringLiteral("open"), count));
  const QString dropped =
      QStringLiteral("Writer (process %1) did not finish its message within %2 ms; dropped")
          .arg(stalled.ProcessId())
          .arg(TPipeTestEnvironment::PipeTimeoutMs);
  ASSERT_TRUE(
      WaitUntil([&] { return mLog.count(dropped) == count; }, 4 * TPipeTestEnvironment::PipeTimeoutMs))
      << mLog.join(u'\n').toStdString();
  EXPECT_EQ(stalled.States(), Repeated(QStringLiteral("closed"), count));
  EXPECT_TRUE(mReceived.empty());
}

// As many writers as the server reads at once, each sending several messages back to back: every
// message arrives, and those of one writer in the order it sent them.
TEST_F(PipeTransportTest, BurstOfWritersAllArriveInOrderPerWriter)
{
  const int writers = TPipeTestEnvironment::PipeMaxWriters;
  const int messages = 10;
  std::vector<std::unique_ptr<QProcess>> processes;
  for (int writer = 0; writer < writers; ++writer) {
    QStringList arguments{QStringLiteral("write"), PipeName};
    for (int message = 0; message < messages; ++message)
      arguments << QStringLiteral("w%1 m%2").arg(writer).arg(message);
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(PIPE_PEER_HELPER), arguments);
    processes.push_back(std::move(process));
  }
  std::map<quint64, int> writerOfProcess;
  for (int writer = 0; writer < writers; ++writer) {
    ASSERT_TRUE(processes[size_t(writer)]->waitForStarted(10000));
    writerOfProcess[quint64(processes[size_t(writer)]->processId())] = writer;
  }
  ASSERT_TRUE(WaitUntil(
      [&] {
        return std::all_of(processes.begin(), processes.end(),
                           [](const auto& aProcess) { return aProcess->state() == QProcess::NotRunning; });
      },
      60000));
  ASSERT_TRUE(WaitUntil([&] { return mReceived.size() >= size_t(writers * messages); }))
      << mLog.join(u'\n').toStdString();
  std::map<int, QStringList> arrived;
  for (const TReceived& received : mReceived) {
    ASSERT_TRUE(writerOfProcess.count(received.ProcessId) == 1) << received.Text.toStdString();
    arrived[writerOfProcess[received.ProcessId]] << received.Text;
  }
  for (int writer = 0; writer < writers; ++writer) {
    QStringList expected;
    for (int message = 0; message < messages; ++message)
      expected << QStringLiteral("w%1 m%2").arg(writer).arg(message);
    EXPECT_EQ(arrived[writer], expected) << "writer " << writer;
    EXPECT_EQ(processes[size_t(writer)]->readAllStandardOutput(), QByteArray("wrote 1\n").repeated(messages));
  }
  EXPECT_TRUE(mExceptions.isEmpty()) << mExceptions.join(u'\n').toStdString();
}

TEST_F(PipeTransportTest, ClosingWhileWaitingForAWriterEndsAndRemovesThePipe)
{
  const QString socketPath = mEnvironment.Pipes().SocketPath(PipeName);
  ASSERT_TRUE(QFileInfo(socketPath).exists());
  mServer.reset(); // must return without any writer coming
  EXPECT_FALSE(QFileInfo(socketPath).exists());
  EXPECT_FALSE(TPipeClient::WriteData(mEnvironment.Pipes(), PipeName, QStringLiteral("late")));
}

// A writer that connects and then never ends its message is dropped when its time is up; the
// writer after it is served.
TEST_F(PipeTransportTest, StalledWriterIsDroppedAndTheNextWriterIsServed)
{
  QProcess stalled;
  stalled.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  stalled.start(QStringLiteral(PIPE_PEER_HELPER),
                {QStringLiteral("connect-and-stay"), PipeName, QStringLiteral("never ends")});
  ASSERT_TRUE(stalled.waitForStarted(10000));
  ASSERT_TRUE(WaitUntil([&] { return stalled.canReadLine(); }));
  ASSERT_EQ(stalled.readLine(), QByteArray("connected\n"));
  RunWriter({QStringLiteral("next in line")});
  ASSERT_TRUE(WaitUntil([&] { return !mReceived.empty(); }, 4 * TPipeTestEnvironment::PipeTimeoutMs));
  EXPECT_EQ(mReceived.front().Text, QStringLiteral("next in line"));
  // The next writer no longer waits for the stalled one; its drop comes when its time is up.
  const QString dropped =
      QStringLiteral("Writer (process %1) did not finish its message within %2 ms; dropped")
          .arg(stalled.processId())
          .arg(TPipeTestEnvironment::PipeTimeoutMs);
  EXPECT_TRUE(WaitUntil([&] { return mLog.contains(dropped); }, 4 * TPipeTestEnvironment::PipeTimeoutMs))
      << mLog.join(u'\n').toStdString();
  EXPECT_EQ(mReceived.size(), 1u) << "the unfinished message was delivered";
  EXPECT_TRUE(mExceptions.isEmpty());
  stalled.closeWriteChannel();
  EXPECT_TRUE(stalled.waitForFinished(10000));
}

// A message over the maximum size is not read to its end: the writer is cut off, the server logs
// it and goes on with the next writer.
TEST_F(PipeTransportTest, OverlongMessageIsCutOffAndTheNextIsServed)
{
  // Far over the bound, so the writer still has bytes to send when it is cut off and sees it.
  const qint64 characters = TPipeTestEnvironment::PipeMaxMessageBytes;
  const qint64 writerId = RunWriter({QStringLiteral("@size:%1").arg(characters), QStringLiteral("after")});
  EXPECT_EQ(mWriterOutput, QByteArray("wrote 0\nwrote 1\n"));
  ASSERT_TRUE(WaitUntil([&] { return !mReceived.empty(); }));
  EXPECT_EQ(mReceived.size(), 1u);
  EXPECT_EQ(mReceived.front().Text, QStringLiteral("after"));
  EXPECT_TRUE(mLog.contains(QStringLiteral("Message of process %1 is longer than %2 bytes; cut off")
                                .arg(writerId)
                                .arg(TPipeTestEnvironment::PipeMaxMessageBytes)))
      << mLog.join(u'\n').toStdString();
  // Exactly the maximum still arrives whole.
  const QString largest = GeneratedMessage(TPipeTestEnvironment::PipeMaxMessageBytes / 2);
  EXPECT_TRUE(TPipeClient::WriteData(mEnvironment.Pipes(), PipeName, largest));
  ASSERT_TRUE(WaitUntil([&] { return mReceived.size() == 2; }));
  EXPECT_TRUE(mReceived.back().Text == largest);
}

// A server that accepts nobody, takes no bytes or never answers costs a client the pipe time-out,
// not its thread.
TEST_F(PipeTransportTest, ClientGivesUpOnAServerThatNeverReadsOrAnswers)
{
  const QString pipe = QStringLiteral("Deaf");
  const QByteArray path = QFile::encodeName(mEnvironment.Pipes().SocketPath(pipe));
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::listen(listener, 4), 0);

  const QString large = GeneratedMessage(4 * 1024 * 1024); // far more than a socket buffer holds
  auto write = std::async(std::launch::async, [&] {
    return TPipeClient::WriteData(mEnvironment.Pipes(), pipe, large, QStringConverter::Utf16LE);
  });
  auto send = std::async(std::launch::async, [&] {
    return TPipeClient::SendData(mEnvironment.Pipes(), pipe, QStringLiteral("ping"));
  });
  const auto bound = std::chrono::milliseconds(4 * TPipeTestEnvironment::PipeTimeoutMs);
  const bool writeReturned = write.wait_for(bound) == std::future_status::ready;
  const bool sendReturned = send.wait_for(bound) == std::future_status::ready;
  ::close(listener); // releases a client that is still waiting
  EXPECT_TRUE(writeReturned) << "the write waited for a server that never reads";
  EXPECT_TRUE(sendReturned) << "the call waited for an answer that never comes";
  EXPECT_EQ(write.get(), 0);
  EXPECT_EQ(send.get(), QStringLiteral("The pipe \"Deaf\" did not answer in time"));
  ::unlink(path.constData());
}

// The pipe is opened to every local account by the mode of its file alone: the process umask,
// which threads creating private files at the same moment rely on, is never touched.
TEST_F(PipeTransportTest, PipeIsWritableForEveryoneWithoutTouchingTheProcessUmask)
{
  const mode_t previous = ::umask(077);
  const QString folder = mEnvironment.Path(QStringLiteral("private"));
  QDir().mkpath(folder);
  std::atomic<bool> stop{false};
  std::atomic<int> loosened{0};
  std::thread creator([&] {
    for (int index = 0; !stop; ++index) {
      const QByteArray file = QFile::encodeName(folder + QStringLiteral("/%1").arg(index % 64));
      const int descriptor = ::open(file.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
      struct stat status
      {
      };
      if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && (status.st_mode & 077) != 0)
        ++loosened;
      if (descriptor >= 0)
        ::close(descriptor);
      ::unlink(file.constData());
    }
  });
  for (int round = 0; round < 300; ++round)
    TPipeServer(mEnvironment.Pipes(), QStringLiteral("Umask%1").arg(round % 4), false);
  stop = true;
  creator.join();
  ::umask(previous);
  EXPECT_EQ(loosened.load(), 0) << "a private file was created world-readable while a pipe was made";

  struct stat status
  {
  };
  ASSERT_EQ(::lstat(QFile::encodeName(mEnvironment.Pipes().SocketPath(PipeName)).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666u);
}

TEST_F(PipeTransportTest, OtherEncodingsDecodeCharactersSplitBetweenReads)
{
  TPipeServer server(mEnvironment.Pipes(), QStringLiteral("Utf8Pipe"), QStringConverter::Utf8, false);
  QStringList received;
  server.OnReceivedData([&](TPipeServer*, const QString& aText, quint64) { received << aText; });
  // Three-byte characters after one ASCII byte: the 512 KiB read boundary falls inside one.
  const QString text = QLatin1Char('a') + QString(300000, QChar(0x20AC));
  EXPECT_EQ(
      TPipeClient::WriteData(mEnvironment.Pipes(), QStringLiteral("Utf8Pipe"), text, QStringConverter::Utf8),
      1 + 300000 * 3);
  ASSERT_TRUE(WaitUntil([&] { return !received.isEmpty(); }));
  EXPECT_TRUE(received.first() == text);
}

TEST_F(PipeTransportTest, SecondServerOnALivePipeIsRefusedAndAStaleSocketIsTakenOver)
{
  EXPECT_THROW(TPipeServer(mEnvironment.Pipes(), PipeName, false), std::exception);
  // A socket file left behind by a dead server does not block a new one.
  const QString stale = QStringLiteral("StaleTest");
  const QByteArray path = QFile::encodeName(mEnvironment.Pipes().SocketPath(stale));
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ::close(descriptor);
  TPipeServer server(mEnvironment.Pipes(), stale, false);
  QByteArray reply;
  EXPECT_EQ(TPipeClient::SendData(mEnvironment.Pipes(), stale, QStringLiteral("x"), &reply), QString());
  EXPECT_EQ(reply.size(), 4);
}

} // namespace
