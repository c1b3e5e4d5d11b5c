/*
 * Presents the .csv and .txt files of one folder as a single table. Open collects the paths in
 * name order, adds up their sizes and takes delimiter and encoding from the first file alone. Read
 * then opens one file after another and numbers the rows on through all of them, while the
 * position counts bytes against the summed size.
 */
#include "ExquiseFolderReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>

QString TExquiseFolderReader::Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  mFiles.clear();
  mDescription = {};
  mPosition = 0;
  const QString folder = GetIdentifierValue(aSettings, QStringLiteral("ExquiseFolder")).toString();
  if (folder.isEmpty())
    return QStringLiteral("No location selected");
  // Opened ourselves first, so that a folder closed to the user says so.
  DIR* directory = ::opendir(QFile::encodeName(folder).constData());
  if (directory == nullptr)
    return errno == EACCES || errno == EPERM ? QStringLiteral("Access denied to the selected folder")
                                             : QStringLiteral("Unable to find the selected folder");
  ::closedir(directory);
  const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.csv"), QStringLiteral("*.txt")},
                                                           QDir::Files | QDir::Readable, QDir::Name);
  qint64 size = 0;
  for (const QFileInfo& entry : entries) {
    mFiles << entry.filePath();
    size += entry.size();
  }
  if (mFiles.isEmpty())
    return QStringLiteral("The selected folder holds no export files");
  TCsvTextFile first;
  const QString error = first.Open(mFiles.first());
  if (!error.isEmpty())
    return error;
  mDescription.Delimiter =
      first.Delimiter() == QLatin1Char('\t') ? QStringLiteral("tab") : QString(first.Delimiter());
  mDescription.Encoding = first.EncodingName();
  mDescription.Size = size;
  return QString();
}

QString TExquiseFolderReader::Read(const TRowEvent& aRowEvent)
{
  if (mFiles.isEmpty())
    return QStringLiteral("No location selected");
  mPosition = 0;
  qint64 rowIndex = 0;
  QStringList header;
  qint64 finishedBytes = 0;
  for (const QString& path : mFiles) {
    TCsvTextFile file;
    QString error = file.Open(path);
    if (!error.isEmpty())
      return error + QStringLiteral(": ") + QFileInfo(path).fileName();
    bool stopped = false;
    bool firstLine = true;
    QString mismatch;
    error = file.Read([&](qint64, const QStringList& aRow) {
      // The position is set before the row is handed over, so a receiver that asks for it sees the
      // progress including this row.
      mPosition = finishedBytes + file.BytesRead();
      if (firstLine) {
        firstLine = false;
        // The first header is passed on as row 0, and equal headers of later files use no index.
        // Two files with a header and two records each give the rows 0 to 2 and then 3 to 4.
        if (header.isEmpty()) {
          header = aRow;
        } else if (aRow != header) {
          mismatch = QStringLiteral("The export file %1 has other columns than %2")
                         .arg(QFileInfo(path).fileName(), QFileInfo(mFiles.first()).fileName());
          stopped = true;
          return false;
        } else {
          return true;
        }
      }
      stopped = !aRowEvent(rowIndex++, aRow);
      return !stopped;
    });
    // The mismatch is tested first because the callback ended that read by returning false, just
    // as a receiver that wants no more rows does.
    if (!mismatch.isEmpty())
      return mismatch;
    if (!error.isEmpty() || stopped)
      return error;
    finishedBytes += file.FileSize();
    mPosition = finishedBytes;
  }
  return QString();
}
