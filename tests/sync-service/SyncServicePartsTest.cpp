// The pieces of the synchronization service on real files: reading export files, the schedule,
// number normalization and the protected store of local data-source settings.
#include "CsvTextFile.h"
#include "LocalDatasourceSettingsStore.h"
#include "SyncContactBatch.h"
#include "SyncNumberNormalizer.h"
#include "SyncSchedule.h"
#include "SyncServiceLog.h"
#include "TextFileDatasource.h"

#include "KilledWriter.h"
#include "QtPrinters.h"

#include "communication/CommunicationDateTime.h"
#include "communication/CommunicationJsonReader.h"
#include "platform/DataProtection.h"
#include "json/JsonParser.h"
#include "json/JsonWriter.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Gives the path, or an empty string when the file could not be opened or written, which callers
// assert against. The file is flushed and closed as the QFile goes out of scope, before the caller
// opens it.
QString WriteFile(const QTemporaryDir& aFolder, const QString& aName, const QByteArray& aBytes)
{
  const QString path = QDir(aFolder.path()).filePath(aName);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(aBytes) != aBytes.size())
    return QString();
  return path;
}

// Each UTF-16 code unit gives two bytes, low byte first: U+20AC becomes AC 20. A character outside
// the basic plane is two units in a QString and simply comes out as four bytes.
QByteArray Utf16Le(const QString& aText, bool aBom)
{
  // Without the mark the array starts empty and holds nothing but the text.
  QByteArray bytes = aBom ? QByteArray("\xFF\xFE", 2) : QByteArray();
  for (const QChar character : aText) {
    bytes.append(char(character.unicode() & 0xFF));
    bytes.append(char(character.unicode() >> 8));
  }
  return bytes;
}

