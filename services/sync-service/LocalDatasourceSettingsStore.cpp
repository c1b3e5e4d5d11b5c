/*
 * Keeps settings texts in memory and mirrors them in one protected JSON file. Load fills mEntries
 * from the file, and after that Find and EventMessage answer from memory without touching the
 * disk. Set hands the complete new list to Save, which rewrites the whole file, so Load has to
 * come before the first Set or the stored entries would be replaced.
 */
#include "LocalDatasourceSettingsStore.h"

#include "platform/DataProtection.h"
#include "platform/StorageEntropy.h"
#include "json/JsonParser.h"
#include "json/JsonWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

QString TLocalDatasourceSettingsStore::Load()
{
  // The list is emptied before anything can fail, so after an error the store is empty rather than
  // holding older entries.
  mEntries.clear();
  QFile file(mFilePath);
  if (!file.exists())
    return QString();
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("cannot read the local data-source settings file");
  const QString plain = mProtection->UnprotectText(QString::fromLatin1(file.readAll()), StorageEntropy());
  const std::optional<TJsonValue> document = ParseJson(plain);
  // An empty plain text counts as a failure; a store without entries is saved as an empty array
  // and is not mistaken for one.
  if (plain.isEmpty() || !document || !document->IsArray())
    return QStringLiteral("the local data-source settings file cannot be unprotected or read");
  for (const TJsonValue& element : document->Elements()) {
    const TJsonValue* owner = element.Find(u"Uid");
    const TJsonValue* id = element.Find(u"IntegrationGuid");
    const TJsonValue* settings = element.Find(u"DatasourceSettings");
    bool ownerOk = false;
    // The value stays 64 bits wide until its range is checked: 4294967296 cast to quint32 straight
    // away would become 0, the uid of root.
    const qint64 uid = owner != nullptr && owner->IsNumber() ? owner->ToInt64(&ownerOk) : -1;
    // An entry without its owner cannot be handed to anyone.
    if (ownerOk && uid >= 0 && uid <= 0xFFFFFFFFLL && id != nullptr && settings != nullptr &&
        id->IsString() && settings->IsString() && !id->Text().isEmpty())
      mEntries.push_back({quint32(uid), id->Text(), settings->Text()});
  }
  return QString();
}

QString TLocalDatasourceSettingsStore::Set(quint32 aOwnerUid, const QString& aIntegrationGuid,
                                           const QString& aDatasourceSettings)
{
  if (aIntegrationGuid.isEmpty())
    return QStringLiteral("no integration id");
  std::vector<TEntry> entries = mEntries;
  auto found = std::find_if(entries.begin(), entries.end(), [&](const TEntry& aEntry) {
    return aEntry.IntegrationGuid.compare(aIntegrationGuid, Qt::CaseInsensitive) == 0;
  });
  // The search ignores the owner, so an id occurs once for all users. Testing this before the
  // removal branch refuses another user's deletion as well.
  if (found != entries.end() && found->OwnerUid != aOwnerUid)
    return QStringLiteral("the settings of this recognition are kept by another user");
  if (aDatasourceSettings.isEmpty()) {
    // Removing an id that is not kept succeeds without rewriting the file.
    if (found == entries.end())
      return QString();
    entries.erase(found);
  } else if (found != entries.end()) {
    // Only the text changes; the entry keeps its place and the letter case its id was first stored
    // with.
    found->DatasourceSettings = aDatasourceSettings;
  } else {
    entries.push_back({aOwnerUid, aIntegrationGuid, aDatasourceSettings});
  }
  const QString error = Save(entries);
  if (error.isEmpty())
    mEntries = std::move(entries);
  return error;
}

QString TLocalDatasourceSettingsStore::Find(quint32 aOwnerUid, const QString& aIntegrationGuid) const
{
  for (const TEntry& entry : mEntries)
    if (entry.OwnerUid == aOwnerUid &&
        entry.IntegrationGuid.compare(aIntegrationGuid, Qt::CaseInsensitive) == 0)
      return entry.DatasourceSettings;
  return QString();
}

QString TLocalDatasourceSettingsStore::Save(const std::vector<TEntry>& aEntries) const
{
  TJsonWriter writer;
  writer.BeginArray();
  for (const TEntry& entry : aEntries) {
    writer.BeginObject();
    writer.MemberInteger(u"Uid", qint64(entry.OwnerUid));
    writer.Member(u"IntegrationGuid", entry.IntegrationGuid);
    writer.Member(u"DatasourceSettings", entry.DatasourceSettings);
    writer.EndObject();
  }
  writer.EndArray();
  const QString protectedText =
      mProtection->ProtectText(writer.Text(), TProtectionScope::eMachine, StorageEntropy());
  if (protectedText.isEmpty())
    return QStringLiteral("cannot protect the local data-source settings");
  QDir().mkpath(QFileInfo(mFilePath).absolutePath());
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
  // the former file intact.
  QSaveFile file(mFilePath);
  if (!file.open(QIODevice::WriteOnly))
    return QStringLiteral("cannot write the local data-source settings file");
  // The rights are narrowed before the content is written.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The result needs no check here, since commit fails after a write error.
  file.write(protectedText.toLatin1());
  if (!file.commit())
    return QStringLiteral("cannot write the local data-source settings file");
  QFile::setPermissions(mFilePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return QString();
}

QString TLocalDatasourceSettingsStore::EventMessage(quint32 aOwnerUid) const
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Event", u"LocalDatasourceSettings");
  writer.Key(u"Result");
  writer.BeginArray();
  for (const TEntry& entry : mEntries) {
    // A user without entries gets an event with an empty "Result" array.
    if (entry.OwnerUid != aOwnerUid)
      continue;
    writer.BeginObject();
    writer.Member(u"IntegrationGuid", entry.IntegrationGuid);
    writer.Member(u"DatasourceSettings", entry.DatasourceSettings);
    writer.EndObject();
  }
  writer.EndArray();
  writer.EndObject();
  return writer.Text();
}
