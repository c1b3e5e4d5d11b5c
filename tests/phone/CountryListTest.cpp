/*
 * Checks the fixed country table, the lookups on it and the maps from Windows regions to default
 * country codes. A list key identifies an entry and is often, but not in every case, its calling
 * code, so tests keep the two apart. Lookups return a reference even when nothing matches; such an
 * entry has empty texts and country code 0. The maps likewise answer an empty string for a region
 * they do not know, and -1 for a territory without a region.
 */
#include "phone/CountryList.h"
#include "phone/NumberModule.h"
#include "phone/RegionMaps.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

TEST(CountryList, HoldsTheWholeTelephonyListWithUniqueKeys)
{
  const std::vector<TCountryEntry>& entries = TCountryList::Entries();
  // Fatal, because front and back on an empty vector are undefined.
  ASSERT_EQ(entries.size(), 248u);
  EXPECT_EQ(entries.front().Record.ListEntry, "1");
  EXPECT_EQ(entries.back().Record.ListEntry, "998");
  QSet<QString> keys;
  for (const TCountryEntry& entry : entries) {
    EXPECT_FALSE(keys.contains(entry.Record.ListEntry)) << entry.Record.ListEntry.toStdString();
    keys.insert(entry.Record.ListEntry);
    EXPECT_FALSE(entry.Record.Name.isEmpty());
  }
}

TEST(CountryList, CallingCodeIsTheKeyExceptForSharedCodes)
{
  // Entries that share a calling code with another one carry extra digits in their key.
  QMap<QString, quint32> shared = {{"2691", 269}, {"379", 39},   {"441", 44},   {"442", 44},
                                   {"443", 44},   {"444", 44},   {"471", 47},   {"5399", 53},
                                   {"6101", 61},  {"6102", 61},  {"6701", 670}, {"6702", 670},
                                   {"6703", 670}, {"6704", 670}, {"6721", 672}, {"705", 7}};
  // Keys 101 to 124 all stand for calling code 1. The range may include keys that the table lacks,
  // such as 114, since only existing entries are looked up in this map.
  for (int key = 101; key <= 124; ++key)
    shared.insert(QString::number(key), 1);
  for (const TCountryEntry& entry : TCountryList::Entries()) {
    const QString& key = entry.Record.ListEntry;
    // Key "441" must give 44 through the map, while "31" is not in it and must equal its own
    // number.
    const quint32 expected = shared.contains(key) ? shared.value(key) : key.toUInt();
    EXPECT_EQ(entry.Record.CountryCode, expected) << key.toStdString();
    EXPECT_EQ(entry.CountryCodeText, QString::number(entry.Record.CountryCode));
  }
}

struct TPrefixCase
{
  const char* Number;
  const char* Key; // empty: nothing found
  quint32 CountryCode;
};

void PrintTo(const TPrefixCase& aCase, std::ostream* aStream)
{
  *aStream << '"' << aCase.Number << '"';
}

class CountryPrefixLookup : public ::testing::TestWithParam<TPrefixCase>
{
};

// A miss is checked the same way as a hit, with an empty key and code 0.
TEST_P(CountryPrefixLookup, FindsTheEntryOfTheNumber)
{
  const TCountryEntry& entry = TCountryList::FindByNumberPrefix(QString::fromLatin1(GetParam().Number));
  EXPECT_EQ(entry.Record.ListEntry, QString::fromLatin1(GetParam().Key));
  EXPECT_EQ(entry.Record.CountryCode, GetParam().CountryCode);
}

// Numbers must start with the calling code: "0031201234567" finds nothing, and neither does "3a1".
// Longer keys for shared codes are mostly passed over, so "26912" gives 269 and not 2691, but
// "379" is found under its own key with calling code 39. A single "1" is enough for a match, while
// a single "3" is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountryPrefixLookup,
    ::testing::Values(TPrefixCase{"441234567890", "44", 44}, // 441..444 never reached
                      TPrefixCase{"3790123456", "379", 39},
                      TPrefixCase{"14165550123", "1", 1}, // Canada finds the US entry
                      TPrefixCase{"1", "1", 1}, TPrefixCase{"77012345678", "7", 7}, // Kazakhstan finds Russia
                      TPrefixCase{"999123", "", 0}, TPrefixCase{"999", "", 0},
                      TPrefixCase{"31201234567", "31", 31}, TPrefixCase{"2691234", "269", 269},
                      TPrefixCase{"26912", "269", 269}, TPrefixCase{"670123", "670", 670},
                      TPrefixCase{"5399123", "53", 53}, TPrefixCase{"80012345678", "800", 800},
                      TPrefixCase{"35312345", "353", 353}, TPrefixCase{"0031201234567", "", 0},
                      TPrefixCase{"3", "", 0}, TPrefixCase{"", "", 0}, TPrefixCase{"3a1", "", 0}));

