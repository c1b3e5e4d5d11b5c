#include "SyncServiceLog.h"

#include <QDateTime>

#include <cstdio>
#include <mutex>

void TSyncServiceLog::Write(TLevel aLevel, const QString& aText)
{
  static std::mutex mutex;
  // Under systemd stderr is a journal stream: a "<n>" prefix sets the priority there, and the
  // journal adds its own time stamp. In the foreground the line carries the time instead.
  const bool journal = qEnvironmentVariableIsSet("JOURNAL_STREAM");
  const char* priority = aLevel == TLevel::eError ? "<3>" : aLevel == TLevel::eWarning ? "<4>" : "<6>";
  QString line;
  if (journal)
    line = QString::fromLatin1(priority);
  else
    line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) +
           (aLevel == TLevel::eError     ? QStringLiteral("error: ")
            : aLevel == TLevel::eWarning ? QStringLiteral("warning: ")
                                         : QString());
  // One line per entry, whatever the text holds.
  QString text = aText;
  text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  line += text + QLatin1Char('\n');
  const QByteArray bytes = line.toUtf8();
  const std::lock_guard<std::mutex> lock(mutex);
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
  std::fflush(stderr);
}
