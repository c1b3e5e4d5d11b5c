/*
 * Turns times, progress figures, service states and task states into the wording of the form. The
 * functions keep no state: the current time or tick and the translator are handed in by the
 * caller. SynchronizationLine looks at the task status first and falls back to the schedule only
 * when that is empty; it borrows ProgressSuffix for running tasks and TimeUntilText for the
 * countdown. TimeUntilText and AgeText share their minute count and rounding, so they change units
 * at the same limits. VESKStateLine returns English that its caller still has to translate, while
 * SynchronizationLine returns translated text.
 */
#include "mainwindow/ConfigurationFormTexts.h"

#include <QLocale>

#include <cmath>

namespace {

// TDateTime counts in days, so a difference multiplied by this is in milliseconds.
constexpr double MillisecondsPerDay = 86400000.0;

QString Tr(const TFormTranslate& aTranslate, const QString& aText)
{
  return aTranslate ? aTranslate(aText) : aText;
}

// Halves go to the even neighbour (150 minutes are 2 hours, 210 minutes 4 hours).
qint64 RoundHalfEven(double aValue)
{
  // floor, unlike a cast, also rounds negative values down, so the fraction lies between 0 and 1
  // for either sign.
  const double lower = std::floor(aValue);
  const double fraction = aValue - lower;
  if (fraction > 0.5)
    return static_cast<qint64>(lower) + 1;
  if (fraction < 0.5)
    return static_cast<qint64>(lower);
  const auto whole = static_cast<qint64>(lower);
  // Reached only at exactly one half: 2.5 has the even 2 below it and stays 2, while 3.5 has the
  // odd 3 and becomes 4.
  return whole % 2 == 0 ? whole : whole + 1;
}

QString CountText(qint64 aCount, const QString& aUnit, const TFormTranslate& aTranslate)
{
  return QString::number(aCount) + QLatin1Char(' ') + Tr(aTranslate, aUnit);
}

} // namespace

qint64 WholeMinutesBetween(TDateTime aFrom, TDateTime aTo)
{
  const auto milliseconds = static_cast<qint64>(std::llround((aTo - aFrom) * MillisecondsPerDay));
  // So 119 seconds count as 1 minute, and 59 seconds in either direction as 0.
  return milliseconds / 60000; // truncates towards zero
}

QString TimeUntilText(TDateTime aNow, TDateTime aTarget, const TFormTranslate& aTranslate)
{
  const qint64 minutes = WholeMinutesBetween(aNow, aTarget);
  // A target that has passed or is less than two minutes away reads "1 minute", so the countdown
  // never shows zero or a negative number.
  if (aTarget <= aNow || minutes < 2)
    return QStringLiteral("1 ") + Tr(aTranslate, QStringLiteral("minute"));
  // Minutes run up to 119. As hours start at 120 minutes and days at 2880, the smallest values
  // there are 2, and no singular "hour" or "day" is needed.
  if (minutes < 120)
    return CountText(minutes, QStringLiteral("minutes"), aTranslate);
  if (minutes < 2880)
    return CountText(RoundHalfEven(minutes / 60.0), QStringLiteral("hours"), aTranslate);
  // Example: 3600 minutes are 2.5 days and read "2 days"; 5040 minutes are 3.5 days and read "4
  // days".
  return CountText(RoundHalfEven(minutes / 1440.0), QStringLiteral("days"), aTranslate);
}

QString AgeText(TDateTime aNow, TDateTime aStamp, const TFormTranslate& aTranslate)
{
  // The stamp comes first here, so that a stamp in the past gives a positive age.
  const qint64 minutes = WholeMinutesBetween(aStamp, aNow);
  // A stamp ahead of aNow, as when two computers' clocks differ, also reads "just now" instead of
  // giving a negative age.
  if (aStamp >= aNow || minutes == 0)
    return Tr(aTranslate, QStringLiteral("just now"));
  if (minutes == 1)
    return QStringLiteral("1 ") + Tr(aTranslate, QStringLiteral("minute ago"));
  if (minutes < 120)
    return CountText(minutes, QStringLiteral("minutes ago"), aTranslate);
  if (minutes < 2880)
    return CountText(RoundHalfEven(minutes / 60.0), QStringLiteral("hours ago"), aTranslate);
  return CountText(RoundHalfEven(minutes / 1440.0), QStringLiteral("days ago"), aTranslate);
}

