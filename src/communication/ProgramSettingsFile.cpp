/*
 * Looks up text settings in an ini file, working out the path and opening the file anew for each
 * lookup, so no state is kept between calls.
 */
#include "communication/ProgramSettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

QString TProgramSettingsFile::FilePath()
{
  const QString fromEnvironment = qEnvironmentVariable("CORVANTI_SETTINGS_FILE");
  // An empty variable counts as not set.
  if (!fromEnvironment.isEmpty())
    return fromEnvironment;
  // applicationDirPath needs the application object; before that exists, the current folder
  // serves.
  const QString programFolder =
      QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  return QDir(programFolder).filePath(QStringLiteral("corvanti.ini"));
}

QString TProgramSettingsFile::Value(const QString& aKey, const QString& aDefault)
{
  const QSettings settings(FilePath(), QSettings::IniFormat);
  return settings.value(aKey, aDefault).toString();
}

QString TProgramSettingsFile::ValueOrEnvironment(const char* aEnvironmentVariable, const QString& aKey,
                                                 const QString& aDefault)
{
  // Unlike in FilePath, a variable that is set but empty still wins here.
  if (qEnvironmentVariableIsSet(aEnvironmentVariable))
    return qEnvironmentVariable(aEnvironmentVariable);
  return Value(aKey, aDefault);
}
