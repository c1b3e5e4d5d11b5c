#pragma once

#include <QString>

class QProcessEnvironment;

// Where pipe names live on this system. "\\.\pipe\NAME" (or a bare NAME) is the Unix-domain
// socket "<pipe folder>/NAME". The folder is chosen once, when a program starts (CORVANTI_PIPE_DIR,
// else a sticky world-writable folder /tmp/corvanti-pipes that every local account can serve and
// reach pipes in), and handed to every pipe end the program makes.
class TPipePath
{
public:
  // aFolder empty: the shared folder.
  explicit TPipePath(QString aFolder);
  // CORVANTI_PIPE_DIR of aEnvironment, else the shared folder.
  static TPipePath FromEnvironment(const QProcessEnvironment& aEnvironment);
  // The same for this process's environment as it is now.
  static TPipePath FromProcessEnvironment();
  static QString SharedFolder() { return QStringLiteral("/tmp/corvanti-pipes"); }

  const QString& PipeFolder() const { return mFolder; }
  // The last component of the pipe name; empty when it cannot name a socket ("..", "/" inside).
  static QString PipeName(const QString& aPipePath);
  // Socket path, or empty with aError set when the name is unusable or the path too long.
  [[nodiscard]] QString SocketPath(const QString& aPipePath, QString* aError = nullptr) const;
  // Creates the pipe folder when missing (sticky and world-writable when it is the shared one).
  [[nodiscard]] QString EnsurePipeFolder() const;

private:
  QString mFolder;
  bool mShared = false;
};
