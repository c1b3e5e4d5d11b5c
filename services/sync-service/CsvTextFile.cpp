/*
 * Turns a delimited text file into rows of strings in two independent passes. Open() samples the
 * first block and stores the path, encoding, byte-order mark size and delimiter; Read() opens the
 * file again and relies on those members, so Open() has to succeed first. Bytes flow from the file
 * through an optional decoder to libcsv, whose callbacks gather fields in a TParseState and pass
 * finished rows to the consumer. Its Stop flag carries the consumer's refusal back to the read
 * loop.
 */
#include "CsvTextFile.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <csv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What the libcsv callbacks fill: the fields of the row being parsed and the consumer's answer.
struct TParseState
{
  const TCsvTextFile::TRowEvent* RowEvent = nullptr;
  QStringList Row;
  qint64 RowIndex = 0;
  bool Stop = false;
};

// The field comes with a length and no terminating zero, so the length alone marks its end.
void FieldParsed(void* aField, size_t aLength, void* aState)
{
  auto* state = static_cast<TParseState*>(aState);
  if (state->Stop)
    return;
  state->Row.append(QString::fromUtf8(static_cast<const char*>(aField), qsizetype(aLength)));
}

// csv_parse() cannot be halted from a callback and goes on to the end of the block. Once Stop is
// set, the remaining fields and rows of that block are therefore dropped here, and the consumer is
// not called again.
void RowParsed(int, void* aState)
{
  auto* state = static_cast<TParseState*>(aState);
  if (state->Stop) {
    state->Row.clear();
    return;
  }
  if (!(*state->RowEvent)(state->RowIndex++, state->Row))
    state->Stop = true;
  state->Row.clear();
}

// Only the blank is trimmed around unquoted fields; a tab may be the delimiter.
int IsSpace(unsigned char aCharacter)
{
  return aCharacter == ' ' ? 1 : 0;
}

// Either character ends a row. In a CR LF pair the LF then meets an empty line, for which libcsv
// reports no row by default.
int IsTerminator(unsigned char aCharacter)
{
  return aCharacter == '\n' || aCharacter == '\r' ? 1 : 0;
}

} // namespace

QString TCsvTextFile::EncodingName() const
{
  switch (mEncoding) {
  case TEncoding::eUtf8: return QStringLiteral("UTF-8");
  case TEncoding::eUtf8Bom: return QStringLiteral("UTF-8 BOM");
  case TEncoding::eUtf16Le: return QStringLiteral("UTF-16LE");
  case TEncoding::eUtf16Be: return QStringLiteral("UTF-16BE");
  case TEncoding::eLatin1: return QStringLiteral("Latin-1");
  }
  return QString();
}

// A doubled quote flips the state twice and so changes nothing. For "a,b";c;d the quoted comma is
// skipped and the semicolon wins with 2 to 0. Only a strictly higher count replaces the best, so
// ties go to the earlier candidate and a line without candidates gives the comma.
QChar TCsvTextFile::DetectDelimiter(const QString& aFirstLine)
{
  static constexpr std::array<char16_t, 4> candidates{u',', u';', u'\t', u'|'};
  std::array<int, 4> counts{};
  bool quoted = false;
  for (const QChar character : aFirstLine) {
    if (character == QLatin1Char('"')) {
      quoted = !quoted;
      continue;
    }
    if (quoted)
      continue;
    for (size_t index = 0; index < candidates.size(); ++index)
      if (character.unicode() == candidates[index])
        ++counts[index];
  }
  size_t best = 0;
  for (size_t index = 1; index < candidates.size(); ++index)
    if (counts[index] > counts[best])
      best = index;
  return QChar(candidates[best]);
}

QString TCsvTextFile::OpenFile(const QString& aPath, QFile& aFile)
{
  const int descriptor =
      aPath.isEmpty() ? -1 : ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return errno == EACCES || errno == EPERM ? QStringLiteral("Access denied to the selected file")
                                             : QStringLiteral("Unable to find the selected file");
  // AutoCloseHandle makes the QFile own the descriptor, but only once this open succeeds; until
  // then it has to be closed by hand.
  if (!aFile.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    return QStringLiteral("Unable to read the file");
  }
  return QString();
}

