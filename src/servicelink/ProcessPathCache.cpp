/*
 * Looks up, stores and clears paths in one hash, each method holding the same mutex throughout, so
 * an unknown id simply yields an empty string.
 */
#include "servicelink/ProcessPathCache.h"

QString TProcessPathCache::Find(qint64 aProcessId) const
{
  std::lock_guard lock(mMutex);
  return mPaths.value(QString::number(aProcessId));
}

void TProcessPathCache::Store(qint64 aProcessId, const QString& aPath)
{
  std::lock_guard lock(mMutex);
  mPaths.insert(QString::number(aProcessId), aPath);
}

void TProcessPathCache::Clear()
{
  std::lock_guard lock(mMutex);
  mPaths.clear();
}

int TProcessPathCache::Count() const
{
  std::lock_guard lock(mMutex);
  return int(mPaths.size());
}
