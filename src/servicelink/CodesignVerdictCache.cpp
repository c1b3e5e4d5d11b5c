/*
 * Keeps signature verdicts in one mutex-guarded hash for the whole process, keyed by the state of
 * both files and the roots folder.
 */
#include "servicelink/CodesignVerdictCache.h"

#include <QHashFunctions>

namespace {

// Widened before multiplying, so the product is 64-bit: 2 s and 5 ns give 2000000005.
qint64 Nanoseconds(const timespec& aTime)
{
  return qint64(aTime.tv_sec) * 1000000000 + qint64(aTime.tv_nsec);
}

} // namespace

TCodesignVerdictCache::TFileIdentity TCodesignVerdictCache::TFileIdentity::Of(const struct stat& aStatus)
{
  return {aStatus.st_dev, aStatus.st_ino, aStatus.st_size, Nanoseconds(aStatus.st_mtim),
          Nanoseconds(aStatus.st_ctim)};
}

// Covers the same fields as the key's equality; equal keys must hash alike or Find would miss
// them.
size_t qHash(const TCodesignVerdictCache::TKey& aKey, size_t aSeed) noexcept
{
  return qHashMulti(aSeed, quint64(aKey.Content.Device), quint64(aKey.Content.Inode),
                    qint64(aKey.Content.Size), aKey.Content.ModifiedNs, aKey.Content.ChangedNs,
                    quint64(aKey.Signature.Device), quint64(aKey.Signature.Inode),
                    qint64(aKey.Signature.Size), aKey.Signature.ModifiedNs, aKey.Signature.ChangedNs,
                    aKey.RootsFolder);
}

TCodesignVerdictCache& TCodesignVerdictCache::Shared()
{
  static TCodesignVerdictCache cache;
  return cache;
}

std::optional<TCodesignVerdictCache::TVerdict> TCodesignVerdictCache::Find(const TKey& aKey) const
{
  const std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mVerdicts.constFind(aKey);
  if (found == mVerdicts.cend())
    return std::nullopt;
  return *found;
}

void TCodesignVerdictCache::Store(const TKey& aKey, const TVerdict& aVerdict)
{
  const std::lock_guard<std::mutex> lock(mMutex);
  // A new key arriving at 256 entries empties the table and is then stored alone; replacing an
  // existing key drops nothing.
  if (mVerdicts.size() >= MaximumEntries && !mVerdicts.contains(aKey))
    mVerdicts.clear();
  mVerdicts.insert(aKey, aVerdict);
}

void TCodesignVerdictCache::Clear()
{
  const std::lock_guard<std::mutex> lock(mMutex);
  mVerdicts.clear();
}
