#include "servicelink/PipeLimits.h"

#include "communication/ProgramSettingsFile.h"

namespace {

// A positive whole number of the settings, else the default (an unusable value is no reason to
// lift the bound).
qint64 PositiveSetting(const char* aEnvironmentVariable, const char* aKey, qint64 aDefault, qint64 aMaximum)
{
  bool ok = false;
  const qint64 value =
      TProgramSettingsFile::ValueOrEnvironment(aEnvironmentVariable, QString::fromLatin1(aKey))
          .trimmed()
          .toLongLong(&ok);
  return ok && value > 0 ? qMin(value, aMaximum) : aDefault;
}

} // namespace

TPipeLimits TPipeLimits::FromSettings()
{
  TPipeLimits limits;
  // A QString holds at most 2^31 UTF-16 units on every platform we build for.
  limits.MaxMessageBytes = PositiveSetting("CORVANTI_PIPE_MAX_MESSAGE_SIZE", "pipe/max_message_size",
                                           DefaultMaxMessageBytes, qint64(1) << 31);
  limits.TimeoutMs =
      int(PositiveSetting("CORVANTI_PIPE_TIMEOUT_MS", "pipe/timeout_ms", DefaultTimeoutMs, 10 * 60 * 1000));
  // At least two, so that a new writer never has to push out the only one being read.
  limits.MaxWriters = int(qMax<qint64>(
      2, PositiveSetting("CORVANTI_PIPE_MAX_WRITERS", "pipe/max_writers", DefaultMaxWriters, 1024)));
  return limits;
}

const TPipeLimits& TPipeLimits::Current()
{
  static const TPipeLimits limits = FromSettings();
  return limits;
}
