#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// What a test program leaves in the temporary folder: entries named after the program (the
// default names of QTemporaryDir and QTemporaryFile) and sockets in the default pipe folder that
// nobody serves any more. Remembers what was there at construction, so earlier runs' remains are
// not blamed on this one, nor are other programs' sockets that are still served.
class TTemporaryLeftovers
{
public:
  // aProgram: the name temporary entries of this program start with; aTemporaryFolder and
  // aPipeFolder: empty for the system's ones.
  explicit TTemporaryLeftovers(const QString& aProgram, const QString& aTemporaryFolder = {},
                               const QString& aPipeFolder = {});

  // Full paths of leftovers that were not there at construction, sorted.
  QStringList NewSinceStart() const;

private:
  // aOnlyStaleSockets: leave out sockets in the pipe folder that a server still answers on.
  QSet<QString> Current(bool aOnlyStaleSockets) const;

  QString mProgram;
  QString mTemporaryFolder;
  QString mPipeFolder;
  QSet<QString> mAtStart;
};
