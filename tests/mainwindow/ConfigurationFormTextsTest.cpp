/*
 * Checks the functions that turn raw states, times and progress values into the texts shown on a
 * form, and the command that starts the synchronization service. Apart from the closing test, each
 * function has a case struct, an empty fixture, one parameterized test body and a table of inputs
 * with expected results. Functions that translate receive Marked as their translator, so angle
 * brackets in an expected string show which words were translated and which were inserted as they
 * are. Date cases are offsets from one fixed moment, so no result depends on the clock.
 */
#include "mainwindow/ConfigurationFormTexts.h"
#include "mainwindow/VESKServiceStart.h"
#include "platform/test/RecordingProcessLauncher.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Date values count days, with the time of day as the fraction, so a minute is 1/1440 and a second
// 1/86400.
constexpr double Minute = 1.0 / 1440.0;
constexpr double Second = 1.0 / 86400.0;
// Near 46000 a double resolves only about 0.6 microseconds of a day count. Now plus or minus an
// offset is therefore rounded, and a difference meant to be exactly two minutes can come out a
// hair below it. The cases that sit right on a boundary need the tested functions to tolerate
// that.
const TDateTime Now = 46000.5; // some afternoon in 2025

// Marks every translated word, so that a test sees what went through the translator.
QString Marked(const QString& aText)
{
  // "minute" becomes "<minute>", while a number joined on afterwards stays outside the brackets,
  // as in "2 <minutes>".
  return QLatin1Char('<') + aText + QLatin1Char('>');
}

// --- Time until --------------------------------------------------------------------------------

struct TTimeCase
{
  // Both time suites use this field with opposite signs: TimeUntilTest adds it to Now and AgeTest
  // subtracts it. A negative value is a moment already past in the first suite and a stamp still
  // in the future in the second.
  double Offset; // days from Now
  const char* Expected;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TTimeCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Offset << " days";
}

// The fixture only ties the parameter type to a suite name. AgeTest takes the same struct but
// needs its own class, because cases are instantiated per fixture.
class TimeUntilTest : public ::testing::TestWithParam<TTimeCase>
{
};

TEST_P(TimeUntilTest, CountsWholeMinutesAndRoundsHalvesToEven)
{
  EXPECT_EQ(QString::fromUtf8(GetParam().Expected), TimeUntilText(Now, Now + GetParam().Offset, Marked));
}

// Minutes are cut off, not rounded (119 min 59 s gives 119), and never drop below 1, even for a
// time already past. Hours take over at 120 minutes and days at 2880, and these are rounded: 151 /
// 60 = 2.52 gives 3, and 2879 / 60 = 47.98 gives "48 <hours>" just before the switch to days.
// Exact halves go to the even neighbour, so both 2.5 and 3.5 are needed to tell this from ordinary
// rounding up.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeUntilTest,
    ::testing::Values(TTimeCase{-5 * Minute, "1 <minute>"}, TTimeCase{0, "1 <minute>"},
                      TTimeCase{90 * Second, "1 <minute>"}, TTimeCase{2 * Minute, "2 <minutes>"},
                      TTimeCase{59 * Minute, "59 <minutes>"},
                      TTimeCase{119 * Minute + 59 * Second, "119 <minutes>"},
                      TTimeCase{120 * Minute, "2 <hours>"}, TTimeCase{150 * Minute, "2 <hours>"}, // 2.5 -> 2
                      TTimeCase{210 * Minute, "4 <hours>"},                                       // 3.5 -> 4
                      TTimeCase{151 * Minute, "3 <hours>"}, TTimeCase{2879 * Minute, "48 <hours>"},
                      TTimeCase{2880 * Minute, "2 <days>"}, TTimeCase{3600 * Minute, "2 <days>"}, // 2.5 -> 2
                      TTimeCase{5040 * Minute, "4 <days>"}                                        // 3.5 -> 4
                      ));

