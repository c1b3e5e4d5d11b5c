#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "servicelink/CodesignTrust.h"

class TProcessPathCache;
class TServiceControl;

// Whether a peer process runs an executable signed by an accepted publisher. The signature is a
// detached CMS (PKCS#7) file "<executable>.p7s" over the executable's bytes; it must verify
// against the trusted roots of the TCodesignTrust handed in (the system store plus the PEM files
// of its roots folder), hold exactly one certificate, and its signer's common name must equal
// one of the trust's accepted publishers exactly, letter case included.
// The roots of a folder are loaded once per process; the signer found for a file is kept while
// neither the file nor its signature changes, so a peer is hashed once, not at every message.
class TCodesignChecker
{
public:
  struct TResult
  {
    bool Accepted = false;
    QString ExecutablePath;
    QString SignerName;
    QString Reason;         // why it was refused; empty when accepted
    bool FromCache = false; // the signature verdict was that of an earlier check of the same files
  };

  // The executable of a process: the cache, else the executable the service manager aServices
  // registered for it (then cached), else /proc/<pid>/exe (not cached). Without a service
  // manager only /proc counts.
  static QString ExecutablePath(qint64 aProcessId, TProcessPathCache* aCache, TServiceControl* aServices,
                                bool* aFromProcessImage = nullptr);

  // Signer's common name of a file with its detached signature; empty with aError on any failure.
  [[nodiscard]] static QString SignerName(const TCodesignTrust& aTrust, const QString& aFilePath,
                                          QString* aError = nullptr);

  static TResult CheckProcess(const TCodesignTrust& aTrust, qint64 aProcessId, TProcessPathCache* aCache,
                              TServiceControl* aServices);
  static TResult CheckFile(const TCodesignTrust& aTrust, const QString& aFilePath);

private:
  // The signer of a file from the verdict cache, else from verifying the signature (then cached).
  static QString VerifiedSigner(const TCodesignTrust& aTrust, const QString& aContentPath,
                                const QString& aSignaturePath, QString* aError, bool* aFromCache = nullptr);
  static QString VerifySignature(const TCodesignTrust& aTrust, int aContent, QByteArray aSignature,
                                 const QString& aContentPath, const QString& aSignaturePath, QString* aError);
  static TResult CheckSigned(const TCodesignTrust& aTrust, const QString& aContentPath,
                             const QString& aExecutablePath);
};
