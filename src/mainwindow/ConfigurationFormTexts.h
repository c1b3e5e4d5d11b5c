#pragma once

#include "communication/CommunicationDateTime.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

// The texts of the configuration form that follow from values alone, kept apart from the widgets
// so that each rule can be checked on its own. Texts are English; aTranslate translates the
// words (numbers are never passed through it).

using TFormTranslate = std::function<QString(const QString& aText)>;

// Whole minutes from aFrom to aTo (negative when aTo lies before aFrom), counted in milliseconds
// so that a value like 59 minutes does not become 58 through rounding of the day fraction.
qint64 WholeMinutesBetween(TDateTime aFrom, TDateTime aTo);

// "5 minutes", "2 hours", ... until the local time aTarget, seen at the local time aNow.
QString TimeUntilText(TDateTime aNow, TDateTime aTarget, const TFormTranslate& aTranslate);

// "just now", "3 minutes ago", ... for the UTC time stamp aStamp, seen at the UTC time aNow.
QString AgeText(TDateTime aNow, TDateTime aStamp, const TFormTranslate& aTranslate);

// ": 40% (120)", ": 40%", ": 120" or nothing; a percentage counts when above -1, a count when 0 or more.
QString ProgressSuffix(double aPercentage, qint32 aCount);

// One piece of a client call notification line.
struct TTemplateSegment
{
  enum TKind { eText, eRecognitionField, eCallField };
  TKind Kind = eText;
  QString Text; // for the field kinds: the name between the brackets
};

// Splits a notification line into plain text, "$(" recognition field ")" and "#(" call field ")".
// A "$" or "#" that opens no placeholder stays plain text.
std::vector<TTemplateSegment> SplitTemplateLine(const QString& aLine);

// One row of the service state line.
struct TVESKStateLine
{
  enum TColour { eBlack, eGreyed, eRed };
  QString Text; // English
  TColour Colour = eBlack;
  int ButtonTag = -1; // -1 hidden, 0 "Start", 1 "Restart"
};

inline constexpr quint32 VESKSilenceLimitMs = 45000;
inline constexpr quint32 VESKGracePeriodMs = 5000;

// The service state line for the service manager state aServiceState (0 not installed,
// 2 start pending, 4 running, 5 continue pending, others not running) at the tick aNow.
TVESKStateLine VESKStateLine(int aServiceState, bool aSignedIn, quint32 aNow, quint32 aLastMessageTick,
                             quint32 aGraceTick);

// The next-synchronization line of an enabled recognition and whether "Synchronize now" may be used.
struct TSynchronizationLine
{
  bool Changed = true; // false: leave line and button as they are
  QString Text;        // already translated
  bool CanSynchronize = true;
};

// From the task state the local service reports; an empty task status gives the schedule
// (aNextUpdateLocal 0 = not set).
TSynchronizationLine SynchronizationLine(const QString& aTaskStatus, const QString& aProgressStatus,
                                         double aPercentage, qint32 aCount, const QString& aFailReason,
                                         TDateTime aNow, TDateTime aNextUpdateLocal,
                                         const QString& aAutoUpdateFlags,
                                         const QString& aOtherCreatorComputer,
                                         const TFormTranslate& aTranslate);