QString TCsvTextFile::Open(const QString& aPath)
{
  mPath = aPath;
  mBytesRead = 0;
  QFile file;
  const QString error = OpenFile(aPath, file);
  if (!error.isEmpty())
    return error;
  mFileSize = file.size();
  const QByteArray start = file.read(BlockSize);
  mBytesRead = start.size();

  mBomSize = 0;
  if (start.startsWith("\xEF\xBB\xBF")) {
    mEncoding = TEncoding::eUtf8Bom;
    mBomSize = 3;
  } else if (start.startsWith("\xFF\xFE")) {
    mEncoding = TEncoding::eUtf16Le;
    mBomSize = 2;
  } else if (start.startsWith("\xFE\xFF")) {
    mEncoding = TEncoding::eUtf16Be;
    mBomSize = 2;
  } else {
    // A sequence cut at the end of the block is not an error: the decoder keeps it pending.
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString decoded = utf8.decode(start); // decoding happens on conversion
    Q_UNUSED(decoded);
    // Latin-1 is the last resort because it gives every byte a character and so cannot fail.
    mEncoding = utf8.hasError() ? TEncoding::eLatin1 : TEncoding::eUtf8;
  }

  QString text;
  switch (mEncoding) {
  case TEncoding::eUtf16Le: text = QStringDecoder(QStringConverter::Utf16LE).decode(start.mid(2)); break;
  case TEncoding::eUtf16Be: text = QStringDecoder(QStringConverter::Utf16BE).decode(start.mid(2)); break;
  case TEncoding::eLatin1: text = QString::fromLatin1(start); break;
  default: text = QStringDecoder(QStringConverter::Utf8).decode(start.mid(mBomSize)); break;
  }
  // Without a line end in the first block, the whole block counts as the first line.
  const qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  mDelimiter = DetectDelimiter(lineEnd < 0 ? text : text.left(lineEnd));
  return QString();
}

QString TCsvTextFile::Read(const TRowEvent& aRowEvent)
{
  mBytesRead = 0;
  QFile file;
  const QString openError = OpenFile(mPath, file);
  if (!openError.isEmpty())
    return openError;
  // UTF-8 bytes reach libcsv undecoded, so a mark left in place would become part of the first
  // column name.
  if (mBomSize > 0)
    file.seek(mBomSize);

  csv_parser parser;
  if (csv_init(&parser, 0) != 0)
    return QStringLiteral("Unable to read the file");
  // The candidates are all ASCII, so one byte is enough, and it cannot occur inside a multi-byte
  // UTF-8 character.
  csv_set_delim(&parser, static_cast<unsigned char>(mDelimiter.toLatin1()));
  csv_set_space_func(&parser, IsSpace);
  csv_set_term_func(&parser, IsTerminator);

  // libcsv works on bytes; everything but UTF-8 is turned into UTF-8 block by block.
  std::optional<QStringDecoder> decoder;
  // One decoder serves the whole pass, since it keeps the state of a character cut by a block
  // boundary until the next block arrives.
  if (mEncoding == TEncoding::eUtf16Le)
    decoder.emplace(QStringConverter::Utf16LE);
  else if (mEncoding == TEncoding::eUtf16Be)
    decoder.emplace(QStringConverter::Utf16BE);
  else if (mEncoding == TEncoding::eLatin1)
    decoder.emplace(QStringConverter::Latin1);

  TParseState state;
  state.RowEvent = &aRowEvent;
  QString error;
  QByteArray block(BlockSize, Qt::Uninitialized);
  while (!state.Stop) {
    const qint64 count = file.read(block.data(), BlockSize);
    if (count < 0) {
      error = QStringLiteral("Unable to read the file");
      break;
    }
    if (count == 0)
      break;
    mBytesRead += count;
    // Declared outside the branch because data may point into it until csv_parse() is done.
    QByteArray utf8;
    const char* data = block.constData();
    size_t length = size_t(count);
    if (decoder) {
      utf8 = QString(decoder->decode(QByteArrayView(block.constData(), count))).toUtf8();
      data = utf8.constData();
      // The length can differ from the bytes read: 65536 Latin-1 bytes above 0x7F become 131072
      // bytes of UTF-8.
      length = size_t(utf8.size());
    }
    // libcsv grows a field's buffer by its block size at a time, copying the field each time: a
    // field of megabytes took minutes. A block as large as the buffer already is (and at least as
    // large as what comes now) makes the buffer double instead, at most once per call.
    csv_set_blk_size(&parser, std::max(csv_get_buffer_size(&parser), length));
    // A count below the length given means that libcsv failed, for instance for want of memory.
    if (csv_parse(&parser, data, length, FieldParsed, RowParsed, &state) != length) {
      error =
          QStringLiteral("Unable to read the file: ") + QString::fromLatin1(csv_strerror(csv_error(&parser)));
      break;
    }
  }
  // Delivers a last row that has no line end. After a stop or an error nothing more may reach the
  // consumer.
  if (error.isEmpty() && !state.Stop)
    csv_fini(&parser, FieldParsed, RowParsed, &state);
  csv_free(&parser);
  // The loop counts only what follows the mark: a 13-byte file with a 3-byte mark gives 10 there
  // and 13 here.
  if (mBomSize > 0 && !state.Stop)
    mBytesRead += mBomSize;
  return error;
}
