/*
 * Prepares a temporary folder with certificates and a demo database by running the server
 * program's init command, then runs the same program's serve command as a child process on
 * loopback. Prepare has to succeed first, since the path getters dereference the folder it creates
 * and the serve command line is built from those paths. Failures travel as error texts, with an
 * empty string meaning success. The port is read from the child's first output line and kept,
 * which lets Restart bring the server back at the address its clients already hold.
 */
#include "VendorServerHarness.h"

#include "ChildDiesWithTest.h"
#include "VendorCertificates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString TVendorServerHarness::ServerProgram()
{
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvanti-vendor-server"));
}

QString TVendorServerHarness::CertificateFile(const QString& aName) const
{
  return QDir(mFolder->path()).filePath(QStringLiteral("certificates/") + aName);
}

QString TVendorServerHarness::DatabasePath() const
{
  return QDir(mFolder->path()).filePath(QStringLiteral("vendor.sqlite"));
}

QString TVendorServerHarness::Prepare()
{
  mFolder = std::make_unique<QTemporaryDir>();
  if (!mFolder->isValid())
    return QStringLiteral("cannot make a temporary folder");
  QString error =
      TVendorCertificates::Generate(QDir(mFolder->path()).filePath(QStringLiteral("certificates")));
  if (!error.isEmpty())
    return error;
  QFile pins(CertificateFile(QStringLiteral("pins.txt")));
  if (!pins.open(QIODevice::ReadOnly))
    return QStringLiteral("no pins.txt");
  // The pins stand in one line separated by commas. Without the trim the last pin would carry the
  // line's newline.
  mPins = QString::fromLatin1(pins.readAll()).trimmed().split(QLatin1Char(','));

  QProcess init;
  init.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  init.start(ServerProgram(),
             {QStringLiteral("init"), QStringLiteral("--db"), DatabasePath(), QStringLiteral("--demo")});
  if (!init.waitForFinished(30000) || init.exitStatus() != QProcess::NormalExit || init.exitCode() != 0)
    return QStringLiteral("corvanti-vendor-server init failed");
  for (const QString& line : QString::fromUtf8(init.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    // Section 1 runs to the end of the line, so a value that itself contains '=' stays whole.
    const QString value = line.section(QLatin1Char('='), 1);
    if (line.startsWith(QLatin1String("username=")))
      mUsername = value;
    else if (line.startsWith(QLatin1String("password=")))
      mPassword = value;
    else if (line.startsWith(QLatin1String("tenantguid=")))
      mTenantGuid = value;
    else if (line.startsWith(QLatin1String("userguid=")))
      mUserGuid = value;
  }
  if (mUsername.isEmpty() || mPassword.isEmpty() || mTenantGuid.isEmpty() || mUserGuid.isEmpty())
    return QStringLiteral("corvanti-vendor-server init printed no demo account");
  return {};
}

TVendorServerProcess::~TVendorServerProcess()
{
  Stop();
}

QString TVendorServerProcess::Start(const TVendorServerHarness& aHarness, const QString& aChainFile,
                                    const QStringList& aExtraArguments)
{
  mExtraArguments = aExtraArguments;
  return StartListening(aHarness, aChainFile, 0);
}

QString TVendorServerProcess::Restart(const TVendorServerHarness& aHarness, const QString& aChainFile)
{
  Stop();
  // Stop leaves mPort alone, so the old port can be asked for again; Start passes 0 instead, which
  // makes the system choose a free one.
  return StartListening(aHarness, aChainFile, mPort);
}

QString TVendorServerProcess::StartListening(const TVendorServerHarness& aHarness, const QString& aChainFile,
                                             int aPort)
{
  const QStringList aExtraArguments = mExtraArguments;
  mProcess = std::make_unique<QProcess>();
  ChildDiesWithTest(*mProcess);
  mProcess->setProcessChannelMode(mCaptureErrors ? QProcess::SeparateChannels
                                                 : QProcess::ForwardedErrorChannel);
  mProcess->start(TVendorServerHarness::ServerProgram(),
                  QStringList{QStringLiteral("serve"), QStringLiteral("--db"), aHarness.DatabasePath(),
                              QStringLiteral("--cert"), aChainFile, QStringLiteral("--key"),
                              aHarness.KeyFile(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(aPort)} +
                      aExtraArguments);
  if (!mProcess->waitForStarted(10000))
    return QStringLiteral("corvanti-vendor-server did not start");
  QByteArray output;
  // Output arrives in pieces, so reading goes on until a whole line is there. The 20 seconds limit
  // one wait, not the loop as a whole.
  while (!output.contains('\n')) {
    if (!mProcess->waitForReadyRead(20000))
      return QStringLiteral("corvanti-vendor-server printed no listening line");
    output += mProcess->readAllStandardOutput();
  }
  // "listening on 127.0.0.1:PORT as https://..."
  const QString line = QString::fromUtf8(output.left(output.indexOf('\n')));
  const QString address = line.section(QLatin1Char(' '), 2, 2);
  mPort = address.section(QLatin1Char(':'), 1).toInt();
  if (mPort <= 0)
    return QStringLiteral("unexpected listening line: ") + line;
  return {};
}

QString TVendorServerProcess::Url(const QString& aHost) const
{
  return QStringLiteral("https://%1:%2/").arg(aHost).arg(mPort);
}

QString TVendorServerProcess::ErrorOutput()
{
  if (mProcess) {
    // A zero wait takes in what the pipe already holds without blocking, so this works without a
    // running event loop. mErrors accumulates: a call returns the whole text so far, not just the
    // new part.
    mProcess->waitForReadyRead(0);
    mErrors += mProcess->readAllStandardError();
  }
  return QString::fromUtf8(mErrors);
}

qint64 TVendorServerProcess::ProcessId() const
{
  return mProcess ? mProcess->processId() : 0;
}

int TVendorServerProcess::Stop()
{
  // Covers a second call as well: the destructor calls Stop even when a test has already done so.
  if (!mProcess || mProcess->state() == QProcess::NotRunning)
    return mProcess ? mProcess->exitCode() : -1;
  mProcess->terminate();
  // Generous: on a loaded machine closing the database (a checkpoint with fsync) can take a while.
  if (!mProcess->waitForFinished(30000)) {
    mProcess->kill();
    mProcess->waitForFinished(5000);
    return -1;
  }
  return mProcess->exitStatus() == QProcess::NormalExit ? mProcess->exitCode() : -1;
}
