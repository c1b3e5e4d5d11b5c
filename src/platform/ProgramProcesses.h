#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The processes of the current user that run one program, found by their executable: how the
// tool knows whether a helper program of its own (the Outlook exporter) runs, starts it once and
// asks it to end. Only the user's own processes count; another account's copy is none of ours.
class TProgramProcesses
{
public:
  // Ids of the user's processes whose executable is aProgram (both compared with links
  // resolved); a program replaced on disk while running still counts.
  static QList<qint64> Running(const QString& aProgram);
  // Starts aProgram with aArguments, detached from this process, no shell in between. An error
  // text, empty on success; aProcessId gets the new process's id.
  static QString StartDetached(const QString& aProgram, const QStringList& aArguments,
                               qint64* aProcessId = nullptr);
  // Asks a process to end, as the desktop does at logout (SIGTERM); an error text, empty when the
  // request was delivered.
  static QString RequestEnd(qint64 aProcessId);
};
