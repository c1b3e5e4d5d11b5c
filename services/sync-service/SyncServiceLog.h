#pragma once

#include <QByteArray>
#include <QString>

class QDateTime;
class QProcessEnvironment;

// The service's own log: one line per event on stderr, which the journal keeps when the service
// runs as a unit (the line then starts with its syslog priority). Callers pass fixed texts and
// identifiers only: message bodies, credentials, tokens and data-source settings never reach it.
class TSyncServiceLog
{
public:
  enum class TLevel { eError, eWarning, eInfo };
  // eJournal: stderr is a journal stream, which takes a "<n>" priority prefix and stamps the time
  // itself; eTerminal: the line carries its own time and level word.
  enum class TDestination { eTerminal, eJournal };

  // eJournal when the service manager connected stderr to the journal (JOURNAL_STREAM is set).
  static TDestination DestinationFromEnvironment(const QProcessEnvironment& aEnvironment);
  // Chosen once by the service main before its first line; eTerminal until then.
  static void SetDestination(TDestination aDestination);

  // The bytes of one entry for aDestination: a single line, ending in "\n", whatever aText holds.
  static QByteArray Line(TDestination aDestination, TLevel aLevel, const QString& aText,
                         const QDateTime& aNow);

  static void Write(TLevel aLevel, const QString& aText);
  static void Info(const QString& aText) { Write(TLevel::eInfo, aText); }
  static void Warning(const QString& aText) { Write(TLevel::eWarning, aText); }
  static void Error(const QString& aText) { Write(TLevel::eError, aText); }
};
