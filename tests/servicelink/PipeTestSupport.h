#pragma once

#include "servicelink/PipePath.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// Pumps the Qt event loop until aDone answers true or aMilliseconds pass; answers aDone().
bool WaitUntil(const std::function<bool()>& aDone, int aMilliseconds = 15000);

// Runs a program to its end (bounded); answers its exit code, -1 when it did not finish.
int RunProgram(const QString& aProgram, const QStringList& aArguments, QByteArray* aOutput = nullptr);

// A private folder for pipes, keys and hives, set into the environment for this process and the
// helpers it starts.
class TPipeTestEnvironment
{
public:
  static constexpr int PipeTimeoutMs = 2000;
  static constexpr qint64 PipeMaxMessageBytes = 4 * 1024 * 1024;
  static constexpr int PipeMaxWriters = 8;

  TPipeTestEnvironment();
  ~TPipeTestEnvironment();
  QString Path(const QString& aName) const { return mFolder.filePath(aName); }
  // The pipe folder, as a program started with this environment chooses it.
  TPipePath Pipes() const { return TPipePath(Path(QStringLiteral("pipes"))); }

private:
  QTemporaryDir mFolder;
};
