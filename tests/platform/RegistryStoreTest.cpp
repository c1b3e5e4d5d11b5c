#include "QtPrinters.h"

#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class RegistryStoreTest : public ::testing::Test
{
protected:
  QString HivePath() const { return mFolder.filePath(QStringLiteral("HKEY_CURRENT_USER.hive")); }
  QTemporaryDir mFolder;
};

TEST_F(RegistryStoreTest, TypedValuesKeysAndSubkeys)
{
  TRegistryStore store(HivePath(), true, TRegistryAccess::eReadWrite);
  const QString key = QStringLiteral("Software\\Corvanti\\Recognition Configuration Tool");
  EXPECT_FALSE(store.KeyExists(key));
  EXPECT_EQ(store.WriteString(key, QStringLiteral("Username"), QStringLiteral("ann@example.com")), QString());
  EXPECT_EQ(store.WriteDword(key + QStringLiteral("\\Sub"), QStringLiteral("RememberMe"), 1), QString());
  // Parents are created with their children; names ignore letter case and stray backslashes.
  EXPECT_TRUE(store.KeyExists(QStringLiteral("\\software\\CORVANTI\\")));
  QString text;
  EXPECT_EQ(store.ReadString(key.toLower(), QStringLiteral("USERNAME"), text), QString());
  EXPECT_EQ(text, QStringLiteral("ann@example.com"));
  quint32 number = 7;
  EXPECT_FALSE(store.ReadDword(key, QStringLiteral("Username"), number).isEmpty()); // wrong type
  EXPECT_EQ(number, 7u);
  EXPECT_EQ(store.ReadDword(key + QStringLiteral("\\Sub"), QStringLiteral("RememberMe"), number), QString());
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(store.SubkeyNames(QStringLiteral("Software\\Corvanti")),
            std::vector<QString>{QStringLiteral("Recognition Configuration Tool")});
  // Overwriting changes the type; deleting a value leaves the key.
  EXPECT_EQ(store.WriteDword(key, QStringLiteral("Username"), 5), QString());
  EXPECT_EQ(store.ReadDword(key, QStringLiteral("Username"), number), QString());
  EXPECT_EQ(number, 5u);
  EXPECT_EQ(store.DeleteValue(key, QStringLiteral("Username")), QString());
  EXPECT_FALSE(store.ValueExists(key, QStringLiteral("Username")));
  EXPECT_FALSE(store.DeleteValue(key, QStringLiteral("Username")).isEmpty());
  EXPECT_TRUE(store.KeyExists(key));
  // Deleting a key takes its subkeys along.
  EXPECT_EQ(store.DeleteKey(QStringLiteral("Software\\Corvanti")), QString());
  EXPECT_FALSE(store.KeyExists(key + QStringLiteral("\\Sub")));
  EXPECT_TRUE(store.KeyExists(QStringLiteral("Software")));
  // Another store object on the same file sees the same content.
  TRegistryStore other(HivePath(), true, TRegistryAccess::eReadOnly);
  EXPECT_TRUE(other.KeyExists(QStringLiteral("Software")));
}

TEST_F(RegistryStoreTest, ReadOnlyRefusesWritesAndUserHiveIsPrivate)
{
  TRegistryStore store(HivePath(), true, TRegistryAccess::eReadWrite);
  ASSERT_EQ(store.WriteString(QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("x")), QString());
  struct stat status
  {
  };
  ASSERT_EQ(::stat(QFile::encodeName(HivePath()).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  TRegistryStore readOnly(HivePath(), true, TRegistryAccess::eReadOnly);
  EXPECT_FALSE(readOnly.WriteString(QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("y")).isEmpty());
  EXPECT_FALSE(readOnly.DeleteKey(QStringLiteral("A")).isEmpty());
  QString value;
  EXPECT_EQ(readOnly.ReadString(QStringLiteral("A"), QStringLiteral("V"), value), QString());
  EXPECT_EQ(value, QStringLiteral("x"));
}

TEST_F(RegistryStoreTest, DamagedHiveReadsEmptyAndIsKeptAsideBeforeTheNextWrite)
{
  QFile file(HivePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QByteArray damaged = "{\"Format\":\"corvanti-registry-hive\",\"Keys\":[{\"Path\":\"A\",\"Val";
  file.write(damaged);
  file.close();
  TRegistryStore store(HivePath(), true, TRegistryAccess::eReadWrite);
  EXPECT_FALSE(store.KeyExists(QStringLiteral("A")));
  EXPECT_EQ(store.WriteString(QStringLiteral("B"), QStringLiteral("V"), QStringLiteral("new")), QString());
  QFile bad(HivePath() + QStringLiteral(".bad"));
  ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
  EXPECT_EQ(bad.readAll(), damaged);
  QString value;
  EXPECT_EQ(store.ReadString(QStringLiteral("B"), QStringLiteral("V"), value), QString());
  EXPECT_EQ(value, QStringLiteral("new"));
}

TEST_F(RegistryStoreTest, WriterKilledMidWriteLeavesThePreviousHiveReadable)
{
  TRegistryStore store(HivePath(), true, TRegistryAccess::eReadWrite);
  ASSERT_EQ(store.WriteString(QStringLiteral("Keep"), QStringLiteral("V"), QStringLiteral("previous")),
            QString());

  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // Large values make every write take long enough to be caught in the middle.
    TRegistryStore childStore(HivePath(), true, TRegistryAccess::eReadWrite);
    const QString big(8 * 1024 * 1024, QLatin1Char('x'));
    for (int round = 0; round < 1000; ++round)
      // The parent kills this writer in the middle of a write; what it wrote is checked there.
      static_cast<void>(
          childStore.WriteString(QStringLiteral("Big"), QStringLiteral("V%1").arg(round % 4), big));
    ::_exit(0);
  }
  // Kill the writer once its temporary file exists, i.e. while a hive is being written.
  const QString temporary = HivePath() + QStringLiteral(".tmp.%1").arg(writer);
  bool caught = false;
  for (int attempt = 0; attempt < 200000 && !caught; ++attempt)
    caught = QFileInfo::exists(temporary) && QFileInfo(temporary).size() > 0;
  ::kill(writer, SIGKILL);
  int status = 0;
  ::waitpid(writer, &status, 0);
  ASSERT_TRUE(caught) << "the writer was never seen writing";
  EXPECT_TRUE(WIFSIGNALED(status));

  QString value;
  EXPECT_EQ(store.ReadString(QStringLiteral("Keep"), QStringLiteral("V"), value), QString());
  EXPECT_EQ(value, QStringLiteral("previous"));
  // The hive stays writable after the crash.
  EXPECT_EQ(store.WriteString(QStringLiteral("Keep"), QStringLiteral("V"), QStringLiteral("after")),
            QString());
  EXPECT_FALSE(QFileInfo::exists(HivePath() + QStringLiteral(".bad")));
}

} // namespace
