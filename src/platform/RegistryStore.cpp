/*
 * Implements the registry operations once for every backend, on top of two virtual calls. Reading
 * operations take a copy of all keys from Load and search it; changing operations hand a function
 * to Modify, which runs it on the keys and keeps the result only if the returned text is empty.
 * The hive is a flat list of full paths, so parents and children are related only by their path
 * text. Paths go through NormalizeKey before they are looked up, and names are compared without
 * regard to case.
 */
#include "platform/RegistryStore.h"

#include <QStringList>

#include <algorithm>

namespace {

bool SameName(const QString& aLeft, const QString& aRight)
{
  return aLeft.compare(aRight, Qt::CaseInsensitive) == 0;
}

// A key is below aParent when its path starts with the parent's path and a backslash.
bool IsBelow(const QString& aPath, const QString& aParent)
{
  // The empty path is the root of the hive, so every key with a name lies below it.
  if (aParent.isEmpty())
    return !aPath.isEmpty();
  // The backslash check keeps siblings apart: "Software\Corvanti2" begins with the 17 characters
  // of "Software\Corvanti", but its character at index 17 is "2", so it is not below it.
  return aPath.size() > aParent.size() && aPath.at(aParent.size()) == QLatin1Char('\\') &&
         SameName(aPath.left(aParent.size()), aParent);
}

using TKey = TRegistryStore::TKey;
using TValue = TRegistryStore::TValue;

// The pointer refers into the vector and is valid only until a key is added or removed. The path
// must be normalized already, as the texts are compared whole.
TKey* FindKey(std::vector<TKey>& aKeys, const QString& aPath)
{
  for (TKey& key : aKeys)
    if (SameName(key.Path, aPath))
      return &key;
  return nullptr;
}

const TKey* FindKey(const std::vector<TKey>& aKeys, const QString& aPath)
{
  for (const TKey& key : aKeys)
    if (SameName(key.Path, aPath))
      return &key;
  return nullptr;
}

TValue* FindValue(TKey& aKey, const QString& aName)
{
  for (TValue& value : aKey.Values)
    if (SameName(value.Name, aName))
      return &value;
  return nullptr;
}

// Creates the key and every parent, as the registry does.
TKey& EnsureKey(std::vector<TKey>& aKeys, const QString& aPath)
{
  // For "Software\Corvanti\Tool" the loop tries "Software", then "Software\Corvanti", then the
  // full path, and adds those not found. The path must be normalized: with a leading backslash the
  // last lookup would find nothing and null would be dereferenced.
  const QStringList parts = aPath.split(QLatin1Char('\\'));
  QString path;
  for (const QString& part : parts) {
    path = path.isEmpty() ? part : path + QLatin1Char('\\') + part;
    if (FindKey(aKeys, path) == nullptr)
      aKeys.push_back(TKey{path, {}});
  }
  // Looked up again at the end because push_back may move the entries, which would leave an
  // earlier pointer dangling.
  return *FindKey(aKeys, aPath);
}

} // namespace