QString ProgressSuffix(double aPercentage, qint32 aCount)
{
  const bool hasPercentage = aPercentage > -1;
  const bool hasCount = aCount >= 0;
  // The percentage follows the default locale, so 12.5 may appear with a decimal comma; the count
  // is written without any locale formatting.
  const QString percentage =
      hasPercentage ? QLocale().toString(aPercentage, 'g', QLocale::FloatingPointShortest) : QString();
  if (hasPercentage && hasCount)
    return QStringLiteral(": ") + percentage + QStringLiteral("% (") + QString::number(aCount) +
           QLatin1Char(')');
  if (hasPercentage)
    return QStringLiteral(": ") + percentage + QLatin1Char('%');
  if (hasCount)
    return QStringLiteral(": ") + QString::number(aCount);
  return QString();
}

std::vector<TTemplateSegment> SplitTemplateLine(const QString& aLine)
{
  std::vector<TTemplateSegment> segments;
  // Appends to the last segment if that is text and opens a new one otherwise, so neighbouring
  // plain characters end up in one segment.
  auto addText = [&segments](QChar aCharacter) {
    if (segments.empty() || segments.back().Kind != TTemplateSegment::eText)
      segments.push_back({TTemplateSegment::eText, QString()});
    segments.back().Text += aCharacter;
  };
  qsizetype position = 0;
  while (position < aLine.size()) {
    const QChar character = aLine.at(position);
    const bool opener = (character == QLatin1Char('$') || character == QLatin1Char('#')) &&
                        position + 1 < aLine.size() && aLine.at(position + 1) == QLatin1Char('(');
    if (opener) {
      const qsizetype closer = aLine.indexOf(QLatin1Char(')'), position + 2);
      const QString sameKind = QString(character) + QLatin1Char('(');
      // Looks for another opener of the same kind before the closing bracket; if there is one, the
      // present opener is plain text. "$(a $(b)" gives the text "$(a " and the recognition field
      // "b". An opener of the other kind does not count: "$(a#(b)" is one recognition field named
      // "a#(b".
      const qsizetype nested = aLine.indexOf(sameKind, position + 1);
      if (closer >= 0 && (nested < 0 || nested > closer)) {
        const TTemplateSegment::TKind kind = character == QLatin1Char('$')
                                                 ? TTemplateSegment::eRecognitionField
                                                 : TTemplateSegment::eCallField;
        // The length leaves out the two opening characters: in "$(ab)" at position 0 the closer is
        // at 4, which gives 2 characters. "$()" yields a field with an empty name.
        segments.push_back({kind, aLine.mid(position + 2, closer - position - 2)});
        position = closer + 1;
        continue;
      }
    }
    // An opener without a usable closer lands here too. Only its first character is consumed, so
    // the scan goes on right behind it and can still find a later placeholder.
    addText(character);
    ++position;
  }
  return segments;
}

TVESKStateLine VESKStateLine(int aServiceState, bool aSignedIn, quint32 aNow, quint32 aLastMessageTick,
                             quint32 aGraceTick)
{
  switch (aServiceState) {
  case 0:
    return {QStringLiteral("The Recognition Synchronization Service is not installed"), TVESKStateLine::eRed};
  case 2:
  case 5:
    return {QStringLiteral("The Recognition Synchronization Service is starting"), TVESKStateLine::eBlack};
  case 4:
    // Tick counts wrap; unsigned differences stay right across the wrap.
    if (aSignedIn) {
      // Example across the wrap: last message at tick 4294967000, now 704, difference 1000, so
      // still running ok. At exactly 45000 the service counts as not responding.
      if (aNow - aLastMessageTick < VESKSilenceLimitMs)
        return {QStringLiteral("The Recognition Synchronization Service is running ok"),
                TVESKStateLine::eGreyed};
      return {QStringLiteral("The Recognition Synchronization Service is not responding"),
              TVESKStateLine::eRed, 1};
    }
    // Without a sign-in the service gets 5000 ms from aGraceTick: at 4999 it is still being
    // checked, at 5000 it is reported as not signed in.
    if (aNow - aGraceTick < VESKGracePeriodMs)
      return {QStringLiteral("The Recognition Synchronization Service is being checked"),
              TVESKStateLine::eGreyed};
    return {QStringLiteral("The Recognition Synchronization Service is not signed in"), TVESKStateLine::eRed};
  default:
    // Tag 0 asks for the "Start" button. The results that name no tag keep the default -1 and show
    // no button.
    return {QStringLiteral("The Recognition Synchronization Service is not running"), TVESKStateLine::eRed,
            0};
  }
}

