#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <sys/types.h>
#include <utility>

class QProcessEnvironment;

enum class TProtectionScope { eUser, eMachine };

// Where the master key files are kept. Chosen once when a program starts and handed to its
// TDataProtection; a test that only checks the cryptography points it at its own folder.
struct TKeyLocations
{
  QString UserKeyFile;
  QString MachineKeyFile;

  // CORVANTI_KEY_DIR ("user-<uid>.key", "machine.key") when set, else
  // $XDG_DATA_HOME/corvanti/keys/user.key (XDG_DATA_HOME only when it is an absolute path, else
  // <home>/.local/share) and /var/lib/corvanti/keys/machine.key.
  static TKeyLocations FromEnvironment(const QProcessEnvironment& aEnvironment, uid_t aUid,
                                       const QString& aHomePath);
  // The same for this process: its environment, real user and home folder as they are now.
  static TKeyLocations FromProcessEnvironment();
  // Both keys in one folder, named as under CORVANTI_KEY_DIR.
  static TKeyLocations InFolder(const QString& aFolder, uid_t aUid);
};

// Protection of secrets at rest and between the tool and the local service: AES-256-GCM with a
// key derived (HKDF-SHA-256) from a master key file, a fresh salt per blob and the caller's
// additional entropy. User scope uses a per-user key (mode 0600, made on first use); machine
// scope uses a key readable by every local account (made by the installer or the service, or
// on first use where its folder is writable). A wrong user, a wrong entropy or a damaged blob
// all fail the authentication tag, so nothing half-decrypted ever comes back.
//
// Blob: "CVDP", version 1, scope byte, 16-byte salt, 12-byte nonce, ciphertext, 16-byte tag;
// the 34-byte header is authenticated too.
//
// The key files are the ones of the TKeyLocations the object is made with; they are read at
// every call, so a key made by another process is seen at once.
class TDataProtection
{
public:
  explicit TDataProtection(TKeyLocations aKeys) : mKeys(std::move(aKeys)) {}

  // Empty on failure (aError, when given, says why; it never contains key material).
  [[nodiscard]] QByteArray Protect(const QByteArray& aPlain, TProtectionScope aScope,
                                   const QByteArray& aEntropy, QString* aError = nullptr) const;
  [[nodiscard]] QByteArray Unprotect(const QByteArray& aBlob, const QByteArray& aEntropy,
                                     QString* aError = nullptr) const;

  // The stored text form: UTF-16LE code units of the text plus one zero code unit, protected,
  // Base64 with CR LF after every full 76-character line. Empty when protecting fails.
  QString ProtectText(const QString& aText, TProtectionScope aScope, const QByteArray& aEntropy) const;
  // Reads Base64 with or without line breaks, unprotects and takes the text up to the first zero
  // code unit; empty on any failure.
  QString UnprotectText(QStringView aBase64, const QByteArray& aEntropy) const;

  static QByteArray Utf16LeBytes(const QString& aText, bool aWithTerminator);
  static QString TextFromUtf16Le(const QByteArray& aBytes); // up to the first zero code unit
  static QString EncodeBase64Lines(const QByteArray& aBytes);
  // Skips every character outside the Base64 alphabet; empty when what is left is not Base64.
  static QByteArray DecodeBase64Loose(QStringView aText);

  const TKeyLocations& Keys() const { return mKeys; }

private:
  TKeyLocations mKeys;
};
