/*
 * Keeps each registry hive as one JSON file and decides where that file lies. Readers load the
 * whole file without a lock; Modify takes the lock, loads, applies the change and saves. Save
 * writes a temporary file beside the hive and renames it over the old one, so a reader finds
 * either the old or the new content. A hive that cannot be parsed reads as empty and is set aside
 * at the next successful change.
 */
#include "platform/linux/FileRegistryStore.h"

#include "json/JsonParser.h"
#include "json/JsonWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString HiveFormat = QStringLiteral("corvanti-registry-hive");

QString ErrnoText(const QString& aWhat, const QString& aPath)
{
  return QStringLiteral("%1 \"%2\": %3").arg(aWhat, aPath, QString::fromLocal8Bit(std::strerror(errno)));
}

using TKey = TRegistryStore::TKey;
using TValue = TRegistryStore::TValue;
using TValueType = TRegistryStore::TValueType;

// Accepts the whole document or nothing: one malformed key or value makes it false. aKeys may then
// hold the entries parsed so far, so the caller has to clear it.
bool ParseHive(const QByteArray& aBytes, std::vector<TKey>& aKeys)
{
  const std::optional<TJsonValue> document = ParseJson(aBytes);
  if (!document || !document->IsObject())
    return false;
  const TJsonValue* format = document->Find(u"Format");
  const TJsonValue* keys = document->Find(u"Keys");
  if (format == nullptr || format->Text() != HiveFormat || keys == nullptr || !keys->IsArray())
    return false;
  for (const TJsonValue& keyObject : keys->Elements()) {
    const TJsonValue* path = keyObject.Find(u"Path");
    const TJsonValue* values = keyObject.Find(u"Values");
    if (path == nullptr || !path->IsString() || values == nullptr || !values->IsArray())
      return false;
    // The lookups compare normalized paths, so a path with extra backslashes in the file would
    // otherwise never be found.
    TKey key{TRegistryStore::NormalizeKey(path->Text()), {}};
    for (const TJsonValue& valueObject : values->Elements()) {
      const TJsonValue* name = valueObject.Find(u"Name");
      const TJsonValue* type = valueObject.Find(u"Type");
      const TJsonValue* data = valueObject.Find(u"Data");
      if (name == nullptr || !name->IsString() || type == nullptr || data == nullptr)
        return false;
      TValue value;
      value.Name = name->Text();
      if (type->Text() == QLatin1String("REG_SZ") && data->IsString()) {
        value.Type = TRegistryStore::TValueType::eString;
        value.Text = data->Text();
      } else if (type->Text() == QLatin1String("REG_DWORD") && data->IsNumber()) {
        bool ok = false;
        const qint64 number = data->ToInt64(&ok);
        // The number must fit a DWORD: 4294967295 is taken, while -1 and 4294967296 make the hive
        // damaged instead of being cut to 32 bits.
        if (!ok || number < 0 || number > 0xFFFFFFFFll)
          return false;
        value.Type = TRegistryStore::TValueType::eDword;
        value.Dword = static_cast<quint32>(number);
      } else {
        return false;
      }
      key.Values.push_back(value);
    }
    aKeys.push_back(key);
  }
  return true;
}

// The member names, the format text and the type names must match what ParseHive looks for, or the
// next load treats the hive as damaged. Version is written but ParseHive does not check it.
QByteArray SerializeHive(const std::vector<TKey>& aKeys)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"Format", HiveFormat);
  writer.MemberInteger(u"Version", 1);
  writer.Key(u"Keys");
  writer.BeginArray();
  for (const TKey& key : aKeys) {
    writer.BeginObject();
    writer.Member(u"Path", key.Path);
    writer.Key(u"Values");
    writer.BeginArray();
    for (const TValue& value : key.Values) {
      writer.BeginObject();
      writer.Member(u"Name", value.Name);
      if (value.Type == TRegistryStore::TValueType::eString) {
        writer.Member(u"Type", u"REG_SZ");
        writer.Member(u"Data", value.Text);
      } else {
        writer.Member(u"Type", u"REG_DWORD");
        writer.Key(u"Data");
        writer.Unsigned(value.Dword);
      }
      writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
  }
  writer.EndArray();
  writer.EndObject();
  return writer.Text().toUtf8() + '\n';
}

// An advisory lock on "<hive>.lock" for the time of one read-modify-write.
class THiveLock
{
public:
  // The lock is on a file of its own because Save replaces the hive by a rename: a lock on the
  // hive would stay with the old file, and the next writer would lock the new one at the same
  // time.
  explicit THiveLock(const QString& aHivePath, mode_t aMode)
  {
    const QByteArray path = QFile::encodeName(aHivePath + QStringLiteral(".lock"));
    mDescriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, aMode);
    if (mDescriptor < 0) {
      mError = ErrnoText(QStringLiteral("Cannot open the lock file"), aHivePath + QStringLiteral(".lock"));
      return;
    }
    // Waits until the other writer is done. A signal can interrupt the wait, which is no failure,
    // so it starts again.
    while (::flock(mDescriptor, LOCK_EX) != 0) {
      if (errno != EINTR) {
        mError = ErrnoText(QStringLiteral("Cannot lock"), aHivePath);
        return;
      }
    }
  }
  ~THiveLock()
  {
    if (mDescriptor >= 0)
      ::close(mDescriptor); // closing releases the lock
  }
  // A copy would close the same descriptor a second time and release the lock early.
  THiveLock(const THiveLock&) = delete;
  THiveLock& operator=(const THiveLock&) = delete;
  const QString& Error() const { return mError; }

