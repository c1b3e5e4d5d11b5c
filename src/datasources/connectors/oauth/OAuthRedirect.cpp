/*
 * Finds codes and states in redirect addresses by plain text search on the decoded address rather
 * than by parsing its query. The readers differ in whether the address must begin with a given
 * redirect and in where the value ends, so they can't be swapped freely between providers. They
 * hold no state.
 */
#include "datasources/connectors/oauth/OAuthRedirect.h"

#include <QUrl>

namespace {

QString UpToAmpersand(const QString& aText)
{
  const qsizetype ampersand = aText.indexOf(QLatin1Char('&'));
  return ampersand < 0 ? aText : aText.left(ampersand);
}

bool BeginsWithRedirect(const QString& aDecoded, const QString& aRedirect)
{
  // The empty test matters because every text starts with an empty one, and an unset redirect
  // would then match any address.
  return !aRedirect.isEmpty() && aDecoded.startsWith(aRedirect, Qt::CaseInsensitive);
}

} // namespace

QString OAuthRedirect::Decoded(const QString& aUrl)
{
  return QUrl::fromPercentEncoding(aUrl.toUtf8());
}

QString OAuthRedirect::CodeAfterQuery(const QString& aUrl)
{
  const QString decoded = Decoded(aUrl);
  const QLatin1String marker("?code=");
  const qsizetype at = decoded.indexOf(marker);
  if (at < 0)
    return QString();
  return UpToAmpersand(decoded.mid(at + marker.size()));
}

QString OAuthRedirect::QueryValue(const QString& aUrl, const QString& aName)
{
  const QString decoded = Decoded(aUrl);
  // The order decides when both forms occur: in "?code=1&code=2" the value is 2, not 1.
  for (const QChar separator : {QLatin1Char('&'), QLatin1Char('?')}) {
    const QString marker = separator + aName + QLatin1Char('=');
    const qsizetype at = decoded.indexOf(marker);
    if (at >= 0)
      return UpToAmpersand(decoded.mid(at + marker.size()));
  }
  return QString();
}

QString OAuthRedirect::CodeAfterRedirect(const QString& aUrl, const QString& aRedirect)
{
  const QString decoded = Decoded(aUrl);
  const QString prefix = aRedirect + QStringLiteral("?code=");
  if (aRedirect.isEmpty() || !decoded.startsWith(prefix, Qt::CaseInsensitive))
    return QString();
  // Nothing is cut here: "?code=A&x=1" after the redirect gives "A&x=1".
  return decoded.mid(prefix.size());
}

QString OAuthRedirect::CodeOnRedirect(const QString& aUrl, const QString& aRedirect, bool aCutAtAmpersand)
{
  const QString decoded = Decoded(aUrl);
  if (!BeginsWithRedirect(decoded, aRedirect))
    return QString();
  QString code;
  for (const QLatin1String marker : {QLatin1String("&code="), QLatin1String("?code=")}) {
    const qsizetype at = decoded.indexOf(marker);
    if (at >= 0) {
      code = decoded.mid(at + marker.size());
      break;
    }
  }
  // With neither marker found the code is still empty, and cutting leaves it so.
  return aCutAtAmpersand ? UpToAmpersand(code) : code;
}

bool OAuthRedirect::StateMismatch(const QString& aUrl, const QString& aState)
{
  const QString decoded = Decoded(aUrl);
  const bool carriesState =
      decoded.contains(QLatin1String("?state=")) || decoded.contains(QLatin1String("&state="));
  // An empty state in the address counts as carried, so "?state=" mismatches a sent "abc", while
  // an address without the marker never does.
  return carriesState && QueryValue(aUrl, QStringLiteral("state")) != aState;
}
