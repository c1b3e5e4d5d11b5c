/*
 * Checks how the recognition tool's settings are written to and read from a user hive and a
 * machine hive, both held in memory, with secrets encrypted by keys in a temporary folder. The
 * tests save through the settings object, then look at the raw hive value or decrypt it directly,
 * so an error that saving and loading share would still show. Other tests put missing or wrongly
 * typed values into the hive first and check what loading makes of them. The fixture is built anew
 * for each test, so no stored value carries over.
 */
#include "QtPrinters.h"

#include "platform/DataProtection.h"
#include "platform/RecognitionToolSettings.h"
#include "platform/StorageEntropy.h"
#include "platform/test/MemoryRegistryStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The members are initialised in the order they are declared: the key folder must exist before the
// protection that keeps its keys there, and mSettings comes last because it takes both hives and
// the protection. Reordering them would hand over unbuilt objects.
class RecognitionToolSettingsTest : public ::testing::Test
{
protected:
  // Reads the user hive without going through mSettings, so a test sees the text as it is stored,
  // for example the still encrypted password.
  QString Stored(const QString& aName) const
  {
    QString value;
    // A value that is not there reads as empty, which is what the tests compare with.
    static_cast<void>(mUserHive->ReadString(mSettings.SettingsKey(), aName, value));
    return value;
  }
  QTemporaryDir mFolder;
  std::shared_ptr<TMemoryRegistryStore> mUserHive = std::make_shared<TMemoryRegistryStore>();
  std::shared_ptr<TMemoryRegistryStore> mMachineHive = std::make_shared<TMemoryRegistryStore>();
  std::shared_ptr<const TDataProtection> mProtection = std::make_shared<const TDataProtection>(
      TKeyLocations::InFolder(mFolder.filePath(QStringLiteral("keys")), ::getuid()));
  TRecognitionToolSettings mSettings{mUserHive, mMachineHive, mProtection};
};

TEST_F(RecognitionToolSettingsTest, FirstStartLoadsEmptyCredentials)
{
  // The variables start with values that differ from the expected ones, so the checks fail if
  // loading leaves them alone. With no key at all, loading resets all three.
  bool rememberMe = true;
  QString username = QStringLiteral("typed"), password = QStringLiteral("typed");
  mSettings.LoadCredentials(rememberMe, username, password);
  EXPECT_FALSE(rememberMe);
  EXPECT_EQ(username, QString());
  EXPECT_EQ(password, QString());
  EXPECT_EQ(mSettings.LoadSessionCookie(), QString());
  // The language works the other way round from the credentials: when nothing is stored, the call
  // returns false and the caller's value stays as it was.
  quint32 language = 1043;
  EXPECT_FALSE(mSettings.LoadLanguageId(language));
  EXPECT_EQ(language, 1043u);
  EXPECT_EQ(mSettings.ReadInstalledVersion(), QString());
}

TEST_F(RecognitionToolSettingsTest, CredentialsRoundTripWithTheProtectedPassword)
{
  EXPECT_EQ(mSettings.SettingsKey(), QStringLiteral("Software\\Corvanti\\Recognition Configuration Tool"));
  mSettings.SaveCredentials(true, QStringLiteral("ann@example.com"), QStringLiteral("pa55word"));
  // A fragment of the password is searched for, so even a partly readable stored value would fail.
  // The next check decrypts the stored text without LoadCredentials.
  EXPECT_FALSE(Stored(QStringLiteral("Password")).contains(QStringLiteral("pa55")));
  EXPECT_EQ(mProtection->UnprotectText(Stored(QStringLiteral("Password")), StorageEntropy()),
            QStringLiteral("pa55word"));
  bool rememberMe = false;
  QString username, password;
  mSettings.LoadCredentials(rememberMe, username, password);
  EXPECT_TRUE(rememberMe);
  EXPECT_EQ(username, QStringLiteral("ann@example.com"));
  EXPECT_EQ(password, QStringLiteral("pa55word"));

  // Without remember-me the password is stored empty.
  mSettings.SaveCredentials(false, QStringLiteral("ann@example.com"), QStringLiteral("pa55word"));
  EXPECT_EQ(Stored(QStringLiteral("Password")), QString());
  // The password variable still holds the text from the first load, so this also shows that
  // loading overwrites it with an empty one.
  mSettings.LoadCredentials(rememberMe, username, password);
  EXPECT_FALSE(rememberMe);
  EXPECT_EQ(password, QString());
}

