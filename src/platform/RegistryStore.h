#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

enum class TRegistryHive { eCurrentUser, eLocalMachine };
enum class TRegistryAccess { eReadWrite, eReadOnly };

// The registry of the tool: one file per hive holding keys ("Software\Corvanti\...") with typed
// values (string, DWORD). Key paths and value names compare without regard to letter case, as
// the tool's users know them from Windows. Every call reads the file again, so two processes
// sharing a hive see each other's writes; writers take an advisory lock and replace the file
// atomically (temp file, fsync, rename), so a crash never leaves a half-written hive behind.
// A hive file that cannot be parsed reads as empty; before it is replaced it is kept as
// "<hive>.bad" so nobody's settings are lost without a trace.
//
// Errors are texts (empty on success); nothing throws.
class TRegistryStore
{
public:
  // The hive file of the current user (CORVANTI_REGISTRY_DIR, else $XDG_CONFIG_HOME/corvanti)
  // or of the machine (CORVANTI_REGISTRY_DIR, else /etc/corvanti).
  explicit TRegistryStore(TRegistryHive aHive, TRegistryAccess aAccess = TRegistryAccess::eReadWrite);
  // A hive in a given file; aOwnerOnly makes the file mode 0600 (user hives).
  TRegistryStore(const QString& aFilePath, bool aOwnerOnly, TRegistryAccess aAccess);

  static QString HivePath(TRegistryHive aHive);
  // The user hive of another local account (used by the service that reads a user's values).
  static QString UserHivePath(quint32 aUid);

  const QString& FilePath() const { return mFilePath; }

  bool KeyExists(const QString& aKey) const;
  bool ValueExists(const QString& aKey, const QString& aName) const;
  [[nodiscard]] QString CreateKey(const QString& aKey);
  // Deletes the key with all its subkeys and values.
  [[nodiscard]] QString DeleteKey(const QString& aKey);

  [[nodiscard]] QString ReadString(const QString& aKey, const QString& aName, QString& aValue) const;
  [[nodiscard]] QString ReadDword(const QString& aKey, const QString& aName, quint32& aValue) const;
  // Creates the key (and its parents) when needed.
  [[nodiscard]] QString WriteString(const QString& aKey, const QString& aName, const QString& aValue);
  [[nodiscard]] QString WriteDword(const QString& aKey, const QString& aName, quint32 aValue);
  [[nodiscard]] QString DeleteValue(const QString& aKey, const QString& aName);

  // Names of the direct subkeys and of the values of a key (empty when the key is missing).
  std::vector<QString> SubkeyNames(const QString& aKey) const;
  std::vector<QString> ValueNames(const QString& aKey) const;

  enum class TValueType { eString, eDword };
  struct TValue
  {
    QString Name;
    TValueType Type = TValueType::eString;
    QString Text;
    quint32 Dword = 0;
  };
  struct TKey
  {
    QString Path;
    std::vector<TValue> Values;
  };
  struct THiveContent
  {
    std::vector<TKey> Keys;
    bool Damaged = false; // the file exists but could not be parsed
  };

private:
  THiveContent Load(QString* aError) const;
  [[nodiscard]] QString Save(const THiveContent& aContent) const;
  // Runs a read-modify-write under the hive's lock.
  template <typename TChange> [[nodiscard]] QString Modify(TChange aChange);

  QString mFilePath;
  bool mOwnerOnly = false;
  TRegistryAccess mAccess = TRegistryAccess::eReadWrite;
};
