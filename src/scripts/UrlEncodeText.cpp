/*
 * Encodes in one pass over the UTF-16 units, so a surrogate pair gives two separate escapes.
 */
#include "scripts/UrlEncodeText.h"

QString UrlEncodeText(const QString& aText)
{
  QString encoded;
  // Three characters fit a two-digit escape; longer ones such as %20AC may make the string grow.
  encoded.reserve(aText.size() * 3);
  for (const QChar unit : aText) {
    const char16_t code = unit.unicode();
    const bool unreserved = (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z') ||
                            (code >= u'0' && code <= u'9') || code == u'-' || code == u'.' || code == u'_' ||
                            code == u'~';
    if (unreserved)
      encoded += unit;
    else
      encoded += QLatin1Char('%') + QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
  }
  return encoded;
}
