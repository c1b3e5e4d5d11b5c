#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One subcommand of corvanti-admin. Each lives in its own Command_*.cpp and registers itself
// with a static TAdminCommandRegistration, so adding a command touches no shared file.
struct TAdminCommand
{
  QString Name;     // first word on the command line, e.g. "codec"
  QString Synopsis; // usage lines shown by --help
  std::function<int(const QStringList& aArguments)> Run; // arguments after the name; returns the exit code
};

std::vector<TAdminCommand>& AdminCommands();

struct TAdminCommandRegistration
{
  explicit TAdminCommandRegistration(TAdminCommand aCommand);
};

// Output helpers: UTF-8 text to stdout / stderr.
void AdminOut(const QString& aText);
void AdminError(const QString& aText);

// Reads FILE, or standard input for "-"; on failure writes a clear message to stderr and
// returns false.
bool AdminReadInput(const QString& aPath, QByteArray& aContent);

// Small option parser for "--name value" and "--flag" forms; what is left are the positionals.
class TAdminOptions
{
public:
  TAdminOptions(const QStringList& aArguments, const QStringList& aValueOptions, const QStringList& aFlagOptions);
  bool IsValid() const { return mError.isEmpty(); }
  const QString& Error() const { return mError; }
  bool Has(const QString& aName) const;
  QString Value(const QString& aName, const QString& aDefault = QString()) const;
  // Every value of a repeated option, in the order given.
  QStringList Values(const QString& aName) const;
  const QStringList& Positionals() const { return mPositionals; }

private:
  QStringList mFlags;
  QStringList mValueNames;
  QStringList mValues;
  QStringList mPositionals;
  QString mError;
};
