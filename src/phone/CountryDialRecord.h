#pragma once

#include <QString>
#include <QtGlobal>

// One row of the telephony country list. The rules use the telephony dialing-rule letters:
// "E" country code, "F" area code, "G" subscriber number; digits, "#" and "*" are dialed as they are;
// "," pauses, "W" waits for a dial tone; "I", "L", "M", "N" and "S" stand for carrier selections.
struct TCountryDialRecord
{
  QString ListEntry; // key: the country identifier of the telephony list (usually the calling code)
  QString Name;
  quint32 CountryCode = 0;
  QString SameAreaRule;
  QString LongDistanceRule;
  QString InternationalRule;
};
