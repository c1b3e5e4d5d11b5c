#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A folder with freshly made certificates and a demo database for the reference services.
class TVendorServerHarness
{
public:
  // Makes everything; returns an error text, empty on success.
  QString Prepare();

  QString Folder() const { return mFolder->path(); }
  QString CertificateFile(const QString& aName) const; // e.g. "localhost-chain.pem"
  QString KeyFile() const { return CertificateFile(QStringLiteral("server-key.pem")); }
  QString DatabasePath() const;
  const QStringList& Pins() const { return mPins; }
  const QString& Username() const { return mUsername; }
  const QString& Password() const { return mPassword; }
  const QString& TenantGuid() const { return mTenantGuid; }
  const QString& UserGuid() const { return mUserGuid; }

  static QString ServerProgram();

private:
  std::unique_ptr<QTemporaryDir> mFolder;
  QStringList mPins;
  QString mUsername, mPassword, mTenantGuid, mUserGuid;
};

// One corvanti-vendor-server child process on a free loopback port; stopped with SIGTERM when
// the object goes.
class TVendorServerProcess
{
public:
  ~TVendorServerProcess();
  // Returns an error text, empty once the server listens.
  QString Start(const TVendorServerHarness& aHarness, const QString& aChainFile,
                const QStringList& aExtraArguments = {});
  // Starts a stopped server again on the port it had, so that clients holding its address
  // reach it again.
  QString Restart(const TVendorServerHarness& aHarness, const QString& aChainFile);
  int Port() const { return mPort; }
  qint64 ProcessId() const;
  // "https://" + aHost + ":" + port + "/"
  QString Url(const QString& aHost = QStringLiteral("localhost")) const;
  // Keeps what the next Start() prints on standard error for ErrorOutput() instead of passing it on.
  void CaptureErrorOutput() { mCaptureErrors = true; }
  QString ErrorOutput();
  // Exit code after a clean stop (-1 when it crashed or did not stop).
  int Stop();

private:
  std::unique_ptr<QProcess> mProcess;
  int mPort = 0;
  QStringList mExtraArguments;
  bool mCaptureErrors = false;
  QByteArray mErrors;
  QString StartListening(const TVendorServerHarness& aHarness, const QString& aChainFile, int aPort);
};
