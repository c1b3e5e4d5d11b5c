/*
 * Finds a file in one folder by a name whose case may differ: the name is checked, tried as
 * written, and only then compared with the folder's listing.
 */
#include "scripts/FolderFileLookup.h"

#include <QDir>
#include <QFileInfo>

bool IsPlainFileName(const QString& aFileName)
{
  if (aFileName.isEmpty() || aFileName == QLatin1String(".") || aFileName == QLatin1String(".."))
    return false;
  return !aFileName.contains(QLatin1Char('/')) && !aFileName.contains(QLatin1Char('\\')) &&
         !aFileName.contains(QChar(0));
}

QString WithTrailingSeparator(const QString& aFolder)
{
  // An empty folder stays empty, since adding the separator would turn it into the root folder
  // "/".
  if (aFolder.isEmpty() || aFolder.endsWith(QLatin1Char('/')))
    return aFolder;
  return aFolder + QLatin1Char('/');
}

QString FindFileInFolder(const QString& aFolder, const QString& aFileName)
{
  if (!IsPlainFileName(aFileName) || aFolder.isEmpty())
    return QString();
  const QString exact = WithTrailingSeparator(aFolder) + aFileName;
  if (QFileInfo(exact).isFile())
    return exact;
  const QDir folder(aFolder);
  const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& name : names)
    if (name.compare(aFileName, Qt::CaseInsensitive) == 0)
      return WithTrailingSeparator(aFolder) + name;
  return QString();
}
