#pragma once

#include <QString>

// Where a pipe name lives on this system. "\\.\pipe\NAME" (or a bare NAME) is the Unix-domain
// socket "<pipe folder>/NAME"; the pipe folder is CORVANTI_PIPE_DIR, else a sticky world-writable
// folder /tmp/corvanti-pipes that every local account can serve and reach pipes in.
class TPipePath
{
public:
  static QString PipeFolder();
  // The last component of the pipe name; empty when it cannot name a socket ("..", "/" inside).
  static QString PipeName(const QString& aPipePath);
  // Socket path, or empty with aError set when the name is unusable or the path too long.
  [[nodiscard]] static QString SocketPath(const QString& aPipePath, QString* aError = nullptr);
  // Creates the pipe folder when missing (sticky and world-writable when it is the shared default).
  [[nodiscard]] static QString EnsurePipeFolder();
};
