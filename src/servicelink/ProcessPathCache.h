#pragma once

#include <QHash>
#include <QString>

#include <mutex>

// Process id (decimal text) → executable path of a service process, so a peer that stays the
// same is looked up once. Emptied whenever the service may have restarted with a new id.
class TProcessPathCache
{
public:
  QString Find(qint64 aProcessId) const;
  void Store(qint64 aProcessId, const QString& aPath);
  void Clear();
  int Count() const;

private:
  mutable std::mutex mMutex;
  QHash<QString, QString> mPaths;
};
