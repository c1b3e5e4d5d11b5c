#pragma once

#include <QString>
#include <QStringList>

// A temporary folder of one run of a test program: made empty at the start, handed to the program
// and to every child it starts as TMPDIR (and as the pipe folder, unless the run was given one),
// checked at the end and removed. What is still inside at the end was left by this run and by
// nothing else, also when the same program runs twice at the same time.
class TTemporaryLeftovers
{
public:
  // Makes the folder below aParent (the temporary folder of the environment when empty).
  explicit TTemporaryLeftovers(const QString& aParent = {});
  // Removes the folder with everything in it.
  ~TTemporaryLeftovers();
  TTemporaryLeftovers(const TTemporaryLeftovers&) = delete;
  TTemporaryLeftovers& operator=(const TTemporaryLeftovers&) = delete;

  // Empty when the folder could not be made.
  QString Folder() const { return mFolder; }
  // The folder of the default pipes inside the run folder.
  QString PipeFolder() const;
  // Points TMPDIR, and CORVANTI_PIPE_DIR unless it is set already, at the run folder. Call before
  // anything reads them, i.e. before the application object exists.
  void UseForThisProcess() const;

  // Qt's runtime folder when the session has none (XDG_RUNTIME_DIR unset): runtime-<user>.
  QString RuntimeFolder() const;

  // Full paths of everything left in the folder, sorted. The pipe and runtime folders themselves
  // are not counted (the pipe layer and Qt make them on first use), what is in them is.
  QStringList Left() const;

private:
  QString mFolder;
};
