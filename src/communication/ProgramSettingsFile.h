#pragma once

#include <QString>
#include <QStringList>

// The program's own settings file: "corvanti.ini" beside the executable, or the file named by
// the environment variable CORVANTI_SETTINGS_FILE. It holds what an installation configures
// once (server addresses, pinned certificate fingerprints), as opposed to the per-user
// registry settings. A missing or unreadable file gives every default.
class TProgramSettingsFile
{
public:
  static QString FilePath();

  // Value of "group/key" (QSettings ini syntax), or aDefault when absent.
  static QString Value(const QString& aKey, const QString& aDefault = QString());

  // An environment variable wins over the file, which wins over aDefault.
  static QString ValueOrEnvironment(const char* aEnvironmentVariable, const QString& aKey,
                                    const QString& aDefault = QString());
};
