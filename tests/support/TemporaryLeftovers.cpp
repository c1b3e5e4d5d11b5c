#include "TemporaryLeftovers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Short on purpose: sockets of test folders made inside it must stay within the 108 bytes of a
// Unix socket address.
constexpr char RunFolderTemplate[] = "/crv-XXXXXX";
constexpr char PipeFolderName[] = "pipes";

} // namespace

TTemporaryLeftovers::TTemporaryLeftovers(const QString& aParent)
{
  QString parent = aParent;
  if (parent.isEmpty())
    parent = qEnvironmentVariableIsEmpty("TMPDIR") ? QStringLiteral("/tmp") : qEnvironmentVariable("TMPDIR");
  QByteArray name = QFile::encodeName(parent) + RunFolderTemplate;
  if (::mkdtemp(name.data()) != nullptr) {
    mFolder = QFile::decodeName(name);
    // Other accounts may pass through, as through the temporary folder itself: tests run the
    // service's readers as an unprivileged user on files they make inside. Nobody else may list it.
    ::chmod(name.constData(), 0711);
  }
}

TTemporaryLeftovers::~TTemporaryLeftovers()
{
  if (!mFolder.isEmpty())
    QDir(mFolder).removeRecursively();
}

QString TTemporaryLeftovers::PipeFolder() const
{
  return QDir(mFolder).filePath(QLatin1String(PipeFolderName));
}

void TTemporaryLeftovers::UseForThisProcess() const
{
  if (mFolder.isEmpty())
    return;
  qputenv("TMPDIR", QFile::encodeName(mFolder));
  if (qEnvironmentVariableIsEmpty("CORVANTI_PIPE_DIR"))
    qputenv("CORVANTI_PIPE_DIR", QFile::encodeName(PipeFolder()));
}

QString TTemporaryLeftovers::RuntimeFolder() const
{
  const passwd* user = ::getpwuid(::geteuid());
  return user == nullptr
             ? QString()
             : QDir(mFolder).filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name));
}

QStringList TTemporaryLeftovers::Left() const
{
  QStringList left;
  if (mFolder.isEmpty())
    return left;
  const QStringList platformFolders{PipeFolder(), RuntimeFolder()};
  QDirIterator entries(mFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (entries.hasNext()) {
    const QString path = entries.next();
    if (!platformFolders.contains(path)) {
      left << path;
      continue;
    }
    // Top entries only, here as above: a folder left behind is one finding, whatever it holds.
    for (const QString& name :
         QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      left << QDir(path).filePath(name);
  }
  left.sort();
  return left;
}
