#pragma once

#include <QString>

// Reading the authorization code out of an address the sign-in browser reached. Every reader
// takes the address as the browser gives it and percent-decodes it first; an empty result means
// "no code here, keep the window open".
namespace OAuthRedirect {

QString Decoded(const QString& aUrl);

// The text after the first "?code=", up to the next "&" (Bullhorn, ZohoDesk).
QString CodeAfterQuery(const QString& aUrl);

// A query value found after "&" + name + "=", or else after "?" + name + "=", up to the next "&"
// (QuickBooks reads "code" and "realmId" this way). Empty when absent.
QString QueryValue(const QString& aUrl, const QString& aName);

// Everything after aRedirect + "?code=" when the address begins with it, ignoring case
// (Exact Online, HubSpot).
QString CodeAfterRedirect(const QString& aUrl, const QString& aRedirect);

// When the address begins with aRedirect (ignoring case): everything after the first "&code=",
// or when there is none after the first "?code=" (InfusionSoft). aCutAtAmpersand then stops
// at the first "&" (SAP Anywhere).
QString CodeOnRedirect(const QString& aUrl, const QString& aRedirect, bool aCutAtAmpersand);

// True when the address carries a "state" value other than aState. A sign-in that sent a state
// takes no code from an answer made for another request; an answer without one is left to the
// code readers above.
bool StateMismatch(const QString& aUrl, const QString& aState);

} // namespace OAuthRedirect
