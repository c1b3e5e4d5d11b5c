/*
 * Manages a folder of preset files in which the file name ties everything together: the XML, the
 * PNG icon and the PDF help share one base name. ListPresets offers the presets not named in
 * deprecated.bak, and LoadPreset turns a chosen display name back into a file and has
 * ApplicationPresetReader parse it. Only mFolder is kept, so each call looks at the disk again and
 * sees files changed in the meantime.
 */
#include "wizard/ApplicationPresets.h"

#include "scripts/FolderFileLookup.h"
#include "wizard/ApplicationPresetReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString kXmlExtension = QStringLiteral(".xml");

QImage WhiteSquare()
{
  // QImage starts with undefined pixels, so the fill is needed.
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

} // namespace

TApplicationPresets::TApplicationPresets(const QString& aFolder)
    : mFolder(WithTrailingSeparator(aFolder.isEmpty() ? DefaultFolder() : aFolder))
{
}

QString TApplicationPresets::DefaultFolder()
{
  return WithTrailingSeparator(QCoreApplication::applicationDirPath()) + QStringLiteral("applications/");
}

// Gives the names in lower case and without ".xml", the form ListPresets compares with: a line "
// Foo.xml " becomes "foo". Blank lines and lines starting with "#" are skipped. A missing or
// unopenable file gives an empty set, which hides nothing.
QSet<QString> TApplicationPresets::DeprecatedNames() const
{
  QSet<QString> names;
  const QString path = FindFileInFolder(mFolder, QStringLiteral("deprecated.bak"));
  if (path.isEmpty())
    return names;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return names;
  // A plain text file written by hand: UTF-8 (with or without a byte order mark), or UTF-16
  // when it starts with that mark.
  const QByteArray bytes = file.readAll();
  auto encoding = QStringConverter::encodingForData(bytes);
  QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
  QString text = decoder.decode(bytes);
  // The pair goes first, so that one Windows line end becomes one break and not two.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (QString line : text.split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    line.remove(kXmlExtension, Qt::CaseSensitive);
    names.insert(line.toLower());
  }
  return names;
}

QString TApplicationPresets::DisplayNameOfFile(const QString& aFileName)
{
  QString name = aFileName;
  name.remove(kXmlExtension, Qt::CaseSensitive);
  // A file named just ".xml" leaves an empty name, which has no first character to raise.
  if (!name.isEmpty())
    name[0] = name.at(0).toUpper();
  return name;
}

QList<TApplicationPresetListItem> TApplicationPresets::ListPresets() const
{
  const QSet<QString> deprecated = DeprecatedNames();
  QList<TApplicationPresetListItem> items;
  const QDir folder(mFolder);
  const QStringList files =
      folder.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  for (const QString& fileName : files) {
    QString name = fileName;
    name.remove(kXmlExtension, Qt::CaseSensitive);
    if (deprecated.contains(name.toLower()))
      continue;
    TApplicationPresetListItem item;
    item.DisplayName = DisplayNameOfFile(fileName);
    // The first file that is not deprecated becomes the selected one, decided in folder order
    // before the sort below.
    item.Selected = items.isEmpty();
    const QString iconPath = FindFileInFolder(mFolder, item.DisplayName + QStringLiteral(".png"));
    if (!iconPath.isEmpty())
      item.Icon.load(iconPath, "PNG");
    // An icon that is missing or not a PNG picture gets the plain square as well.
    if (item.Icon.isNull())
      item.Icon = WhiteSquare();
    items.append(item);
  }
  std::stable_sort(items.begin(), items.end(), [](const auto& aLeft, const auto& aRight) {
    return aLeft.DisplayName.compare(aRight.DisplayName, Qt::CaseInsensitive) < 0;
  });
  return items;
}

QString TApplicationPresets::PresetXmlFile(const QString& aDisplayName) const
{
  return FindFileInFolder(mFolder, aDisplayName + kXmlExtension);
}

QString TApplicationPresets::LoadPreset(const QString& aDisplayName, int aLanguageId,
                                        TCorvanti2014ConfigurationApplicationRecord& aRecord,
                                        QString& aXmlFile) const
{
  const QString path = PresetXmlFile(aDisplayName);
  // An unknown preset also returns the empty text, but leaves aRecord and aXmlFile untouched.
  if (path.isEmpty())
    return QString();
  aXmlFile = path;
  aRecord = TCorvanti2014ConfigurationApplicationRecord();
  // Set before reading, because the reader carries this name over on success.
  aRecord.DisplayName = aDisplayName;
  const QString error = ReadApplicationPresetFile(path, aLanguageId, aRecord);
  if (!error.isEmpty())
    aXmlFile.clear();
  return error;
}

QString TApplicationPresets::HelpDocument(const QString& aXmlFile) const
{
  if (aXmlFile.isEmpty())
    return QString();
  // Without a slash lastIndexOf gives -1, so mid starts at 0 and takes the whole text.
  QString name = aXmlFile.mid(aXmlFile.lastIndexOf(QLatin1Char('/')) + 1);
  if (name.endsWith(kXmlExtension))
    name.chop(kXmlExtension.size());
  return FindFileInFolder(mFolder, name + QStringLiteral(".pdf"));
}

QString TApplicationPresets::PresetNameFromStoredXmlFile(const QString& aStoredXmlFile)
{
  // Stored paths were written on other computers, possibly with backslashes.
  const qsizetype separator =
      std::max(aStoredXmlFile.lastIndexOf(QLatin1Char('/')), aStoredXmlFile.lastIndexOf(QLatin1Char('\\')));
  // The later of the two separators counts: for "C:\presets\foo.xml" it is at 10, so the name
  // starts at 11 and becomes "foo".
  QString name = aStoredXmlFile.mid(separator + 1);
  name.remove(kXmlExtension, Qt::CaseSensitive);
  if (name == QLatin1String("MS CRM Online"))
    return QStringLiteral("Microsoft Dynamics 365");
  return name;
}