// Keys are compared as text, without trimming or conversion: " 31" and "031" do not find "31". Key
// "6721" finds its own entry here, although a prefix search may stop at a shorter key.
TEST(CountryList, LookupByKeyIsExact)
{
  const struct
  {
    const char* Key;
    const char* Name;
  } cases[] = {{"2691", "Comoros"}, {"31", "Netherlands"}, {"107", "Canada"}, {"6721", "Antarctica"},
               {" 31", ""},         {"031", ""},           {"", ""},          {"99999", ""},
               {"114", ""}};
  for (const auto& testCase : cases) {
    const TCountryEntry& entry = TCountryList::FindByKey(QString::fromLatin1(testCase.Key));
    EXPECT_EQ(entry.Record.Name, QString::fromLatin1(testCase.Name)) << testCase.Key;
    if (testCase.Name[0] == '\0') {
      EXPECT_EQ(entry.Record.CountryCode, 0u) << testCase.Key;
    }
  }
}

// Digits on both sides of other characters are joined, so "8W10EFG" gives "810" and a rule without
// digits gives an empty string.
TEST(CountryList, RuleDigitsKeepOnlyDecimalDigits)
{
  const std::pair<const char*, const char*> cases[] = {
      {"S011EFG", "011"}, {"8W10EFG", "810"}, {"G", ""}, {"0FG", "0"},      {"00EFG#", "00"},
      {"N0IG", "0"},      {"IG", ""},         {"", ""},  {"1,2W*#3", "123"}};
  for (const auto& [rule, digits] : cases)
    EXPECT_EQ(TCountryList::RuleDigits(QString::fromLatin1(rule)), QString::fromLatin1(digits)) << rule;
}

// An empty code means that the entry has none. Entries with the same calling code can differ: key
// "1" has no long-distance code, while key "107" has "1".
TEST(CountryList, AccessCodesComeFromTheRules)
{
  const struct
  {
    const char* Key;
    const char* LongDistance;
    const char* International;
  } cases[] = {{"31", "0", "00"},   {"1", "", "011"},   {"7", "8", "810"}, {"81", "0", "010"},
               {"61", "0", "0011"}, {"39", "", "00"},   {"33", "0", ""},   {"870", "00", "00"},
               {"800", "", ""},     {"107", "1", "011"}};
  for (const auto& testCase : cases) {
    const TCountryEntry& entry = TCountryList::FindByKey(QString::fromLatin1(testCase.Key));
    EXPECT_EQ(entry.LongDistanceAccessCode, QString::fromLatin1(testCase.LongDistance)) << testCase.Key;
    EXPECT_EQ(entry.InternationalAccessCode, QString::fromLatin1(testCase.International)) << testCase.Key;
  }
}

// The argument is a calling code as a number, not a list key. The Dutch list is compared including
// its order; for Ireland the size and two sample prefixes are checked.
TEST(CountryList, ServicePrefixesExistForTheNetherlandsAndIrelandOnly)
{
  EXPECT_EQ(TCountryList::ServiceNumberPrefixes(31), QStringList({"0800", "0900", "0906", "0909", "116"}));
  const QStringList ireland = TCountryList::ServiceNumberPrefixes(353);
  EXPECT_EQ(ireland.size(), 20);
  EXPECT_TRUE(ireland.contains("1599"));
  EXPECT_FALSE(ireland.contains("1519"));
  EXPECT_TRUE(TCountryList::ServiceNumberPrefixes(44).isEmpty());
  EXPECT_TRUE(TCountryList::ServiceNumberPrefixes(0).isEmpty());
  EXPECT_EQ(TCountryList::MinimalSubscriberLength(31), 5);
}

TEST(RegionMaps, TerritoriesMapToWindowsRegions)
{
  const std::pair<QLocale::Territory, int> cases[] = {
      {QLocale::Netherlands, 176}, {QLocale::UnitedStates, 244}, {QLocale::UnitedKingdom, 242},
      {QLocale::Curacao, 273},     {QLocale::Aruba, 302},        {QLocale::Serbia, 271},
      {QLocale::Afghanistan, -1},  {QLocale::AnyTerritory, -1}};
  for (const auto& [territory, geoId] : cases)
    EXPECT_EQ(TRegionMaps::GeoIdFromTerritory(territory), geoId)
        << QLocale::territoryToString(territory).toStdString();
}

// Region 10 has a default only in the number map and 110 only in the wizard map, so neither can
// replace the other. Regions 176 and 244 agree in both; 999 and -1 are in neither.
TEST(RegionMaps, TheTwoMapsDifferWhereTheyShould)
{
  const struct
  {
    int GeoId;
    const char* NumberDefault;
    const char* WizardDefault;
  } cases[] = {{176, "31", "31"}, {244, "1", "1"},  {10, "1", ""},    {124, "1", ""},   {108, "358", ""},
               {269, "381", ""},  {273, "599", ""}, {302, "297", ""}, {110, "", "354"}, {237, "", "886"},
               {223, "", "41"},   {999, "", ""},    {-1, "", ""}};
  for (const auto& testCase : cases) {
    EXPECT_EQ(TRegionMaps::NumberDefaultCountryCode(testCase.GeoId),
              QString::fromLatin1(testCase.NumberDefault))
        << testCase.GeoId;
    EXPECT_EQ(TNumberModule::WizardDefaultCountryCode(testCase.GeoId),
              QString::fromLatin1(testCase.WizardDefault))
        << testCase.GeoId;
  }
}
