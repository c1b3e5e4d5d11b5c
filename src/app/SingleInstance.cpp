#include "app/SingleInstance.h"

#include "core/CorvantiConfiguration2014.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

QString TSingleInstance::ServerName()
{
  // CORVANTI_INSTANCE_NAME keeps a separate run (a demo, a test) apart from the user's own.
  const QString name = qEnvironmentVariable("CORVANTI_INSTANCE_NAME");
  if (!name.isEmpty())
    return name;
  return QStringLiteral("Configuration2014_$$#QZR#$$-%1").arg(getuid());
}

TSingleInstance::TSingleInstance(QString aServerName) : mServerName(std::move(aServerName)) {}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::ActivateRunningInstance(int aTimeoutMs)
{
  QLocalSocket socket;
  socket.connectToServer(mServerName);
  if (!socket.waitForConnected(aTimeoutMs))
    return false;
  socket.write(QByteArray::number(MessageActivateApplication) + '\n');
  socket.waitForBytesWritten(aTimeoutMs);
  socket.disconnectFromServer();
  return true;
}

QString TSingleInstance::Listen()
{
  mServer = std::make_unique<QLocalServer>();
  // Only this user may knock.
  mServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!mServer->listen(mServerName)) {
    // A socket left behind by a program that did not end cleanly: nobody answered on it above.
    QLocalServer::removeServer(mServerName);
    if (!mServer->listen(mServerName))
      return mServer->errorString();
  }
  QObject::connect(mServer.get(), &QLocalServer::newConnection, mServer.get(), [this] {
    while (QLocalSocket* socket = mServer->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        while (socket->canReadLine()) {
          const QByteArray line = socket->readLine().trimmed();
          if (line == QByteArray::number(MessageActivateApplication) && mActivateEvent)
            mActivateEvent();
        }
      });
    }
  });
  return {};
}
