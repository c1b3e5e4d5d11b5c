#pragma once

#include <QString>

// The service's own log: one line per event on stderr, which the journal keeps when the service
// runs as a unit (the line then starts with its syslog priority). Callers pass fixed texts and
// identifiers only: message bodies, credentials, tokens and data-source settings never reach it.
class TSyncServiceLog
{
public:
  enum class TLevel { eError, eWarning, eInfo };

  static void Write(TLevel aLevel, const QString& aText);
  static void Info(const QString& aText) { Write(TLevel::eInfo, aText); }
  static void Warning(const QString& aText) { Write(TLevel::eWarning, aText); }
  static void Error(const QString& aText) { Write(TLevel::eError, aText); }
};
