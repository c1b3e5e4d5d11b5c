// Feeds arbitrary bytes as a request (method, path, headers, body) to the reference web services: the
// routes and handlers of the real server (the HTTP layer of the library included) on a fresh copy
// of a database with two tenants, each with a user, a token and an integration. Short marks in
// the input stand for what a fuzzer cannot guess (see Substitute), so that it reaches the
// handlers behind the sign-in. Besides crashes it checks that no request is answered with a
// server error and that nothing of the other tenant changes, whatever the first tenant's user
// sends.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "VendorDatabase.h"
#include "VendorServer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <httplib.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct TFixture
{
  QString Template, Work, Files;
  QString TenantGuid, UserGuid, Token, ProgressKey;
  QString OtherTenantGuid, OtherUserGuid, OtherIntegrationGuid;
  TVendorDatabase::TIntegration OtherIntegration;
};

TVendorDatabase::TIntegration MakeIntegration(const QString& aTenantGuid, const QString& aUserGuid,
                                              const QString& aProgressKey)
{
  TVendorDatabase::TIntegration integration;
  integration.Guid = TVendorDatabase::NewGuid();
  integration.TenantGuid = aTenantGuid;
  integration.UserGuid = aUserGuid;
  integration.Settings = R"({"Description":"Fuzz","Enabled":true,"AutoUpdateFlags":"day"})";
  integration.ComputerName = QStringLiteral("desk");
  integration.WindowsUserName = QStringLiteral("anna");
  integration.ProgressKey = aProgressKey;
  integration.CreatedUtc = 1700000000;
  return integration;
}

// The database every input starts from, made once (the password hashes take their time).
const TFixture& Fixture()
{
  static const TFixture fixture = [] {
    TFixture made;
    const QDir folder(FuzzScratchFolder());
    made.Template = folder.filePath(QStringLiteral("template.db"));
    made.Work = folder.filePath(QStringLiteral("work.db"));
    made.Files = folder.filePath(QStringLiteral("files"));
    FuzzCheck(QDir().mkpath(made.Files), "cannot make the files folder");
    QFile macro(made.Files + QStringLiteral("/macro.txt"));
    FuzzCheck(macro.open(QIODevice::WriteOnly) && macro.write("macro\n") == 6, "cannot write a served file");
    TVendorDatabase database;
    FuzzCheck(database.Open(made.Template).isEmpty(), "cannot make the database");
    QString error = database.AddTenant(QStringLiteral("Acme"), QStringLiteral("{}"), made.TenantGuid);
    error +=
        database.AddUser(made.TenantGuid, QStringLiteral("anna@example.com"),
                         QStringLiteral("anna@example.com"), QStringLiteral("fuzz-password"), made.UserGuid);
    error += database.AddTenant(QStringLiteral("Other"), QStringLiteral("{}"), made.OtherTenantGuid);
    error += database.AddUser(made.OtherTenantGuid, QStringLiteral("bob@example.com"),
                              QStringLiteral("bob@example.com"), QStringLiteral("other-password"),
                              made.OtherUserGuid);
    error +=
        database.SetProduct({QStringLiteral("Corvanti"), QStringLiteral("recognitionconfigurationtool"),
                             QStringLiteral("2.1.0"), QStringLiteral("https://example.com/get"), QString()});
    FuzzCheck(error.isEmpty(), "cannot fill the database");
    made.Token = database.IssueToken(made.UserGuid, 4102444800); // 2100-01-01
    made.ProgressKey = QStringLiteral("0123456789abcdef");
    FuzzCheck(database.InsertIntegration(MakeIntegration(made.TenantGuid, made.UserGuid, made.ProgressKey)),
              "cannot add an integration");
    made.OtherIntegration =
        MakeIntegration(made.OtherTenantGuid, made.OtherUserGuid, QStringLiteral("fedcba9876543210"));
    made.OtherIntegrationGuid = made.OtherIntegration.Guid;
    FuzzCheck(database.InsertIntegration(made.OtherIntegration), "cannot add an integration");
    FuzzCheck(!made.Token.isEmpty(), "cannot issue a token");
    return made;
  }();
  return fixture;
}

// "@T" the first user's token, "@B" its basic credentials, "@G"/"@U" its tenant and user,
// "@P" its integration's progress key; "@g"/"@u"/"@i" the other tenant, its user and integration.
QByteArray Substitute(QByteArray aInput, const TFixture& aFixture)
{
  const QByteArray basic = QByteArray("anna@example.com:fuzz-password").toBase64();
  aInput.replace("@T", aFixture.Token.toUtf8());
  aInput.replace("@B", basic);
  aInput.replace("@G", aFixture.TenantGuid.toUtf8());
  aInput.replace("@U", aFixture.UserGuid.toUtf8());
  aInput.replace("@P", aFixture.ProgressKey.toUtf8());
  aInput.replace("@g", aFixture.OtherTenantGuid.toUtf8());
  aInput.replace("@u", aFixture.OtherUserGuid.toUtf8());
  aInput.replace("@i", aFixture.OtherIntegrationGuid.toUtf8());
  return aInput;
}

