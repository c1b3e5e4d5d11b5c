#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

struct zip;
struct zip_file;

// One XML member of a zip archive read as a stream: the member is inflated block by block and fed
// to the XML reader as it asks for more, so no more than a block of it is held at any time.
class TZipXmlStream
{
public:
  static constexpr qint64 BlockSize = 64 * 1024;

  TZipXmlStream() = default;
  ~TZipXmlStream();
  TZipXmlStream(const TZipXmlStream&) = delete;
  TZipXmlStream& operator=(const TZipXmlStream&) = delete;

  // Error text, empty on success; a missing member is an error.
  QString Open(zip* aArchive, const QString& aMember);
  void Close();
  bool IsOpen() const { return mFile != nullptr; }

  // The next token; Invalid after the end of the document or on an error (see Error()).
  QXmlStreamReader::TokenType Next();
  QXmlStreamReader& Xml() { return mXml; }
  // Error text of a damaged member, empty while all is well.
  QString Error() const;

  qint64 Size() const { return mSize; }
  qint64 BytesRead() const { return mBytesRead; }

private:
  zip_file* mFile = nullptr;
  QString mMember;
  QXmlStreamReader mXml;
  QByteArray mBlock;
  qint64 mSize = -1;
  qint64 mBytesRead = 0;
  bool mAtEnd = false; // the member is read to its end
  bool mEnded = false; // the document is complete
  QString mReadError;
};
