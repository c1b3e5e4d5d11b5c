#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

// One running program per user and display session. The first start takes a lock beside its
// socket and listens under the name of the program's hidden main window; a later start finds the
// lock taken, asks the holder to come to the front (message 4025) and ends.
//
// The lock is what decides who runs: only its holder may remove a socket left behind and listen,
// so two starts at the same moment never both run and never delete each other's socket. The lock
// is taken before the program does anything slow (the automatic sign-in can block for seconds),
// so a start during that time is handed over as well; the request waits in the socket until the
// first one's message loop reads it.
class TSingleInstance
{
public:
  enum class TClaimResult {
    eClaimed,    // this is the only instance: it holds the lock and listens
    eHandedOver, // another instance runs and was asked to come to the front: end this one
    eFailed      // another instance holds the lock but did not answer in time: end this one
  };

  // aInstanceName when given (a separate run: a demo, a test), else
  // "Configuration2014_$$#QZR#$$" plus the user, so that two accounts on one computer each have
  // their own program.
  static QString ServerName(const QString& aInstanceName);
  // Where the socket of a server name lives: the name itself when it is a path, else the user's
  // runtime folder (aRuntimeFolder, private to the user, when it exists) or the temporary folder.
  static QString SocketPath(const QString& aServerName, const QString& aRuntimeFolder);

  explicit TSingleInstance(QString aServerName, const QString& aRuntimeFolder = QString());
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // Becomes the running instance or hands over to the one that runs. aTimeoutMs bounds the wait
  // for a running instance that has the lock but is not listening yet (it is between taking the
  // lock and listening, or ending). The error text explains eFailed, or why an instance that
  // claimed cannot be reached by later starts (it runs on all the same).
  TClaimResult Claim(QString& aError, int aTimeoutMs = 10000);
  // Asks a listening instance to come to the front; true when it took the request.
  bool ActivateRunningInstance(int aTimeoutMs = 1000) const;
  // Runs on the UI thread when a later start asks this instance to come to the front. A request
  // that arrived before the event was assigned runs it at once.
  void OnActivate(std::function<void()> aEvent);

  const QString& SocketPath() const { return mSocketPath; }

private:
  QString Listen();
  void Activated();

  QString mServerName;
  QString mSocketPath;
  std::unique_ptr<QLockFile> mLock;
  std::unique_ptr<QLocalServer> mServer;
  std::function<void()> mActivateEvent;
  bool mActivationPending = false;
};
