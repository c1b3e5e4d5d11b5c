/*
 * Turns a level and a text into one UTF-8 line and puts it on stderr. Write reads the process-wide
 * destination, lets Line format the entry for it, then outputs the bytes under a lock.
 */
#include "SyncServiceLog.h"

#include <QDateTime>
#include <QProcessEnvironment>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

// Atomic because Write reads it before taking its mutex, which guards only the output.
std::atomic<TSyncServiceLog::TDestination> gDestination{TSyncServiceLog::TDestination::eTerminal};

} // namespace

TSyncServiceLog::TDestination
TSyncServiceLog::DestinationFromEnvironment(const QProcessEnvironment& aEnvironment)
{
  // Only the variable's presence counts, so an empty value also selects the journal.
  return aEnvironment.contains(QStringLiteral("JOURNAL_STREAM")) ? TDestination::eJournal
                                                                 : TDestination::eTerminal;
}

void TSyncServiceLog::SetDestination(TDestination aDestination)
{
  gDestination = aDestination;
}

QByteArray TSyncServiceLog::Line(TDestination aDestination, TLevel aLevel, const QString& aText,
                                 const QDateTime& aNow)
{
  QString line;
  // A warning "disk full" becomes "<4>disk full" here, and aNow goes unused.
  if (aDestination == TDestination::eJournal)
    line = aLevel == TLevel::eError     ? QStringLiteral("<3>")
           : aLevel == TLevel::eWarning ? QStringLiteral("<4>")
                                        : QStringLiteral("<6>");
  else
    line = aNow.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) +
           (aLevel == TLevel::eError     ? QStringLiteral("error: ")
            : aLevel == TLevel::eWarning ? QStringLiteral("warning: ")
                                         : QString());
  // One line per entry, whatever the text holds.
  QString text = aText;
  // Replaced one for one: "a\r\nb" becomes "a", two spaces, "b".
  text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  line += text + QLatin1Char('\n');
  return line.toUtf8();
}

void TSyncServiceLog::Write(TLevel aLevel, const QString& aText)
{
  static std::mutex mutex;
  const QByteArray bytes = Line(gDestination, aLevel, aText, QDateTime::currentDateTime());
  // Held through the flush so that entries from different threads cannot mix; the time was taken
  // earlier, so stamps may be slightly out of order.
  const std::lock_guard<std::mutex> lock(mutex);
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
  std::fflush(stderr);
}