// --- Age ---------------------------------------------------------------------------------------

class AgeTest : public ::testing::TestWithParam<TTimeCase>
{
};

TEST_P(AgeTest, CountsWholeMinutesSinceTheStamp)
{
  // Subtracting the offset puts the stamp in the past, so a positive offset is the age itself.
  EXPECT_EQ(QString::fromUtf8(GetParam().Expected), AgeText(Now, Now - GetParam().Offset, Marked));
}

// Unlike the time until, an age below one whole minute has its own text, which also covers stamps
// in the future. The unit and "ago" sit inside one pair of brackets because they are translated as
// a single phrase.
INSTANTIATE_TEST_SUITE_P(
    Cases, AgeTest,
    ::testing::Values(TTimeCase{-10 * Minute, "<just now>"}, TTimeCase{0, "<just now>"},
                      TTimeCase{59 * Second, "<just now>"}, TTimeCase{Minute, "1 <minute ago>"},
                      TTimeCase{2 * Minute, "2 <minutes ago>"}, TTimeCase{119 * Minute, "119 <minutes ago>"},
                      TTimeCase{150 * Minute, "2 <hours ago>"}, TTimeCase{2880 * Minute, "2 <days ago>"},
                      TTimeCase{10 * 1440 * Minute, "10 <days ago>"}));

// --- Progress suffix ---------------------------------------------------------------------------

struct TProgressCase
{
  // -1 stands for an unknown percentage. Other negative values are not treated as unknown: -0.5 is
  // expected to appear as "-0.5%".
  double Percentage;
  // -1 stands for an unknown count, while 0 is a real count and is shown.
  qint32 Count;
  const char* Expected;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TProgressCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Percentage << "% of " << aCase.Count;
}

class ProgressSuffixTest : public ::testing::TestWithParam<TProgressCase>
{
};

TEST_P(ProgressSuffixTest, ShowsWhatIsKnown)
{
  EXPECT_EQ(QString::fromUtf8(GetParam().Expected), ProgressSuffix(GetParam().Percentage, GetParam().Count));
}

// The count is put in parentheses only when it follows a percentage: 40 with 120 gives ": 40%
// (120)", but an unknown percentage with count 0 gives ": 0". Zero percent is likewise a known
// value and must not vanish.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressSuffixTest,
                         ::testing::Values(TProgressCase{40, 120, ": 40% (120)"},
                                           TProgressCase{12.5, -1, ": 12.5%"}, TProgressCase{-1, 0, ": 0"},
                                           TProgressCase{-1, -1, ""}, TProgressCase{0, -1, ": 0%"},
                                           TProgressCase{-0.5, -1, ": -0.5%"}));

// --- Notification template lines ---------------------------------------------------------------

struct TSegmentCase
{
  const char* Line;
  // Segments written as kind letter + text, joined by "|": T plain, R recognition field, C call field.
  const char* Expected;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TSegmentCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Line));
}

// Flattens the segments into one string, so a single comparison covers their kind, text and order.
// The notation is unambiguous only while no case text contains "|" itself.
QString Describe(const std::vector<TTemplateSegment>& aSegments)
{
  QStringList parts;
  for (const TTemplateSegment& segment : aSegments) {
    // Any kind other than the first two is written as C, so a new kind would need its own letter
    // here to be told apart.
    const char kind = segment.Kind == TTemplateSegment::eText               ? 'T'
                      : segment.Kind == TTemplateSegment::eRecognitionField ? 'R'
                                                                            : 'C';
    parts << QLatin1Char(kind) + segment.Text;
  }
  return parts.join(QLatin1Char('|'));
}

class SplitTemplateLineTest : public ::testing::TestWithParam<TSegmentCase>
{
};

TEST_P(SplitTemplateLineTest, FindsPlaceholders)
{
  EXPECT_EQ(QString::fromUtf8(GetParam().Expected),
            Describe(SplitTemplateLine(QString::fromUtf8(GetParam().Line))));
}

