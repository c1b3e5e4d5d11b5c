/*
 * Checks the registry store that keeps a hive in a file, the in-memory store that replaces it in
 * other tests, and the rules that decide where hive files lie. The file store is tested for typed
 * values, access rights, damaged files and writers killed in the middle of a write. The same list
 * of operations is then run on both stores, comparing answers and contents after each step. In
 * these tests an empty QString from a store operation means success and any other text is the
 * error. The location tests pass in an environment and an account, so they do not depend on the
 * settings of whoever runs them.
 */
#include "KilledWriter.h"
#include "QtPrinters.h"

#include "platform/linux/FileRegistryStore.h"
#include "platform/test/MemoryRegistryStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <ostream>
#include <pwd.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Each test gets its own temporary folder, so hives, lock files and leftovers of one test cannot
// reach another. HivePath only names the file; it exists once a store has written it or a test has
// put it there.
class RegistryStoreTest : public ::testing::Test
{
protected:
  QString HivePath() const { return mFolder.filePath(QStringLiteral("HKEY_CURRENT_USER.hive")); }
  QTemporaryDir mFolder;
};

TEST_F(RegistryStoreTest, TypedValuesKeysAndSubkeys)
{
  TFileRegistryStore store(HivePath(), true, TRegistryAccess::eReadWrite);
  const QString key = QStringLiteral("Software\\Corvanti\\Recognition Configuration Tool");
  EXPECT_FALSE(store.KeyExists(key));
  EXPECT_EQ(store.WriteString(key, QStringLiteral("Username"), QStringLiteral("ann@example.com")), QString());
  // Neither the key nor its subkey has to be created first: writing a value makes the whole path.
  EXPECT_EQ(store.WriteDword(key + QStringLiteral("\\Sub"), QStringLiteral("RememberMe"), 1), QString());
  // Parents are created with their children; names ignore letter case and stray backslashes.
  EXPECT_TRUE(store.KeyExists(QStringLiteral("\\software\\CORVANTI\\")));
  QString text;
  EXPECT_EQ(store.ReadString(key.toLower(), QStringLiteral("USERNAME"), text), QString());
  EXPECT_EQ(text, QStringLiteral("ann@example.com"));
  // The 7 shows that a read that fails on the type leaves the caller's variable alone.
  quint32 number = 7;
  EXPECT_FALSE(store.ReadDword(key, QStringLiteral("Username"), number).isEmpty()); // wrong type
  EXPECT_EQ(number, 7u);
  EXPECT_EQ(store.ReadDword(key + QStringLiteral("\\Sub"), QStringLiteral("RememberMe"), number), QString());
  EXPECT_EQ(number, 1u);
  // Only direct children are listed, so Sub, one level deeper, is not among them. The name comes
  // back in the letter case it was written with.
  EXPECT_EQ(store.SubkeyNames(QStringLiteral("Software\\Corvanti")),
            std::vector<QString>{QStringLiteral("Recognition Configuration Tool")});
  // Overwriting changes the type; deleting a value leaves the key.
  EXPECT_EQ(store.WriteDword(key, QStringLiteral("Username"), 5), QString());
  EXPECT_EQ(store.ReadDword(key, QStringLiteral("Username"), number), QString());
  EXPECT_EQ(number, 5u);
  EXPECT_EQ(store.DeleteValue(key, QStringLiteral("Username")), QString());
  EXPECT_FALSE(store.ValueExists(key, QStringLiteral("Username")));
  // Deleting the same value twice is an error the second time, so callers that do not care whether
  // it exists must allow for that.
  EXPECT_FALSE(store.DeleteValue(key, QStringLiteral("Username")).isEmpty());
  EXPECT_TRUE(store.KeyExists(key));
  // Deleting a key takes its subkeys along.
  EXPECT_EQ(store.DeleteKey(QStringLiteral("Software\\Corvanti")), QString());
  EXPECT_FALSE(store.KeyExists(key + QStringLiteral("\\Sub")));
  EXPECT_TRUE(store.KeyExists(QStringLiteral("Software")));
  // Another store object on the same file sees the same content.
  TFileRegistryStore other(HivePath(), true, TRegistryAccess::eReadOnly);
  EXPECT_TRUE(other.KeyExists(QStringLiteral("Software")));
}

