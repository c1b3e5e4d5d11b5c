/*
 * Finds an argument by name and returns what follows its first equals sign.
 */
#include "core/CommandLineValue.h"

QString CommandLineValue(const QStringList& aArguments, const QString& aName)
{
  for (const QString& argument : aArguments) {
    // Only the first sign splits: "-Name=a=b" gives "a=b" for "name". A matching argument without
    // a sign ends the search with an empty value.
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? argument : argument.left(equals);
    const QString value = equals < 0 ? QString() : argument.mid(equals + 1);
    if (name.compare(aName, Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1Char('-') + aName, Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1Char('/') + aName, Qt::CaseInsensitive) == 0)
      return value;
  }
  return {};
}