// A "$" or "#" opens a placeholder only when "(" follows directly, so "$5" stays text, as does an
// opener that is never closed. Neighbouring placeholders yield no empty text segment between them,
// yet "$()" still yields a field with an empty name. In "$(a $(b)" the second "$(" restarts the
// search, which leaves "$(a " as text and "b" as the field.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTemplateLineTest,
    ::testing::Values(TSegmentCase{"Call from $(Name) on #(Caller number)!",
                                   "TCall from |RName|T on |CCaller number|T!"},
                      TSegmentCase{"$(A)#(B)", "RA|CB"}, TSegmentCase{"", ""},
                      TSegmentCase{"Price $5 #1", "TPrice $5 #1"},
                      TSegmentCase{"open $(never closed", "Topen $(never closed"},
                      // A second opener of the same kind before the ")" makes the first one plain.
                      TSegmentCase{"$(a $(b)", "T$(a |Rb"},
                      // An opener of the other kind inside does not.
                      TSegmentCase{"$(a #(b)", "Ra #(b"}, TSegmentCase{"$()", "R"},
                      TSegmentCase{"#(Caller name) (x)", "CCaller name|T (x)"}));

// --- Service state line ------------------------------------------------------------------------

struct TVESKCase
{
  int State;
  bool SignedIn;
  // A wrapping 32-bit tick count, unrelated to the date constant of the same name outside this
  // struct.
  quint32 Now;
  quint32 LastMessage;
  quint32 Grace;
  const char* Text;
  TVESKStateLine::TColour Colour;
  // The cases expect 0 together with "not running", 1 together with "not responding", and -1 for
  // the other texts.
  int ButtonTag;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TVESKCase& aCase, std::ostream* aStream)
{
  *aStream << "state " << aCase.State << (aCase.SignedIn ? ", signed in" : ", not signed in") << ", now " << aCase.Now << ", last message " << aCase.LastMessage;
}

class VESKStateLineTest : public ::testing::TestWithParam<TVESKCase>
{
};

TEST_P(VESKStateLineTest, MapsServiceStateAndSilence)
{
  const TVESKCase& c = GetParam();
  const TVESKStateLine line = VESKStateLine(c.State, c.SignedIn, c.Now, c.LastMessage, c.Grace);
  // EXPECT rather than ASSERT lets one run report wrong text, colour and tag together.
  EXPECT_EQ(QString::fromUtf8(c.Text), line.Text);
  EXPECT_EQ(c.Colour, line.Colour);
  EXPECT_EQ(c.ButtonTag, line.ButtonTag);
}

constexpr auto Black = TVESKStateLine::eBlack;
constexpr auto Greyed = TVESKStateLine::eGreyed;
constexpr auto Red = TVESKStateLine::eRed;

// In state 4 while signed in, silence decides: 100000 - 55001 = 44999 ticks is still ok, 45000 is
// not responding. The difference must be taken in unsigned 32-bit arithmetic: 1000 - 0xFFFFF000
// wraps to 5096, well under the limit, whereas a wider type would give a wrong result. Without a
// sign-in, Grace 10000 moves the change from "being checked" to "not signed in" to tick 15000.
// States 2 and 5 both count as starting, and 1, 3 and 7 share the "not running" result.
INSTANTIATE_TEST_SUITE_P(
    Cases, VESKStateLineTest,
    ::testing::Values(
        TVESKCase{0, true, 1000, 1000, 0, "The Recognition Synchronization Service is not installed", Red,
                  -1},
        TVESKCase{2, false, 0, 0, 0, "The Recognition Synchronization Service is starting", Black, -1},
        TVESKCase{5, false, 0, 0, 0, "The Recognition Synchronization Service is starting", Black, -1},
        TVESKCase{4, true, 100000, 55001, 0, "The Recognition Synchronization Service is running ok", Greyed,
                  -1},
        TVESKCase{4, true, 100000, 55000, 0, "The Recognition Synchronization Service is not responding", Red,
                  1},
        // The tick count wrapped between the last message and now.
        TVESKCase{4, true, 1000, 0xFFFFF000u, 0, "The Recognition Synchronization Service is running ok",
                  Greyed, -1},
        TVESKCase{4, false, 14999, 0, 10000, "The Recognition Synchronization Service is being checked",
                  Greyed, -1},
        TVESKCase{4, false, 15000, 0, 10000, "The Recognition Synchronization Service is not signed in", Red,
                  -1},
        TVESKCase{1, true, 0, 0, 0, "The Recognition Synchronization Service is not running", Red, 0},
        TVESKCase{3, true, 0, 0, 0, "The Recognition Synchronization Service is not running", Red, 0},
        TVESKCase{7, true, 0, 0, 0, "The Recognition Synchronization Service is not running", Red, 0}));