TSynchronizationLine SynchronizationLine(const QString& aTaskStatus, const QString& aProgressStatus,
                                         double aPercentage, qint32 aCount, const QString& aFailReason,
                                         TDateTime aNow, TDateTime aNextUpdateLocal,
                                         const QString& aAutoUpdateFlags,
                                         const QString& aOtherCreatorComputer,
                                         const TFormTranslate& aTranslate)
{
  struct TProgressText
  {
    const char* Status;
    const char* Text;
  };
  static const TProgressText progressTexts[] = {
      {"RetrievingData", "Retrieving data"},      {"DetermineChanges", "Determining changes"},
      {"UploadingData", "Uploading data"},        {"DeletingOldRecords", "Deleting old records"},
      {"AddingNewRecords", "Adding new records"}, {"Cancelling", "Cancelling"},
      {"UpdatingDatabase", "Updating database"},
  };
  auto line = [&aTranslate](const QString& aEnglish, bool aCanSynchronize) {
    return TSynchronizationLine{true, Tr(aTranslate, aEnglish), aCanSynchronize};
  };

  if (aTaskStatus == QLatin1String("Pending"))
    return line(QStringLiteral("Pending"), false);
  if (aTaskStatus == QLatin1String("Active")) {
    for (const TProgressText& progress : progressTexts) {
      if (aProgressStatus == QLatin1String(progress.Status))
        return {true, Tr(aTranslate, QLatin1String(progress.Text)) + ProgressSuffix(aPercentage, aCount),
                false};
    }
    return {true, QString(), true};
  }
  // The reason of a failure passes through the translator like the fixed texts; one it does not
  // know depends on the bound event.
  if (aTaskStatus == QLatin1String("Failed"))
    return aFailReason.isEmpty() ? line(QStringLiteral("Failed"), true) : line(aFailReason, true);
  if (aTaskStatus == QLatin1String("Cancelled"))
    return line(QStringLiteral("Cancelled"), true);
  if (aTaskStatus == QLatin1String("Initializing"))
    return line(QStringLiteral("Initializing"), false);
  if (aTaskStatus == QLatin1String("Completed"))
    return line(QStringLiteral("Updating status"), true);
  // An unknown status sets Changed to false, which tells the caller to leave line and button
  // alone; the other two values are then only fillers.
  if (!aTaskStatus.isEmpty())
    return {false, QString(), true};

  // No task: the schedule.
  if (aNextUpdateLocal != 0) {
    // 1/1440 of a day is one minute. With an update due at 10:00, 10:00:30 still reads "Scheduling
    // next synchronization" and 10:01:30 reads as queued.
    if (aNow > aNextUpdateLocal + 1.0 / 1440.0) {
      if (!aOtherCreatorComputer.isEmpty())
        return {true,
                Tr(aTranslate, QStringLiteral("Next synchronization is queued on")) + QLatin1Char(' ') +
                    aOtherCreatorComputer,
                false};
      return line(QStringLiteral("Next synchronization is queued"), false);
    }
    if (aNow >= aNextUpdateLocal)
      return line(QStringLiteral("Scheduling next synchronization"), false);
    // Here the update lies ahead: 150 minutes before it the line reads "Automatic synchronization
    // in 2 hours", and synchronizing by hand is allowed.
    return {true,
            Tr(aTranslate, QStringLiteral("Automatic synchronization in")) + QLatin1Char(' ') +
                TimeUntilText(aNow, aNextUpdateLocal, aTranslate),
            true};
  }
  // Flags without a next time mean that automatic updating is on but not yet planned, so the line
  // differs from the disabled one below.
  if (!aAutoUpdateFlags.isEmpty())
    return line(QStringLiteral("Scheduling next synchronization"), false);
  return line(QStringLiteral("Automatic synchronization disabled"), true);
}
