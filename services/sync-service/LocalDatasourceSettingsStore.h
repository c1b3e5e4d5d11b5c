#pragma once

#include <QString>

#include <utility>
#include <vector>

// Data-source settings that a user keeps on this computer instead of on the configuration
// server: integration id → the JSON text of its identifier/value list. Kept in one file, mode
// 0600, protected for this machine with the storage entropy, so the file alone gives nothing
// away; the order of first storing is kept.
class TLocalDatasourceSettingsStore
{
public:
  using TEntry = std::pair<QString, QString>;

  explicit TLocalDatasourceSettingsStore(QString aFilePath) : mFilePath(std::move(aFilePath)) {}

  // Error texts, empty on success. A missing file is an empty store.
  QString Load();
  // An empty text removes the id; the file is rewritten at once.
  QString Set(const QString& aIntegrationGuid, const QString& aDatasourceSettings);

  // Empty when the id has no local settings (ids compare ignoring case, as GUIDs do).
  QString Find(const QString& aIntegrationGuid) const;
  const std::vector<TEntry>& Entries() const { return mEntries; }
  const QString& FilePath() const { return mFilePath; }

  // The "LocalDatasourceSettings" event that reports every kept entry.
  QString EventMessage() const;

private:
  QString Save() const;

  QString mFilePath;
  std::vector<TEntry> mEntries;
};
