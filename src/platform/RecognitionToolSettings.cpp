/*
 * Keeps the tool's settings in two registry stores: the user hive takes the credentials, language,
 * session cookie, extra pass, test values and autostart entry, the machine hive the uninstall
 * entry. The load and save methods build a key path, call the store and take an empty error text
 * as success. Secrets are protected with StorageEntropy() before they are written, and those read
 * back here are unprotected with the same value. Nothing is cached, so a load always asks the
 * store again.
 */
#include "platform/RecognitionToolSettings.h"

#include "platform/DataProtection.h"
#include "platform/StorageEntropy.h"

TRecognitionToolSettings::TRecognitionToolSettings(std::shared_ptr<TRegistryStore> aUserHive,
                                                   std::shared_ptr<TRegistryStore> aMachineHive,
                                                   std::shared_ptr<const TDataProtection> aProtection,
                                                   QString aProduct, QString aProductHeader)
    : mUserHive(std::move(aUserHive)), mMachineHive(std::move(aMachineHive)),
      mProtection(std::move(aProtection)), mProduct(std::move(aProduct)),
      mProductHeader(std::move(aProductHeader))
{
}

// With the default product this gives "Software\Corvanti\Recognition Configuration Tool". A
// different product name means a different key, so settings saved under the old one are no longer
// found.
QString TRecognitionToolSettings::SettingsKey() const
{
  return QStringLiteral("Software\\") + mProduct + QStringLiteral("\\Recognition Configuration Tool");
}

// Static and independent of the product name, unlike SettingsKey(). The leading backslash does no
// harm, as the store normalizes every key it is given.
QString TRecognitionToolSettings::UninstallKey()
{
  return QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
         QStringLiteral("{7A1F4C2B-9D3E-4B68-A5C1-2E8F0D6B3A97}_is1");
}

QString TRecognitionToolSettings::AutostartValueName() const
{
  return mProductHeader + QStringLiteral(" Outlook Exporter");
}

// Each output is assigned right after its own read succeeds, so a failure keeps what came before
// it. With RememberMe 1 and Username "user1" stored but no Password, the caller gets true and
// "user1" and keeps its own password text. Only a missing key clears all three.
void TRecognitionToolSettings::LoadCredentials(bool& aRememberMe, QString& aUsername,
                                               QString& aPassword) const
{
  const TRegistryStore& store = *mUserHive;
  if (!store.KeyExists(SettingsKey())) {
    aRememberMe = false;
    aUsername.clear();
    aPassword.clear();
    return;
  }
  quint32 rememberMe = 0;
  if (!store.ReadDword(SettingsKey(), QStringLiteral("RememberMe"), rememberMe).isEmpty())
    return;
  aRememberMe = rememberMe != 0;
  QString username;
  if (!store.ReadString(SettingsKey(), QStringLiteral("Username"), username).isEmpty())
    return;
  aUsername = username;
  QString password;
  if (!store.ReadString(SettingsKey(), QStringLiteral("Password"), password).isEmpty())
    return;
  aPassword = mProtection->UnprotectText(password, StorageEntropy());
}

// Each write is a separate change of the hive. If one fails, the earlier ones stay, so a new
// RememberMe can stand beside an old user name and password.
void TRecognitionToolSettings::SaveCredentials(bool aRememberMe, const QString& aUsername,
                                               const QString& aPassword) const
{
  TRegistryStore& store = *mUserHive;
  if (!store.WriteDword(SettingsKey(), QStringLiteral("RememberMe"), aRememberMe ? 1 : 0).isEmpty())
    return;
  if (!store.WriteString(SettingsKey(), QStringLiteral("Username"), aUsername).isEmpty())
    return;
  // Without "remember me" an empty text overwrites a password saved earlier. The user name is
  // stored either way.
  const QString password =
      aRememberMe ? mProtection->ProtectText(aPassword, TProtectionScope::eUser, StorageEntropy())
                  : QString();
  // Write errors end the save quietly, as every settings operation does.
  static_cast<void>(store.WriteString(SettingsKey(), QStringLiteral("Password"), password));
}

bool TRecognitionToolSettings::ClearStoredCredentials() const
{
  TRegistryStore& store = *mUserHive;
  if (!store.KeyExists(SettingsKey()))
    return false;
  // A value that is not there is already cleared; one missing value must not keep the others
  // (the password above all) stored.
  bool cleared = true;
  // With only Username stored, the other two names are skipped, one delete runs and the result is
  // true. A failed delete does not stop the loop, it only turns the result to false.
  for (const QString& name :
       {QStringLiteral("RememberMe"), QStringLiteral("Username"), QStringLiteral("Password")})
    if (store.ValueExists(SettingsKey(), name) && !store.DeleteValue(SettingsKey(), name).isEmpty())
      cleared = false;
  return cleared;
}

// The output changes only when the result is true, so a caller can put its default there first.
bool TRecognitionToolSettings::LoadLanguageId(quint32& aLanguageId) const
{
  const TRegistryStore& store = *mUserHive;
  quint32 languageId = 0;
  if (!store.ReadDword(SettingsKey(), QStringLiteral("LanguageId"), languageId).isEmpty())
    return false;
  aLanguageId = languageId;
  return true;
}

