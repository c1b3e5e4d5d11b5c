#pragma once

#include "communication/CommunicationDateTime.h"

#include <QChar>
#include <QString>

// The program-wide date and time formats that shown dates follow. They start as the user's
// locale gives them; once a date-time text has been read from the web API they switch, for the
// rest of the run, to the forms the web API speaks ("yyyy-mm-dd", "hh:nn:ss"), so that what
// the program shows and what it sends look alike.
//
// Patterns use the tokens yyyy, yy, m, mm, d, dd (date) and h, hh, n, nn, s, ss, am/pm (time);
// "/" in a date pattern stands for the date separator and ":" in a time pattern for the time
// separator. Text in double or single quotes is copied as it is.
struct TDateTimeFormats
{
  QString ShortDateFormat;
  QChar DateSeparator;
  QString ShortTimeFormat;
  QChar TimeSeparator;
};

class TProgramFormatSettings
{
public:
  static TDateTimeFormats Current();
  static void Set(const TDateTimeFormats& aFormats);

  // Switches to the web API forms: "yyyy-mm-dd", "-", "hh:nn:ss", ":".
  static void UseWebApiForms();

  // The forms the user's locale gives (what the program starts with).
  static TDateTimeFormats LocaleForms();

  // Formats with the current settings; 0 ("not set") is formatted like any other value.
  static QString FormatDate(TDateTime aDateTime);
  static QString FormatTime(TDateTime aDateTime);
  static QString FormatDateTime(TDateTime aDateTime); // date, a space, time

  // Formats with the given pattern and separators.
  static QString Format(TDateTime aDateTime, const QString& aPattern, QChar aDateSeparator,
                        QChar aTimeSeparator);
};
