#pragma once

#include <QtGlobal>

// What one peer may cost a pipe server or a pipe client. Read once per process from the
// program's settings file or the environment (the environment wins):
//   "pipe/max_message_size" / CORVANTI_PIPE_MAX_MESSAGE_SIZE: bytes of one message (default 64 MiB);
//     a longer message is cut off, logged and not delivered, so memory stays bounded.
//   "pipe/timeout_ms" / CORVANTI_PIPE_TIMEOUT_MS (default 5000): the time a writer has to deliver
//     its whole message before the server drops it, and the time a client waits for the server to
//     connect, take bytes or answer.
//   "pipe/max_writers" / CORVANTI_PIPE_MAX_WRITERS (default 32): writers a server reads from at
//     once; a writer beyond that pushes out the one that has been silent longest. Together with the
//     message size this bounds what a server can be made to hold.
struct TPipeLimits
{
  static constexpr qint64 DefaultMaxMessageBytes = 64 * 1024 * 1024;
  static constexpr int DefaultTimeoutMs = 5000;
  static constexpr int DefaultMaxWriters = 32;

  qint64 MaxMessageBytes = DefaultMaxMessageBytes;
  int TimeoutMs = DefaultTimeoutMs;
  int MaxWriters = DefaultMaxWriters;

  static TPipeLimits FromSettings();
  // The limits of this process, read from the settings on first use.
  static const TPipeLimits& Current();
};
