#include "PipeTestSupport.h"
#include "QtPrinters.h"

#include "servicelink/PipeClient.h"
#include "servicelink/PipePath.h"
#include "servicelink/PipeServer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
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

// A server on a private pipe folder that records everything it reports.
class PipeTransportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mServer = std::make_unique<TPipeServer>(PipeName, false);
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
  EXPECT_EQ(TPipeClient::SendData(PipeName, QStringLiteral("ping"), &reply), QString());
  EXPECT_EQ(reply, QByteArray("\x01\x00\x00\x00", 4));
  ASSERT_TRUE(WaitUntil([&] { return !mReceived.empty(); }));
  EXPECT_EQ(mReceived.front().Text, QStringLiteral("ping"));
  EXPECT_EQ(mReceived.front().ProcessId, quint64(::getpid()));
}

TEST_F(PipeTransportTest, WritesToAMissingPipeReportNothingWritten)
{
  const QString missing = QStringLiteral("\\\\.\\pipe\\NobodyListens");
  EXPECT_FALSE(TPipeClient::WriteData(missing, QStringLiteral("x")));
  EXPECT_EQ(TPipeClient::WriteData(missing, QStringLiteral("x"), QStringConverter::Utf8), 0);
  EXPECT_FALSE(TPipeClient::SendData(missing, QStringLiteral("x")).isEmpty());
  EXPECT_FALSE(TPipeClient::WriteData(PipeName, QString()));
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

TEST_F(PipeTransportTest, ClosingWhileWaitingForAWriterEndsAndRemovesThePipe)
{
  const QString socketPath = TPipePath::SocketPath(PipeName);
  ASSERT_TRUE(QFileInfo(socketPath).exists());
  mServer.reset(); // must return without any writer coming
  EXPECT_FALSE(QFileInfo(socketPath).exists());
  EXPECT_FALSE(TPipeClient::WriteData(PipeName, QStringLiteral("late")));
}

TEST_F(PipeTransportTest, OtherEncodingsDecodeCharactersSplitBetweenReads)
{
  TPipeServer server(QStringLiteral("Utf8Pipe"), QStringConverter::Utf8, false);
  QStringList received;
  server.OnReceivedData([&](TPipeServer*, const QString& aText, quint64) { received << aText; });
  // Three-byte characters after one ASCII byte: the 512 KiB read boundary falls inside one.
  const QString text = QLatin1Char('a') + QString(300000, QChar(0x20AC));
  EXPECT_EQ(TPipeClient::WriteData(QStringLiteral("Utf8Pipe"), text, QStringConverter::Utf8), 1 + 300000 * 3);
  ASSERT_TRUE(WaitUntil([&] { return !received.isEmpty(); }));
  EXPECT_TRUE(received.first() == text);
}

TEST_F(PipeTransportTest, SecondServerOnALivePipeIsRefusedAndAStaleSocketIsTakenOver)
{
  EXPECT_THROW(TPipeServer(PipeName, false), std::exception);
  // A socket file left behind by a dead server does not block a new one.
  const QString stale = QStringLiteral("StaleTest");
  const QByteArray path = QFile::encodeName(TPipePath::SocketPath(stale));
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ::close(descriptor);
  TPipeServer server(stale, false);
  QByteArray reply;
  EXPECT_EQ(TPipeClient::SendData(stale, QStringLiteral("x"), &reply), QString());
  EXPECT_EQ(reply.size(), 4);
}

} // namespace
