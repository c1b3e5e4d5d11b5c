#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

// Waits for aCondition while the event loop delivers pipe messages and process output; false at
// the deadline.
template <typename TCondition> bool WaitFor(TCondition aCondition, int aTimeoutMs = 30000)
{
  const QDeadlineTimer deadline(aTimeoutMs);
  while (!aCondition()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

// Runs scripts/signing-kit with aArguments (the development signing kit that signs the test
// programs and the service); an error text, empty on success.
QString RunSigningKit(const QStringList& aArguments);

// One synchronization service as a child of the test program, in a private folder: the pipes,
// registry, keys, run and state folders below it, the variables that point this program and the
// service there, and a development signing kit whose publisher signs both this program and a
// copy of the service. Nothing else is accepted at either end of the pipe.
class TSyncServiceUnderTest
{
public:
  // The service starts, signs in and synchronizes under sanitizers on a busy machine.
  static constexpr int StartWaitMs = 60000;

  // aFolder must exist and outlive the object; aPublisher is the signing kit's common name.
  TSyncServiceUnderTest(const QString& aFolder, const QString& aPublisher);
  ~TSyncServiceUnderTest();
  TSyncServiceUnderTest(const TSyncServiceUnderTest&) = delete;
  TSyncServiceUnderTest& operator=(const TSyncServiceUnderTest&) = delete;

  // Makes the folders, sets the variables and signs both programs; an error text, empty on
  // success. The service runs from a copy without debug information: the peer checks read the
  // whole executable for every message, and the sanitizer build's debug information triples it.
  QString Prepare();

  // Starts the service (again) with aEnvironment (the test program's own when empty); an error
  // text, empty once it serves its pipe (its pidfile names the new process).
  QString Start(const QProcessEnvironment& aEnvironment = {});
  // Stops the service as its manager does; an error text, empty when it ended cleanly.
  QString Stop();

  // Everything the service wrote, over all its starts.
  QString Log() const;
  // An error text when the log shows a sanitizer report or any of aSecrets; empty otherwise.
  QString LogProblems(const QStringList& aSecrets = {}) const;

  QProcess* Process() const { return mProcess.get(); }
  QString Folder() const { return mFolder; }
  QString Program() const { return mProgram; }

private:
  QString mFolder;
  QString mPublisher;
  QString mProgram;
  QString mLogFile;
  std::unique_ptr<QProcess> mProcess;
};
