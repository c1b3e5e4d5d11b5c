#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TDataProtection;

// Data-source settings that users keep on this computer instead of on the configuration server:
// per local user (uid) and integration id, the JSON text of its identifier/value list. A user
// sees and replaces only his own entries; an id kept by one user cannot be taken over by another.
// Kept in one file, mode 0600, protected for this machine with the storage entropy, so the file
// alone gives nothing away; the order of first storing is kept. A change is written to the file
// before it is taken into memory, so what is reported as kept is what the file holds.
class TLocalDatasourceSettingsStore
{
public:
  struct TEntry
  {
    quint32 OwnerUid = 0;
    QString IntegrationGuid;
    QString DatasourceSettings;
  };

  // aProtection protects the file for this machine.
  TLocalDatasourceSettingsStore(QString aFilePath, std::shared_ptr<const TDataProtection> aProtection)
      : mFilePath(std::move(aFilePath)), mProtection(std::move(aProtection))
  {
  }

  // Error texts, empty on success. A missing file is an empty store.
  QString Load();
  // An empty text removes the id; the file is rewritten at once. Refused when the id is kept by
  // another user; nothing changes when the file cannot be written.
  QString Set(quint32 aOwnerUid, const QString& aIntegrationGuid, const QString& aDatasourceSettings);

  // Empty when the user keeps no settings for the id (ids compare ignoring case, as GUIDs do).
  QString Find(quint32 aOwnerUid, const QString& aIntegrationGuid) const;
  const std::vector<TEntry>& Entries() const { return mEntries; }
  const QString& FilePath() const { return mFilePath; }

  // The "LocalDatasourceSettings" event that reports every entry the user keeps.
  QString EventMessage(quint32 aOwnerUid) const;

private:
  QString Save(const std::vector<TEntry>& aEntries) const;

  QString mFilePath;
  std::shared_ptr<const TDataProtection> mProtection;
  std::vector<TEntry> mEntries;
};
