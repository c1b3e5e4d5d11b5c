#pragma once

#include "platform/RegistryStore.h"

class QProcessEnvironment;

// Where the hive files are kept, chosen once when a program starts and handed to whatever makes
// a hive store from it.
struct TRegistryLocations
{
  QString Folder;     // CORVANTI_REGISTRY_DIR: every hive in this one folder when set
  QString ConfigHome; // this account's configuration folder: XDG_CONFIG_HOME, else <home>/.config
  quint32 OwnUid = 0; // the account the program runs as

  // aEnvironment's values; XDG_CONFIG_HOME counts only when it is an absolute path.
  static TRegistryLocations FromEnvironment(const QProcessEnvironment& aEnvironment, quint32 aOwnUid,
                                            const QString& aHomePath);
  // The same for this process: its environment, real user and home folder as they are now.
  static TRegistryLocations FromProcessEnvironment();

  // "<folder>/HKEY_CURRENT_USER.hive" or "<folder>/HKEY_LOCAL_MACHINE.hive", else the user's in
  // <config home>/corvanti and the machine's in /etc/corvanti.
  QString HivePath(TRegistryHive aHive) const;
  // The user hive of a local account: in the folder when set, this account's own, else the one
  // under the account's home folder; empty for an account that does not exist.
  QString UserHivePath(quint32 aUid) const;
};

// A hive kept in one file. Every call reads the file again, so two processes sharing a hive see
// each other's writes; writers take an advisory lock and replace the file atomically (temp file,
// fsync, rename), so a crash never leaves a half-written hive behind. A hive file that cannot be
// parsed reads as empty; before it is replaced it is kept as "<hive>.bad" so nobody's settings
// are lost without a trace.
class TFileRegistryStore : public TRegistryStore
{
public:
  // The hive file of the current user or of the machine in aLocations.
  TFileRegistryStore(const TRegistryLocations& aLocations, TRegistryHive aHive,
                     TRegistryAccess aAccess = TRegistryAccess::eReadWrite);
  // The same with the locations as this process's environment says when the store is made.
  explicit TFileRegistryStore(TRegistryHive aHive, TRegistryAccess aAccess = TRegistryAccess::eReadWrite);
  // A hive in a given file; aOwnerOnly makes the file mode 0600 (user hives).
  TFileRegistryStore(const QString& aFilePath, bool aOwnerOnly, TRegistryAccess aAccess);

  const QString& FilePath() const { return mFilePath; }

protected:
  std::vector<TKey> Load(QString* aError) const override;
  [[nodiscard]] QString Modify(const TChange& aChange) override;

private:
  struct THiveContent
  {
    std::vector<TKey> Keys;
    bool Damaged = false; // the file exists but could not be parsed
  };
  THiveContent LoadHive(QString* aError) const;
  [[nodiscard]] QString Save(const THiveContent& aContent) const;

  QString mFilePath;
  bool mOwnerOnly = false;
  TRegistryAccess mAccess = TRegistryAccess::eReadWrite;
};
