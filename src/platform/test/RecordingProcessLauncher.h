#pragma once

#include "platform/ProcessLauncher.h"

#include <QHash>

// A launcher that starts nothing: it writes down every command and answers as it was told, so
// tests of the tool's logic see what would have been run. Commands given to Run end (queued, as
// a real process would) with the exit code and standard error set for their program; a program
// marked missing does not start. Processes "started" detached count as running until ended.
class TRecordingProcessLauncher : public TProcessLauncher
{
public:
  // With an elevation program ("pkexec"); empty for a system without one.
  explicit TRecordingProcessLauncher(QString aElevationProgram = QStringLiteral("pkexec"));

  struct TOutcome
  {
    bool Starts = true;
    int ExitCode = 0;
    QByteArray StandardError;
  };
  // How commands of aProgram end from now on; others start and end with 0.
  void SetOutcome(const QString& aProgram, TOutcome aOutcome)
  {
    mOutcomes.insert(aProgram, std::move(aOutcome));
  }

  // Every command, program first, in the order asked: "detached" ones and "run" ones.
  struct TCall
  {
    bool Detached = false;
    QStringList Command;
  };
  const QList<TCall>& Calls() const { return mCalls; }
  // The commands started detached, program first.
  QList<QStringList> DetachedCommands() const;
  QList<qint64> Ended() const { return mEnded; }

  QString StartDetached(const QString& aProgram, const QStringList& aArguments,
                        qint64* aProcessId = nullptr) override;
  void Run(QObject* aOwner, const QStringList& aCommand, TStandardError aStandardError,
           TFinishedEvent aDone) override;
  QStringList Elevated(const QStringList& aCommand) const override;
  bool IsElevation(const QString& aProgram) const override;
  QList<qint64> Running(const QString& aProgram) override;
  bool IsRunning(qint64 aProcessId) override;
  QString RequestEnd(qint64 aProcessId) override;

private:
  TOutcome OutcomeOf(const QString& aProgram) const { return mOutcomes.value(aProgram, TOutcome{}); }

  QString mElevationProgram;
  QHash<QString, TOutcome> mOutcomes;
  QList<TCall> mCalls;
  QHash<qint64, QString> mRunning; // process id, program
  QList<qint64> mEnded;
  qint64 mNextProcessId = 1000;
};
