#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs one of the project's programs (they all land in the test programs' own folder) to the end
// and collects what it printed. Tests use it to drive corvanti-admin and the services as
// black boxes.
struct TProgramRunResult
{
  bool Finished = false; // ended by itself within the time limit, without a crash
  int ExitCode = -1;
  QString Out;
  QString Error;
};

QString ProjectProgramPath(const QString& aName);

TProgramRunResult RunProjectProgram(const QString& aName, const QStringList& aArguments,
                                    const QByteArray& aStandardInput = QByteArray(), int aTimeoutMs = 30000);
