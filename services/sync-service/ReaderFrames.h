#pragma once

#include <QByteArray>
#include <QString>

// The stream between the service and a reader process: frames of one kind byte, the payload's
// length (32 bits, little-endian) and the payload, made of whole numbers (64 bits, little-endian)
// and texts (length, then UTF-8). The reader runs with a user's rights, so the service trusts
// nothing of it: frames are bounded and every field is checked while it is taken.
namespace ReaderFrames {

constexpr char Opened = 'O'; // error, delimiter, encoding, size, total records
constexpr char Row = 'R';    // position, field count, fields
constexpr char Done = 'D';   // error, position
constexpr char Value = 'V';  // error, value (a read of a setting, or an info object as JSON text)
constexpr qint64 MaximumPayload = 16 * 1024 * 1024;

// Builds frames and writes them in blocks to a descriptor.
class TWriter
{
public:
  explicit TWriter(int aDescriptor) : mDescriptor(aDescriptor) {}
  void Begin(char aKind);
  void Integer(qint64 aValue);
  void Text(const QString& aText);
  // Ends the frame; writes out when enough has gathered. False once writing failed.
  bool End();
  bool Flush();

private:
  int mDescriptor;
  QByteArray mBuffer;
  qsizetype mFrameStart = 0;
  bool mFailed = false;
};

// One received frame, taken apart field by field.
class TFrame
{
public:
  char Kind = 0;
  QByteArray Payload;

  bool Integer(qint64& aValue);
  bool Text(QString& aText);
  bool AtEnd() const { return mOffset == Payload.size(); }

private:
  qsizetype mOffset = 0;
};

// Reads frames from a descriptor, waiting at most aIdleTimeoutMs for each.
class TReader
{
public:
  TReader(int aDescriptor, int aIdleTimeoutMs) : mDescriptor(aDescriptor), mIdleTimeoutMs(aIdleTimeoutMs) {}
  // Error text, empty when aFrame holds the next frame.
  QString Next(TFrame& aFrame);

private:
  bool Fill(qsizetype aWanted, QString& aError);

  int mDescriptor;
  int mIdleTimeoutMs;
  QByteArray mBuffer;
  qsizetype mOffset = 0;
};

} // namespace ReaderFrames
