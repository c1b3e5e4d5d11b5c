#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class QObject;

// Starting programs for the user: detached helpers (the Outlook exporter, the updater, programs a
// script starts), commands whose end the tool waits for without blocking (the service manager,
// the document opener), the user's own processes of one program and asking one of them to end.
// The one place that knows how this system asks for administrator rights.
class TProcessLauncher
{
public:
  virtual ~TProcessLauncher() = default;

  // Whether a command started, its exit code (-1 when it did not end normally) and what it wrote
  // to its standard error.
  using TFinishedEvent = std::function<void(bool aStarted, int aExitCode, const QByteArray& aStandardError)>;

  // Starts aProgram with aArguments, detached from this process, no shell in between. An error
  // text, empty on success; aProcessId gets the new process's id.
  virtual QString StartDetached(const QString& aProgram, const QStringList& aArguments,
                                qint64* aProcessId = nullptr) = 0;
  // What becomes of a command's standard error: read for aDone, or discarded, as for a command
  // that may leave programs running that inherited it (a document opener starting a browser).
  enum class TStandardError { eRead, eDiscard };
  // Runs aCommand (program first) without waiting, its output discarded; aDone is called once
  // when it has ended or could not be started, and never after aOwner is gone.
  virtual void Run(QObject* aOwner, const QStringList& aCommand, TStandardError aStandardError,
                   TFinishedEvent aDone) = 0;
  // aCommand run with administrator rights, which the system asks the user for; aCommand itself
  // where the system has no way to ask.
  virtual QStringList Elevated(const QStringList& aCommand) const = 0;
  // Whether aProgram is the program Elevated puts in front.
  virtual bool IsElevation(const QString& aProgram) const = 0;

  // Ids of the user's processes whose executable is aProgram (both compared with links
  // resolved); a program replaced on disk while running still counts. Another account's copy is
  // none of ours.
  virtual QList<qint64> Running(const QString& aProgram) = 0;
  // Whether the process still runs (an ended process that was not reaped yet does not).
  virtual bool IsRunning(qint64 aProcessId) = 0;
  // Asks a process to end, as the desktop does at logout; an error text, empty when the request
  // was delivered.
  virtual QString RequestEnd(qint64 aProcessId) = 0;
};
