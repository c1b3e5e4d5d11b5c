/*
 * Splits an ODBC connection string into attributes, edits them and writes them back, and masks
 * passwords in the original text. One scanner serves both uses: parsing takes the decoded keywords
 * and values, while masking takes the offsets of each value as written. Parsing followed by
 * writing therefore normalizes the text, whereas masking leaves everything outside the password
 * values as it was.
 */
#include "datasources/OdbcConnectionString.h"

namespace {

// Where one attribute sits in the text, so that masking can rewrite the value alone.
struct TAttributeSpan
{
  QString Keyword;
  QString Value;
  qsizetype ValueStart = 0;
  qsizetype ValueEnd = 0; // one past the last character of the value as written (braces included)
  bool HasValue = false;
};

// Each pass reads one attribute up to and including its separator. For "PWD={a;b}}c};X=1" the
// first span has the Value "a;b}c", ValueStart 4 and ValueEnd 12, so the offsets cover the braces
// and the doubled brace while Value is decoded.
QList<TAttributeSpan> Scan(const QString& aText)
{
  QList<TAttributeSpan> spans;
  const qsizetype length = aText.size();
  qsizetype position = 0;
  while (position < length) {
    TAttributeSpan span;
    const qsizetype keywordStart = position;
    while (position < length && aText[position] != QLatin1Char('=') && aText[position] != QLatin1Char(';'))
      ++position;
    span.Keyword = aText.mid(keywordStart, position - keywordStart).trimmed();
    if (position < length && aText[position] == QLatin1Char('=')) {
      ++position;
      span.HasValue = true;
      span.ValueStart = position;
      // Spaces before an opening brace do not count as part of the value.
      qsizetype valueStart = position;
      while (valueStart < length && aText[valueStart] == QLatin1Char(' '))
        ++valueStart;
      // Only a brace at the start of the value opens a quoted value; anywhere else it is an
      // ordinary character.
      if (valueStart < length && aText[valueStart] == QLatin1Char('{')) {
        position = valueStart + 1;
        bool closed = false;
        // Without a closing brace this loop runs to the end of the text, separators included, and
        // ValueEnd becomes the text length.
        while (position < length) {
          if (aText[position] == QLatin1Char('}')) {
            if (position + 1 < length && aText[position + 1] == QLatin1Char('}')) {
              span.Value += QLatin1Char('}');
              position += 2;
              continue;
            }
            ++position;
            closed = true;
            break;
          }
          span.Value += aText[position];
          ++position;
        }
        span.ValueEnd = position;
        if (closed) {
          // Anything between the closing brace and the separator is ignored, as drivers do.
          while (position < length && aText[position] != QLatin1Char(';'))
            ++position;
          // Stray text after the brace is not part of Value but is included in the span, so
          // masking covers it: "{a}b" gives the Value "a" and a span of all four characters. Mere
          // blanks stay outside.
          if (position > span.ValueEnd &&
              !aText.mid(span.ValueEnd, position - span.ValueEnd).trimmed().isEmpty())
            span.ValueEnd = position;
        }
      } else {
        while (position < length && aText[position] != QLatin1Char(';'))
          ++position;
        span.Value = aText.mid(span.ValueStart, position - span.ValueStart);
        span.ValueEnd = position;
      }
    }
    if (position < length && aText[position] == QLatin1Char(';'))
      ++position;
    // Empty segments, as in ";;", are dropped. A value without a keyword is kept here, and Parse
    // leaves it out.
    if (!span.Keyword.isEmpty() || span.HasValue)
      spans.append(span);
  }
  return spans;
}

// An equals sign needs no braces, because Scan splits at the first one and takes the rest as
// value. The empty case must return first, since front() and back() require a character.
bool NeedsBraces(const QString& aValue)
{
  if (aValue.isEmpty())
    return false;
  if (aValue.front().isSpace() || aValue.back().isSpace())
    return true;
  for (const QChar character : aValue) {
    if (character == QLatin1Char(';') || character == QLatin1Char('{') || character == QLatin1Char('}'))
      return true;
  }
  return false;
}

} // namespace

