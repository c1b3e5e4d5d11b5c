#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

enum class TRegistryHive { eCurrentUser, eLocalMachine };
enum class TRegistryAccess { eReadWrite, eReadOnly };

// The registry of the tool: a hive of keys ("Software\Corvanti\...") with typed values (string,
// DWORD). Key paths and value names compare without regard to letter case, as the tool's users
// know them from Windows. Where the hive is kept is the backend's business; what the operations
// mean is fixed here, so every backend answers alike.
//
// Errors are texts (empty on success); nothing throws.
class TRegistryStore
{
public:
  virtual ~TRegistryStore() = default;

  bool KeyExists(const QString& aKey) const;
  bool ValueExists(const QString& aKey, const QString& aName) const;
  [[nodiscard]] QString CreateKey(const QString& aKey);
  // Deletes the key with all its subkeys and values.
  [[nodiscard]] QString DeleteKey(const QString& aKey);

  [[nodiscard]] QString ReadString(const QString& aKey, const QString& aName, QString& aValue) const;
  [[nodiscard]] QString ReadDword(const QString& aKey, const QString& aName, quint32& aValue) const;
  // Creates the key (and its parents) when needed.
  [[nodiscard]] QString WriteString(const QString& aKey, const QString& aName, const QString& aValue);
  [[nodiscard]] QString WriteDword(const QString& aKey, const QString& aName, quint32 aValue);
  [[nodiscard]] QString DeleteValue(const QString& aKey, const QString& aName);

  // Names of the direct subkeys and of the values of a key (empty when the key is missing).
  std::vector<QString> SubkeyNames(const QString& aKey) const;
  std::vector<QString> ValueNames(const QString& aKey) const;

  enum class TValueType { eString, eDword };
  struct TValue
  {
    QString Name;
    TValueType Type = TValueType::eString;
    QString Text;
    quint32 Dword = 0;
  };
  struct TKey
  {
    QString Path;
    std::vector<TValue> Values;
  };
  using TChange = std::function<QString(std::vector<TKey>& aKeys)>;

  // "\Software\Corvanti\" and "Software\\Corvanti" name the same key: the path without empty parts.
  static QString NormalizeKey(const QString& aKey);

protected:
  // Every key of the hive as it is now; aError (when given) gets why it could not be read.
  virtual std::vector<TKey> Load(QString* aError) const = 0;
  // Runs aChange on the hive's keys as one step: its error text keeps the hive as it was,
  // success makes the change last. An error text of the backend when it cannot.
  [[nodiscard]] virtual QString Modify(const TChange& aChange) = 0;
};
