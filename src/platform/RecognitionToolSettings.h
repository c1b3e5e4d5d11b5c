#pragma once

#include "platform/RegistryStore.h"

#include <QString>

#include <memory>

class TDataProtection;

// The six call-field values used to test scripts, as kept under "TestScriptValues".
struct TTestScriptValues
{
  QString Number;     // "Caller number"
  QString NumberName; // "Caller name"
  QString Device;     // "Device number"
  QString DeviceName; // "Device name"
  QString DDI;        // "Ddi number"
  QString DDIName;    // "Ddi name"
};

// The per-user settings of the tool under HKEY_CURRENT_USER "Software\<Product>\Recognition
// Configuration Tool": remembered credentials, language, session cookie, the extra pass for the
// local service and the test call values; plus the Outlook exporter's autostart value and the
// installed client version read from the machine hive.
//
// Every operation runs under its own guard: a missing key or value, a value of the wrong type
// or a file error ends it quietly, keeping whatever was read before. Only setting the autostart
// value reports its error. Secrets are stored protected (user scope for the password and the
// session cookie, machine scope for the extra pass, so the service can read it) with the
// storage entropy.
//
// The Outlook exporter autostart is kept as the value "<ProductHeader> Outlook Exporter" of the
// store's Run key, the place the exporter's launcher looks at when a session starts.
class TRecognitionToolSettings
{
public:
  // aUserHive holds the settings and the autostart value, aMachineHive the installation entry;
  // aProtection protects and reads the stored secrets.
  TRecognitionToolSettings(std::shared_ptr<TRegistryStore> aUserHive,
                           std::shared_ptr<TRegistryStore> aMachineHive,
                           std::shared_ptr<const TDataProtection> aProtection,
                           QString aProduct = QStringLiteral("Corvanti"),
                           QString aProductHeader = QStringLiteral("Corvanti"));

  QString SettingsKey() const;
  static QString TestScriptValuesSubkey() { return QStringLiteral("TestScriptValues"); }
  static QString RunKey() { return QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\"); }
  static QString UninstallKey();
  QString AutostartValueName() const;

  // In/out: left untouched where the stored value is missing or unreadable (see above).
  void LoadCredentials(bool& aRememberMe, QString& aUsername, QString& aPassword) const;
  void SaveCredentials(bool aRememberMe, const QString& aUsername, const QString& aPassword) const;
  // Deletes "RememberMe", "Username" and "Password", each that is there; true when the key exists
  // and none of them is left, and the caller then empties its fields.
  [[nodiscard]] bool ClearStoredCredentials() const;

  [[nodiscard]] bool LoadLanguageId(quint32& aLanguageId) const;
  void SaveLanguageId(quint32 aLanguageId) const;

  QString LoadSessionCookie() const;
  void SaveSessionCookie(const QString& aSessionCookie) const;

  void SaveExtraPass(const QString& aExtraPass) const;

  void LoadTestScriptValues(TTestScriptValues& aValues) const;
  void SaveTestScriptValues(const TTestScriptValues& aValues) const;

  // With a path: write the autostart value; with an empty path: delete it when the Run key exists.
  // Returns an error text, empty on success.
  [[nodiscard]] QString SetOutlookExporterAutostart(const QString& aExecutablePath) const;

  // "DisplayVersion" of the client's uninstall entry; empty when the client is not installed.
  QString ReadInstalledVersion() const;
  // Writes that value as the installer does (an empty version removes the entry); an error text.
  QString WriteInstalledVersion(const QString& aVersion) const;

private:
  std::shared_ptr<TRegistryStore> mUserHive;
  std::shared_ptr<TRegistryStore> mMachineHive;
  std::shared_ptr<const TDataProtection> mProtection;
  QString mProduct;
  QString mProductHeader;
};
