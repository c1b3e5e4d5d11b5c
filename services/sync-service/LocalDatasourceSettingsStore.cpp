#include "LocalDatasourceSettingsStore.h"

#include "communication/JsonParser.h"
#include "communication/JsonWriter.h"
#include "platform/DataProtection.h"
#include "platform/StorageEntropy.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

QString TLocalDatasourceSettingsStore::Load()
{
  mEntries.clear();
  QFile file(mFilePath);
  if (!file.exists())
    return QString();
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("cannot read the local data-source settings file");
  const QString plain = TDataProtection::UnprotectText(QString::fromLatin1(file.readAll()), StorageEntropy());
  const std::optional<TJsonValue> document = ParseJson(plain);
  if (plain.isEmpty() || !document || !document->IsArray())
    return QStringLiteral("the local data-source settings file cannot be unprotected or read");
  for (const TJsonValue& element : document->Elements()) {
    const TJsonValue* id = element.Find(u"IntegrationGuid");
    const TJsonValue* settings = element.Find(u"DatasourceSettings");
    if (id != nullptr && settings != nullptr && id->IsString() && settings->IsString() &&
        !id->Text().isEmpty())
      mEntries.emplace_back(id->Text(), settings->Text());
  }
  return QString();
}

QString TLocalDatasourceSettingsStore::Set(const QString& aIntegrationGuid,
                                           const QString& aDatasourceSettings)
{
  if (aIntegrationGuid.isEmpty())
    return QStringLiteral("no integration id");
  auto found = std::find_if(mEntries.begin(), mEntries.end(), [&](const TEntry& aEntry) {
    return aEntry.first.compare(aIntegrationGuid, Qt::CaseInsensitive) == 0;
  });
  if (aDatasourceSettings.isEmpty()) {
    if (found == mEntries.end())
      return QString();
    mEntries.erase(found);
  } else if (found != mEntries.end()) {
    found->second = aDatasourceSettings;
  } else {
    mEntries.emplace_back(aIntegrationGuid, aDatasourceSettings);
  }
  return Save();
}

QString TLocalDatasourceSettingsStore::Find(const QString& aIntegrationGuid) const
{
  for (const TEntry& entry : mEntries)
    if (entry.first.compare(aIntegrationGuid, Qt::CaseInsensitive) == 0)
      return entry.second;
  return QString();
}

QString TLocalDatasourceSettingsStore::Save() const
{
  TJsonWriter writer;
  writer.BeginArray();
  for (const TEntry& entry : mEntries) {
    writer.BeginObject();
    writer.Member(u"IntegrationGuid", entry.first);
    writer.Member(u"DatasourceSettings", entry.second);
    writer.EndObject();
  }
  writer.EndArray();
  const QString protectedText =
      TDataProtection::ProtectText(writer.Text(), TProtectionScope::eMachine, StorageEntropy());
  if (protectedText.isEmpty())
    return QStringLiteral("cannot protect the local data-source settings");
  QDir().mkpath(QFileInfo(mFilePath).absolutePath());
  QSaveFile file(mFilePath);
  if (!file.open(QIODevice::WriteOnly))
    return QStringLiteral("cannot write the local data-source settings file");
  file.write(protectedText.toLatin1());
  if (!file.commit())
    return QStringLiteral("cannot write the local data-source settings file");
  QFile::setPermissions(mFilePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return QString();
}

QString TLocalDatasourceSettingsStore::EventMessage() const
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Event", u"LocalDatasourceSettings");
  writer.Key(u"Result");
  writer.BeginArray();
  for (const TEntry& entry : mEntries) {
    writer.BeginObject();
    writer.Member(u"IntegrationGuid", entry.first);
    writer.Member(u"DatasourceSettings", entry.second);
    writer.EndObject();
  }
  writer.EndArray();
  writer.EndObject();
  return writer.Text();
}
