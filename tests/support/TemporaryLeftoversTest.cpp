#include "TemporaryLeftovers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A listening Unix-domain socket at aPath; closing it leaves the file behind, as a crashed server does.
class TSocketFile
{
public:
  explicit TSocketFile(const QString& aPath) : mSocket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
  {
    const QByteArray path = QFile::encodeName(aPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    mListening = mSocket >= 0 &&
                 ::bind(mSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(mSocket, 4) == 0;
  }
  ~TSocketFile() { Close(); }
  TSocketFile(const TSocketFile&) = delete;
  TSocketFile& operator=(const TSocketFile&) = delete;
  bool Listening() const { return mListening; }
  void Close()
  {
    if (mSocket >= 0)
      ::close(mSocket);
    mSocket = -1;
  }

private:
  int mSocket = -1;
  bool mListening = false;
};

TEST(TemporaryLeftovers, NamesWhatTheProgramLeftAndNothingElse)
{
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QDir folder(root.path());
  ASSERT_TRUE(folder.mkpath(QStringLiteral("tmp/pipes")));
  const QString temporary = folder.filePath(QStringLiteral("tmp"));
  const QString pipes = folder.filePath(QStringLiteral("tmp/pipes"));
  const auto path = [&](const char* aName) { return QDir(temporary).filePath(QString::fromLatin1(aName)); };

  // Remains of an earlier run and a socket another program serves throughout.
  ASSERT_TRUE(QDir().mkpath(path("probe_test-old111")));
  TSocketFile served(QDir(pipes).filePath(QStringLiteral("Served")));
  ASSERT_TRUE(served.Listening());
  const TTemporaryLeftovers leftovers(QStringLiteral("probe_test"), temporary, pipes);
  EXPECT_EQ(leftovers.NewSinceStart(), QStringList());

  // The program's folder and file, another program's folder, a socket served to the end and one
  // whose server went away without removing it.
  ASSERT_TRUE(QDir().mkpath(path("probe_test-AbC123")));
  QFile file(path("probe_test.XyZ789"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_TRUE(QDir().mkpath(path("probe_test_other-AbC123")));
  ASSERT_TRUE(QDir().mkpath(path("other-probe_test-1")));
  TSocketFile live(QDir(pipes).filePath(QStringLiteral("Live")));
  ASSERT_TRUE(live.Listening());
  TSocketFile stale(QDir(pipes).filePath(QStringLiteral("Stale")));
  ASSERT_TRUE(stale.Listening());
  stale.Close();

  EXPECT_EQ(leftovers.NewSinceStart(),
            QStringList({QDir(pipes).filePath(QStringLiteral("Stale")), path("probe_test-AbC123"),
                         path("probe_test.XyZ789")}));
}

} // namespace
