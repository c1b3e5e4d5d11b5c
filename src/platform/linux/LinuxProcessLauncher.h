#pragma once

#include "platform/ProcessLauncher.h"

// Programs started with QProcess (fork and exec, no shell), processes found through /proc, ends
// asked with SIGTERM, administrator rights through pkexec where it is installed (looked up once,
// when the launcher is made).
class TLinuxProcessLauncher : public TProcessLauncher
{
public:
  TLinuxProcessLauncher();
  // With a given elevation program; empty for a system without one.
  explicit TLinuxProcessLauncher(QString aElevationProgram);

  QString StartDetached(const QString& aProgram, const QStringList& aArguments,
                        qint64* aProcessId = nullptr) override;
  void Run(QObject* aOwner, const QStringList& aCommand, TStandardError aStandardError,
           TFinishedEvent aDone) override;
  QStringList Elevated(const QStringList& aCommand) const override;
  bool IsElevation(const QString& aProgram) const override;
  QList<qint64> Running(const QString& aProgram) override;
  bool IsRunning(qint64 aProcessId) override;
  QString RequestEnd(qint64 aProcessId) override;

  const QString& ElevationProgram() const { return mElevationProgram; }

private:
  QString mElevationProgram;
};
