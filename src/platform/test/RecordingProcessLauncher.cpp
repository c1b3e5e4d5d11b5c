/*
 * Keeps a log of process requests and a table of pretended processes, and answers from outcomes a
 * test sets beforehand. StartDetached adds to the table, Running and IsRunning read it, and
 * RequestEnd moves an id from it to the ended list. Run touches only the log and reports through
 * the event loop, so a test must let events run before aDone arrives.
 */
#include "platform/test/RecordingProcessLauncher.h"

#include <QObject>
#include <QTimer>

#include <algorithm>

TRecordingProcessLauncher::TRecordingProcessLauncher(QString aElevationProgram)
    : mElevationProgram(std::move(aElevationProgram))
{
}

QString TRecordingProcessLauncher::StartDetached(const QString& aProgram, const QStringList& aArguments,
                                                 qint64* aProcessId)
{
  mCalls.append({true, QStringList{aProgram} + aArguments});
  // The call is already logged here, so a failed start shows in Calls too, but it uses up no id
  // and leaves aProcessId unwritten.
  if (!OutcomeOf(aProgram).Starts)
    return QStringLiteral("Unable to start \"%1\": No such file or directory").arg(aProgram);
  const qint64 processId = mNextProcessId++;
  mRunning.insert(processId, aProgram);
  if (aProcessId != nullptr)
    *aProcessId = processId;
  return {};
}

void TRecordingProcessLauncher::Run(QObject* aOwner, const QStringList& aCommand,
                                    TStandardError aStandardError, TFinishedEvent aDone)
{
  mCalls.append({false, aCommand});
  // Looked up by the first word, so a command wrapped by Elevated gets the outcome set for
  // "pkexec". It is copied now; a later SetOutcome does not change it.
  const TOutcome outcome = aCommand.isEmpty() ? TOutcome{false, -1, {}} : OutcomeOf(aCommand.first());
  // A real command ends after the caller has returned; so does this one, and not after its owner.
  const bool read = aStandardError == TStandardError::eRead;
  QTimer::singleShot(0, aOwner, [outcome, read, done = std::move(aDone)] {
    done(outcome.Starts, outcome.Starts ? outcome.ExitCode : -1,
         outcome.Starts && read ? outcome.StandardError : QByteArray());
  });
}

QList<QStringList> TRecordingProcessLauncher::DetachedCommands() const
{
  QList<QStringList> commands;
  for (const TCall& call : mCalls)
    if (call.Detached)
      commands.append(call.Command);
  return commands;
}

QStringList TRecordingProcessLauncher::Elevated(const QStringList& aCommand) const
{
  if (mElevationProgram.isEmpty() || aCommand.isEmpty())
    return aCommand;
  return QStringList{mElevationProgram} + aCommand;
}

bool TRecordingProcessLauncher::IsElevation(const QString& aProgram) const
{
  return !mElevationProgram.isEmpty() && aProgram == mElevationProgram;
}

QList<qint64> TRecordingProcessLauncher::Running(const QString& aProgram)
{
  QList<qint64> found;
  for (auto it = mRunning.cbegin(); it != mRunning.cend(); ++it)
    if (it.value() == aProgram)
      found.append(it.key());
  // The hash has no order; ids count up from 1000, so sorting gives the order of starting.
  std::sort(found.begin(), found.end());
  return found;
}

bool TRecordingProcessLauncher::IsRunning(qint64 aProcessId)
{
  return mRunning.contains(aProcessId);
}

QString TRecordingProcessLauncher::RequestEnd(qint64 aProcessId)
{
  // A second request for the same id fails here, so mEnded holds an id once.
  if (!mRunning.remove(aProcessId))
    return QStringLiteral("No process %1").arg(aProcessId);
  mEnded.append(aProcessId);
  return {};
}