TEST_F(RecognitionToolSettingsTest, RememberMeOfTheWrongTypeLoadsNothing)
{
  TRegistryStore& store = *mUserHive;
  // RememberMe is stored here as a string, a type that loading does not accept. Unlike a missing
  // key, which resets the variables, this leaves all three untouched, even the username, although
  // that is stored correctly.
  ASSERT_EQ(store.WriteString(mSettings.SettingsKey(), QStringLiteral("RememberMe"), QStringLiteral("1")),
            QString());
  ASSERT_EQ(store.WriteString(mSettings.SettingsKey(), QStringLiteral("Username"), QStringLiteral("stored")),
            QString());
  bool rememberMe = true;
  QString username = QStringLiteral("typed"), password = QStringLiteral("typed");
  mSettings.LoadCredentials(rememberMe, username, password);
  EXPECT_TRUE(rememberMe);
  EXPECT_EQ(username, QStringLiteral("typed"));
  EXPECT_EQ(password, QStringLiteral("typed"));
}

TEST_F(RecognitionToolSettingsTest, ClearingStoredCredentials)
{
  EXPECT_FALSE(mSettings.ClearStoredCredentials()); // no key: nothing changes
  mSettings.SaveCredentials(true, QStringLiteral("ann"), QStringLiteral("pw"));
  // The language lies under the same key but is no credential; it is saved to show that clearing
  // leaves it in place.
  mSettings.SaveLanguageId(1043);
  EXPECT_TRUE(mSettings.ClearStoredCredentials());
  const TRegistryStore& store = *mUserHive;
  for (const char* name : {"RememberMe", "Username", "Password"})
    EXPECT_FALSE(store.ValueExists(mSettings.SettingsKey(), QString::fromLatin1(name))) << name;
  quint32 language = 0;
  EXPECT_TRUE(mSettings.LoadLanguageId(language));
  EXPECT_EQ(language, 1043u);
}

// Values stored by hand or by an older program may be missing; whichever one is, the rest goes.
class ClearingWithAMissingValueTest : public RecognitionToolSettingsTest,
                                      public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ClearingWithAMissingValueTest, ClearsTheOthers)
{
  mSettings.SaveCredentials(true, QStringLiteral("ann"), QStringLiteral("pw"));
  TRegistryStore& store = *mUserHive;
  // Deleting a missing value gives an error, so this assertion also proves that SaveCredentials
  // had written the value named by the parameter.
  ASSERT_EQ(store.DeleteValue(mSettings.SettingsKey(), QString::fromLatin1(GetParam())), QString());

  EXPECT_TRUE(mSettings.ClearStoredCredentials());
  for (const char* name : {"RememberMe", "Username", "Password"})
    EXPECT_FALSE(store.ValueExists(mSettings.SettingsKey(), QString::fromLatin1(name))) << name;
  // All the values saved in this test are gone by now, yet the emptied key itself has to stay.
  EXPECT_TRUE(store.KeyExists(mSettings.SettingsKey()));
}

// The value name becomes the end of the test name, so it may hold only characters that are valid
// there.
INSTANTIATE_TEST_SUITE_P(Values, ClearingWithAMissingValueTest,
                         ::testing::Values("RememberMe", "Username", "Password"),
                         [](const auto& aInfo) { return std::string(aInfo.param); });

