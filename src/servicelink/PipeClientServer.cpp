/*
 * Combines one receiving pipe server with outgoing writes to other pipes. Incoming text passes
 * from the server's callback through ReceivedMessage, where the partner check can stop it, to the
 * owner's handler. Outgoing text goes through TPipeClient and needs no server, so sending works
 * even when the constructor could not create one. Both kinds of write add to the same byte
 * counter.
 */
#include "servicelink/PipeClientServer.h"

#include "servicelink/PipeClient.h"
#include "servicelink/PipeError.h"
#include "servicelink/PipeServer.h"

TPipeClientServer::TPipeClientServer(const TPipePath& aPipes, const TCodesignTrust& aTrust,
                                     const QString& aServerPipe, QStringConverter::Encoding aEncoding)
    : mPipes(aPipes), mTrust(aTrust), mEncoding(aEncoding)
{
  try {
    // The false asks for a socket that every local account may write to, which leaves the choice
    // of accepted senders to the partner check in ReceivedMessage.
    mPipeServer = std::make_unique<TPipeServer>(mPipes, aServerPipe, aEncoding, false);
  } catch (const std::exception& aError) {
    mServerError = QString::fromLocal8Bit(aError.what());
    // Without a server there is nothing to attach the callbacks to; going on would dereference a
    // null pointer.
    return;
  }
  // The callbacks look up the event members when they fire, so handlers assigned after
  // construction still take effect.
  mPipeServer->OnException([this](TPipeServer*, const QString& aText) {
    if (mExceptionEvent)
      mExceptionEvent(this, aText);
  });
  mPipeServer->OnLog([this](TPipeServer*, const QString& aText) { Log(aText); });
  mPipeServer->OnReceivedData(
      [this](TPipeServer*, const QString& aText, quint64 aProcessId) { ReceivedMessage(aText, aProcessId); });
}

TPipeClientServer::~TPipeClientServer()
{
  if (mPipeServer) {
    // These callbacks hold a raw pointer to this object, so they are detached before the server is
    // torn down.
    mPipeServer->OnException(nullptr);
    mPipeServer->OnLog(nullptr);
    mPipeServer->OnReceivedData(nullptr);
    mPipeServer.reset();
  }
}

void TPipeClientServer::Log(const QString& aText)
{
  if (mLogEvent)
    mLogEvent(this, aText);
}

void TPipeClientServer::ReceivedMessage(const QString& aText, quint64 aProcessId)
{
  if (aText.isEmpty())
    return;
  const bool accepted = !mVerifyPipeServerPartnerEvent || mVerifyPipeServerPartnerEvent(this, aProcessId);
  if (!accepted) {
    Log(QStringLiteral("Incoming message blocked. FireVerifyPipeServerPartnerEvent returned false"));
    return;
  }
  if (mReceivedDataEvent)
    mReceivedDataEvent(this, aText);
}

QString TPipeClientServer::PostMessage(const QString& aToPipe, const QString& aMessage)
{
  if (aMessage.isEmpty())
    return QStringLiteral("empty message");
  const qint64 written = TPipeClient::WriteData(mPipes, aToPipe, aMessage, mEncoding);
  // Nothing written means nothing delivered (no pipe, refused connection); say so.
  if (written <= 0)
    return QStringLiteral("Bytes sent failed");
  // Counts encoded bytes, not characters: "abc" in UTF-16LE adds 6. The 32-bit sum wraps to 0 at
  // 4294967296.
  mBytesSent += quint32(written);
  return QString();
}

QString TPipeClientServer::PostMessageCheckCertCompany(const QString& aToPipe, const QString& aMessage)
{
  if (aMessage.isEmpty())
    return QStringLiteral("empty message");
  const qint64 written =
      TPipeClient::WriteDataCheckCertCompany(mPipes, mTrust, aToPipe, aMessage, mEncoding, mServices);
  // The result is kept instead of returned at once, so the total is logged after a failed write
  // too, then unchanged.
  QString result;
  if (written <= 0)
    result = QStringLiteral("Bytes sent failed");
  else
    mBytesSent += quint32(written);
  Log(QStringLiteral("Total bytes sent: ") + QString::number(mBytesSent));
  return result;
}

void TPipeClientServer::ClearProcessServicePaths()
{
  TPipeClient::ClearPipeClientProcessServicePaths();
}
