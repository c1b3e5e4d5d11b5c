#pragma once

#include "platform/RegistryStore.h"

// A hive that lives in memory for as long as the store does. A test can make it refuse every
// write, as a hive whose file cannot be replaced does.
class TMemoryRegistryStore : public TRegistryStore
{
public:
  void SetRefusesWrites(bool aRefuses) { mRefusesWrites = aRefuses; }

protected:
  std::vector<TKey> Load(QString* aError) const override
  {
    (void)aError;
    return mKeys;
  }
  [[nodiscard]] QString Modify(const TChange& aChange) override
  {
    if (mRefusesWrites)
      return QStringLiteral("The hive cannot be written");
    std::vector<TKey> changed = mKeys;
    const QString error = aChange(changed);
    if (error.isEmpty())
      mKeys = std::move(changed);
    return error;
  }

private:
  std::vector<TKey> mKeys;
  bool mRefusesWrites = false;
};