TEST_F(RegistryStoreTest, ReadOnlyRefusesWritesAndUserHiveIsPrivate)
{
  // The read-only store below needs a file with known content, so a writing store makes it first.
  TFileRegistryStore store(HivePath(), true, TRegistryAccess::eReadWrite);
  ASSERT_EQ(store.WriteString(QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("x")), QString());
  // The word struct is needed because a function of the same name hides the type. The empty braces
  // set all fields to zero.
  struct stat status
  {
  };
  ASSERT_EQ(::stat(QFile::encodeName(HivePath()).constData(), &status), 0);
  // The mask drops the file type bits and keeps the permissions: 0600 lets the owner read and
  // write and gives group and others nothing.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  TFileRegistryStore readOnly(HivePath(), true, TRegistryAccess::eReadOnly);
  EXPECT_FALSE(readOnly.WriteString(QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("y")).isEmpty());
  EXPECT_FALSE(readOnly.DeleteKey(QStringLiteral("A")).isEmpty());
  QString value;
  // Reading still works on the read-only store, and the old value shows that the refused write and
  // delete changed nothing.
  EXPECT_EQ(readOnly.ReadString(QStringLiteral("A"), QStringLiteral("V"), value), QString());
  EXPECT_EQ(value, QStringLiteral("x"));
}

