/*
 * Checks that a protected text reads back with its own key and entropy and not with others, how
 * the stored Base64 is laid out, and where the key files lie and with which permissions. The
 * fixture keeps both keys in a temporary folder, away from those of the computer. UnprotectText
 * answers a failure with an empty text, so several tests first make sure that protecting gave a
 * result at all. The table of key locations works on an environment made by hand; the last test
 * changes that of the process.
 */
#include "QtPrinters.h"

#include "platform/DataProtection.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <utility>
#include <vector>

namespace {

class DataProtectionTest : public ::testing::Test
{
protected:
  // Has to stay before mProtection: members are built in the order of their declaration, and
  // mProtection needs the path of this folder.
  QTemporaryDir mKeys;
  TDataProtection mProtection{TKeyLocations::InFolder(mKeys.path(), ::getuid())};
};

struct TRoundTrip
{
  // Becomes part of the test name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* Name;
  TProtectionScope Scope;
  QString Text;
  QByteArray Entropy;
};

void PrintTo(const TRoundTrip& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << (aCase.Scope == TProtectionScope::eUser ? ", user scope" : ", machine scope");
}

// Uses WithParamInterface because the fixture is already a ::testing::Test; TestWithParam would
// bring in a second one.
class DataProtectionRoundTrip : public DataProtectionTest, public ::testing::WithParamInterface<TRoundTrip>
{
};

TEST_P(DataProtectionRoundTrip, ProtectedTextReadsBackOnlyWithItsEntropy)
{
  const TRoundTrip& trip = GetParam();
  const QString stored = mProtection.ProtectText(trip.Text, trip.Scope, trip.Entropy);
  // Holds for the empty text of UserEmpty too: it has to give a stored value like any other text.
  ASSERT_FALSE(stored.isEmpty());
  // A text as short as "x" can turn up in Base64 by chance, so only texts of eight characters or
  // more are searched for.
  if (trip.Text.size() >= 8) {
    EXPECT_FALSE(stored.contains(trip.Text));
  }
  EXPECT_EQ(mProtection.UnprotectText(stored, trip.Entropy), trip.Text);
  // One byte more in the entropy is enough to make reading fail.
  EXPECT_EQ(mProtection.UnprotectText(stored, trip.Entropy + 'x'), QString());
  // Two protections of one text differ (fresh salt and nonce).
  EXPECT_NE(mProtection.ProtectText(trip.Text, trip.Scope, trip.Entropy), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, DataProtectionRoundTrip,
    ::testing::Values(
        TRoundTrip{"UserPassword", TProtectionScope::eUser, QStringLiteral("s3cr\u00E9t \u20AC"),
                   QByteArray::fromHex("0102030405060708")},
        TRoundTrip{"UserEmpty", TProtectionScope::eUser, QString(), QByteArray::fromHex("0102030405060708")},
        TRoundTrip{"MachineExtraPass", TProtectionScope::eMachine,
                   QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"),
                   QByteArray::fromHex("a1b2c3d4e5f60718")},
        TRoundTrip{"MachineNoEntropy", TProtectionScope::eMachine, QStringLiteral("x"), QByteArray()},
        TRoundTrip{"MachineLongEntropy", TProtectionScope::eMachine, QString(3000, QLatin1Char('m')),
                   QByteArray(76, 'e')}),
    [](const ::testing::TestParamInfo<TRoundTrip>& aInfo) { return std::string(aInfo.param.Name); });

// Two key folders stand for two users. User id and entropy are the same on both sides, so only the
// key makes the difference.
TEST_F(DataProtectionTest, AnotherUsersKeyReadsEmpty)
{
  const QString stored = mProtection.ProtectText(QStringLiteral("mine"), TProtectionScope::eUser, "entropy!");
  ASSERT_FALSE(stored.isEmpty());
  QTemporaryDir otherUser;
  const TDataProtection other(TKeyLocations::InFolder(otherUser.path(), ::getuid()));
  // No key has been made in the other folder yet, so reading has to cope with a missing key.
  EXPECT_EQ(other.UnprotectText(stored, "entropy!"), QString());
  // The other user's own key is made on first use and works for them, and only for them.
  const QString theirs = other.ProtectText(QStringLiteral("theirs"), TProtectionScope::eUser, "entropy!");
  EXPECT_EQ(other.UnprotectText(theirs, "entropy!"), QStringLiteral("theirs"));
  // Both folders have a key by now, so this time it is the wrong key that makes reading fail.
  EXPECT_EQ(mProtection.UnprotectText(theirs, "entropy!"), QString());
}

// A key file appears with the first protection in its scope, so both scopes are used before the
// files are looked at.
TEST_F(DataProtectionTest, KeyFilesHaveTheirModes)
{
  ASSERT_FALSE(mProtection.ProtectText(QStringLiteral("a"), TProtectionScope::eUser, "e").isEmpty());
  ASSERT_FALSE(mProtection.ProtectText(QStringLiteral("a"), TProtectionScope::eMachine, "e").isEmpty());
  struct stat status
  {
  };
  ASSERT_EQ(::stat(QFile::encodeName(mProtection.Keys().UserKeyFile).constData(), &status), 0);
  // The mask removes the file type from st_mode. What remains lets the owner alone read and write
  // the user key.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(mProtection.Keys().MachineKeyFile).constData(), &status), 0);
  // Every user may read the machine key, but only its owner may write it.
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(DataProtectionTest, LinesOfSeventySixWithBreakAfterEveryFullLine)
{
  // 31 characters: 64 bytes of plaintext, 114-byte blob, exactly two lines of Base64;
  // 1 character: 72 Base64 characters; 100 characters: 336 (four full lines and a short one).
  struct TLayout
  {
    // The plaintext takes two bytes for each character and two for the terminator, and the blob is
    // 50 bytes longer. Length 1 gives 4 + 50 = 54 bytes or 72 Base64 characters; length 100 gives
    // 202 + 50 = 252 bytes or 336 characters.
    int Length;
    int FullLines;
    // True when the last line is full: 114 bytes give 152 characters, exactly 2 * 76, and the
    // break follows although no text comes after it.
    bool EndsWithBreak;
  };
  for (const TLayout layout : {TLayout{31, 2, true}, TLayout{1, 0, false}, TLayout{100, 4, false}}) {
    const QString stored =
        mProtection.ProtectText(QString(layout.Length, QLatin1Char('p')), TProtectionScope::eUser, "e");
    const QStringList lines = stored.split(QStringLiteral("\r\n"));
    // Splitting gives one piece more than there are breaks, and each full line has one break, so
    // size() - 1 counts the full lines.
    EXPECT_EQ(lines.size() - 1, layout.FullLines) << layout.Length;
    // Leaves out the last piece, which is either a short line or empty.
    for (qsizetype index = 0; index + 1 < lines.size(); ++index)
      EXPECT_EQ(lines.at(index).size(), 76);
    EXPECT_EQ(stored.endsWith(QStringLiteral("\r\n")), layout.EndsWithBreak) << layout.Length;
    EXPECT_FALSE(stored.contains(QLatin1Char('\n')) && !stored.contains(QStringLiteral("\r\n")));
  }
}

TEST_F(DataProtectionTest, SingleLineAndDamagedValues)
{
  const QString stored = mProtection.ProtectText(QString(90, QLatin1Char('q')), TProtectionScope::eUser, "e");
  QString singleLine = stored;
  // 90 characters give 232 bytes and 312 Base64 characters, four full lines and eight characters
  // more, so there are breaks to remove.
  singleLine.remove(QStringLiteral("\r\n"));
  EXPECT_EQ(mProtection.UnprotectText(singleLine, "e"), QString(90, QLatin1Char('q')));
  QString spaced = stored;
  spaced.replace(QStringLiteral("\r\n"), QStringLiteral(" \n\t"));
  EXPECT_EQ(mProtection.UnprotectText(spaced, "e"), QString(90, QLatin1Char('q')));

  QString flipped = singleLine;
  // Writes B only where an A already stands, so the character changes whatever the random blob
  // holds there.
  flipped[60] = flipped.at(60) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  EXPECT_EQ(mProtection.UnprotectText(flipped, "e"), QString());
  // Half is 156 characters, still whole groups of four. The Base64 can be decoded, so the loss has
  // to be noticed in the blob itself.
  EXPECT_EQ(mProtection.UnprotectText(singleLine.left(singleLine.size() / 2), "e"), QString());
  EXPECT_EQ(mProtection.UnprotectText(QString(), "e"), QString());
  EXPECT_EQ(mProtection.UnprotectText(QStringLiteral("not base64 at all!"), "e"), QString());
}

TEST_F(DataProtectionTest, PlaintextIsUtf16WithTerminatorAndReadsUpToTheFirstZero)
{
  // The low byte comes first: A is 41 00 and U+20AC is AC 20, followed by the two zero bytes of
  // the terminator. The length is given because the literal contains zeros.
  EXPECT_EQ(TDataProtection::Utf16LeBytes(QStringLiteral("A\u20AC"), true), QByteArray("A\0\xAC\x20\0\0", 6));
  EXPECT_EQ(TDataProtection::Utf16LeBytes(QStringLiteral("A"), false), QByteArray("A\0", 2));
  // A longer plaintext (text, zero, more) reads as the text before the zero.
  const QByteArray blob = mProtection.Protect(QByteArray("h\0i\0\0\0junk", 10), TProtectionScope::eUser, "e");
  EXPECT_EQ(mProtection.UnprotectText(TDataProtection::EncodeBase64Lines(blob), "e"), QStringLiteral("hi"));
}

struct TKeyLocationCase
{
  const char* Name;
  // The complete environment of the case; variables of the running process do not get in.
  std::vector<std::pair<QString, QString>> Environment;
  QString UserKeyFile;
  QString MachineKeyFile;
};

void PrintTo(const TKeyLocationCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class KeyLocationsFromEnvironment : public ::testing::TestWithParam<TKeyLocationCase>
{
};

// CORVANTI_KEY_DIR decides for both files unless it is empty. Otherwise the user key follows
// XDG_DATA_HOME if that is an absolute path, else the home folder, and the machine key stays under
// /var/lib.
TEST_P(KeyLocationsFromEnvironment, FollowTheKeyFolderElseTheDataHome)
{
  const TKeyLocationCase& keyCase = GetParam();
  QProcessEnvironment environment;
  for (const auto& [name, value] : keyCase.Environment)
    environment.insert(name, value);
  // The user id 1234 appears only in a key folder, where user-1234.key keeps users apart. Under a
  // data home the name is plain user.key.
  const TKeyLocations keys = TKeyLocations::FromEnvironment(environment, 1234, QStringLiteral("/home/ann"));
  EXPECT_EQ(keys.UserKeyFile, keyCase.UserKeyFile);
  EXPECT_EQ(keys.MachineKeyFile, keyCase.MachineKeyFile);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyLocationsFromEnvironment,
    ::testing::Values(TKeyLocationCase{"Nothing set",
                                       {},
                                       QStringLiteral("/home/ann/.local/share/corvanti/keys/user.key"),
                                       QStringLiteral("/var/lib/corvanti/keys/machine.key")},
                      TKeyLocationCase{"Data home",
                                       {{QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/srv/data")}},
                                       QStringLiteral("/srv/data/corvanti/keys/user.key"),
                                       QStringLiteral("/var/lib/corvanti/keys/machine.key")},
                      TKeyLocationCase{"Relative data home is ignored",
                                       {{QStringLiteral("XDG_DATA_HOME"), QStringLiteral("data")}},
                                       QStringLiteral("/home/ann/.local/share/corvanti/keys/user.key"),
                                       QStringLiteral("/var/lib/corvanti/keys/machine.key")},
                      TKeyLocationCase{"Key folder wins over the data home",
                                       {{QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/srv/data")},
                                        {QStringLiteral("CORVANTI_KEY_DIR"), QStringLiteral("/run/keys")}},
                                       QStringLiteral("/run/keys/user-1234.key"),
                                       QStringLiteral("/run/keys/machine.key")},
                      TKeyLocationCase{"Empty key folder counts as unset",
                                       {{QStringLiteral("CORVANTI_KEY_DIR"), QString()}},
                                       QStringLiteral("/home/ann/.local/share/corvanti/keys/user.key"),
                                       QStringLiteral("/var/lib/corvanti/keys/machine.key")}),
    [](const ::testing::TestParamInfo<TKeyLocationCase>& aInfo) {
      std::string name(aInfo.param.Name);
      // GoogleTest accepts no blanks in test names, so "Data home" is registered as "Data_home".
      for (char& character : name)
        if (character == ' ')
          character = '_';
      return name;
    });

// The locations are fixed when the object is made: a later change of the environment does not
// move a running program's keys.
TEST_F(DataProtectionTest, KeysStayWhereTheyWereChosen)
{
  const QString stored = mProtection.ProtectText(QStringLiteral("kept"), TProtectionScope::eMachine, "e");
  ASSERT_FALSE(stored.isEmpty());
  QTemporaryDir elsewhere;
  qputenv("CORVANTI_KEY_DIR", QFile::encodeName(elsewhere.path()));
  EXPECT_EQ(mProtection.UnprotectText(stored, "e"), QStringLiteral("kept"));
  // An object made now does follow the variable, finds no machine key in the new folder and reads
  // nothing.
  EXPECT_EQ(TDataProtection(TKeyLocations::FromProcessEnvironment()).UnprotectText(stored, "e"), QString());
  qunsetenv("CORVANTI_KEY_DIR");
  // Reading without a key must not create one.
  EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("machine.key"))));
}

} // namespace
