/*
 * Holds what the subcommands share: the command list, text output, input reading and option
 * parsing. Registration objects append to the list as they are constructed, and a command's Run
 * then receives its arguments, usually parses them with TAdminOptions and reads input through
 * AdminReadInput. Parsing happens once in the constructor; the accessors only look up the stored
 * results.
 */
#include "AdminCommand.h"

#include <QFile>

#include <cstdio>
#include <utility>

std::vector<TAdminCommand>& AdminCommands()
{
  // Built on first use, because registrations in other source files run during static
  // initialization, whose order across files is not fixed.
  static std::vector<TAdminCommand> commands;
  return commands;
}

TAdminCommandRegistration::TAdminCommandRegistration(TAdminCommand aCommand)
{
  AdminCommands().push_back(std::move(aCommand));
}

void AdminOut(const QString& aText)
{
  const QByteArray bytes = aText.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

void AdminError(const QString& aText)
{
  const QByteArray bytes = aText.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

bool AdminReadInput(const QString& aPath, QByteArray& aContent)
{
  QFile file;
  bool opened = false;
  // An empty path counts as standard input, just like "-".
  if (aPath.isEmpty() || aPath == QLatin1String("-"))
    opened = file.open(stdin, QIODevice::ReadOnly);
  else {
    file.setFileName(aPath);
    opened = file.open(QIODevice::ReadOnly);
  }
  if (!opened) {
    AdminError(QStringLiteral("corvanti-admin: cannot read %1: %2\n")
                   .arg(aPath.isEmpty() ? QStringLiteral("standard input") : aPath, file.errorString()));
    return false;
  }
  aContent = file.readAll();
  // readAll has no failure result of its own, so the error state is checked afterwards; aContent
  // may hold partial data when this returns false.
  if (file.error() != QFileDevice::NoError) {
    AdminError(QStringLiteral("corvanti-admin: cannot read %1: %2\n").arg(aPath, file.errorString()));
    return false;
  }
  return true;
}

TAdminOptions::TAdminOptions(const QStringList& aArguments, const QStringList& aValueOptions,
                             const QStringList& aFlagOptions)
{
  for (qsizetype index = 0; index < aArguments.size(); ++index) {
    const QString& argument = aArguments.at(index);
    if (argument == QLatin1String("--")) {
      mPositionals += aArguments.mid(index + 1);
      break;
    }
    // A lone "-" lands here and stays a positional, so commands can pass it on as standard input.
    if (!argument.startsWith(QLatin1String("--")) || argument.size() == 2) {
      mPositionals.append(argument);
      continue;
    }
    QString name = argument.mid(2);
    QString inlineValue;
    // Splits at the first "=" only: "--setting=KEY=VALUE" gives the name "setting" and the value
    // "KEY=VALUE".
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    const bool hasInlineValue = equals >= 0;
    if (hasInlineValue) {
      inlineValue = name.mid(equals + 1);
      name.truncate(equals);
    }
    if (aFlagOptions.contains(name) && !hasInlineValue) {
      mFlags.append(name);
    } else if (aValueOptions.contains(name)) {
      if (!hasInlineValue && index + 1 >= aArguments.size()) {
        mError = QStringLiteral("option --%1 needs a value").arg(name);
        return;
      }
      // mValueNames and mValues grow together; equal indexes belong to one option.
      mValueNames.append(name);
      mValues.append(hasInlineValue ? inlineValue : aArguments.at(++index));
    } else {
      mError = QStringLiteral("unknown option --%1").arg(name);
      return;
    }
  }
}

bool TAdminOptions::Has(const QString& aName) const
{
  return mFlags.contains(aName) || mValueNames.contains(aName);
}

QString TAdminOptions::Value(const QString& aName, const QString& aDefault) const
{
  // The last occurrence of a repeated option wins.
  const qsizetype index = mValueNames.lastIndexOf(aName);
  return index >= 0 ? mValues.at(index) : aDefault;
}

QStringList TAdminOptions::Values(const QString& aName) const
{
  QStringList values;
  for (qsizetype index = 0; index < mValueNames.size(); ++index)
    if (mValueNames.at(index) == aName)
      values.append(mValues.at(index));
  return values;
}
