/*
 * Packs values into frames in a growing buffer and takes them apart again at the other end of a
 * descriptor. A frame is begun, its fields are appended, and ending it fills in the length left
 * open at the start; the buffer is written out once it reaches a block. The receiving side gathers
 * bytes until a whole frame is there and copies its payload out, and the fields must then be taken
 * in the order they were written.
 */
#include "ReaderFrames.h"

#include <QtEndian>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace ReaderFrames {

namespace {

constexpr qsizetype HeaderSize = 5;
constexpr qsizetype WriteBlock = 64 * 1024;
constexpr qsizetype ReadBlock = 64 * 1024;

} // namespace

void TWriter::Begin(char aKind)
{
  mFrameStart = mBuffer.size();
  mBuffer.append(aKind);
  mBuffer.append(4, '\0');
}

void TWriter::Integer(qint64 aValue)
{
  char bytes[8];
  qToLittleEndian(aValue, bytes);
  mBuffer.append(bytes, 8);
}

void TWriter::Text(const QString& aText)
{
  const QByteArray utf8 = aText.toUtf8();
  char length[4];
  qToLittleEndian(quint32(utf8.size()), length);
  mBuffer.append(length, 4);
  mBuffer.append(utf8);
}

bool TWriter::End()
{
  // The length is known only now and goes over the four zero bytes left by Begin. A frame holding
  // one whole number has 13 bytes, so 13 - 0 - 5 = 8 is stored when it starts the buffer.
  qToLittleEndian(quint32(mBuffer.size() - mFrameStart - HeaderSize), mBuffer.data() + mFrameStart + 1);
  // A frame that leaves the buffer below a block stays in memory, so the last frame of a stream
  // needs a Flush of its own.
  return mBuffer.size() < WriteBlock ? !mFailed : Flush();
}

bool TWriter::Flush()
{
  qsizetype written = 0;
  while (!mFailed && written < mBuffer.size()) {
    const ssize_t count =
        ::write(mDescriptor, mBuffer.constData() + written, size_t(mBuffer.size() - written));
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      mFailed = true;
    else
      written += count;
  }
  // Emptied after a failure too, so that frames added later do not pile up; mFailed stays set and
  // every later End or Flush answers false.
  mBuffer.clear();
  return !mFailed;
}

bool TFrame::Integer(qint64& aValue)
{
  if (Payload.size() - mOffset < 8)
    return false;
  aValue = qFromLittleEndian<qint64>(Payload.constData() + mOffset);
  mOffset += 8;
  return true;
}

bool TFrame::Text(QString& aText)
{
  if (Payload.size() - mOffset < 4)
    return false;
  const quint32 length = qFromLittleEndian<quint32>(Payload.constData() + mOffset);
  // Compared in 64 bits and by subtraction, so a length near 4 GiB cannot wrap round. On failure
  // neither aText nor the offset has changed.
  if (qint64(length) > Payload.size() - mOffset - 4)
    return false;
  aText = QString::fromUtf8(Payload.constData() + mOffset + 4, qsizetype(length));
  mOffset += 4 + qsizetype(length);
  return true;
}

bool TReader::Fill(qsizetype aWanted, QString& aError)
{
  if (mOffset > 0 && mOffset == mBuffer.size()) {
    mBuffer.clear();
    mOffset = 0;
  }
  while (mBuffer.size() - mOffset < aWanted) {
    pollfd descriptor{mDescriptor, POLLIN, 0};
    // The time starts anew with each wait: it limits the silence between two pieces, not the time
    // a whole frame takes.
    const int ready = ::poll(&descriptor, 1, mIdleTimeoutMs);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready == 0) {
      aError = QStringLiteral("The data source did not answer in time");
      return false;
    }
    if (ready < 0) {
      aError = QStringLiteral("The data source cannot be read");
      return false;
    }
    // Consumed bytes are dropped before more are taken, so the buffer stays near one frame.
    if (mOffset > 0) {
      mBuffer.remove(0, mOffset);
      mOffset = 0;
    }
    const qsizetype size = mBuffer.size();
    mBuffer.resize(size + qMax(ReadBlock, aWanted - size));
    const ssize_t count = ::read(mDescriptor, mBuffer.data() + size, size_t(mBuffer.size() - size));
    if (count < 0 && errno == EINTR) {
      mBuffer.resize(size);
      continue;
    }
    mBuffer.resize(size + qMax<ssize_t>(count, 0));
    if (count <= 0) {
      aError = QStringLiteral("The data source ended unexpectedly");
      return false;
    }
  }
  return true;
}

QString TReader::Next(TFrame& aFrame)
{
  QString error;
  if (!Fill(HeaderSize, error))
    return error;
  const char kind = mBuffer.at(mOffset);
  const quint32 length = qFromLittleEndian<quint32>(mBuffer.constData() + mOffset + 1);
  if (qint64(length) > MaximumPayload)
    return QStringLiteral("The data source sent a record that is too large");
  // This second call may shift the buffer and change mOffset, which is why the kind and length
  // were copied out first and the payload is located only afterwards.
  if (!Fill(HeaderSize + qsizetype(length), error))
    return error;
  aFrame = TFrame();
  aFrame.Kind = kind;
  aFrame.Payload = mBuffer.mid(mOffset + HeaderSize, qsizetype(length));
  mOffset += HeaderSize + qsizetype(length);
  return QString();
}

} // namespace ReaderFrames
