#pragma once

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

#include <sys/stat.h>

// Verdicts of the signature check of a file, so a peer whose executable did not change is not
// hashed again for every message. A verdict is keyed on the identity of the checked file and of
// its signature file (device, inode, size, modification and change time): any write, rename or
// replacement changes at least one of them (the change time cannot be set back by a user), so a
// changed file is checked again. The roots folder the signature was verified against is part of
// the key, so a verdict made under one set of roots never answers for another. The accepted
// publishers are not: a verdict is the verified signer, and whether that signer is accepted is
// asked again at every check. Bounded: when full it starts over.
class TCodesignVerdictCache
{
public:
  struct TFileIdentity
  {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    qint64 ModifiedNs = 0;
    qint64 ChangedNs = 0;

    static TFileIdentity Of(const struct stat& aStatus);
    bool operator==(const TFileIdentity& aOther) const = default;
  };
  struct TKey
  {
    TFileIdentity Content;
    TFileIdentity Signature;
    QString RootsFolder;
    bool operator==(const TKey& aOther) const = default;
  };
  struct TVerdict
  {
    QString SignerName; // empty when the check failed
    QString Error;      // why it failed
  };

  static constexpr qsizetype MaximumEntries = 256;

  static TCodesignVerdictCache& Shared();

  std::optional<TVerdict> Find(const TKey& aKey) const;
  void Store(const TKey& aKey, const TVerdict& aVerdict);
  void Clear();

private:
  mutable std::mutex mMutex;
  QHash<TKey, TVerdict> mVerdicts;
};

size_t qHash(const TCodesignVerdictCache::TKey& aKey, size_t aSeed = 0) noexcept;
