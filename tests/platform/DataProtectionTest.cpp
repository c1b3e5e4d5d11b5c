#include "QtPrinters.h"

#include "platform/DataProtection.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class DataProtectionTest : public ::testing::Test
{
protected:
  void SetUp() override { UseKeyFolder(mKeys.path()); }
  void TearDown() override { qunsetenv("CORVANTI_KEY_DIR"); }
  static void UseKeyFolder(const QString& aFolder)
  {
    qputenv("CORVANTI_KEY_DIR", QFile::encodeName(aFolder));
  }
  QTemporaryDir mKeys;
};

struct TRoundTrip
{
  const char* Name;
  TProtectionScope Scope;
  QString Text;
  QByteArray Entropy;
};

class DataProtectionRoundTrip : public DataProtectionTest, public ::testing::WithParamInterface<TRoundTrip>
{
};

TEST_P(DataProtectionRoundTrip, ProtectedTextReadsBackOnlyWithItsEntropy)
{
  const TRoundTrip& trip = GetParam();
  const QString stored = TDataProtection::ProtectText(trip.Text, trip.Scope, trip.Entropy);
  ASSERT_FALSE(stored.isEmpty());
  if (trip.Text.size() >= 8) {
    EXPECT_FALSE(stored.contains(trip.Text));
  }
  EXPECT_EQ(TDataProtection::UnprotectText(stored, trip.Entropy), trip.Text);
  EXPECT_EQ(TDataProtection::UnprotectText(stored, trip.Entropy + 'x'), QString());
  // Two protections of one text differ (fresh salt and nonce).
  EXPECT_NE(TDataProtection::ProtectText(trip.Text, trip.Scope, trip.Entropy), stored);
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

TEST_F(DataProtectionTest, AnotherUsersKeyReadsEmpty)
{
  const QString stored =
      TDataProtection::ProtectText(QStringLiteral("mine"), TProtectionScope::eUser, "entropy!");
  ASSERT_FALSE(stored.isEmpty());
  QTemporaryDir otherUser;
  UseKeyFolder(otherUser.path());
  EXPECT_EQ(TDataProtection::UnprotectText(stored, "entropy!"), QString());
  // The other user's own key is made on first use and works for them.
  const QString theirs =
      TDataProtection::ProtectText(QStringLiteral("theirs"), TProtectionScope::eUser, "entropy!");
  EXPECT_EQ(TDataProtection::UnprotectText(theirs, "entropy!"), QStringLiteral("theirs"));
}

TEST_F(DataProtectionTest, KeyFilesHaveTheirModes)
{
  ASSERT_FALSE(TDataProtection::ProtectText(QStringLiteral("a"), TProtectionScope::eUser, "e").isEmpty());
  ASSERT_FALSE(TDataProtection::ProtectText(QStringLiteral("a"), TProtectionScope::eMachine, "e").isEmpty());
  struct stat status
  {
  };
  ASSERT_EQ(::stat(QFile::encodeName(TDataProtection::UserKeyPath()).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(TDataProtection::MachineKeyPath()).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(DataProtectionTest, LinesOfSeventySixWithBreakAfterEveryFullLine)
{
  // 31 characters: 64 bytes of plaintext, 114-byte blob, exactly two lines of Base64;
  // 1 character: 72 Base64 characters; 100 characters: 336 (four full lines and a short one).
  struct TLayout
  {
    int Length;
    int FullLines;
    bool EndsWithBreak;
  };
  for (const TLayout layout : {TLayout{31, 2, true}, TLayout{1, 0, false}, TLayout{100, 4, false}}) {
    const QString stored =
        TDataProtection::ProtectText(QString(layout.Length, QLatin1Char('p')), TProtectionScope::eUser, "e");
    const QStringList lines = stored.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.size() - 1, layout.FullLines) << layout.Length;
    for (qsizetype index = 0; index + 1 < lines.size(); ++index)
      EXPECT_EQ(lines.at(index).size(), 76);
    EXPECT_EQ(stored.endsWith(QStringLiteral("\r\n")), layout.EndsWithBreak) << layout.Length;
    EXPECT_FALSE(stored.contains(QLatin1Char('\n')) && !stored.contains(QStringLiteral("\r\n")));
  }
}

TEST_F(DataProtectionTest, SingleLineAndDamagedValues)
{
  const QString stored =
      TDataProtection::ProtectText(QString(90, QLatin1Char('q')), TProtectionScope::eUser, "e");
  QString singleLine = stored;
  singleLine.remove(QStringLiteral("\r\n"));
  EXPECT_EQ(TDataProtection::UnprotectText(singleLine, "e"), QString(90, QLatin1Char('q')));
  QString spaced = stored;
  spaced.replace(QStringLiteral("\r\n"), QStringLiteral(" \n\t"));
  EXPECT_EQ(TDataProtection::UnprotectText(spaced, "e"), QString(90, QLatin1Char('q')));

  QString flipped = singleLine;
  flipped[60] = flipped.at(60) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  EXPECT_EQ(TDataProtection::UnprotectText(flipped, "e"), QString());
  EXPECT_EQ(TDataProtection::UnprotectText(singleLine.left(singleLine.size() / 2), "e"), QString());
  EXPECT_EQ(TDataProtection::UnprotectText(QString(), "e"), QString());
  EXPECT_EQ(TDataProtection::UnprotectText(QStringLiteral("not base64 at all!"), "e"), QString());
}

TEST_F(DataProtectionTest, PlaintextIsUtf16WithTerminatorAndReadsUpToTheFirstZero)
{
  EXPECT_EQ(TDataProtection::Utf16LeBytes(QStringLiteral("A\u20AC"), true), QByteArray("A\0\xAC\x20\0\0", 6));
  EXPECT_EQ(TDataProtection::Utf16LeBytes(QStringLiteral("A"), false), QByteArray("A\0", 2));
  // A longer plaintext (text, zero, more) reads as the text before the zero.
  const QByteArray blob =
      TDataProtection::Protect(QByteArray("h\0i\0\0\0junk", 10), TProtectionScope::eUser, "e");
  EXPECT_EQ(TDataProtection::UnprotectText(TDataProtection::EncodeBase64Lines(blob), "e"),
            QStringLiteral("hi"));
}

} // namespace
