#pragma once

#include <QList>
#include <QString>

// One "keyword=value" pair of an ODBC connection string.
struct TOdbcConnectionAttribute
{
  QString Keyword;
  QString Value;
};

// An ODBC connection string as an ordered list of attributes. Reading follows the driver manager's
// grammar: attributes separated by ";", a value may be enclosed in braces and then holds ";" and
// "=" freely, with "}}" standing for one "}". Keywords compare without regard to case.
class TOdbcConnectionString
{
public:
  TOdbcConnectionString() = default;

  static TOdbcConnectionString Parse(const QString& aText);
  // The text form; values that need it are enclosed in braces.
  QString ToString() const;

  bool IsEmpty() const { return mAttributes.isEmpty(); }
  const QList<TOdbcConnectionAttribute>& Attributes() const { return mAttributes; }
  bool Contains(const QString& aKeyword) const;
  // The value of the first attribute named aKeyword, empty when there is none.
  QString Value(const QString& aKeyword) const;
  // Replaces the first attribute named aKeyword or appends one.
  void SetValue(const QString& aKeyword, const QString& aValue);
  // Removes every attribute named aKeyword.
  void Remove(const QString& aKeyword);
  void Append(const QString& aKeyword, const QString& aValue);

private:
  QList<TOdbcConnectionAttribute> mAttributes;
};

// True for keywords whose value is a password ("PWD", "Password", "Jet OLEDB:Database Password").
bool IsOdbcPasswordKeyword(const QString& aKeyword);

// The connection string as it may be shown or logged: every password value replaced by asterisks,
// everything else exactly as written. A value whose closing brace is missing runs to the end of
// the text, so a damaged string never shows what follows a password keyword.
QString MaskOdbcConnectionString(const QString& aConnectionString);