TEST_F(RecognitionToolSettingsTest, CookieExtraPassAndTestValues)
{
  mSettings.SaveSessionCookie(QStringLiteral("cookie=abc"));
  EXPECT_EQ(mSettings.LoadSessionCookie(), QStringLiteral("cookie=abc"));
  mSettings.SaveExtraPass(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
  // The service reads it with the machine key and the storage entropy.
  const QString extraPass = Stored(QStringLiteral("ExtraPass"));
  EXPECT_EQ(mProtection->UnprotectText(extraPass, StorageEntropy()),
            QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
  // The size fixes the byte layout of the decrypted data: the text has 38 characters, and 38 * 2
  // bytes plus a two-byte terminator make 78.
  EXPECT_EQ(mProtection->Unprotect(TDataProtection::DecodeBase64Loose(extraPass), StorageEntropy()).size(),
            78);
  EXPECT_EQ(StorageEntropy().size(), 8);

  TTestScriptValues values;
  values.Number = QStringLiteral("+31201234567");
  values.DeviceName = QStringLiteral("Desk");
  mSettings.SaveTestScriptValues(values);
  TRegistryStore& store = *mUserHive;
  const QString subkey = mSettings.SettingsKey() + QStringLiteral("\\TestScriptValues");
  // DDI was left unset before saving, yet this delete must succeed, so saving writes empty fields
  // too. Removing the value then gives the load a missing one to deal with.
  ASSERT_EQ(store.DeleteValue(subkey, QStringLiteral("DDI")), QString());
  TTestScriptValues loaded;
  loaded.DDI = QStringLiteral("before");
  mSettings.LoadTestScriptValues(loaded);
  EXPECT_EQ(loaded.Number, QStringLiteral("+31201234567"));
  EXPECT_EQ(loaded.DeviceName, QStringLiteral("Desk"));
  EXPECT_EQ(loaded.DDI, QString()); // a missing value reads as empty
}

TEST_F(RecognitionToolSettingsTest, AutostartValueAndInstalledVersion)
{
  // The last two arguments replace the company part of the settings key and the start of the
  // autostart value's name. The hives are shared with mSettings.
  const TRecognitionToolSettings branded(mUserHive, mMachineHive, mProtection, QStringLiteral("Acme"),
                                         QStringLiteral("Acme Connect"));
  EXPECT_EQ(branded.SettingsKey(), QStringLiteral("Software\\Acme\\Recognition Configuration Tool"));
  EXPECT_EQ(branded.SetOutlookExporterAutostart(QString()), QString()); // nothing to delete
  EXPECT_EQ(branded.SetOutlookExporterAutostart(QStringLiteral("/opt/corvanti/OutlookExporter.exe")),
            QString());
  TRegistryStore& store = *mUserHive;
  QString value;
  // The key is spelled out here while the later check uses RunKey(), so the two must name the same
  // place.
  EXPECT_EQ(store.ReadString(QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
                             QStringLiteral("Acme Connect Outlook Exporter"), value),
            QString());
  EXPECT_EQ(value, QStringLiteral("/opt/corvanti/OutlookExporter.exe"));
  EXPECT_EQ(branded.SetOutlookExporterAutostart(QString()), QString());
  EXPECT_FALSE(
      store.ValueExists(TRecognitionToolSettings::RunKey(), QStringLiteral("Acme Connect Outlook Exporter")));

  TRegistryStore& machine = *mMachineHive;
  // The version goes into the machine hive; the same value in the user hive would not show that
  // ReadInstalledVersion looks in the right one.
  ASSERT_EQ(machine.WriteString(TRecognitionToolSettings::UninstallKey(), QStringLiteral("DisplayVersion"),
                                QStringLiteral("5.2.1")),
            QString());
  EXPECT_EQ(mSettings.ReadInstalledVersion(), QStringLiteral("5.2.1"));
}

TEST_F(RecognitionToolSettingsTest, RegisteredInstallationIsReadBackAndRemoved)
{
  EXPECT_EQ(mSettings.ReadInstalledVersion(), QString());
  EXPECT_EQ(mSettings.WriteInstalledVersion(QStringLiteral("1.0.0")), QString());
  EXPECT_EQ(mSettings.ReadInstalledVersion(), QStringLiteral("1.0.0"));
  // An empty version removes the registration, after which reading gives the same empty text as
  // before the first write.
  EXPECT_EQ(mSettings.WriteInstalledVersion(QString()), QString());
  EXPECT_EQ(mSettings.ReadInstalledVersion(), QString());
  EXPECT_EQ(mSettings.WriteInstalledVersion(QString()), QString()); // nothing to remove is no error
}

TEST_F(RecognitionToolSettingsTest, PasswordOfAnotherUserReadsEmpty)
{
  mSettings.SaveCredentials(true, QStringLiteral("ann"), QStringLiteral("pw"));
  QTemporaryDir otherKeys;
  // Same hives and same account number, but another key folder: the stored password cannot be
  // decrypted with these keys. Only the password comes back empty; the unencrypted values still
  // load.
  const TRecognitionToolSettings otherUser(
      mUserHive, mMachineHive,
      std::make_shared<const TDataProtection>(TKeyLocations::InFolder(otherKeys.path(), ::getuid())));
  bool rememberMe = false;
  QString username, password = QStringLiteral("typed");
  otherUser.LoadCredentials(rememberMe, username, password);
  EXPECT_TRUE(rememberMe);
  EXPECT_EQ(username, QStringLiteral("ann"));
  EXPECT_EQ(password, QString());
}

} // namespace
