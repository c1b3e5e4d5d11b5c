#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include "servicelink/CodesignTrust.h"
#include "servicelink/PipePath.h"

class TProcessPathCache;
class TServiceControl;

// Writing to another program's pipe. Every write opens the pipe, writes one message, ends its
// half of the connection and closes; nothing waits for the server's acknowledgement except
// SendData, which reads the 4-byte answer. Connecting, writing and waiting for the answer each
// give up after the pipe time-out (TPipeLimits). A pipe name is found in the pipe folder of the
// TPipePath handed in.
class TPipeClient
{
public:
  TPipeClient(TPipePath aPipes, QString aPath) : mPipes(std::move(aPipes)), mPath(std::move(aPath)) {}

  const QString& Path() const { return mPath; }

  // One call-and-reply exchange: writes the text's UTF-16 bytes and reads an answer of up to
  // 4 bytes into aReply. Returns the system's error text, empty on success.
  [[nodiscard]] QString SendData(const QString& aData, QByteArray* aReply = nullptr) const;
  [[nodiscard]] static QString SendData(const TPipePath& aPipes, const QString& aPath, const QString& aData,
                                        QByteArray* aReply = nullptr);

  // Whether any byte was written (UTF-16LE). An empty text writes nothing and answers false.
  [[nodiscard]] bool WriteData(const QString& aData) const;
  [[nodiscard]] static bool WriteData(const TPipePath& aPipes, const QString& aPath, const QString& aData);
  // The number of bytes written; 0 when the pipe cannot be opened or the write fails.
  [[nodiscard]] static qint64 WriteData(const TPipePath& aPipes, const QString& aPath, const QString& aData,
                                        QStringConverter::Encoding aEncoding);
  // As WriteData, but only to a pipe whose serving process passes the signer check under aTrust;
  // aServices names the executable a registered service was installed with.
  [[nodiscard]] static qint64 WriteDataCheckCertCompany(const TPipePath& aPipes, const TCodesignTrust& aTrust,
                                                        const QString& aPath, const QString& aData,
                                                        QStringConverter::Encoding aEncoding,
                                                        TServiceControl* aServices);

  // The process-wide cache of the serving processes' executable paths.
  static TProcessPathCache& ProcessServicePaths();
  static void ClearPipeClientProcessServicePaths();

private:
  TPipePath mPipes;
  QString mPath;
};
