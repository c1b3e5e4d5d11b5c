#include "servicelink/CodesignTrustStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

X509_STORE* BuildStore()
{
  X509_STORE* store = X509_STORE_new();
  if (store == nullptr)
    return nullptr;
  X509_STORE_set_default_paths(store);
  const QString folder = QString::fromLocal8Bit(qgetenv("CORVANTI_TRUSTED_ROOTS"));
  if (!folder.isEmpty()) {
    const QDir directory(folder);
    for (const QFileInfo& entry : directory.entryInfoList(QDir::Files | QDir::Readable, QDir::Name))
      X509_STORE_load_file(store, QFile::encodeName(entry.absoluteFilePath()).constData());
  }
  // The chain is checked for trust here; what the signer may do is checked by the caller (code signing).
  X509_STORE_set_purpose(store, X509_PURPOSE_ANY);
  ERR_clear_error();
  return store;
}

} // namespace

X509_STORE* TCodesignTrustStore::Shared()
{
  // Built on first use and kept for the life of the process.
  static X509_STORE* const store = BuildStore();
  return store;
}