TEST_F(RegistryStoreTest, DamagedHiveReadsEmptyAndIsKeptAsideBeforeTheNextWrite)
{
  QFile file(HivePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The text stops inside a string, so it is not complete JSON, although the path of key A can
  // still be made out. The store must not save such fragments: A counts as missing.
  const QByteArray damaged = "{\"Format\":\"corvanti-registry-hive\",\"Keys\":[{\"Path\":\"A\",\"Val";
  file.write(damaged);
  // Closing writes out the buffered bytes, so the store finds the damaged text in the file and not
  // an empty one.
  file.close();
  TFileRegistryStore store(HivePath(), true, TRegistryAccess::eReadWrite);
  EXPECT_FALSE(store.KeyExists(QStringLiteral("A")));
  EXPECT_EQ(store.WriteString(QStringLiteral("B"), QStringLiteral("V"), QStringLiteral("new")), QString());
  QFile bad(HivePath() + QStringLiteral(".bad"));
  ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
  // The copy set aside has to match byte for byte, since the write above has already put a new
  // hive in place of the damaged one.
  EXPECT_EQ(bad.readAll(), damaged);
  QString value;
  EXPECT_EQ(store.ReadString(QStringLiteral("B"), QStringLiteral("V"), value), QString());
  EXPECT_EQ(value, QStringLiteral("new"));
}

// The hive is rewritten whole on every change; a writer killed at any moment must leave either
// the hive before its last change or the one after it, never a mix and never nothing. Only the
// real reader judges what is left.
TEST_F(RegistryStoreTest, WriterKilledAtRandomMomentsLeavesTheOldOrTheNewHiveWhole)
{
  TFileRegistryStore store(HivePath(), true, TRegistryAccess::eReadWrite);
  // This value is written before any kill and is not touched by the killed writers, so every hive
  // they leave behind must still hold it. A lost or emptied hive shows up by its absence.
  ASSERT_EQ(store.WriteString(QStringLiteral("Keep"), QStringLiteral("V"), QStringLiteral("previous")),
            QString());
  // Each generation's value is large (writes take long enough to be caught in the middle) and
  // tells its generation at both ends and in every character between.
  const auto payload = [](int aGeneration) {
    const QString mark = QString::number(aGeneration) + QLatin1Char(':');
    // Generation 1 gives "1:", then 262145 times the letter b, then "1:". The letters repeat after
    // 26 generations, but the marks and the length still tell generations 1 and 27 apart.
    return mark + QString(256 * 1024 + aGeneration % 7919, QChar(u'a' + aGeneration % 26)) + mark;
  };
  // Kill moments up to about three writes' time after the fork: before the first write, inside
  // writes and between them. One write of a scratch hive beside it gives the time.
  QElapsedTimer clock;
  clock.start();
  // The scratch hive has a file of its own, so timing a write does not put a Big value into the
  // hive under test.
  TFileRegistryStore scratch(mFolder.filePath(QStringLiteral("scratch.hive")), true,
                             TRegistryAccess::eReadWrite);
  ASSERT_EQ(scratch.WriteString(QStringLiteral("Big"), QStringLiteral("V"), payload(1)), QString());
  const int writeUs = int(clock.nsecsElapsed() / 1000);
  const quint64 seed = FaultSeed();
  std::mt19937_64 random(seed);
  // If the scratch write took 5000 us, the delays run from 0 to 17000 us. The fixed 2000 us keep
  // the range useful even when a write is very fast.
  std::uniform_int_distribution<int> delayUs(0, 3 * writeUs + 2000);
  constexpr int Kills = 16;
  int reached = 0; // the generation the hive holds
  int newFound = 0;
  for (int kill = 0; kill < Kills; ++kill) {
    const int delay = delayUs(random);
    // Numbering goes on from the generation the hive already holds, so each new write differs from
    // the content before it and an old hive cannot be taken for a new one.
    const TKilledWriterRun run =
        RunWriterUntilKilled(reached + 1, std::chrono::microseconds(delay), [&](int aGeneration) {
          // This runs in the forked writer, which opens the hive afresh for each generation. A
          // failed write ends the process with _exit, which skips the exit handlers and buffered
          // output inherited from the test process.
          TFileRegistryStore writer(HivePath(), true, TRegistryAccess::eReadWrite);
          if (!writer.WriteString(QStringLiteral("Big"), QStringLiteral("V"), payload(aGeneration)).isEmpty())
            ::_exit(2);
        });
    // A writer that ended in some other way, such as by a failed write, says nothing about being
    // interrupted, so the test stops here.
    ASSERT_TRUE(run.Killed) << "kill " << kill << " after " << delay << " us";

    // A new reader is opened after each kill, so the check rests on what is in the file and not on
    // anything an earlier store object remembers.
    TFileRegistryStore reader(HivePath(), true, TRegistryAccess::eReadOnly);
    QString keep, big;
    EXPECT_EQ(reader.ReadString(QStringLiteral("Keep"), QStringLiteral("V"), keep), QString());
    ASSERT_EQ(keep, QStringLiteral("previous")) << "kill " << kill << " after " << delay << " us";
    // Missing before the first completed write; what was read is judged below.
    static_cast<void>(reader.ReadString(QStringLiteral("Big"), QStringLiteral("V"), big));
    // The text before the first colon is the generation: a value starting with "12:" gives 12. No
    // value gives 0, which is also where reached starts.
    const int found = big.isEmpty() ? 0 : big.section(QLatin1Char(':'), 0, 0).toInt();
    // The last completed write is there, or the one under way when the writer died.
    ASSERT_TRUE(found == run.LastCompleted || found == run.LastCompleted + 1)
        << "kill " << kill << " after " << delay << " us: generation " << found << ", last completed "
        << run.LastCompleted;
    // The mark at the front only says which generation to expect. Comparing the full text also
    // catches a value that is cut short or mixed with another generation. Generation 0 has no
    // value to compare.
    if (found > 0) {
      ASSERT_EQ(big, payload(found)) << "kill " << kill << ": generation " << found << " is not whole";
    }
    // Counts the kills that came after at least one new hive was in place. The number is only
    // reported: how many there are depends on the random delays, so no minimum is demanded.
    newFound += found > reached ? 1 : 0;
    // The next round continues from what was really found, which can be one more than the last
    // completed write if the writer died after replacing the hive but before its write counted as
    // completed.
    reached = found;
  }
  RecordProperty("seed", std::to_string(seed));
  RecordProperty("kills", Kills);
  RecordProperty("kills_with_newer_hive", newFound);
  std::printf("%d kills within %d us, %d left a newer hive, last generation %d\n", Kills, 3 * writeUs + 2000,
              newFound, reached);

  // The hive stays writable after the crashes, and the next write takes what the killed writers
  // left beside it along: only the hives and their lock files remain.
  EXPECT_EQ(store.WriteString(QStringLiteral("Keep"), QStringLiteral("V"), QStringLiteral("after")),
            QString());
  QString value;
  EXPECT_EQ(store.ReadString(QStringLiteral("Keep"), QStringLiteral("V"), value), QString());
  EXPECT_EQ(value, QStringLiteral("after"));
  // The complete folder listing is compared, hidden files included, so any leftover fails the test
  // whatever its name. Sorting by name makes the order predictable. The scratch files are listed
  // because they share the folder.
  EXPECT_EQ(
      QDir(mFolder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
      (QStringList{QStringLiteral("HKEY_CURRENT_USER.hive"), QStringLiteral("HKEY_CURRENT_USER.hive.lock"),
                   QStringLiteral("scratch.hive"), QStringLiteral("scratch.hive.lock")}));
}

// What a writer killed before its rename left goes with the next write of the same hive, and
// nothing else does.
TEST_F(RegistryStoreTest, NextWriteRemovesTheTemporaryFilesOfKilledWriters)
{
  // Returns true only if the file could be opened and all 4096 bytes were accepted, so the test
  // does not go on with a leftover that was never made.
  const auto plant = [&](const char* aName) {
    QFile file(mFolder.filePath(QLatin1String(aName)));
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096;
  };
  // The first two names are this hive's name, ".tmp." and a number, and must go. The third has a
  // word where the number should be and the fourth belongs to another hive; both must survive.
  for (const char* name : {"HKEY_CURRENT_USER.hive.tmp.4711", "HKEY_CURRENT_USER.hive.tmp.1",
                           "HKEY_CURRENT_USER.hive.tmp.notes", "other.hive.tmp.4711"})
    ASSERT_TRUE(plant(name)) << name;
  TFileRegistryStore store(HivePath(), true, TRegistryAccess::eReadWrite);
  QString value;
  // Reading changes nothing.
  EXPECT_NE(store.ReadString(QStringLiteral("Key"), QStringLiteral("V"), value), QString());
  EXPECT_TRUE(QFile::exists(mFolder.filePath(QStringLiteral("HKEY_CURRENT_USER.hive.tmp.4711"))));
  ASSERT_EQ(store.WriteString(QStringLiteral("Key"), QStringLiteral("V"), QStringLiteral("value")),
            QString());
  EXPECT_EQ(
      QDir(mFolder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
      (QStringList{QStringLiteral("HKEY_CURRENT_USER.hive"), QStringLiteral("HKEY_CURRENT_USER.hive.lock"),
                   QStringLiteral("HKEY_CURRENT_USER.hive.tmp.notes"),
                   QStringLiteral("other.hive.tmp.4711")}));
  EXPECT_EQ(store.ReadString(QStringLiteral("Key"), QStringLiteral("V"), value), QString());
  EXPECT_EQ(value, QStringLiteral("value"));
}

// The memory store stands in for the file store wherever tests check the tool's logic; both must
// answer every operation alike, errors included, and leave the same hive behind.
struct TStoreOperation
{
  // Shown when the two stores differ, to tell which step of the list it was.
  const char* Name;
  std::function<QString(TRegistryStore& aStore)> Run; // what the operation answered, as text
};

// Puts the outcome into one text, so that success, value and error wording are compared at once:
// "ok ann" for a value read, "error ..." for a failure. After an error the value is left out.
QString Answer(const QString& aError, const QString& aValue = QString())
{
  return aError.isEmpty() ? QStringLiteral("ok ") + aValue : QStringLiteral("error ") + aError;
}

// The names are joined in the order the store gave them, so two stores that list the same names in
// a different order count as different.
QString Names(const std::vector<QString>& aNames)
{
  QStringList list(aNames.begin(), aNames.end());
  return list.join(QLatin1Char('|'));
}

// Every key of the hive with its values, as one text.
QString Dump(const TRegistryStore& aStore, const QString& aKey = QString())
{
  // Values of the key come first, then each subkey's path followed by its own dump. A hive with
  // only the string V = x under key A gives "A\n" and then "A/V=s:x\n". An empty key stands for
  // the top of the hive.
  QString text;
  for (const QString& name : aStore.ValueNames(aKey)) {
    // The dump learns a value's type by trying: a failed string read leads to a DWORD read. The
    // marks s and d keep the string "5" and the number 5 apart.
    QString string;
    quint32 number = 0;
    if (aStore.ReadString(aKey, name, string).isEmpty())
      text += aKey + QLatin1Char('/') + name + QStringLiteral("=s:") + string + QLatin1Char('\n');
    else if (aStore.ReadDword(aKey, name, number).isEmpty())
      text += aKey + QLatin1Char('/') + name + QStringLiteral("=d:") + QString::number(number) +
              QLatin1Char('\n');
  }
  for (const QString& subkey : aStore.SubkeyNames(aKey)) {
    // At the top there is no parent to join, so the name stands alone without a leading backslash.
    const QString path = aKey.isEmpty() ? subkey : aKey + QLatin1Char('\\') + subkey;
    text += path + QLatin1Char('\n') + Dump(aStore, path);
  }
  return text;
}

TEST_F(RegistryStoreTest, MemoryStoreAnswersEveryOperationAsTheFileStoreDoes)
{
  const QString tool = QStringLiteral("Software\\Corvanti\\Recognition Configuration Tool");
  const auto readString = [](const QString& aKey, const QString& aName) {
    // Key and name are captured by value because the operation runs later, when the temporary
    // strings passed in by the list are already gone.
    return [aKey, aName](TRegistryStore& aStore) {
      QString value = QStringLiteral("untouched");
      const QString error = aStore.ReadString(aKey, aName, value);
      return Answer(error, value);
    };
  };
  const auto readDword = [](const QString& aKey, const QString& aName) {
    return [aKey, aName](TRegistryStore& aStore) {
      // The starting value would show up in the answer if a store reported success without setting
      // the variable.
      quint32 value = 77;
      const QString error = aStore.ReadDword(aKey, aName, value);
      return Answer(error, QString::number(value));
    };
  };
  // The order matters, as each operation works on the hive the earlier ones left: the overwrite
  // needs the string written before it, and the missing subkey can only be checked once its parent
  // has been deleted. The list mostly fixes no expected results; the stores have to agree with
  // each other.
  const std::vector<TStoreOperation> operations = {
      {"read from an empty hive", readString(tool, QStringLiteral("Username"))},
      {"write a string",
       [&](TRegistryStore& aStore) {
         return Answer(aStore.WriteString(tool, QStringLiteral("Username"), QStringLiteral("ann")));
       }},
      {"write a DWORD in a new subkey",
       [&](TRegistryStore& aStore) {
         return Answer(aStore.WriteDword(tool + QStringLiteral("\\Sub"), QStringLiteral("RememberMe"), 1));
       }},
      {"read with other letter case and stray backslashes",
       readString(QStringLiteral("\\software\\CORVANTI\\recognition configuration tool\\"),
                  QStringLiteral("USERNAME"))},
      {"read a string as a DWORD", readDword(tool, QStringLiteral("Username"))},
      {"read a DWORD as a string", readString(tool + QStringLiteral("\\Sub"), QStringLiteral("RememberMe"))},
      {"read a missing value", readString(tool, QStringLiteral("Password"))},
      {"read from a missing key", readDword(QStringLiteral("Software\\Nobody"), QStringLiteral("X"))},
      {"parents exist",
       [](TRegistryStore& aStore) {
         return Answer(QString(), aStore.KeyExists(QStringLiteral("software\\corvanti"))
                                      ? QStringLiteral("yes")
                                      : QStringLiteral("no"));
       }},
      {"subkeys",
       [](TRegistryStore& aStore) {
         return Answer(QString(), Names(aStore.SubkeyNames(QStringLiteral("Software\\Corvanti"))));
       }},
      {"overwrite a string with a DWORD",
       [&](TRegistryStore& aStore) {
         // The name differs from the stored one in its first letter, so the stores must also agree
         // on which spelling stays after an overwrite; the dump would show a difference.
         return Answer(aStore.WriteDword(tool, QStringLiteral("username"), 5));
       }},
      {"read the overwritten value", readDword(tool, QStringLiteral("Username"))},
      {"create a key",
       [](TRegistryStore& aStore) {
         // The stray backslashes must not become part of the name: the final dump lists this key
         // as Software\Empty.
         return Answer(aStore.CreateKey(QStringLiteral("\\Software\\Empty\\")));
       }},
      {"create a key without a name",
       [](TRegistryStore& aStore) { return Answer(aStore.CreateKey(QStringLiteral("\\\\"))); }},
      {"write under a key without a name",
       [](TRegistryStore& aStore) {
         // An empty path names no key to hold the value. Whatever the file store answers to that,
         // the memory store must answer in the same words.
         return Answer(aStore.WriteString(QString(), QStringLiteral("V"), QStringLiteral("x")));
       }},
      {"delete a missing value",
       [&](TRegistryStore& aStore) { return Answer(aStore.DeleteValue(tool, QStringLiteral("Password"))); }},
      {"delete a value",
       [&](TRegistryStore& aStore) { return Answer(aStore.DeleteValue(tool, QStringLiteral("USERNAME"))); }},
      {"value names after the delete",
       [&](TRegistryStore& aStore) { return Answer(QString(), Names(aStore.ValueNames(tool))); }},
      {"delete a value of a missing key",
       [](TRegistryStore& aStore) {
         return Answer(aStore.DeleteValue(QStringLiteral("Software\\Nobody"), QStringLiteral("X")));
       }},
      {"delete a key with its subkeys",
       [](TRegistryStore& aStore) { return Answer(aStore.DeleteKey(QStringLiteral("Software\\Corvanti"))); }},
      {"the subkey went along", readDword(tool + QStringLiteral("\\Sub"), QStringLiteral("RememberMe"))},
      {"delete a missing key",
       [](TRegistryStore& aStore) { return Answer(aStore.DeleteKey(QStringLiteral("Software\\Corvanti"))); }},
      {"top keys",
       [](TRegistryStore& aStore) { return Answer(QString(), Names(aStore.SubkeyNames(QString()))); }},
  };

  TFileRegistryStore file(HivePath(), true, TRegistryAccess::eReadWrite);
  TMemoryRegistryStore memory;
  for (const TStoreOperation& operation : operations) {
    // The file store's answer is the yardstick. Error texts are compared as well, so changing a
    // message in one store means changing it in the other.
    const QString fromFile = operation.Run(file);
    EXPECT_EQ(operation.Run(memory), fromFile) << operation.Name;
    // Comparing the contents after each step points to the operation where the stores first part,
    // even if its answers were equal.
    EXPECT_EQ(Dump(memory), Dump(file)) << "after: " << operation.Name;
  }
  // What the file store answered is what its file holds.
  EXPECT_EQ(Dump(TFileRegistryStore(HivePath(), true, TRegistryAccess::eReadOnly)), Dump(memory));
  // The one result that is written out, so that two stores making the same mistake cannot pass.
  // Deleting Software\Corvanti leaves its parent and the separately created Empty key, both
  // without values.
  EXPECT_EQ(Dump(memory), QStringLiteral("Software\nSoftware\\Empty\n"));
}

TEST_F(RegistryStoreTest, MemoryStoreThatRefusesWritesKeepsItsHive)
{
  TMemoryRegistryStore memory;
  ASSERT_EQ(memory.WriteString(QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("x")), QString());
  // Switched on only after the first write, which supplies the value that must survive. From here
  // on writes and deletes give an error while reads go on working, as with a read-only file store.
  memory.SetRefusesWrites(true);
  EXPECT_FALSE(memory.WriteString(QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("y")).isEmpty());
  EXPECT_FALSE(memory.DeleteKey(QStringLiteral("A")).isEmpty());
  QString value;
  EXPECT_EQ(memory.ReadString(QStringLiteral("A"), QStringLiteral("V"), value), QString());
  EXPECT_EQ(value, QStringLiteral("x"));
}

// Where a program finds the hives, from a given environment: the program runs as account 4242
// with the home folder /home/ann; account 0 is the system's own (home /root).
struct THiveLocationCase
{
  // Doubles as the test name and as the printed form of the case.
  const char* Name;
  std::vector<std::pair<QString, QString>> Environment;
  QString UserHive;
  QString MachineHive;
  QString OwnUserHive;     // UserHivePath(4242)
  QString OtherUserHive;   // UserHivePath(0)
  // Empty when no configuration folder can be found for the account, but a real path when a
  // registry folder is set, because then no account has to be looked up.
  QString MissingUserHive; // UserHivePath of an account that does not exist
};

// GoogleTest finds this function by the argument's type and prints the case by its name instead of
// its contents.
void PrintTo(const THiveLocationCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class HiveLocations : public ::testing::TestWithParam<THiveLocationCase>
{
};

TEST_P(HiveLocations, FollowTheRegistryFolderElseEachAccountsConfiguration)
{
  const THiveLocationCase& hiveCase = GetParam();
  // The expected paths for account 0 are written for a home folder of /root. Where the system says
  // otherwise the test stops here, before the path checks could fail for that reason.
  ASSERT_EQ(::getpwuid(0) != nullptr ? QFile::decodeName(::getpwuid(0)->pw_dir) : QString(),
            QStringLiteral("/root"));
  QProcessEnvironment environment;
  for (const auto& [name, value] : hiveCase.Environment)
    environment.insert(name, value);
  // Environment, account number and home folder are all passed in, so account 4242 does not have
  // to exist on the machine.
  const TRegistryLocations locations =
      TRegistryLocations::FromEnvironment(environment, 4242, QStringLiteral("/home/ann"));
  EXPECT_EQ(locations.HivePath(TRegistryHive::eCurrentUser), hiveCase.UserHive);
  EXPECT_EQ(locations.HivePath(TRegistryHive::eLocalMachine), hiveCase.MachineHive);
  EXPECT_EQ(locations.UserHivePath(4242), hiveCase.OwnUserHive);
  // XDG_CONFIG_HOME describes only the account the program runs as. Another account's hive is
  // sought under that account's own home: with /srv/ann-config set, account 0 still gets
  // /root/.config.
  EXPECT_EQ(locations.UserHivePath(0), hiveCase.OtherUserHive);
  // The number fits into 32 bits but is high enough that no account is expected to have it.
  EXPECT_EQ(locations.UserHivePath(4000000000u), hiveCase.MissingUserHive);
  // A store built from the locations must pick the same file as HivePath; asking for its path
  // needs no hive to exist.
  EXPECT_EQ(TFileRegistryStore(locations, TRegistryHive::eCurrentUser).FilePath(), hiveCase.UserHive);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiveLocations,
    ::testing::Values(
        THiveLocationCase{"Nothing_set",
                          {},
                          QStringLiteral("/home/ann/.config/corvanti/HKEY_CURRENT_USER.hive"),
                          QStringLiteral("/etc/corvanti/HKEY_LOCAL_MACHINE.hive"),
                          QStringLiteral("/home/ann/.config/corvanti/HKEY_CURRENT_USER.hive"),
                          QStringLiteral("/root/.config/corvanti/HKEY_CURRENT_USER.hive"),
                          QString()},
        THiveLocationCase{"Configuration_home",
                          {{QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/srv/ann-config")}},
                          QStringLiteral("/srv/ann-config/corvanti/HKEY_CURRENT_USER.hive"),
                          QStringLiteral("/etc/corvanti/HKEY_LOCAL_MACHINE.hive"),
                          QStringLiteral("/srv/ann-config/corvanti/HKEY_CURRENT_USER.hive"),
                          QStringLiteral("/root/.config/corvanti/HKEY_CURRENT_USER.hive"),
                          QString()},
        THiveLocationCase{"Relative_configuration_home_is_ignored",
                          {{QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("config")}},
                          QStringLiteral("/home/ann/.config/corvanti/HKEY_CURRENT_USER.hive"),
                          QStringLiteral("/etc/corvanti/HKEY_LOCAL_MACHINE.hive"),
                          QStringLiteral("/home/ann/.config/corvanti/HKEY_CURRENT_USER.hive"),
                          QStringLiteral("/root/.config/corvanti/HKEY_CURRENT_USER.hive"),
                          QString()},
        THiveLocationCase{"Registry_folder_holds_every_hive",
                          {{QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/srv/ann-config")},
                           {QStringLiteral("CORVANTI_REGISTRY_DIR"), QStringLiteral("/srv/registry")}},
                          QStringLiteral("/srv/registry/HKEY_CURRENT_USER.hive"),
                          QStringLiteral("/srv/registry/HKEY_LOCAL_MACHINE.hive"),
                          QStringLiteral("/srv/registry/HKEY_CURRENT_USER.hive"),
                          QStringLiteral("/srv/registry/HKEY_CURRENT_USER.hive"),
                          QStringLiteral("/srv/registry/HKEY_CURRENT_USER.hive")}),
    [](const ::testing::TestParamInfo<THiveLocationCase>& aInfo) { return std::string(aInfo.param.Name); });

} // namespace
