/*
 * Reads one zip member as XML tokens. Open resets all state and opens the member; Next parses what
 * was fed so far and inflates another block only when the reader runs dry. After Invalid, Error
 * tells a read failure or malformed XML from a normal end.
 */
#include "ZipXmlStream.h"

#include <zip.h>

TZipXmlStream::~TZipXmlStream()
{
  Close();
}

void TZipXmlStream::Close()
{
  if (mFile != nullptr)
    zip_fclose(mFile);
  mFile = nullptr;
}

QString TZipXmlStream::Open(zip* aArchive, const QString& aMember)
{
  Close();
  mMember = aMember;
  mXml.clear();
  mBytesRead = 0;
  mAtEnd = false;
  mEnded = false;
  mReadError.clear();
  const QByteArray name = aMember.toUtf8();
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(aArchive, name.constData(), 0, &stat) != 0)
    return QStringLiteral("The Excel file is damaged: %1 is missing").arg(aMember);
  // An archive may not state the size; -1 marks it as unknown.
  mSize = (stat.valid & ZIP_STAT_SIZE) != 0 ? qint64(stat.size) : -1;
  mFile = zip_fopen(aArchive, name.constData(), 0);
  if (mFile == nullptr)
    return QStringLiteral("The Excel file is damaged: %1 cannot be read").arg(aMember);
  mBlock.resize(BlockSize);
  return QString();
}

QXmlStreamReader::TokenType TZipXmlStream::Next()
{
  // Once the document has ended the reader would wait for more data; there is none to come.
  if (mEnded)
    return QXmlStreamReader::Invalid;
  for (;;) {
    const QXmlStreamReader::TokenType token = mXml.readNext();
    if (token == QXmlStreamReader::EndDocument)
      mEnded = true;
    // A premature end is recoverable: readNext resumes after addData. Other errors go straight to
    // the caller.
    if (token != QXmlStreamReader::Invalid || mXml.error() != QXmlStreamReader::PrematureEndOfDocumentError ||
        mAtEnd || mFile == nullptr)
      return token;
    const zip_int64_t count = zip_fread(mFile, mBlock.data(), zip_uint64_t(mBlock.size()));
    if (count < 0) {
      mReadError = QStringLiteral("The Excel file is damaged: %1 cannot be read").arg(mMember);
      return QXmlStreamReader::Invalid;
    }
    // mAtEnd makes the next premature end final, so a truncated document ends as an error instead
    // of looping here.
    if (count == 0) {
      mAtEnd = true;
      continue;
    }
    mBytesRead += count;
    // This QByteArray constructor copies, so mBlock can be reused for the next read.
    mXml.addData(QByteArray(mBlock.constData(), qsizetype(count)));
  }
}

QString TZipXmlStream::Error() const
{
  if (!mReadError.isEmpty())
    return mReadError;
  if (mXml.hasError() && !mEnded)
    return QStringLiteral("The Excel file is damaged: %1: %2").arg(mMember, mXml.errorString());
  return QString();
}