QString TRegistryStore::NormalizeKey(const QString& aKey)
{
  return aKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

// A hive that cannot be read looks like one without the key, since the error text is not asked
// for. ReadString and ReadDword do report it.
bool TRegistryStore::KeyExists(const QString& aKey) const
{
  const QString path = NormalizeKey(aKey);
  const std::vector<TKey> keys = Load(nullptr);
  return FindKey(keys, path) != nullptr;
}

bool TRegistryStore::ValueExists(const QString& aKey, const QString& aName) const
{
  std::vector<TKey> keys = Load(nullptr);
  TKey* key = FindKey(keys, NormalizeKey(aKey));
  return key != nullptr && FindValue(*key, aName) != nullptr;
}

QString TRegistryStore::CreateKey(const QString& aKey)
{
  const QString path = NormalizeKey(aKey);
  if (path.isEmpty())
    return QStringLiteral("Empty key name");
  // Avoids rewriting the hive for a key that is there. If another process adds the key after this
  // check, EnsureKey simply finds it.
  if (KeyExists(path))
    return QString();
  return Modify([&](std::vector<TKey>& aKeys) {
    EnsureKey(aKeys, path);
    return QString();
  });
}

QString TRegistryStore::DeleteKey(const QString& aKey)
{
  const QString path = NormalizeKey(aKey);
  if (path.isEmpty())
    return QStringLiteral("Empty key name");
  return Modify([&](std::vector<TKey>& aKeys) {
    if (FindKey(aKeys, path) == nullptr)
      return QStringLiteral("The key \"%1\" does not exist").arg(path);
    // Subkeys are separate entries of the list, so they have to be erased along with the key or
    // they would stay without a parent.
    std::erase_if(
        aKeys, [&](const TKey& aEntry) { return SameName(aEntry.Path, path) || IsBelow(aEntry.Path, path); });
    return QString();
  });
}

// aValue is written only on success; callers rely on this to keep a default. The type must match
// too: a DWORD is an error here and is not converted to text.
QString TRegistryStore::ReadString(const QString& aKey, const QString& aName, QString& aValue) const
{
  QString error;
  std::vector<TKey> keys = Load(&error);
  if (!error.isEmpty())
    return error;
  // key and value point into the local copy of the hive, so the text is copied out before the
  // function returns.
  TKey* key = FindKey(keys, NormalizeKey(aKey));
  if (key == nullptr)
    return QStringLiteral("The key \"%1\" does not exist").arg(NormalizeKey(aKey));
  const TValue* value = FindValue(*key, aName);
  if (value == nullptr)
    return QStringLiteral("The value \"%1\" does not exist").arg(aName);
  if (value->Type != TValueType::eString)
    return QStringLiteral("The value \"%1\" is not a string").arg(aName);
  aValue = value->Text;
  return QString();
}

QString TRegistryStore::ReadDword(const QString& aKey, const QString& aName, quint32& aValue) const
{
  QString error;
  std::vector<TKey> keys = Load(&error);
  if (!error.isEmpty())
    return error;
  TKey* key = FindKey(keys, NormalizeKey(aKey));
  if (key == nullptr)
    return QStringLiteral("The key \"%1\" does not exist").arg(NormalizeKey(aKey));
  const TValue* value = FindValue(*key, aName);
  if (value == nullptr)
    return QStringLiteral("The value \"%1\" does not exist").arg(aName);
  if (value->Type != TValueType::eDword)
    return QStringLiteral("The value \"%1\" is not a DWORD").arg(aName);
  aValue = value->Dword;
  return QString();
}

QString TRegistryStore::WriteString(const QString& aKey, const QString& aName, const QString& aValue)
{
  const QString path = NormalizeKey(aKey);
  if (path.isEmpty())
    return QStringLiteral("Empty key name");
  return Modify([&](std::vector<TKey>& aKeys) {
    TKey& key = EnsureKey(aKeys, path);
    TValue* value = FindValue(key, aName);
    if (value == nullptr) {
      key.Values.push_back(TValue{aName, TValueType::eString, aValue, 0});
    } else {
      // Writing replaces the type as well: a DWORD of the same name becomes a string and its
      // number is reset. The name keeps the letter case it was first stored with.
      value->Type = TValueType::eString;
      value->Text = aValue;
      value->Dword = 0;
    }
    return QString();
  });
}

QString TRegistryStore::WriteDword(const QString& aKey, const QString& aName, quint32 aValue)
{
  const QString path = NormalizeKey(aKey);
  if (path.isEmpty())
    return QStringLiteral("Empty key name");
  return Modify([&](std::vector<TKey>& aKeys) {
    TKey& key = EnsureKey(aKeys, path);
    TValue* value = FindValue(key, aName);
    if (value == nullptr) {
      key.Values.push_back(TValue{aName, TValueType::eDword, QString(), aValue});
    } else {
      value->Type = TValueType::eDword;
      value->Text.clear();
      value->Dword = aValue;
    }
    return QString();
  });
}

QString TRegistryStore::DeleteValue(const QString& aKey, const QString& aName)
{
  const QString path = NormalizeKey(aKey);
  return Modify([&](std::vector<TKey>& aKeys) {
    TKey* key = FindKey(aKeys, path);
    if (key == nullptr)
      return QStringLiteral("The key \"%1\" does not exist").arg(path);
    // Erasing by SameName also removes duplicates that differ only in case, which a lookup would
    // otherwise bring up after the first one is gone.
    const auto removed =
        std::erase_if(key->Values, [&](const TValue& aValue) { return SameName(aValue.Name, aName); });
    if (removed == 0)
      return QStringLiteral("The value \"%1\" does not exist").arg(aName);
    return QString();
  });
}

std::vector<QString> TRegistryStore::SubkeyNames(const QString& aKey) const
{
  const QString path = NormalizeKey(aKey);
  std::vector<QString> names;
  const std::vector<TKey> keys = Load(nullptr);
  for (const TKey& key : keys) {
    if (!IsBelow(key.Path, path))
      continue;
    // For "Software" the entry "Software\Corvanti\Tool" leaves "Corvanti\Tool", which still has a
    // backslash and is skipped; "Software\Corvanti" leaves "Corvanti" and is listed. The added 1
    // skips the separator.
    const QString rest = path.isEmpty() ? key.Path : key.Path.mid(path.size() + 1);
    if (!rest.contains(QLatin1Char('\\')))
      names.push_back(rest);
  }
  return names;
}

std::vector<QString> TRegistryStore::ValueNames(const QString& aKey) const
{
  std::vector<QString> names;
  const std::vector<TKey> keys = Load(nullptr);
  if (const TKey* key = FindKey(keys, NormalizeKey(aKey)))
    for (const TValue& value : key->Values)
      names.push_back(value.Name);
  return names;
}
