#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

// A delimited text file (export file) read as a stream of rows. Open() looks at the start of the
// file only: the encoding (byte-order mark, else UTF-8 when the start is valid UTF-8, else
// Latin-1) and the delimiter (the most frequent of , ; tab | outside quotes in the first line).
// Read() parses with libcsv in blocks and stops reading the file as soon as the row event asks
// for no more rows, so a preview of a huge file costs one block.
class TCsvTextFile
{
public:
  enum class TEncoding { eUtf8, eUtf8Bom, eUtf16Le, eUtf16Be, eLatin1 };

  // Row 0 is the first line of the file (the header). Return false to stop reading.
  using TRowEvent = std::function<bool(qint64 aRowIndex, const QStringList& aRow)>;

  static constexpr qint64 BlockSize = 64 * 1024;

  // Error text, empty on success.
  QString Open(const QString& aPath);
  QString Read(const TRowEvent& aRowEvent);

  TEncoding Encoding() const { return mEncoding; }
  QString EncodingName() const;
  QChar Delimiter() const { return mDelimiter; }
  qint64 FileSize() const { return mFileSize; }
  // Bytes taken from the file by the last Read() (the whole file when it ran to the end).
  qint64 BytesRead() const { return mBytesRead; }

  // Exposed for tests: the delimiter of a first line.
  static QChar DetectDelimiter(const QString& aFirstLine);

private:
  // Error text: "Access denied to the selected file" when the file is there but not ours to read.
  static QString OpenFile(const QString& aPath, QFile& aFile);

  QString mPath;
  TEncoding mEncoding = TEncoding::eUtf8;
  int mBomSize = 0;
  QChar mDelimiter = QLatin1Char(',');
  qint64 mFileSize = 0;
  qint64 mBytesRead = 0;
};
