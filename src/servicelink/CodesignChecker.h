#pragma once

#include <QString>
#include <QStringList>

class TProcessPathCache;

// Whether a peer process runs an executable signed by an accepted publisher. The signature is a
// detached CMS (PKCS#7) file "<executable>.p7s" over the executable's bytes; it must verify
// against the trusted roots (the system store plus the PEM files in CORVANTI_TRUSTED_ROOTS),
// hold exactly one certificate, and its signer's common name must equal one of the accepted
// publishers exactly, letter case included (CORVANTI_ACCEPTED_PUBLISHERS, comma-separated;
// default "Corvanti (Brandell BV)" and "Veldano Communications B.V.").
class TCodesignChecker
{
public:
  struct TResult
  {
    bool Accepted = false;
    QString ExecutablePath;
    QString SignerName;
    QString Reason; // why it was refused; empty when accepted
  };

  static QStringList AcceptedPublishers();

  // The executable of a process: the cache, else the command line the service manager registered
  // for it with every quotation mark removed (then cached), else /proc/<pid>/exe (not cached).
  static QString ExecutablePath(qint64 aProcessId, TProcessPathCache* aCache,
                                bool* aFromProcessImage = nullptr);

  // Signer's common name of a file with its detached signature; empty with aError on any failure.
  static QString SignerName(const QString& aFilePath, QString* aError = nullptr);

  static TResult CheckProcess(qint64 aProcessId, TProcessPathCache* aCache);
  static TResult CheckFile(const QString& aFilePath);

private:
  static QString VerifiedSigner(const QString& aContentPath, const QString& aSignaturePath, QString* aError);
  static TResult CheckSigned(const QString& aContentPath, const QString& aExecutablePath);
};
