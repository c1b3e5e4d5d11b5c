/*
 * Answers one request from standard input with frames on standard output and then ends. The rights
 * are dropped first, then the request is read to its end, parsed and passed on by its kind to the
 * function for rows, info or hive values. Errors met before a source is asked go out through Fail;
 * later ones travel inside the regular answer frames. The fields must be written in the order in
 * which the service takes them.
 */
#include "ReaderProcessMain.h"

#include "DatasourceReaders.h"
#include "ReaderFrames.h"
#include "UserRights.h"

#include "communication/CommunicationJsonReader.h"
#include "platform/linux/FileRegistryStore.h"
#include "json/JsonParser.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

constexpr qint64 MaximumRequest = 16 * 1024 * 1024;

// The service accepts a Done frame in place of both Opened and Value, so this fits every kind of
// request, even one that could not be parsed. The result is the exit status of the process.
int Fail(ReaderFrames::TWriter& aWriter, const QString& aError)
{
  aWriter.Begin(ReaderFrames::Done);
  aWriter.Text(aError);
  aWriter.Integer(0);
  aWriter.End();
  aWriter.Flush();
  return 1;
}

// Reads until the other side closes its end, so the service must close the socket after sending. A
// read error or a request above the limit gives an empty array rather than the part read so far.
QByteArray ReadRequest()
{
  QByteArray request;
  char block[65536];
  for (;;) {
    const ssize_t count = ::read(STDIN_FILENO, block, sizeof(block));
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0 || request.size() + count > MaximumRequest)
      return count == 0 ? request : QByteArray();
    request.append(block, count);
  }
}

int ReadRows(ReaderFrames::TWriter& aWriter, const TJsonValue& aRequest)
{
  std::unique_ptr<TDatasourceReader> reader =
      TDatasourceReaders::Create(aRequest.StringMember(u"DatasourceType"));
  if (!reader)
    return Fail(aWriter, QStringLiteral("This data source is not supported by this synchronization service"));
  const TJsonValue* maximumValue = aRequest.Find(u"MaxRows");
  // Without a number in the request there is no limit.
  const qint64 maximumRows =
      maximumValue != nullptr && maximumValue->IsNumber() ? maximumValue->ToInt64() : -1;
  const QString error = reader->Open(IdentifierValuesFromJson(aRequest.StringMember(u"DatasourceSettings")));
  const TDatasourceReader::TDescription description = reader->Description();
  aWriter.Begin(ReaderFrames::Opened);
  aWriter.Text(error);
  aWriter.Text(description.Delimiter);
  aWriter.Text(description.Encoding);
  aWriter.Integer(description.Size);
  aWriter.Integer(description.TotalRecords);
  // A source that does not open reports it in this frame and no Done follows. The exit status is
  // still 0 when the frame could be written, as the answer was delivered.
  if (!aWriter.End() || !error.isEmpty())
    return aWriter.Flush() ? 0 : 1;
  bool writing = true;
  qint64 dataRows = 0;
  const QString readError = reader->Read([&](qint64 aRowIndex, const QStringList& aRow) {
    // Row 0 is passed on without being counted. With MaxRows 2, rows 0, 1 and 2 are sent and the
    // callback then answers false. With MaxRows 0, row 0 still answers true, and row 1 is refused
    // here before it is written.
    if (aRowIndex > 0 && maximumRows >= 0 && dataRows >= maximumRows)
      return false;
    aWriter.Begin(ReaderFrames::Row);
    // The position after this row goes with it, so the service can tell how far the source has
    // been read without asking.
    aWriter.Integer(reader->Position());
    aWriter.Integer(aRow.size());
    for (const QString& field : aRow)
      aWriter.Text(field);
    // The service stops reading by closing the stream; then there is nobody left to write to.
    writing = aWriter.End();
    if (aRowIndex > 0)
      ++dataRows;
    return writing && (maximumRows < 0 || dataRows < maximumRows || aRowIndex == 0);
  });
  if (!writing)
    return 0;
  // Sent after the last row and equally after the row limit; the service tells a complete pass
  // from a broken stream by this frame.
  aWriter.Begin(ReaderFrames::Done);
  aWriter.Text(readError);
  aWriter.Integer(reader->Position());
  aWriter.End();
  return aWriter.Flush() ? 0 : 1;
}

int ReadInfo(ReaderFrames::TWriter& aWriter, const TJsonValue& aRequest)
{
  std::unique_ptr<TDatasourceReader> reader =
      TDatasourceReaders::Create(aRequest.StringMember(u"DatasourceType"));
  if (!reader)
    return Fail(aWriter, QStringLiteral("This data source is not supported by this synchronization service"));
  QString result;
  const QString error = reader->Info(IdentifierValuesFromJson(aRequest.StringMember(u"DatasourceSettings")),
                                     aRequest.StringMember(u"Resource"), result);
  aWriter.Begin(ReaderFrames::Value);
  aWriter.Text(error);
  // The second text is written even on an error, because the service takes two texts from a Value
  // frame and would otherwise reject it.
  aWriter.Text(error.isEmpty() ? result : QString());
  aWriter.End();
  return aWriter.Flush() ? 0 : 1;
}

int ReadHiveValue(ReaderFrames::TWriter& aWriter, const TJsonValue& aRequest)
{
  // Opened read-only and after the drop of rights, so the file's own permissions decide whether
  // this user can read it.
  const TFileRegistryStore hive(aRequest.StringMember(u"Path"), true, TRegistryAccess::eReadOnly);
  QString value;
  const QString error = hive.ReadString(aRequest.StringMember(u"Key"), aRequest.StringMember(u"Name"), value);
  aWriter.Begin(ReaderFrames::Value);
  aWriter.Text(error);
  aWriter.Text(error.isEmpty() ? value : QString());
  aWriter.End();
  return aWriter.Flush() ? 0 : 1;
}

} // namespace

int RunReaderProcess(int argc, char** argv)
{
  // A closed stream shows as a failed write, not as a signal.
  std::signal(SIGPIPE, SIG_IGN);
  ReaderFrames::TWriter writer(STDOUT_FILENO);
  bool ok = false;
  // The UID must be the only argument after the option; text that is not a whole number in range
  // leaves ok false.
  const quint32 uid = argc == 3 ? QByteArray(argv[2]).toUInt(&ok) : 0;
  if (!ok)
    return Fail(writer, QStringLiteral("usage: recognition-sync-service --reader UID"));
  // Nothing is opened before the rights are those of the user.
  const QString dropError = TUserRights::DropTo(uid);
  if (!dropError.isEmpty())
    return Fail(writer, dropError);
  const std::optional<TJsonValue> request = ParseJson(QString::fromUtf8(ReadRequest()));
  if (!request || !request->IsObject())
    return Fail(writer, QStringLiteral("the reader got no usable request"));
  const QString kind = request->StringMember(u"Kind");
  if (kind == QLatin1String("rows"))
    return ReadRows(writer, *request);
  if (kind == QLatin1String("info"))
    return ReadInfo(writer, *request);
  if (kind == QLatin1String("hive"))
    return ReadHiveValue(writer, *request);
  return Fail(writer, QStringLiteral("the reader got no usable request"));
}