void CopyTemplate(const TFixture& aFixture)
{
  for (const char* suffix : {"", "-wal", "-shm"})
    QFile::remove(aFixture.Work + QLatin1String(suffix));
  FuzzCheck(QFile::copy(aFixture.Template, aFixture.Work), "cannot copy the database");
}

// Sends the whole input and reads until the server closes, both at once, so that neither side
// waits on the other's full buffer. The connection is not half-closed: the server answers no
// client whose reading end looks closed.
QByteArray Exchange(int aPort, const QByteArray& aRequest)
{
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  FuzzCheck(socket >= 0, "cannot make a socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(aPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  FuzzCheck(::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0,
            "cannot connect to the server");
  FuzzCheck(::fcntl(socket, F_SETFL, O_NONBLOCK) == 0, "cannot make the socket non-blocking");
  QByteArray answer;
  qsizetype sent = 0;
  for (;;) {
    const bool allSent = sent == aRequest.size();
    pollfd descriptor{socket, static_cast<short>(POLLIN | (allSent ? 0 : POLLOUT)), 0};
    // The server's own deadlines end every exchange well before this.
    const int ready = ::poll(&descriptor, 1, 30000);
    FuzzCheck(ready > 0 || (ready < 0 && errno == EINTR), "the server neither answered nor closed");
    if ((descriptor.revents & POLLOUT) != 0 && !allSent) {
      const ssize_t count = ::send(socket, aRequest.constData() + sent,
                                   static_cast<size_t>(aRequest.size() - sent), MSG_NOSIGNAL);
      if (count > 0)
        sent += count;
      else if (count < 0 && errno != EAGAIN && errno != EINTR)
        sent = aRequest.size(); // the server closed early (a refused request); read what it said
    }
    if ((descriptor.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char block[16384];
      const ssize_t count = ::recv(socket, block, sizeof block, 0);
      if (count > 0)
        answer.append(block, count);
      else if (count == 0 || (errno != EAGAIN && errno != EINTR))
        break;
    }
  }
  ::close(socket);
  return answer;
}

// The status codes of every response in an answer (a body never starts a line with "HTTP/1.1 ").
QList<int> Statuses(const QByteArray& aAnswer)
{
  QList<int> statuses;
  for (qsizetype at = aAnswer.indexOf("HTTP/1.1 "); at >= 0; at = aAnswer.indexOf("\r\nHTTP/1.1 ", at + 1)) {
    const qsizetype start = aAnswer.at(at) == '\r' ? at + 11 : at + 9;
    statuses.append(aAnswer.mid(start, 3).toInt());
  }
  return statuses;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  const TFixture& fixture = Fixture();
  // Lines of our own complete a request whose header the input leaves open (as a malformed
  // header line, answered 400) instead of leaving the server to wait for it.
  const QByteArray request =
      Substitute(QByteArray(reinterpret_cast<const char*>(aData), static_cast<qsizetype>(aSize)), fixture) +
      "GET /end HTTP/1.1\r\nConnection: close\r\n\r\n";
  CopyTemplate(fixture);
  TVendorDatabase database;
  FuzzCheck(database.Open(fixture.Work).isEmpty(), "cannot open the database copy");
  TVendorServer::TSettings settings;
  settings.FilesFolder = fixture.Files;
  TVendorServer vendor(database, settings);

  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(1); };
  // One request per connection: the library drops what a client sends ahead of an answer
  // (pipelining), so a second request would only be waited for. A body longer than what was sent
  // is waited for a tenth of a second.
  server.set_keep_alive_max_count(1);
  server.set_read_timeout(0, 100000);
  vendor.InstallRoutes(server);
  const int port = server.bind_to_any_port("127.0.0.1");
  FuzzCheck(port > 0, "cannot listen on loopback");
  std::thread serving([&server] { server.listen_after_bind(); });
  const QByteArray answer = Exchange(port, request);
  server.stop();
  serving.join();

  // For writing seeds: what the server made of one.
  static const bool show = qEnvironmentVariableIsSet("FUZZ_SHOW_ANSWERS");
  if (show)
    std::fprintf(stderr, "%s\n", answer.constData());
  for (const int status : Statuses(answer))
    FuzzCheck(status < 500, "a request was answered with a server error");
  const auto other =
      database.FindIntegration(fixture.OtherTenantGuid, fixture.OtherUserGuid, fixture.OtherIntegrationGuid);
  FuzzCheck(other && other->Settings == fixture.OtherIntegration.Settings &&
                other->TaskStatus == fixture.OtherIntegration.TaskStatus &&
                other->ComputerName == fixture.OtherIntegration.ComputerName,
            "the other tenant's integration was changed");
  return 0;
}