private:
  int mDescriptor = -1;
  QString mError;
};

// Writers hold the hive lock from before they make their temporary file until after they rename
// it, so under the lock every temporary file of the hive is what a writer killed in between left
// behind (as large as the hive). Called with the lock held.
void RemoveDeadWritersTemporaries(const QString& aHivePath)
{
  const QFileInfo hive(aHivePath);
  const QString prefix = hive.fileName() + QStringLiteral(".tmp.");
  const QDir folder = hive.absoluteDir();
  for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
    bool isPid = false;
    // Only names ending in a number, as Save makes them, are removed:
    // "HKEY_CURRENT_USER.hive.tmp.4711" goes, "HKEY_CURRENT_USER.hive.tmp.old" stays.
    name.mid(prefix.size()).toLongLong(&isPid);
    if (isPid)
      ::unlink(QFile::encodeName(folder.filePath(name)).constData());
  }
}

} // namespace

TRegistryLocations TRegistryLocations::FromEnvironment(const QProcessEnvironment& aEnvironment,
                                                       quint32 aOwnUid, const QString& aHomePath)
{
  TRegistryLocations locations;
  locations.Folder = aEnvironment.value(QStringLiteral("CORVANTI_REGISTRY_DIR"));
  const QString configHome = aEnvironment.value(QStringLiteral("XDG_CONFIG_HOME"));
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, since it would depend on the
  // current folder: "config" gives "<home>/.config", "/data/config" is used as it is.
  locations.ConfigHome =
      configHome.startsWith(QLatin1Char('/')) ? configHome : aHomePath + QStringLiteral("/.config");
  locations.OwnUid = aOwnUid;
  return locations;
}

TRegistryLocations TRegistryLocations::FromProcessEnvironment()
{
  return FromEnvironment(QProcessEnvironment::systemEnvironment(), ::getuid(), QDir::homePath());
}

QString TRegistryLocations::HivePath(TRegistryHive aHive) const
{
  const QString fileName = aHive == TRegistryHive::eCurrentUser ? QStringLiteral("HKEY_CURRENT_USER.hive")
                                                                : QStringLiteral("HKEY_LOCAL_MACHINE.hive");
  // A set folder takes both hives, so neither the user's configuration nor /etc is touched.
  if (!Folder.isEmpty())
    return Folder + QLatin1Char('/') + fileName;
  if (aHive == TRegistryHive::eCurrentUser)
    return ConfigHome + QStringLiteral("/corvanti/") + fileName;
  return QStringLiteral("/etc/corvanti/") + fileName;
}

// The path of another user's hive, empty when the uid has no account or home. That user's
// XDG_CONFIG_HOME is not known here, so the default .config folder is assumed.
QString TRegistryLocations::UserHivePath(quint32 aUid) const
{
  if (!Folder.isEmpty() || aUid == OwnUid)
    return HivePath(TRegistryHive::eCurrentUser);
  // getpwuid returns a shared buffer that a later call may overwrite, so the folder is copied out
  // at once.
  const passwd* entry = ::getpwuid(aUid);
  if (entry == nullptr || entry->pw_dir == nullptr)
    return QString();
  return QFile::decodeName(entry->pw_dir) + QStringLiteral("/.config/corvanti/HKEY_CURRENT_USER.hive");
}

// The user hive is for its owner only (0600), while the machine hive can be read by every account
// (0644).
TFileRegistryStore::TFileRegistryStore(const TRegistryLocations& aLocations, TRegistryHive aHive,
                                       TRegistryAccess aAccess)
    : mFilePath(aLocations.HivePath(aHive)), mOwnerOnly(aHive == TRegistryHive::eCurrentUser),
      mAccess(aAccess)
{
}

TFileRegistryStore::TFileRegistryStore(TRegistryHive aHive, TRegistryAccess aAccess)
    : TFileRegistryStore(TRegistryLocations::FromProcessEnvironment(), aHive, aAccess)
{
}

TFileRegistryStore::TFileRegistryStore(const QString& aFilePath, bool aOwnerOnly, TRegistryAccess aAccess)
    : mFilePath(aFilePath), mOwnerOnly(aOwnerOnly), mAccess(aAccess)
{
}