// --- Next synchronization line -----------------------------------------------------------------

struct TSyncCase
{
  const char* TaskStatus;
  const char* ProgressStatus;
  double Percentage;
  qint32 Count;
  const char* FailReason;
  double NextUpdateOffset; // days from Now; NaN = not set
  const char* Flags;
  const char* OtherComputer;
  // When false, the test compares neither Text nor CanSynchronize, so their values in such a case
  // have no effect.
  bool Changed;
  const char* Text;
  bool CanSynchronize;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TSyncCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.TaskStatus != nullptr ? aCase.TaskStatus : "(none)")) << "/" << ::testing::PrintToString(std::string(aCase.ProgressStatus != nullptr ? aCase.ProgressStatus : "(none)")) << " " << aCase.Percentage << "% of " << aCase.Count;
}

class SynchronizationLineTest : public ::testing::TestWithParam<TSyncCase>
{
};

TEST_P(SynchronizationLineTest, FollowsTaskStatusThenSchedule)
{
  const TSyncCase& c = GetParam();
  // NaN compares unequal even to itself, so only isnan can detect it. It is turned into 0, the
  // date that stands for no scheduled update. An offset of 0 could not serve as the marker, since
  // it means an update due exactly now.
  const TDateTime next = std::isnan(c.NextUpdateOffset) ? 0 : Now + c.NextUpdateOffset;
  const TSynchronizationLine line =
      SynchronizationLine(QString::fromUtf8(c.TaskStatus), QString::fromUtf8(c.ProgressStatus), c.Percentage,
                          c.Count, QString::fromUtf8(c.FailReason), Now, next, QString::fromUtf8(c.Flags),
                          QString::fromUtf8(c.OtherComputer), Marked);
  EXPECT_EQ(c.Changed, line.Changed);
  // Text and CanSynchronize carry meaning only when the line reports a change, so they are left
  // unchecked otherwise.
  if (c.Changed) {
    EXPECT_EQ(QString::fromUtf8(c.Text), line.Text);
    EXPECT_EQ(c.CanSynchronize, line.CanSynchronize);
  }
}

constexpr double NotSet = std::numeric_limits<double>::quiet_NaN();

