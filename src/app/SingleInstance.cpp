#include "app/SingleInstance.h"

#include "core/CorvantiConfiguration2014.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <unistd.h>

namespace {

// A request is one short line; anything longer, or a client that says nothing, is not a start of
// this program and is dropped.
constexpr qint64 MaximumRequestLength = 64;
constexpr int RequestDeadlineMs = 5000;

QString LockErrorText(QLockFile::LockError aError)
{
  switch (aError) {
  case QLockFile::NoError:
    return {};
  case QLockFile::LockFailedError:
    return QStringLiteral("another start holds the lock");
  case QLockFile::PermissionError:
    return QStringLiteral("no permission to create the lock file");
  case QLockFile::UnknownError:
    break;
  }
  return QStringLiteral("the lock file cannot be created");
}

} // namespace

QString TSingleInstance::ServerName(const QString& aInstanceName)
{
  if (!aInstanceName.isEmpty())
    return aInstanceName;
  return QStringLiteral("Configuration2014_$$#QZR#$$-%1").arg(getuid());
}

QString TSingleInstance::SocketPath(const QString& aServerName, const QString& aRuntimeFolder)
{
  if (aServerName.contains(QLatin1Char('/')))
    return aServerName;
  // The runtime folder belongs to the user alone; in the shared temporary folder another account
  // could put a socket or lock of its own under our name first.
  const QString folder =
      !aRuntimeFolder.isEmpty() && QFileInfo(aRuntimeFolder).isDir() ? aRuntimeFolder : QDir::tempPath();
  return QDir(folder).filePath(aServerName);
}

TSingleInstance::TSingleInstance(QString aServerName, const QString& aRuntimeFolder)
    : mServerName(std::move(aServerName)), mSocketPath(SocketPath(mServerName, aRuntimeFolder))
{
}

// The server goes first (its socket file with it), then the lock: a start that takes the lock
// after us finds nothing of ours left.
TSingleInstance::~TSingleInstance()
{
  mServer.reset();
  mLock.reset();
}

TSingleInstance::TClaimResult TSingleInstance::Claim(QString& aError, int aTimeoutMs)
{
  aError.clear();
  mLock = std::make_unique<QLockFile>(mSocketPath + QStringLiteral(".lock"));
  // The lock lasts as long as the program; only a holder that no longer runs makes it stale.
  mLock->setStaleLockTime(0);
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (mLock->tryLock(0)) {
      aError = Listen();
      return TClaimResult::eClaimed;
    }
    const QLockFile::LockError lockError = mLock->error();
    if (lockError != QLockFile::LockFailedError) {
      // No lock can be had in this folder: a running instance may still answer; otherwise run
      // without the guard rather than not at all.
      mLock.reset();
      if (ActivateRunningInstance())
        return TClaimResult::eHandedOver;
      aError = LockErrorText(lockError) + QStringLiteral(" (") + mSocketPath + QStringLiteral(".lock)");
      return TClaimResult::eClaimed;
    }
    // A running instance holds the lock; it listens from right after taking it.
    const int remaining = aTimeoutMs - static_cast<int>(clock.elapsed());
    if (ActivateRunningInstance(std::clamp(remaining, 1, 1000)))
      return TClaimResult::eHandedOver;
    if (clock.elapsed() >= aTimeoutMs) {
      aError = QStringLiteral("another start of the program holds %1.lock but does not answer on %1")
                   .arg(mSocketPath);
      return TClaimResult::eFailed;
    }
    QThread::msleep(100);
  }
}

bool TSingleInstance::ActivateRunningInstance(int aTimeoutMs) const
{
  QLocalSocket socket;
  socket.connectToServer(mSocketPath);
  if (!socket.waitForConnected(aTimeoutMs))
    return false;
  // The running instance may be busy (signing in); the request waits in the socket until its
  // message loop reads it.
  socket.write(QByteArray::number(MessageActivateApplication) + '\n');
  const bool written = socket.waitForBytesWritten(aTimeoutMs);
  socket.disconnectFromServer();
  return written;
}

void TSingleInstance::OnActivate(std::function<void()> aEvent)
{
  mActivateEvent = std::move(aEvent);
  if (mActivationPending && mActivateEvent) {
    mActivationPending = false;
    mActivateEvent();
  }
}

void TSingleInstance::Activated()
{
  if (mActivateEvent)
    mActivateEvent();
  else
    mActivationPending = true;
}

QString TSingleInstance::Listen()
{
  mServer = std::make_unique<QLocalServer>();
  // Only this user may knock.
  mServer->setSocketOptions(QLocalServer::UserAccessOption);
  // Only the holder of the lock listens, so a socket found here was left by an instance that
  // ended without cleaning up; nobody is behind it.
  if (mLock && mLock->isLocked())
    QLocalServer::removeServer(mSocketPath);
  if (!mServer->listen(mSocketPath)) {
    const QString error = mServer->errorString();
    mServer.reset();
    return error;
  }
  QObject::connect(mServer.get(), &QLocalServer::newConnection, mServer.get(), [this] {
    while (QLocalSocket* socket = mServer->nextPendingConnection()) {
      auto readRequests = [this, socket](bool aAtEnd) {
        while (socket->canReadLine() || (aAtEnd && socket->bytesAvailable() > 0)) {
          const QByteArray line = socket->readLine(MaximumRequestLength + 1).trimmed();
          if (line == QByteArray::number(MessageActivateApplication))
            Activated();
        }
        if (socket->bytesAvailable() > MaximumRequestLength)
          socket->abort();
      };
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [readRequests] { readRequests(false); });
      QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket, readRequests] {
        readRequests(true);
        socket->deleteLater();
      });
      QTimer::singleShot(RequestDeadlineMs, socket, [socket] { socket->abort(); });
      // What arrived while this instance was busy is there already.
      readRequests(false);
    }
  });
  return {};
}