// One export file as bytes with what the reader must find in it. Name is also the suffix of the
// test's name, so it has to be unique and made of letters, digits and underscores.
struct TCsvCase
{
  const char* Name;
  QByteArray Bytes;
  QChar Delimiter;
  TCsvTextFile::TEncoding Encoding;
  QStringList Header;
  QStringList SecondRow;
  int RowCount; // including the header
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of a dump of the whole structure.
void PrintTo(const TCsvCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class CsvTextFileTest : public ::testing::TestWithParam<TCsvCase>
{
};

TEST_P(CsvTextFileTest, DetectsEncodingAndDelimiterAndReadsRows)
{
  const TCsvCase& testCase = GetParam();
  QTemporaryDir folder;
  const QString path = WriteFile(folder, QStringLiteral("input.csv"), testCase.Bytes);
  ASSERT_FALSE(path.isEmpty());
  TCsvTextFile file;
  // Opening already settles delimiter and encoding; both are checked before a row is read.
  ASSERT_EQ(file.Open(path), QString());
  EXPECT_EQ(file.Delimiter(), testCase.Delimiter);
  EXPECT_EQ(file.Encoding(), testCase.Encoding);
  QList<QStringList> rows;
  ASSERT_EQ(file.Read([&](qint64, const QStringList& aRow) {
    rows.append(aRow);
    return true;
  }),
            QString());
  // Fatal, because the row at index 1 is used below.
  ASSERT_EQ(rows.size(), testCase.RowCount);
  EXPECT_EQ(rows.at(0), testCase.Header);
  EXPECT_EQ(rows.at(1), testCase.SecondRow);
  // Progress is counted in bytes of the file, not in characters: after a full pass it includes the
  // byte order mark and both bytes of each UTF-16 unit.
  EXPECT_EQ(file.BytesRead(), testCase.Bytes.size());
}

const QStringList NamePhone{QStringLiteral("Name"), QStringLiteral("Phone")};

// The quoted case has commas and a semicolon inside its fields and mixes both kinds of line end,
// so neither may mislead the detection. The tab case starts a line with a delimiter and must give
// an empty first field, not shift the phone number to the left. In the Latin-1 case the byte C9 is
// followed by an m, which is not valid UTF-8, and must give the same name as the UTF-8 case. With
// a byte order mark the first field is still exactly "Name".
INSTANTIATE_TEST_SUITE_P(
    Files, CsvTextFileTest,
    ::testing::Values(TCsvCase{"comma",
                               "Name,Phone\nAnna,020 1234567\nBob,030 7654321\n",
                               QLatin1Char(','),
                               TCsvTextFile::TEncoding::eUtf8,
                               NamePhone,
                               {QStringLiteral("Anna"), QStringLiteral("020 1234567")},
                               3},
                      TCsvCase{"semicolon_quoted",
                               "Name;Phone\n\"Jansen; J.\";\"020, 1234567\"\r\n",
                               QLatin1Char(';'),
                               TCsvTextFile::TEncoding::eUtf8,
                               NamePhone,
                               {QStringLiteral("Jansen; J."), QStringLiteral("020, 1234567")},
                               2},
                      TCsvCase{"tab_keeps_blank_fields",
                               "Name\tPhone\n\t020 1234567\n",
                               QLatin1Char('\t'),
                               TCsvTextFile::TEncoding::eUtf8,
                               NamePhone,
                               {QString(), QStringLiteral("020 1234567")},
                               2},
                      TCsvCase{"pipe_no_final_newline",
                               "Name|Phone\nAnna|0201234567",
                               QLatin1Char('|'),
                               TCsvTextFile::TEncoding::eUtf8,
                               NamePhone,
                               {QStringLiteral("Anna"), QStringLiteral("0201234567")},
                               2},
                      TCsvCase{"quoted_line_break",
                               "Name,Phone\n\"Anna\nvan Dam\",1\n",
                               QLatin1Char(','),
                               TCsvTextFile::TEncoding::eUtf8,
                               NamePhone,
                               {QStringLiteral("Anna\nvan Dam"), QStringLiteral("1")},
                               2},
                      TCsvCase{"utf8_bom",
                               "\xEF\xBB\xBFName;Phone\n\xC3\x89mile;1\n",
                               QLatin1Char(';'),
                               TCsvTextFile::TEncoding::eUtf8Bom,
                               NamePhone,
                               {QString::fromUtf8("\xC3\x89mile"), QStringLiteral("1")},
                               2},
                      TCsvCase{"latin1",
                               "Name;Phone\n\xC9mile;1\n",
                               QLatin1Char(';'),
                               TCsvTextFile::TEncoding::eLatin1,
                               NamePhone,
                               {QString::fromUtf8("\xC3\x89mile"), QStringLiteral("1")},
                               2},
                      TCsvCase{"utf16le_bom",
                               Utf16Le(QString::fromUtf8("Name\tPhone\r\n\xC3\x89mile\t1\r\n"), true),
                               QLatin1Char('\t'),
                               TCsvTextFile::TEncoding::eUtf16Le,
                               NamePhone,
                               {QString::fromUtf8("\xC3\x89mile"), QStringLiteral("1")},
                               2}),
    [](const ::testing::TestParamInfo<TCsvCase>& aInfo) { return std::string(aInfo.param.Name); });

TEST(CsvTextFile, MissingFileIsAnError)
{
  // The error comes from Open, before anything asks for rows, in the same words as the Excel
  // reader uses.
  TCsvTextFile file;
  EXPECT_EQ(file.Open(QStringLiteral("/nonexistent/contacts.csv")),
            QStringLiteral("Unable to find the selected file"));
}

// A preview of a large file takes one block from it, not the whole file.
// One field of megabytes (a pasted document, a whole log) between ordinary rows: it comes back
// whole and exact, quotes undoubled and line breaks kept, in UTF-8 and through the UTF-16 decoder.
TEST(CsvTextFile, ReadsAHugeQuotedFieldWholeAndExact)
{
  // The field is built twice side by side: as it must come back, and as it stands in the file.
  QString field;
  QString quoted;
  // The size counts UTF-16 units, so the field passes three million of them, and its UTF-8 form is
  // larger still because two characters of each piece take more than one byte.
  for (int index = 0; field.size() < 3 * 1024 * 1024; ++index) {
    // Each piece holds what could end a field or a row too early: a delimiter, quotes and a line
    // break. The two characters outside ASCII take two and three bytes in UTF-8, so a reader
    // working in blocks may find one split over a boundary. The number makes each piece different,
    // so a lost or repeated piece shows.
    const QString piece = QStringLiteral("line %1; a \"quote\", a comma, \u00e9\u20ac\r\n").arg(index);
    field += piece;
    // Inside a quoted field a quote is written twice: "quote" becomes ""quote"". The replacement
    // works on a copy, as the piece itself is part of the expected text.
    quoted += QString(piece).replace(QLatin1Char('"'), QStringLiteral("\"\""));
  }
  // The huge field stands between a header and an ordinary last row, which shows whether the
  // reader finds its way back to plain rows afterwards.
  const QString text = QStringLiteral("Name,Notes\nAnna,\"") + quoted + QStringLiteral("\"\nBob,short\n");
  struct TCase
  {
    const char* Name;
    QByteArray Bytes;
  };
  const TCase cases[] = {{"UTF-8", text.toUtf8()}, {"UTF-16LE", Utf16Le(text, true)}};
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    QTemporaryDir folder;
    const QString path = WriteFile(folder, QStringLiteral("huge.csv"), testCase.Bytes);
    ASSERT_FALSE(path.isEmpty());
    TCsvTextFile file;
    ASSERT_EQ(file.Open(path), QString());
    QList<QStringList> rows;
    ASSERT_EQ(file.Read([&](qint64, const QStringList& aRow) {
      rows.append(aRow);
      return true;
    }),
              QString());
    // These two are fatal because the rows and fields are taken by index below.
    ASSERT_EQ(rows.size(), 3);
    ASSERT_EQ(rows.at(1).size(), 2);
    EXPECT_EQ(rows.at(1).at(0), QStringLiteral("Anna"));
    // Compared as a whole but reported by the first difference, not as megabytes of text.
    const QString& read = rows.at(1).at(1);
    // Ends at the first difference or at the end of the shorter text, so neither text is read past
    // its end.
    qsizetype differs = 0;
    while (differs < qMin(read.size(), field.size()) && read.at(differs) == field.at(differs))
      ++differs;
    EXPECT_EQ(read.size(), field.size());
    // The size check above is needed beside this one: a result that continued after the right text
    // would also give differs equal to the size of the field.
    EXPECT_EQ(differs, field.size()) << "first difference at " << differs;
    EXPECT_EQ(rows.at(2), (QStringList{QStringLiteral("Bob"), QStringLiteral("short")}));
    EXPECT_EQ(file.BytesRead(), testCase.Bytes.size());
  }
}

TEST(TextFileDatasource, PreviewStopsAfterTheRequestedRows)
{
  QTemporaryDir folder;
  QByteArray bytes = "Name;Phone\n";
  // The last seven digits are 1000000 plus the row number, so they keep the same length throughout
  // and row 49 gives 0201000049.
  for (int row = 0; row < 200000; ++row)
    bytes += "Contact " + QByteArray::number(row) + ";020" + QByteArray::number(1000000 + row) + '\n';
  const QString path = WriteFile(folder, QStringLiteral("large.csv"), bytes);
  ASSERT_FALSE(path.isEmpty());

  const TTextFileDatasource::TPreview preview = TTextFileDatasource::ReadPreview(path, 50);
  ASSERT_EQ(preview.Error, QString());
  ASSERT_EQ(preview.Rows.size(), 50);
  EXPECT_EQ(preview.Rows.at(49), (QStringList{QStringLiteral("Contact 49"), QStringLiteral("0201000049")}));
  EXPECT_EQ(preview.FieldIdentifiers, NamePhone);
  // One block must be enough: fifty short rows fit in it, and reading a second one would mean the
  // preview went on after it had its rows.
  EXPECT_LE(preview.BytesRead, TCsvTextFile::BlockSize);
  EXPECT_LT(preview.BytesRead * 10, bytes.size());
}

TEST(TextFileDatasource, ResultHasFieldsRowsAndSettings)
{
  // The build defines the folder as a string literal, which the compiler joins with the rest of
  // the path. The test thus does not depend on the folder it is started from.
  const QString path = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/fixtures/contacts.csv");
  const TTextFileDatasource::TPreview preview = TTextFileDatasource::ReadPreview(path, 2);
  ASSERT_EQ(preview.Error, QString());
  // The result is written as JSON and parsed again, so the checks look at it the way a receiver
  // would, not at the preview itself.
  TJsonWriter writer;
  TTextFileDatasource::WriteDataResult(writer, preview, path);
  const std::optional<TJsonValue> result = ParseJson(writer.Text());
  ASSERT_TRUE(result && result->IsObject());
  const TJsonValue* fields = result->Find(u"DatasourceFields");
  ASSERT_TRUE(fields && fields->IsArray());
  ASSERT_EQ(fields->Elements().size(), 4u);
  // Index 1 is the second field: its label is the header's text, and its type is a separate word
  // for what the field holds.
  EXPECT_EQ(fields->Elements()[1].Find(u"FieldLabel")->Text(), QStringLiteral("Phone"));
  EXPECT_EQ(fields->Elements()[1].Find(u"FieldType")->Text(), QStringLiteral("Phone number"));
  EXPECT_EQ(fields->Elements()[3].Find(u"FieldType")->Text(), QStringLiteral("Email"));
  const TJsonValue* rows = result->Find(u"DatasourceRows");
  ASSERT_TRUE(rows && rows->IsArray());
  ASSERT_EQ(rows->Elements().size(), 2u);
  // The name contains the delimiter of a quoted field and comes back in one piece, without its
  // quotes.
  EXPECT_EQ(rows->Elements()[0].Elements()[0].Text(), QStringLiteral("Jansen; J."));
  // A short line still gives one value per field.
  EXPECT_EQ(rows->Elements()[1].Elements().size(), 4u);
  // The path is handed back under "filename", so the result tells which file it was made from.
  EXPECT_EQ(result->Find(u"DatasourceSettings")->Find(u"filename")->Text(), path);
}

TEST(TextFileDatasource, FieldIdentifiersAreUniqueAndNeverEmpty)
{
  // A blank name takes its position counted from 1, hence "Column 2". Names are trimmed and
  // compared without case, so the third and fourth are the second and third "phone" and get (2)
  // and (3), each in its own spelling.
  EXPECT_EQ(TDatasourcePreview::IdentifiersOfHeader(
                {QStringLiteral("Phone"), QString(), QStringLiteral("phone"), QStringLiteral(" Phone ")}),
            (QStringList{QStringLiteral("Phone"), QStringLiteral("Column 2"), QStringLiteral("phone (2)"),
                         QStringLiteral("Phone (3)")}));
}

// Times are given relative to the moment of the test and in days, the unit of the dates in the
// record.
struct TScheduleCase
{
  const char* Name;
  bool Enabled;
  const char* Flags;
  double SynchronizedAgoDays; // < 0: never
  double NextUpdateInDays;    // NaN: not set
  bool Due;
};

void PrintTo(const TScheduleCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class SyncScheduleTest : public ::testing::TestWithParam<TScheduleCase>
{
};

TEST_P(SyncScheduleTest, IsDue)
{
  const TScheduleCase& testCase = GetParam();
  // IsDue is given the current moment as an argument, so a fixed one makes the result independent
  // of the clock.
  const double now = EncodeDateTime(2026, 6, 1, 12, 0, 0);
  TCorvanti2014CommunicationEventReplicatorInfoRecord recognition;
  recognition.Enabled = testCase.Enabled;
  recognition.AutoUpdateFlags = QString::fromLatin1(testCase.Flags);
  // A negative value leaves both stamps as the record has them by default, which stands for a
  // recognition that never ran. Otherwise the two are set to the same moment.
  if (testCase.SynchronizedAgoDays >= 0)
    recognition.SynchronizedTimeStamp = recognition.LastUpdateFinished = now - testCase.SynchronizedAgoDays;
  // NaN is unequal to everything, itself included, so a comparison with NotSet would never match
  // and isnan is needed.
  if (!std::isnan(testCase.NextUpdateInDays))
    recognition.NextUpdate = now + testCase.NextUpdateInDays;
  EXPECT_EQ(TSyncSchedule::IsDue(recognition, now), testCase.Due);
}

constexpr double NotSet = std::numeric_limits<double>::quiet_NaN();
// One minute as a fraction of a day of 1440 minutes; 61 * Minute is just over an hour.
constexpr double Minute = 1.0 / (24 * 60);

// A recognition that is off is not due even when it never ran. With empty flags the first run is
// due and later ones are not, until a next update in the past asks for one. Each period is tried
// close to its edge: 59 and 61 minutes for the hour, a minute past for the day and the week. A
// flag the schedule does not know runs daily.
INSTANTIATE_TEST_SUITE_P(
    Schedules, SyncScheduleTest,
    ::testing::Values(TScheduleCase{"never_synchronized", true, "", -1, NotSet, true},
                      TScheduleCase{"disabled", false, "hour", -1, NotSet, false},
                      TScheduleCase{"manual_after_a_run", true, "", 30, NotSet, false},
                      TScheduleCase{"synchronize_now_request", true, "", 30, -Minute, true},
                      TScheduleCase{"next_update_ahead", true, "week", 1, 6, false},
                      TScheduleCase{"hour_passed", true, "hour", 61 * Minute, NotSet, true},
                      TScheduleCase{"hour_not_yet", true, "hour", 59 * Minute, NotSet, false},
                      TScheduleCase{"day_passed", true, "day", 1 + Minute, NotSet, true},
                      TScheduleCase{"week_not_yet", true, "week", 6.9, NotSet, false},
                      TScheduleCase{"week_passed", true, "week", 7 + Minute, NotSet, true},
                      TScheduleCase{"unknown_flag_counts_as_day", true, "month", 1 + Minute, NotSet, true}),
    [](const ::testing::TestParamInfo<TScheduleCase>& aInfo) { return std::string(aInfo.param.Name); });

// The configuration server writes the list's dates as local wall-clock texts; the service must
// read them with the same meaning in any zone, east or west of UTC.
class SyncScheduleZoneTest : public ::testing::TestWithParam<const char*>
{
protected:
  void SetUp() override
  {
    // The old value is saved before it is replaced. Whether it was set is kept apart, because
    // qgetenv gives an empty array both for an unset variable and for an empty one.
    mSavedZone = qgetenv("TZ");
    mHadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", GetParam());
    // The C library keeps the zone it has worked out, so it is told to read TZ again after each
    // change.
    tzset();
  }
  void TearDown() override
  {
    // An unset TZ has to be removed again, not set to an empty text, because the C library treats
    // the two differently. Otherwise later tests in this process would run in another zone.
    if (mHadZone)
      qputenv("TZ", mSavedZone);
    else
      qunsetenv("TZ");
    tzset();
  }
  // One recognition of a list reply whose dates lie the given seconds from now, written as the
  // server writes them.
  static TCorvanti2014CommunicationEventReplicatorInfoRecord Listed(const char* aFlags, qint64 aFinishedAgo,
                                                                    qint64 aNextUpdateIn)
  {
    // Taken as local time, hence in the zone that SetUp has just set. One reading serves all the
    // texts of a reply, so they cannot drift apart.
    const QDateTime now = QDateTime::currentDateTime();
    const auto text = [&](qint64 aSeconds) {
      return now.addSecs(aSeconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    // %2 stands twice, so the last finish and the synchronization stamp are the same text. The
    // finish time is passed negated because it lies in the past, while the next update may lie on
    // either side of now.
    const QString reply =
        QStringLiteral(
            "{\"InfoRecords\":[{\"ReplicatorId\":\"R1\",\"Enabled\":true,\"AutoUpdateFlags\":\"%1\","
            "\"NumberSettings\":{},\"NotificationTemplate\":{\"Body\":[]},\"DatasourceFields\":[],"
            "\"DatasourceSettings\":{},\"Scripts\":[],\"WizardSettings\":{},"
            "\"LastUpdateFinished\":\"%2\",\"SynchronizedTimeStamp\":\"%2\",\"NextUpdate\":\"%3\"}],"
            "\"ServerTime\":\"%4\"}")
            .arg(QString::fromLatin1(aFlags), text(-aFinishedAgo), text(aNextUpdateIn), text(0));
    // An empty list gives a default record instead of a call to front, which would be undefined
    // there. The caller notices by the missing ReplicatorId.
    const auto list = EventReplicatorListResultFromJson(reply);
    return list.InfoRecords.empty() ? TCorvanti2014CommunicationEventReplicatorInfoRecord()
                                    : list.InfoRecords.front();
  }

private:
  QByteArray mSavedZone;
  bool mHadZone = false;
};

TEST_P(SyncScheduleZoneTest, ServerDatesKeepTheirMeaning)
{
  // Without this check a reply that could not be read would let the lines below judge a default
  // record. The numbers used below belong together: hourly and finished 600 seconds ago leaves
  // 3600 - 600 = 3000 seconds, daily and finished 7200 seconds ago leaves 86400 - 7200 = 79200.
  ASSERT_EQ(Listed("hour", 600, 3000).ReplicatorId, QStringLiteral("R1"));
  // Finished ten minutes ago, hourly: the next run is 50 minutes away.
  EXPECT_FALSE(TSyncSchedule::IsDueNow(Listed("hour", 600, 3000)));
  // "Synchronize now" a minute ago sets the next update to that moment.
  EXPECT_TRUE(TSyncSchedule::IsDueNow(Listed("day", 7200, -60)));
  // The hour has passed.
  EXPECT_TRUE(TSyncSchedule::IsDueNow(Listed("hour", 3660, -60)));
  // A daily run finished two hours ago waits.
  EXPECT_FALSE(TSyncSchedule::IsDueNow(Listed("day", 7200, 79200)));
}

// The zones lie on both sides of UTC, and Asia/Kolkata is off by a half hour as well. A text taken
// for UTC would move by hours in these places, more than the hourly period. The last zone is the
// one where such a mistake would not show.
INSTANTIATE_TEST_SUITE_P(Zones, SyncScheduleZoneTest,
                         ::testing::Values("Europe/Amsterdam", "America/Los_Angeles", "Asia/Kolkata", "UTC"),
                         [](const ::testing::TestParamInfo<const char*>& aInfo) {
                           // GoogleTest does not accept a slash from a name generator, so
                           // "Europe/Amsterdam" becomes "Europe_Amsterdam".
                           std::string name = aInfo.param;
                           for (char& character : name)
                             if (character == '/')
                               character = '_';
                           return name;
                         });

TEST(SyncNumberNormalizer, StoresInternationalDigitsOfTheHomeSettings)
{
  // The home settings fill in what a number leaves out: with area code 020 and country code 31,
  // the local 1234567 becomes 31 20 1234567.
  TSyncNumberNormalizer normalizer({{QStringLiteral("CountryCode"), QStringLiteral("31")},
                                    {QStringLiteral("AreaCode"), QStringLiteral("020")}});
  // The zero in front of an area code is dropped once the country code is there, also when written
  // as (0). A number of another country keeps its own code. The code #31# in front of a number is
  // not stored. Blank text and text without a number give an empty string, not an error.
  const std::vector<std::pair<QString, QString>> cases{
      {QStringLiteral("020-1234567"), QStringLiteral("31201234567")},
      {QStringLiteral("+31 (0)20 7654321"), QStringLiteral("31207654321")},
      {QStringLiteral("1234567"), QStringLiteral("31201234567")}, // local number: home area code
      {QStringLiteral("+32 2 555 12 12"), QStringLiteral("3225551212")},
      {QStringLiteral("0800 1234"), QStringLiteral("08001234")}, // dialable only: kept as dialled
      {QStringLiteral("#31#020 1234567"), QStringLiteral("31201234567")},
      {QStringLiteral("   "), QString()},
      {QStringLiteral("n/a"), QString()},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(normalizer.Normalize(input), expected) << input.toStdString();
}

// The batch goes on the wire as bytes written directly; the server and every other peer read the
// text of the common JSON writer, so both must be the same bytes for any value.
TEST(SyncContactBatch, WritesTheTextOfTheJsonWriter)
{
  // A contact as plain text, from which both writers are fed. Fields is a list of pairs, not a
  // map, so order is kept and a name can occur twice.
  struct TContact
  {
    QString Number, Field;
    std::vector<std::pair<QString, QString>> Fields;
  };
  struct TBatchCase
  {
    const char* Name;
    std::vector<TContact> Contacts;
  };
  // The cases go for the places where a direct writer could differ: which characters are escaped
  // and how, and what becomes of empty texts. The last character of the astral case is two units
  // in a QString but one sequence of four bytes in UTF-8. The last case has two fields of the same
  // name, which must both be written, and several contacts, which need commas between them.
  const TBatchCase cases[] = {
      {"plain",
       {{QStringLiteral("31201234567"),
         QStringLiteral("Phone"),
         {{QStringLiteral("Name"), QStringLiteral("Ann")},
          {QStringLiteral("Email"), QStringLiteral("a@b.nl")}}}}},
      {"quotes, backslash, solidus",
       {{QStringLiteral("3120"),
         QStringLiteral("Tel \"work\""),
         {{QStringLiteral("Na/me"), QStringLiteral("a\"b\\c/d")}}}}},
      {"control characters and DEL",
       {{QStringLiteral("3120"),
         QStringLiteral("Phone"),
         {{QStringLiteral("Note"), QStringLiteral("\b\f\n\r\t\x01\x1F\x7F end")}}}}},
      {"outside ASCII, astral plane included",
       {{QStringLiteral("3120"),
         QStringLiteral("T\u00E9l\u00E9phone"),
         {{QStringLiteral("Naam"), QStringLiteral("Zo\u00EB \u20AC \U0001F600")}}}}},
      {"empty texts, no fields, several contacts",
       {{QStringLiteral(""), QStringLiteral(""), {{QStringLiteral(""), QStringLiteral("")}}},
        {QStringLiteral("3121"), QStringLiteral("Mobile"), {}},
        {QStringLiteral("3122"),
         QStringLiteral("Mobile"),
         {{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("A"), QStringLiteral("2")}}}}},
  };
  for (const TBatchCase& entry : cases) {
    SCOPED_TRACE(entry.Name);
    // The head ends inside the array: {"SyncId":"s/1","Contacts":[ with the array and the object
    // still open.
    TJsonWriter head;
    head.BeginObject();
    head.Member(u"SyncId", u"s/1");
    head.Key(u"Contacts");
    head.BeginArray();
    // The copy takes over the open array along with the text, so the expected writer continues
    // from exactly the point where the batch starts.
    TJsonWriter expected = head;
    TSyncContactBatch batch(head.Text().toUtf8());
    for (const TContact& contact : entry.Contacts) {
      expected.BeginObject();
      expected.Member(u"Number", contact.Number);
      expected.Member(u"Field", contact.Field);
      expected.Key(u"Fields");
      expected.BeginObject();
      // Names of fields are handed to the batch already quoted and escaped, whereas the number and
      // the values go in as plain text. A name passed unquoted would break the JSON.
      batch.BeginContact(contact.Number, TSyncContactBatch::Quoted(contact.Field));
      for (const auto& [name, value] : contact.Fields) {
        expected.Member(name, value);
        batch.FieldValue(TSyncContactBatch::Quoted(name), value);
      }
      batch.EndContact();
      expected.EndObject();
      expected.EndObject();
    }
    expected.EndArray();
    expected.EndObject();
    // Take has to close the array and the object that the head left open; on the other side the
    // two calls above do that.
    EXPECT_EQ(batch.Take(), expected.Text().toUtf8());
    // The next batch starts from the same head, with nothing of the one taken.
    batch.BeginContact(u"1", TSyncContactBatch::Quoted(u"F"));
    batch.EndContact();
    // Expected is the head again, one contact without a comma before it, and the closing brackets.
    EXPECT_EQ(batch.Take(), head.Text().toUtf8() + R"({"Number":"1","Field":"F","Fields":{}}]})");
  }
}

// The machine key of a test's own folder.
std::shared_ptr<const TDataProtection> KeysIn(const QTemporaryDir& aFolder)
{
  // The keys lie in the test's own folder and belong to the user who runs it, so no machine key is
  // needed or touched. The pointer is shared because a test opens several stores with the same
  // keys, and a later one must be able to read what an earlier one wrote.
  return std::make_shared<const TDataProtection>(
      TKeyLocations::InFolder(QDir(aFolder.path()).filePath(QStringLiteral("keys")), ::getuid()));
}

TEST(LocalDatasourceSettingsStore, KeepsSettingsProtectedAcrossLoads)
{
  QTemporaryDir folder;
  const auto keys = KeysIn(folder);
  // Neither the file nor its folder "state" exists yet. Load must take that for an empty store,
  // and the first Set has to create the folder.
  const QString path = QDir(folder.path()).filePath(QStringLiteral("state/local.dat"));
  const QString secret =
      QStringLiteral("[{\"Identifier\":\"filename\",\"Value\":\"/srv/secret-export.csv\"}]");
  {
    // The store is gone at the end of this block, so what the next one finds can only come from
    // the file.
    TLocalDatasourceSettingsStore store(path, keys);
    ASSERT_EQ(store.Load(), QString());
    ASSERT_EQ(store.Set(1000, QStringLiteral("{AAAA-1}"), secret), QString());
    ASSERT_EQ(store.Set(1000, QStringLiteral("{BBBB-2}"), QStringLiteral("[]")), QString());
    // An empty text removes an entry. The id is given in lower case, so this takes away {BBBB-2}
    // and leaves a single entry.
    ASSERT_EQ(store.Set(1000, QStringLiteral("{bbbb-2}"), QString()), QString()); // ids ignore case
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The raw bytes are searched for a piece of the path, which must not be readable there.
  const QByteArray onDisk = file.readAll();
  EXPECT_FALSE(onDisk.contains("secret-export")) << "settings stored in the clear";
  // The mask keeps the read bits of the group and of others; both have to be off.
  EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());

  TLocalDatasourceSettingsStore reloaded(path, keys);
  ASSERT_EQ(reloaded.Load(), QString());
  ASSERT_EQ(reloaded.Entries().size(), 1u);
  EXPECT_EQ(reloaded.Find(1000, QStringLiteral("{aaaa-1}")), secret);
  // The event carries the settings as a JSON text inside a string, not as nested JSON, so it can
  // be compared with what was stored character by character.
  const std::optional<TJsonValue> event = ParseJson(reloaded.EventMessage(1000));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Find(u"Event")->Text(), QStringLiteral("LocalDatasourceSettings"));
  EXPECT_EQ(event->Find(u"Result")->Elements()[0].Find(u"DatasourceSettings")->Text(), secret);

  // A damaged file is reported, not taken for an empty store.
  QFile damaged(path);
  // Opening for writing empties the file first, so nothing of the protected content is left.
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("not protected at all");
  damaged.close();
  TLocalDatasourceSettingsStore broken(path, keys);
  // Were this taken for an empty store, the next Set would write over the settings that might
  // still be recovered.
  EXPECT_NE(broken.Load(), QString());
}

// The ids in the "LocalDatasourceSettings" event of a user, in order.
QStringList ReportedIds(const TLocalDatasourceSettingsStore& aStore, quint32 aUid)
{
  // An event that cannot be parsed or has no result gives an empty list, the same as a user
  // without entries.
  QStringList ids;
  const std::optional<TJsonValue> event = ParseJson(aStore.EventMessage(aUid));
  if (event && event->Find(u"Result") != nullptr)
    for (const TJsonValue& entry : event->Find(u"Result")->Elements())
      ids << entry.Find(u"IntegrationGuid")->Text();
  return ids;
}

TEST(LocalDatasourceSettingsStore, EachUserSeesAndReplacesOnlyHisOwnSettings)
{
  QTemporaryDir folder;
  const auto keys = KeysIn(folder);
  const QString path = QDir(folder.path()).filePath(QStringLiteral("local.dat"));
  const QString first = QStringLiteral("[{\"Identifier\":\"filename\",\"Value\":\"/home/first/a.csv\"}]");
  const QString second = QStringLiteral("[{\"Identifier\":\"filename\",\"Value\":\"/home/second/b.csv\"}]");
  {
    // An entry belongs to the user id that first set it, and ids are one set for all users. User
    // 1001 asking for {a} therefore meets the {A} of user 1000 and is refused.
    TLocalDatasourceSettingsStore store(path, keys);
    ASSERT_EQ(store.Load(), QString());
    ASSERT_EQ(store.Set(1000, QStringLiteral("{A}"), first), QString());
    ASSERT_EQ(store.Set(1001, QStringLiteral("{B}"), second), QString());
    // Neither replacing nor removing another user's entry is allowed.
    EXPECT_EQ(store.Set(1001, QStringLiteral("{a}"), second),
              QStringLiteral("the settings of this recognition are kept by another user"));
    // An empty text would remove the entry, so the owner has to be checked on this path too.
    EXPECT_NE(store.Set(1001, QStringLiteral("{A}"), QString()), QString());
  }
  TLocalDatasourceSettingsStore reloaded(path, keys);
  ASSERT_EQ(reloaded.Load(), QString());
  EXPECT_EQ(reloaded.Find(1000, QStringLiteral("{A}")), first);
  // To another user the entry looks as if it did not exist; Find gives no hint that someone else
  // has it.
  EXPECT_EQ(reloaded.Find(1001, QStringLiteral("{A}")), QString());
  EXPECT_EQ(reloaded.Find(1001, QStringLiteral("{B}")), second);
  EXPECT_EQ(ReportedIds(reloaded, 1000), QStringList{QStringLiteral("{A}")});
  EXPECT_EQ(ReportedIds(reloaded, 1001), QStringList{QStringLiteral("{B}")});
  // User id 0 is root, which gets no wider view than others: it has no entries of its own, so its
  // list is empty.
  EXPECT_EQ(ReportedIds(reloaded, 0), QStringList());
}

// What cannot be written is not kept: neither the file nor what the store reports changes.
TEST(LocalDatasourceSettingsStore, FailedSaveKeepsTheEarlierState)
{
  QTemporaryDir folder;
  const auto keys = KeysIn(folder);
  const QString state = QDir(folder.path()).filePath(QStringLiteral("state"));
  const QString path = state + QStringLiteral("/local.dat");
  const QString kept = QStringLiteral("[{\"Identifier\":\"filename\",\"Value\":\"/srv/kept.csv\"}]");
  // One store is kept through the whole test, since what it holds in memory after a failed write
  // is the point.
  TLocalDatasourceSettingsStore store(path, keys);
  ASSERT_EQ(store.Load(), QString());
  ASSERT_EQ(store.Set(1000, QStringLiteral("{A}"), kept), QString());
  // The folder of the file turns into a plain file: no write can succeed, not even as root.
  ASSERT_TRUE(QDir(state).removeRecursively());
  // With a plain file where the folder should be, opening anything below it fails for what the
  // path is, not for lack of permission.
  ASSERT_FALSE(WriteFile(folder, QStringLiteral("state"), "in the way").isEmpty());

  // Replacing, adding and removing are each tried, as each changes the entries in its own way and
  // has to be undone when the save fails.
  EXPECT_NE(store.Set(1000, QStringLiteral("{A}"), QStringLiteral("[]")), QString());
  EXPECT_NE(store.Set(1000, QStringLiteral("{B}"), kept), QString());
  EXPECT_NE(store.Set(1000, QStringLiteral("{A}"), QString()), QString());
  // The store itself is asked, without a reload: had the failed calls left their traces in memory,
  // the service would report settings that are lost at the next start.
  EXPECT_EQ(store.Find(1000, QStringLiteral("{A}")), kept);
  EXPECT_EQ(store.Find(1000, QStringLiteral("{B}")), QString());
  EXPECT_EQ(ReportedIds(store, 1000), QStringList{QStringLiteral("{A}")});
}

// The service rewrites the kept settings on every change; killed at any moment it must leave the
// settings before the change or after it, whole and readable, and every other entry untouched.
TEST(LocalDatasourceSettingsStore, ServiceKilledAtRandomMomentsLeavesTheOldOrTheNewSettings)
{
  QTemporaryDir folder;
  const auto keys = KeysIn(folder);
  const QString path = QDir(folder.path()).filePath(QStringLiteral("state/local.dat"));
  const QString kept = QStringLiteral("[{\"Identifier\":\"filename\",\"Value\":\"/srv/kept.csv\"}]");
  {
    // {KEEP} is written once and never changed, but it shares the file with the entry that the
    // writer keeps rewriting, so a broken write would damage it too.
    TLocalDatasourceSettingsStore store(path, keys);
    ASSERT_EQ(store.Load(), QString());
    ASSERT_EQ(store.Set(1000, QStringLiteral("{KEEP}"), kept), QString());
  }
  // A large settings text tells its generation at both ends and in every character between.
  const auto settings = [](int aGeneration) {
    const QString mark = QString::number(aGeneration);
    return QStringLiteral("[{\"Identifier\":\"query\",\"Value\":\"%1 %2 %1\"}]")
        .arg(mark, QString(128 * 1024 + aGeneration % 997, QChar(u'a' + aGeneration % 26)));
  };
  // Kill moments up to about three writes' time after the fork; one write of a scratch store
  // beside it gives the time.
  QElapsedTimer clock;
  clock.start();
  {
    // As the writer does it: read the file, then change it.
    const QString scratchPath = QDir(folder.path()).filePath(QStringLiteral("scratch.dat"));
    // The copy includes the {KEEP} entry, so the timed write does the same work as those of the
    // writer.
    ASSERT_TRUE(QFile::copy(path, scratchPath));
    TLocalDatasourceSettingsStore scratch(scratchPath, keys);
    ASSERT_EQ(scratch.Load(), QString());
    ASSERT_EQ(scratch.Set(1000, QStringLiteral("{BIG}"), settings(1)), QString());
  }
  // Nanoseconds to microseconds. The time covers copying, loading and saving, a little more than a
  // single generation of the writer takes.
  const int writeUs = int(clock.nsecsElapsed() / 1000);
  // The seed fixes the whole series of delays, and it is recorded below so that a failing run can
  // be tied to its kill moments.
  const quint64 seed = FaultSeed();
  std::mt19937_64 random(seed);
  // If a write took 5000 us, the delays would run from 0 to 17000 us: from before the first write
  // to some writes later. The fixed 2000 us keeps the range useful when a write is very fast.
  std::uniform_int_distribution<int> delayUs(0, 3 * writeUs + 2000);
  constexpr int Kills = 16;
  int reached = 0;
  int newFound = 0;
  for (int kill = 0; kill < Kills; ++kill) {
    const int delay = delayUs(random);
    // Numbering goes on after the generation found last, so a newer one can be told from an older
    // one across all the kills.
    const TKilledWriterRun run =
        RunWriterUntilKilled(reached + 1, std::chrono::microseconds(delay), [&](int aGeneration) {
          TLocalDatasourceSettingsStore writer(path, keys);
          // The writer loads before each change, as the file on disk is where it has to continue
          // from. On an error it leaves with _exit, which skips the exit handlers and static
          // destructors it has from the parent process.
          if (!writer.Load().isEmpty() ||
              !writer.Set(1000, QStringLiteral("{BIG}"), settings(aGeneration)).isEmpty())
            ::_exit(2);
        });
    // A writer that ended by itself, for instance with code 2 after a failed save, was not killed,
    // and the run would prove nothing.
    ASSERT_TRUE(run.Killed) << "kill " << kill << " after " << delay << " us";

    // A new store reads the file as a restarted service would, with nothing remembered from the
    // round before.
    TLocalDatasourceSettingsStore reader(path, keys);
    ASSERT_EQ(reader.Load(), QString()) << "kill " << kill << " after " << delay << " us";
    ASSERT_EQ(reader.Find(1000, QStringLiteral("{KEEP}")), kept) << "kill " << kill;
    const QString big = reader.Find(1000, QStringLiteral("{BIG}"));
    // Split at the quotes, the text has Identifier at 1, query at 3, Value at 5 and the value
    // itself at 7; the first word of that is the mark. For "12 mmm 12" this gives 12. An entry
    // that is not there yet counts as generation 0.
    const int found =
        big.isEmpty() ? 0 : big.section(QLatin1Char('"'), 7, 7).section(QLatin1Char(' '), 0, 0).toInt();
    // One more than the last completed is allowed: the kill can fall after the new file was in
    // place but before the writer could report it. A lower number would be a lost change.
    ASSERT_TRUE(found == run.LastCompleted || found == run.LastCompleted + 1)
        << "kill " << kill << " after " << delay << " us: generation " << found << ", last completed "
        << run.LastCompleted;
    if (found > 0) {
      // The mark alone proves only the start of the text, so the whole of it is compared with what
      // this generation must be.
      ASSERT_EQ(big, settings(found)) << "kill " << kill << ": generation " << found << " is not whole";
    }
    // Counts the kills after which the file had moved on, including those where several
    // generations were written.
    newFound += found > reached ? 1 : 0;
    reached = found;
  }
  // The figures do not decide the test. They show whether the delays hit the writes: with no newer
  // settings at all, the kills would have come too early to say much.
  RecordProperty("seed", std::to_string(seed));
  RecordProperty("kills", Kills);
  RecordProperty("kills_with_newer_settings", newFound);
  std::printf("%d kills within %d us, %d left newer settings, last generation %d\n", Kills,
              3 * writeUs + 2000, newFound, reached);
}

// The service log's lines: a syslog priority for the journal, a time and a level word for a
// terminal; never more than one line per entry.
TEST(SyncServiceLogTest, LinesForEachDestination)
{
  using TLog = TSyncServiceLog;
  // The 7 milliseconds and the single-digit hour, minute and second check that the fields are
  // padded: 09:05:03.007.
  const QDateTime now(QDate(2026, 12, 16), QTime(9, 5, 3, 7));
  // The text has a carriage return and a line feed in the middle and a line feed at the end. Each
  // becomes one space, hence the two spaces after "serve" and the one before the closing line
  // feed. The numbers 3, 4 and 6 are the syslog priorities for error, warning and information; on
  // a terminal, information has no level word.
  const struct
  {
    TLog::TDestination Destination;
    TLog::TLevel Level;
    QByteArray Expected;
  } cases[] = {
      {TLog::TDestination::eJournal, TLog::TLevel::eError, "<3>cannot serve  the pipe \n"},
      {TLog::TDestination::eJournal, TLog::TLevel::eWarning, "<4>cannot serve  the pipe \n"},
      {TLog::TDestination::eJournal, TLog::TLevel::eInfo, "<6>cannot serve  the pipe \n"},
      {TLog::TDestination::eTerminal, TLog::TLevel::eError,
       "2026-12-16 09:05:03.007 error: cannot serve  the pipe \n"},
      {TLog::TDestination::eTerminal, TLog::TLevel::eWarning,
       "2026-12-16 09:05:03.007 warning: cannot serve  the pipe \n"},
      {TLog::TDestination::eTerminal, TLog::TLevel::eInfo,
       "2026-12-16 09:05:03.007 cannot serve  the pipe \n"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Expected.toStdString());
    EXPECT_EQ(TLog::Line(entry.Destination, entry.Level, QStringLiteral("cannot serve\r\nthe pipe\n"), now),
              entry.Expected);
  }
}

// JOURNAL_STREAM only needs to be there, as the service manager sets it; its value is not read.
TEST(SyncServiceLogTest, DestinationFromEnvironment)
{
  // The optional keeps an unset variable apart from one set to an empty text, which still counts
  // as being there.
  const struct
  {
    std::optional<QString> JournalStream;
    TSyncServiceLog::TDestination Expected;
  } cases[] = {{std::nullopt, TSyncServiceLog::TDestination::eTerminal},
               {QStringLiteral("8:4711"), TSyncServiceLog::TDestination::eJournal},
               {QString(), TSyncServiceLog::TDestination::eJournal}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.JournalStream.value_or(QStringLiteral("(unset)")).toStdString());
    QProcessEnvironment environment;
    // Present in each case, also in the one that expects the terminal, so this variable must not
    // decide the destination.
    environment.insert(QStringLiteral("INVOCATION_ID"), QStringLiteral("0123"));
    if (entry.JournalStream)
      environment.insert(QStringLiteral("JOURNAL_STREAM"), *entry.JournalStream);
    EXPECT_EQ(TSyncServiceLog::DestinationFromEnvironment(environment), entry.Expected);
  }
}

// The real service program picks the journal form from the environment it was started with.
// Without a sign-in address it logs one error and ends, which is all this needs.
TEST(SyncServiceLogTest, TheProgramWritesForTheJournalOnlyWhenStartedWithOne)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Both patterns are anchored at the start and the end, so other output before or after the one
  // line makes the test fail.
  const struct
  {
    const char* Name;
    std::optional<QString> JournalStream;
    QRegularExpression Expected;
  } cases[] = {
      {"terminal", std::nullopt,
       QRegularExpression(QStringLiteral(
           R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} error: no sign-in address: set CORVANTI_SIGNIN_URL or signin/base_url\n$)"))},
      {"journal", QStringLiteral("8:4711"),
       QRegularExpression(
           QStringLiteral(R"(^<3>no sign-in address: set CORVANTI_SIGNIN_URL or signin/base_url\n$)"))},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Name);
    // Starts from the real environment, because the program may need parts of it, such as library
    // paths, to run at all.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These could come in from the shell or service that runs the tests and would change the
    // outcome: two concern the journal, and an address would keep the program from ending.
    for (const char* variable : {"JOURNAL_STREAM", "CORVANTI_SIGNIN_URL", "INVOCATION_ID"})
      environment.remove(QString::fromLatin1(variable));
    // The folders the service works in are pointed at the temporary one, so the run cannot meet or
    // change the state of an installed service.
    for (const char* variable : {"CORVANTI_PIPE_DIR", "CORVANTI_SERVICE_RUN_DIR", "CORVANTI_KEY_DIR",
                                 "CORVANTI_REGISTRY_DIR", "CORVANTI_SYNC_STATE_DIR"})
      environment.insert(QString::fromLatin1(variable), folder.path());
    // The file does not exist, so no address can come from settings either.
    environment.insert(QStringLiteral("CORVANTI_SETTINGS_FILE"), folder.filePath(QStringLiteral("none.ini")));
    if (entry.JournalStream)
      environment.insert(QStringLiteral("JOURNAL_STREAM"), *entry.JournalStream);
    QProcess service;
    service.setProcessEnvironment(environment);
    service.start(QStringLiteral(SYNC_SERVICE_PROGRAM), {QStringLiteral("--foreground")});
    // Waits up to a minute. Should the program not end by then, the assertion fails here instead
    // of holding up the run.
    ASSERT_TRUE(service.waitForFinished(60000));
    ASSERT_EQ(service.exitStatus(), QProcess::NormalExit);
    // The program has to end by itself with code 1; a crash is caught by the exit status above.
    EXPECT_EQ(service.exitCode(), 1);
    const QString error = QString::fromUtf8(service.readAllStandardError());
    // On a mismatch the actual output is printed, since the pattern alone would not tell what the
    // program wrote.
    EXPECT_TRUE(entry.Expected.match(error).hasMatch()) << error.toStdString();
  }
}

} // namespace
