#include "phone/MachineTelephonyRegistry.h"

#include "platform/RegistryStore.h"

TTelephonyRegistryReader MachineTelephonyRegistryReader(std::shared_ptr<const TRegistryStore> aMachineHive)
{
  // Every read asks the hive again, so a location changed while the program runs is seen the next
  // time the defaults are read.
  const std::shared_ptr<const TRegistryStore> store = std::move(aMachineHive);
  TTelephonyRegistryReader reader;
  reader.ReadInteger = [store](const QString& aKey, const QString& aName) -> std::optional<qint64> {
    quint32 value = 0;
    if (!store->ReadDword(aKey, aName, value).isEmpty())
      return std::nullopt;
    // A DWORD holds -1 as 0xFFFFFFFF; read it back signed, as the telephony settings mean it.
    return static_cast<qint32>(value);
  };
  reader.ReadText = [store](const QString& aKey, const QString& aName) -> std::optional<QString> {
    QString value;
    if (!store->ReadString(aKey, aName, value).isEmpty())
      return std::nullopt;
    return value;
  };
  return reader;
}