// The task status is looked at first, and the schedule counts only in the later group. A known
// progress step gets the progress suffix, but an unknown one such as "Sleeping" shows no text
// despite its 50% and 5, and still allows synchronizing. The failure reason passes through the
// translator, while the computer name is appended untranslated. An update 30 seconds overdue is
// still being scheduled; at 2 minutes it counts as queued. For a coming update the wording matches
// the time-until cases: 150 minutes gives "2 <hours>".
INSTANTIATE_TEST_SUITE_P(
    Cases, SynchronizationLineTest,
    ::testing::Values(
        TSyncCase{"Pending", "", -1, -1, "", NotSet, "", "", true, "<Pending>", false},
        TSyncCase{"Active", "RetrievingData", 40, 120, "", NotSet, "", "", true,
                  "<Retrieving data>: 40% (120)", false},
        TSyncCase{"Active", "DetermineChanges", -1, -1, "", NotSet, "", "", true, "<Determining changes>",
                  false},
        TSyncCase{"Active", "UploadingData", 5, -1, "", NotSet, "", "", true, "<Uploading data>: 5%", false},
        TSyncCase{"Active", "DeletingOldRecords", -1, 7, "", NotSet, "", "", true,
                  "<Deleting old records>: 7", false},
        TSyncCase{"Active", "AddingNewRecords", -1, -1, "", NotSet, "", "", true, "<Adding new records>",
                  false},
        TSyncCase{"Active", "Cancelling", -1, -1, "", NotSet, "", "", true, "<Cancelling>", false},
        TSyncCase{"Active", "UpdatingDatabase", -1, -1, "", NotSet, "", "", true, "<Updating database>",
                  false},
        TSyncCase{"Active", "Sleeping", 50, 5, "", NotSet, "", "", true, "", true},
        TSyncCase{"Failed", "", -1, -1, "Source file missing", NotSet, "", "", true, "<Source file missing>",
                  true},
        TSyncCase{"Failed", "", -1, -1, "", NotSet, "", "", true, "<Failed>", true},
        TSyncCase{"Cancelled", "", -1, -1, "", NotSet, "", "", true, "<Cancelled>", true},
        TSyncCase{"Initializing", "", -1, -1, "", NotSet, "", "", true, "<Initializing>", false},
        TSyncCase{"Completed", "", -1, -1, "", NotSet, "", "", true, "<Updating status>", true},
        TSyncCase{"Idle", "", -1, -1, "", NotSet, "", "", false, "", true},
        // Schedule.
        TSyncCase{"", "", -1, -1, "", -30 * Second, "day", "", true, "<Scheduling next synchronization>",
                  false},
        TSyncCase{"", "", -1, -1, "", -2 * Minute, "day", "", true, "<Next synchronization is queued>",
                  false},
        TSyncCase{"", "", -1, -1, "", -2 * Minute, "day", "PC-OFFICE", true,
                  "<Next synchronization is queued on> PC-OFFICE", false},
        TSyncCase{"", "", -1, -1, "", NotSet, "hour", "", true, "<Scheduling next synchronization>", false},
        TSyncCase{"", "", -1, -1, "", NotSet, "", "", true, "<Automatic synchronization disabled>", true},
        TSyncCase{"", "", -1, -1, "", 150 * Minute, "day", "", true,
                  "<Automatic synchronization in> 2 <hours>", true},
        TSyncCase{"", "", -1, -1, "", 59 * Minute, "day", "", true,
                  "<Automatic synchronization in> 59 <minutes>", true}));

} // namespace

TEST(VESKServiceStartCommand, StartsOrRestartsTheUnitElevatedWhenPossible)
{
  const TRecordingProcessLauncher withElevation(QStringLiteral("pkexec"));
  // Braces are needed here: with parentheses, the line would declare a function taking a
  // QString-returning function instead of creating an object.
  const TRecordingProcessLauncher withoutElevation{QString()};
  // The elevation program, when there is one, becomes the first element, and the remaining command
  // follows unchanged. The flag selects the verb: false gives "start", true gives "restart". Each
  // argument is its own list element, so the order of elements matters.
  EXPECT_EQ(QStringList({QStringLiteral("pkexec"), QStringLiteral("systemctl"), QStringLiteral("start"),
                         QStringLiteral("RecognitionUpdateClientService.service")}),
            VESKServiceStartCommand(false, withElevation));
  EXPECT_EQ(QStringList({QStringLiteral("systemctl"), QStringLiteral("restart"),
                         QStringLiteral("RecognitionUpdateClientService.service")}),
            VESKServiceStartCommand(true, withoutElevation));
}
