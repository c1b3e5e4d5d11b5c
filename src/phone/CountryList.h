#pragma once

#include "phone/CountryDialRecord.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// A table row together with what the number code needs from it on every call, worked out once:
// the calling code as text and the digits of the long-distance and international rules.
struct TCountryEntry
{
  TCountryDialRecord Record;
  QString CountryCodeText;
  QString LongDistanceAccessCode;
  QString InternationalAccessCode;
};

// The built-in country dialing table and its lookups. The table is built once, on first use, and
// never changes afterwards, so every lookup may be called from any thread.
class TCountryList
{
public:
  // Every entry in the order of the telephony country list.
  static const std::vector<TCountryEntry>& Entries();

  // The entry whose key is exactly aKey; the empty entry (CountryCode 0) when there is none.
  static const TCountryEntry& FindByKey(QStringView aKey);

  // The country of a number written without "+": "1..." is always the United States entry and
  // "7..." always Russia; otherwise the first 2, 3 and 4 characters are tried as keys, in that
  // order. No hit gives the empty entry.
  static const TCountryEntry& FindByNumberPrefix(QStringView aNumber);

  // The entry that stands for "not found".
  static const TCountryEntry& Empty();

  // The decimal digits of a dialing rule ("8W10EFG" gives "810", "IG" gives nothing).
  static QString RuleDigits(QStringView aRule);

  // Prefixes of numbers that can only be dialed from inside the country of that calling code.
  static const QStringList& ServiceNumberPrefixes(quint32 aCountryCode);

  // A national number must be longer than this to be more than an internal extension.
  static int MinimalSubscriberLength(quint32 aCountryCode);
};
