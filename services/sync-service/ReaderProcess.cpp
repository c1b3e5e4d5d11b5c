/*
 * Runs a child process per pass or question, sends it one JSON request and turns the frames it
 * answers with into rows or a value. Open builds the request and starts the first pass; Read uses
 * that pass up, or starts another with the same request when it is already spent. Info and
 * ReadHiveString go through RequestValue with a child of their own and leave the current pass
 * alone. Whatever Start hands out, a child and the descriptor of its output, has to go back
 * through Stop.
 */
#include "ReaderProcess.h"

#include "communication/CommunicationJsonWriter.h"
#include "json/JsonParser.h"
#include "json/JsonWriter.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The request goes over a socket, not a pipe, so that a reader that ends before it has read it all
// costs an error here rather than a SIGPIPE that would end the service or the admin command.
bool WriteAll(int aDescriptor, const QByteArray& aBytes)
{
  // A single send may take only part of the bytes, so the rest is sent from where it stopped.
  qsizetype written = 0;
  while (written < aBytes.size()) {
    const ssize_t count = ::send(aDescriptor, aBytes.constData() + written, size_t(aBytes.size() - written),
                                 MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return false;
    written += count;
  }
  return true;
}

const QString NoAnswer = QStringLiteral("The data source reader gave no usable answer");

} // namespace

TReaderProcess::TReaderProcess(TLaunch aLaunch, QString aDatasourceType, qint64 aMaximumRows)
    : mLaunch(std::move(aLaunch)), mDatasourceType(std::move(aDatasourceType)), mMaximumRows(aMaximumRows)
{
}

TReaderProcess::~TReaderProcess()
{
  // A pass that failed halfway, or was opened and never read, still has its child here.
  mFrames.reset();
  Stop(mChild, mOutput);
}

