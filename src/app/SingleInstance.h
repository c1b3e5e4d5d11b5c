#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

// One running program per user and display session. The first start listens under the name of
// the program's hidden main window; a later start finds it, asks it to come to the front (message
// 4025) and ends.
class TSingleInstance
{
public:
  // "Configuration2014_$$#QZR#$$" plus the user, so that two accounts on one computer each have
  // their own program.
  static QString ServerName();

  explicit TSingleInstance(QString aServerName = ServerName());
  ~TSingleInstance();

  // True when another instance answered and was told to come to the front (this one must end).
  bool ActivateRunningInstance(int aTimeoutMs = 1000);
  // Starts listening; an error text, empty on success.
  QString Listen();
  // Runs on the UI thread when a later start asks this instance to come to the front.
  void OnActivate(std::function<void()> aEvent) { mActivateEvent = std::move(aEvent); }

private:
  QString mServerName;
  std::unique_ptr<QLocalServer> mServer;
  std::function<void()> mActivateEvent;
};