// Three cases must stay apart. A file that does not exist is an empty hive without an error; one
// that cannot be opened sets aError; one that cannot be parsed gives no keys and Damaged, but no
// error, so that a later change can still go through.
TFileRegistryStore::THiveContent TFileRegistryStore::LoadHive(QString* aError) const
{
  THiveContent content;
  QFile file(mFilePath);
  if (!file.exists())
    return content;
  if (!file.open(QIODevice::ReadOnly)) {
    if (aError != nullptr)
      *aError = QStringLiteral("Cannot read \"%1\": %2").arg(mFilePath, file.errorString());
    return content;
  }
  const QByteArray bytes = file.readAll();
  if (!ParseHive(bytes, content.Keys)) {
    content.Keys.clear();
    content.Damaged = true;
  }
  return content;
}

// Must be called with the hive lock held, because it removes temporary files that would otherwise
// belong to a running writer.
QString TFileRegistryStore::Save(const THiveContent& aContent) const
{
  const QByteArray hivePath = QFile::encodeName(mFilePath);
  if (aContent.Damaged) {
    // Keep what could not be read; it may still be recoverable by hand.
    const QByteArray badPath = QFile::encodeName(mFilePath + QStringLiteral(".bad"));
    // ENOENT only means that there is nothing left to set aside. An earlier ".bad" file is
    // replaced.
    if (::rename(hivePath.constData(), badPath.constData()) != 0 && errno != ENOENT)
      return ErrnoText(QStringLiteral("Cannot set the damaged hive aside"), mFilePath);
  }
  RemoveDeadWritersTemporaries(mFilePath);
  const QByteArray bytes = SerializeHive(aContent.Keys);
  const mode_t mode = mOwnerOnly ? 0600 : 0644;
  // The process id must stay the last part of the name, as RemoveDeadWritersTemporaries recognizes
  // leftovers by it.
  const QByteArray temporaryPath = hivePath + ".tmp." + QByteArray::number(::getpid());
  const int descriptor = ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (descriptor < 0)
    return ErrnoText(QStringLiteral("Cannot create"), QFile::decodeName(temporaryPath));
  auto fail = [&](const QString& aWhat) {
    // The text is built first because close and unlink may change errno.
    const QString error = ErrnoText(aWhat, QFile::decodeName(temporaryPath));
    ::close(descriptor);
    ::unlink(temporaryPath.constData());
    return error;
  };
  // The umask can take bits away from the mode given to open: with 077 a machine hive of 0644
  // would become 0600 and other accounts could not read it.
  if (::fchmod(descriptor, mode) != 0)
    return fail(QStringLiteral("Cannot set the mode of"));
  // write may take only a part: of 10000 bytes it may accept 4096, and the next round goes on at
  // 4096 with 5904 left.
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
    if (count < 0) {
      if (errno == EINTR)
        continue;
      return fail(QStringLiteral("Cannot write"));
    }
    written += count;
  }
  // The data must be on disk before the rename, or a crash could leave the hive's name on an
  // incomplete file.
  if (::fsync(descriptor) != 0)
    return fail(QStringLiteral("Cannot flush"));
  if (::close(descriptor) != 0) {
    ::unlink(temporaryPath.constData());
    return ErrnoText(QStringLiteral("Cannot close"), QFile::decodeName(temporaryPath));
  }
  if (::rename(temporaryPath.constData(), hivePath.constData()) != 0) {
    const QString error = ErrnoText(QStringLiteral("Cannot replace"), mFilePath);
    ::unlink(temporaryPath.constData());
    return error;
  }
  // The rename itself must reach the disk too.
  const QByteArray folder = QFile::encodeName(QFileInfo(mFilePath).absolutePath());
  const int folderDescriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new hive is already in place here, so a folder that cannot be opened or flushed does not
  // make the save fail.
  if (folderDescriptor >= 0) {
    ::fsync(folderDescriptor);
    ::close(folderDescriptor);
  }
  return QString();
}

QString TFileRegistryStore::Modify(const TChange& aChange)
{
  if (mAccess == TRegistryAccess::eReadOnly)
    return QStringLiteral("The hive \"%1\" is opened read-only").arg(mFilePath);
  const QString folder = QFileInfo(mFilePath).absolutePath();
  // The folder has to exist before the lock is taken, since the lock file lies in it.
  if (!QDir().mkpath(folder))
    return QStringLiteral("Cannot create the folder \"%1\"").arg(folder);
  THiveLock lock(mFilePath, mOwnerOnly ? 0600 : 0644);
  if (!lock.Error().isEmpty())
    return lock.Error();
  QString error;
  // Loaded only under the lock; a copy read earlier could miss another writer's change, and saving
  // it would undo that change. A read error ends here, as saving would replace the unreadable hive
  // with a nearly empty one.
  THiveContent content = LoadHive(&error);
  if (!error.isEmpty())
    return error;
  // The change works on a copy in memory, so its error needs no undo: the file has not been
  // touched. The lock is held until Save has returned.
  error = aChange(content.Keys);
  if (!error.isEmpty())
    return error;
  return Save(content);
}

// Drops the Damaged mark, so for the reading operations a damaged hive is simply an empty one.
std::vector<TRegistryStore::TKey> TFileRegistryStore::Load(QString* aError) const
{
  return LoadHive(aError).Keys;
}