void TRecognitionToolSettings::SaveLanguageId(quint32 aLanguageId) const
{
  TRegistryStore& store = *mUserHive;
  static_cast<void>(store.WriteDword(SettingsKey(), QStringLiteral("LanguageId"), aLanguageId));
}

// A missing key, a missing value and a value of the wrong type all give an empty cookie; the
// caller cannot tell them apart.
QString TRecognitionToolSettings::LoadSessionCookie() const
{
  const TRegistryStore& store = *mUserHive;
  QString stored;
  if (!store.ReadString(SettingsKey(), QStringLiteral("SessionCookie"), stored).isEmpty())
    return QString();
  return mProtection->UnprotectText(stored, StorageEntropy());
}

// An empty cookie takes the same way as any other: it is protected and written, and the value is
// not deleted.
void TRecognitionToolSettings::SaveSessionCookie(const QString& aSessionCookie) const
{
  TRegistryStore& store = *mUserHive;
  static_cast<void>(
      store.WriteString(SettingsKey(), QStringLiteral("SessionCookie"),
                        mProtection->ProtectText(aSessionCookie, TProtectionScope::eUser, StorageEntropy())));
}

void TRecognitionToolSettings::SaveExtraPass(const QString& aExtraPass) const
{
  TRegistryStore& store = *mUserHive;
  static_cast<void>(
      store.WriteString(SettingsKey(), QStringLiteral("ExtraPass"),
                        mProtection->ProtectText(aExtraPass, TProtectionScope::eMachine, StorageEntropy())));
}

// A missing subkey leaves aValues as it was, but an existing one overwrites all six fields. With
// only Number "100" stored, the other five become empty.
void TRecognitionToolSettings::LoadTestScriptValues(TTestScriptValues& aValues) const
{
  const TRegistryStore& store = *mUserHive;
  const QString key = SettingsKey() + QLatin1Char('\\') + TestScriptValuesSubkey();
  if (!store.KeyExists(key))
    return;
  auto read = [&](const QString& aName) {
    QString value;
    static_cast<void>(store.ReadString(key, aName, value)); // a missing value reads as empty
    return value;
  };
  aValues.Number = read(QStringLiteral("Number"));
  aValues.NumberName = read(QStringLiteral("NumberName"));
  aValues.Device = read(QStringLiteral("Device"));
  aValues.DeviceName = read(QStringLiteral("DeviceName"));
  aValues.DDI = read(QStringLiteral("DDI"));
  aValues.DDIName = read(QStringLiteral("DDIName"));
}

void TRecognitionToolSettings::SaveTestScriptValues(const TTestScriptValues& aValues) const
{
  TRegistryStore& store = *mUserHive;
  const QString key = SettingsKey() + QLatin1Char('\\') + TestScriptValuesSubkey();
  // The pointers refer to the fields of aValues, which outlives the loop, so no text is copied to
  // build the table.
  const std::pair<QString, const QString*> values[] = {
      {QStringLiteral("Number"), &aValues.Number}, {QStringLiteral("NumberName"), &aValues.NumberName},
      {QStringLiteral("Device"), &aValues.Device}, {QStringLiteral("DeviceName"), &aValues.DeviceName},
      {QStringLiteral("DDI"), &aValues.DDI},       {QStringLiteral("DDIName"), &aValues.DDIName}};
  for (const auto& [name, value] : values)
    if (!store.WriteString(key, name, *value).isEmpty())
      return;
}

QString TRecognitionToolSettings::SetOutlookExporterAutostart(const QString& aExecutablePath) const
{
  TRegistryStore& store = *mUserHive;
  if (!aExecutablePath.isEmpty()) {
    // Asked after every list of recognitions; the hive is rewritten only when something changes.
    QString stored;
    // The paths are compared exactly, so one that differs only in letter case is written again.
    if (store.ReadString(RunKey(), AutostartValueName(), stored).isEmpty() && stored == aExecutablePath)
      return QString();
    return store.WriteString(RunKey(), AutostartValueName(), aExecutablePath);
  }
  // DeleteValue reports a missing key or value as an error, but here an autostart that is already
  // off counts as success.
  if (!store.KeyExists(RunKey()) || !store.ValueExists(RunKey(), AutostartValueName()))
    return QString();
  return store.DeleteValue(RunKey(), AutostartValueName());
}

QString TRecognitionToolSettings::WriteInstalledVersion(const QString& aVersion) const
{
  TRegistryStore& store = *mMachineHive;
  // Removes the whole entry with any other values and subkeys in it, not just the version. An
  // entry that is not there is success.
  if (aVersion.isEmpty())
    return store.KeyExists(UninstallKey()) ? store.DeleteKey(UninstallKey()) : QString();
  // DisplayVersion goes last because ReadInstalledVersion looks at nothing else: if a new entry
  // fails halfway, the client still reads as not installed.
  QString error = store.WriteString(UninstallKey(), QStringLiteral("DisplayName"),
                                    mProductHeader + QStringLiteral(" Recognition Configuration Tool"));
  if (error.isEmpty())
    error = store.WriteString(UninstallKey(), QStringLiteral("DisplayVersion"), aVersion);
  return error;
}

QString TRecognitionToolSettings::ReadInstalledVersion() const
{
  const TRegistryStore& store = *mMachineHive;
  QString version;
  if (!store.ReadString(UninstallKey(), QStringLiteral("DisplayVersion"), version).isEmpty())
    return QString();
  return version;
}