QString TReaderProcess::Start(const TLaunch& aLaunch, const QByteArray& aRequest, pid_t& aChild, int& aOutput)
{
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  // Close-on-exec leaves the child just the two ends copied to its standard input and output. If
  // it inherited the service's end of the socket, it would never see the end of the request. For
  // the same reason the service closes the child's ends after the spawn: while it held the pipe's
  // writing end, a reader that died would not show as the end of the stream.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
    return QStringLiteral("The data source reader cannot be started");
  if (::pipe2(output, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return QStringLiteral("The data source reader cannot be started");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  const QByteArray program = QFile::encodeName(aLaunch.Program);
  const QByteArray uid = QByteArray::number(aLaunch.Uid);
  char* arguments[] = {const_cast<char*>(program.constData()), const_cast<char*>("--reader"),
                       const_cast<char*>(uid.constData()), nullptr};
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, program.constData(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  if (spawned != 0) {
    ::close(input[1]);
    ::close(output[0]);
    return QStringLiteral("The data source reader cannot be started");
  }
  // Handed to the caller's variables before the request is sent, so that a failed send can be
  // cleaned up by Stop.
  aChild = child;
  aOutput = output[0];
  // The request is small and the reader takes it whole before it answers.
  const bool sent = WriteAll(input[1], aRequest);
  ::close(input[1]);
  if (!sent) {
    Stop(aChild, aOutput);
    return QStringLiteral("The data source reader cannot be started");
  }
  return QString();
}

// Closes the output first, so a child still writing gets an error instead of blocking on a full
// pipe. With aFinished it has about two seconds, in steps of 10 ms, to end by itself; after that,
// or at once without aFinished, it is killed. It is waited for in either case, so no zombie stays
// behind. Both variables end as -1, which makes a second call harmless.
void TReaderProcess::Stop(pid_t& aChild, int& aOutput, bool aFinished)
{
  if (aOutput >= 0) {
    ::close(aOutput);
    aOutput = -1;
  }
  if (aChild <= 0)
    return;
  // A reader that answered in full ends by itself; one that was cut short may wait on its source
  // (a pipe, a slow share) and is not waited for.
  for (int waited = 0; aFinished && waited < 2000; waited += 10) {
    if (::waitpid(aChild, nullptr, WNOHANG) == aChild) {
      aChild = -1;
      return;
    }
    ::usleep(10000);
  }
  ::kill(aChild, SIGKILL);
  // Repeated only when a signal interrupted the wait; any other error means there is no child left
  // to wait for.
  while (::waitpid(aChild, nullptr, 0) < 0 && errno == EINTR) {
  }
  aChild = -1;
}

QString TReaderProcess::StartPass()
{
  // The frame reader holds the number of the old descriptor, so it goes before Stop closes that
  // descriptor and the system can give the number out again.
  mFrames.reset();
  Stop(mChild, mOutput);
  mPosition = 0;
  mPassOpened = false;
  QString error = Start(mLaunch, mRequest, mChild, mOutput);
  if (!error.isEmpty())
    return error;
  mFrames = std::make_unique<ReaderFrames::TReader>(mOutput, mLaunch.IdleTimeoutMs);
  ReaderFrames::TFrame frame;
  error = mFrames->Next(frame);
  if (!error.isEmpty())
    return error;
  QString openError;
  // A child that fails before it opens the source sends Done in place of Opened. A Done without an
  // error text counts as no answer, so it cannot pass for a source that opened.
  if (frame.Kind == ReaderFrames::Done)
    return frame.Text(openError) && !openError.isEmpty() ? openError : NoAnswer;
  TDescription description;
  if (frame.Kind != ReaderFrames::Opened || !frame.Text(openError) || !frame.Text(description.Delimiter) ||
      !frame.Text(description.Encoding) || !frame.Integer(description.Size) ||
      !frame.Integer(description.TotalRecords))
    return NoAnswer;
  if (!openError.isEmpty())
    return openError;
  // Taken over only when all fields were there and the source opened; a failed pass leaves the
  // earlier description in place.
  mDescription = description;
  mPassOpened = true;
  return QString();
}

QString TReaderProcess::Open(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  TJsonWriter request;
  request.BeginObject();
  request.Member(u"Kind", u"rows");
  request.Member(u"DatasourceType", mDatasourceType);
  request.Member(u"DatasourceSettings", IdentifierValuesToJson(aSettings));
  request.MemberInteger(u"MaxRows", mMaximumRows);
  request.EndObject();
  // Kept for the life of the object, since every further pass sends it again.
  mRequest = request.Text().toUtf8();
  return StartPass();
}

QString TReaderProcess::Read(const TRowEvent& aRowEvent)
{
  // An empty request means that Open was not called yet.
  if (mRequest.isEmpty())
    return NoAnswer;
  if (!mPassOpened) {
    const QString error = StartPass();
    if (!error.isEmpty())
      return error;
  }
  // Cleared before the first row, so a pass that breaks off is not taken up again in the middle:
  // the next Read starts a new child.
  mPassOpened = false;
  QStringList row;
  for (qint64 rowIndex = 0;; ++rowIndex) {
    ReaderFrames::TFrame frame;
    const QString error = mFrames->Next(frame);
    if (!error.isEmpty())
      return error;
    if (frame.Kind == ReaderFrames::Done) {
      QString readError;
      if (!frame.Text(readError) || !frame.Integer(mPosition))
        return NoAnswer;
      mFrames.reset();
      Stop(mChild, mOutput, true);
      return readError;
    }
    qint64 count = 0;
    // Each field takes at least the four bytes of its length, so a count above the payload's size
    // cannot be true. Checking it first keeps a false count from making the row huge.
    if (frame.Kind != ReaderFrames::Row || !frame.Integer(mPosition) || !frame.Integer(count) || count < 0 ||
        count > frame.Payload.size())
      return NoAnswer;
    // One list serves all rows, and its content changes with the next frame. Row numbers are
    // counted here and not taken from the child.
    row.resize(qsizetype(count));
    for (QString& field : row)
      if (!frame.Text(field))
        return NoAnswer;
    if (!aRowEvent(rowIndex, row)) {
      // Enough: the reader is ended rather than read to its end.
      mFrames.reset();
      Stop(mChild, mOutput);
      return QString();
    }
  }
}

// Each branch first asks whether error is still empty, so a timeout or a broken stream is reported
// as it is and not replaced by NoAnswer. aValue may have been written even when an error comes
// back, so callers look at the error first.
QString TReaderProcess::RequestValue(const TLaunch& aLaunch, const QByteArray& aRequest, QString& aValue)
{
  pid_t child = -1;
  int output = -1;
  QString error = Start(aLaunch, aRequest, child, output);
  if (!error.isEmpty())
    return error;
  ReaderFrames::TReader frames(output, aLaunch.IdleTimeoutMs);
  ReaderFrames::TFrame frame;
  error = frames.Next(frame);
  QString valueError;
  if (error.isEmpty() && frame.Kind == ReaderFrames::Done)
    error = frame.Text(valueError) && !valueError.isEmpty() ? valueError : NoAnswer;
  else if (error.isEmpty() &&
           (frame.Kind != ReaderFrames::Value || !frame.Text(valueError) || !frame.Text(aValue)))
    error = NoAnswer;
  else if (error.isEmpty())
    error = valueError;
  Stop(child, output, true);
  return error;
}

QString TReaderProcess::Info(const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                             const QString& aResource, QString& aResultJson)
{
  TJsonWriter request;
  request.BeginObject();
  request.Member(u"Kind", u"info");
  request.Member(u"DatasourceType", mDatasourceType);
  request.Member(u"DatasourceSettings", IdentifierValuesToJson(aSettings));
  request.Member(u"Resource", aResource);
  request.EndObject();
  QString value;
  const QString error = RequestValue(mLaunch, request.Text().toUtf8(), value);
  if (!error.isEmpty())
    return error;
  // The reader runs with a user's rights: what it sends is taken only as a JSON object.
  const std::optional<TJsonValue> result = ParseJson(value);
  // aResultJson is set only after this check and stays as it was on every error.
  if (!result || !result->IsObject())
    return NoAnswer;
  aResultJson = value;
  return QString();
}

QString TReaderProcess::ReadHiveString(const TLaunch& aLaunch, const QString& aHivePath, const QString& aKey,
                                       const QString& aName, QString& aValue)
{
  TJsonWriter request;
  request.BeginObject();
  request.Member(u"Kind", u"hive");
  request.Member(u"Path", aHivePath);
  request.Member(u"Key", aKey);
  request.Member(u"Name", aName);
  request.EndObject();
  return RequestValue(aLaunch, request.Text().toUtf8(), aValue);
}