TOdbcConnectionString TOdbcConnectionString::Parse(const QString& aText)
{
  TOdbcConnectionString result;
  for (const TAttributeSpan& span : Scan(aText)) {
    // A keyword without "=" is kept with an empty value, so "Foo;DSN=x" is written back as
    // "Foo=;DSN=x".
    if (!span.Keyword.isEmpty())
      result.mAttributes.append({span.Keyword, span.Value});
  }
  return result;
}

QString TOdbcConnectionString::ToString() const
{
  QString text;
  for (const TOdbcConnectionAttribute& attribute : mAttributes) {
    if (!text.isEmpty())
      text += QLatin1Char(';');
    text += attribute.Keyword + QLatin1Char('=');
    if (NeedsBraces(attribute.Value)) {
      QString escaped = attribute.Value;
      // Doubling the closing braces lets Scan restore the value: "a}b" is written as "{a}}b}" and
      // read back as "a}b".
      escaped.replace(QLatin1String("}"), QLatin1String("}}"));
      text += QLatin1Char('{') + escaped + QLatin1Char('}');
    } else {
      text += attribute.Value;
    }
  }
  return text;
}

bool TOdbcConnectionString::Contains(const QString& aKeyword) const
{
  for (const TOdbcConnectionAttribute& attribute : mAttributes) {
    if (attribute.Keyword.compare(aKeyword, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

QString TOdbcConnectionString::Value(const QString& aKeyword) const
{
  for (const TOdbcConnectionAttribute& attribute : mAttributes) {
    if (attribute.Keyword.compare(aKeyword, Qt::CaseInsensitive) == 0)
      return attribute.Value;
  }
  return {};
}

// Later duplicates keep their old value, but Value reads the first match too, so it returns what
// was set here.
void TOdbcConnectionString::SetValue(const QString& aKeyword, const QString& aValue)
{
  for (TOdbcConnectionAttribute& attribute : mAttributes) {
    if (attribute.Keyword.compare(aKeyword, Qt::CaseInsensitive) == 0) {
      attribute.Value = aValue;
      return;
    }
  }
  mAttributes.append({aKeyword, aValue});
}

void TOdbcConnectionString::Remove(const QString& aKeyword)
{
  mAttributes.removeIf([&aKeyword](const TOdbcConnectionAttribute& aAttribute) {
    return aAttribute.Keyword.compare(aKeyword, Qt::CaseInsensitive) == 0;
  });
}

// Adds without looking for an existing keyword. After a duplicate is appended, Value still returns
// the earlier one.
void TOdbcConnectionString::Append(const QString& aKeyword, const QString& aValue)
{
  mAttributes.append({aKeyword, aValue});
}

// Matches parts of the keyword, so a longer one such as "PwdTimeout" counts as a password as well.
bool IsOdbcPasswordKeyword(const QString& aKeyword)
{
  const QString keyword = aKeyword.trimmed().toUpper();
  return keyword.contains(QLatin1String("PWD")) || keyword.contains(QLatin1String("PASSWORD")) ||
         keyword.contains(QLatin1String("PASSWD"));
}

QString MaskOdbcConnectionString(const QString& aConnectionString)
{
  static const QString Mask = QStringLiteral("********");
  QString masked = aConnectionString;
  const QList<TAttributeSpan> spans = Scan(aConnectionString);
  // From the end, so earlier offsets stay valid while later values change length.
  for (qsizetype index = spans.size() - 1; index >= 0; --index) {
    const TAttributeSpan& span = spans[index];
    if (!span.HasValue || !IsOdbcPasswordKeyword(span.Keyword))
      continue;
    // The test is on the written length: "PWD=" is left alone, while "PWD={}" has two characters
    // and is masked.
    if (span.ValueEnd == span.ValueStart)
      continue; // an empty password reveals nothing
    masked.replace(span.ValueStart, span.ValueEnd - span.ValueStart, Mask);
  }
  return masked;
}
