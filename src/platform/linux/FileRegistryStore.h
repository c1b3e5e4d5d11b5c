#pragma once

#include "platform/RegistryStore.h"

// A hive kept in one file. Every call reads the file again, so two processes sharing a hive see
// each other's writes; writers take an advisory lock and replace the file atomically (temp file,
// fsync, rename), so a crash never leaves a half-written hive behind. A hive file that cannot be
// parsed reads as empty; before it is replaced it is kept as "<hive>.bad" so nobody's settings
// are lost without a trace.
class TFileRegistryStore : public TRegistryStore
{
public:
  // The hive file of the current user (CORVANTI_REGISTRY_DIR, else $XDG_CONFIG_HOME/corvanti)
  // or of the machine (CORVANTI_REGISTRY_DIR, else /etc/corvanti), as the environment says when
  // the store is made.
  explicit TFileRegistryStore(TRegistryHive aHive, TRegistryAccess aAccess = TRegistryAccess::eReadWrite);
  // A hive in a given file; aOwnerOnly makes the file mode 0600 (user hives).
  TFileRegistryStore(const QString& aFilePath, bool aOwnerOnly, TRegistryAccess aAccess);

  static QString HivePath(TRegistryHive aHive);
  // The user hive of another local account (used by the service that reads a user's values).
  static QString UserHivePath(quint32 aUid);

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
