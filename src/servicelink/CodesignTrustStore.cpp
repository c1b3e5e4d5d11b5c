#include "servicelink/CodesignTrustStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <mutex>

namespace {

X509_STORE* BuildStore(const QString& aRootsFolder)
{
  X509_STORE* store = X509_STORE_new();
  if (store == nullptr)
    return nullptr;
  X509_STORE_set_default_paths(store);
  if (!aRootsFolder.isEmpty()) {
    const QDir directory(aRootsFolder);
    for (const QFileInfo& entry : directory.entryInfoList(QDir::Files | QDir::Readable, QDir::Name))
      X509_STORE_load_file(store, QFile::encodeName(entry.absoluteFilePath()).constData());
  }
  // The chain is checked for trust here; what the signer may do is checked by the caller (code signing).
  X509_STORE_set_purpose(store, X509_PURPOSE_ANY);
  ERR_clear_error();
  return store;
}

} // namespace

X509_STORE* TCodesignTrustStore::ForFolder(const QString& aRootsFolder)
{
  static std::mutex mutex;
  // Never destroyed, like the stores it holds: checks may still run while the process exits.
  static auto* const stores = new QHash<QString, X509_STORE*>;
  // Built under the lock: a second check of the same folder waits for the first load instead of
  // loading the folder again.
  const std::lock_guard<std::mutex> lock(mutex);
  const auto found = stores->constFind(aRootsFolder);
  if (found != stores->cend())
    return *found;
  X509_STORE* store = BuildStore(aRootsFolder);
  if (store != nullptr)
    stores->insert(aRootsFolder, store);
  return store;
}
