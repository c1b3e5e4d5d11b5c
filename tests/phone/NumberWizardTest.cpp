/*
 * Checks how written phone numbers are cleaned, classified and rewritten for a home country and
 * area code, and which country and area code serve as defaults. The wizard tests set up a
 * TNumberWizard2013, pass numbers through cleaning, analysis or formatting and compare the
 * results, often with the info and error texts that come back beside them. The NumberModule tests
 * replace the registry by a map of keys and values, so settings of the computer play no part. The
 * last test writes the shared settings behind TNumberModule::Defaults(), which stay as it leaves
 * them.
 */
#include "phone/NumberWizard.h"
#include "phone/NumberModule.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// One written number with the exact result of each formatting call. The test converts the texts
// with fromLatin1, so a row has to stay within Latin-1.
struct TFormatCase
{
  const char* Number;
  // Country code and number without a plus sign. It is empty for numbers that get no international
  // form, such as 0800 1234, but an extension such as 123 is returned as it is.
  const char* International;
  // Numbers at home get the trunk 0, numbers abroad the access code 00. It is empty in the same
  // rows as International.
  const char* National;
  // Keeps a #31# prefix and leaves a local number local: 1234567 stays 1234567 here, while
  // NationalFormat makes 0201234567 of it.
  const char* Wizard;          // no options
  // The plus goes behind the prefix, as in #31#+31201234567. For 12345678 the area code is filled
  // in here (+312012345678) but not in International (3112345678).
  const char* WizardForcePlus; // ForceInternationalFormat + AllowPlusSign
  const char* Error;           // of the international format
};

// GoogleTest finds this overload through the namespace of the type, so the two have to stay
// together. Without it a failing row would be shown as raw bytes.
void PrintTo(const TFormatCase& aCase, std::ostream* aStream)
{
  *aStream << '"' << aCase.Number << '"';
}

// Cases for home country 31, area code "020" (stored as "20").
const TFormatCase kNetherlandsCases[] = {
    {"020-1234567", "31201234567", "0201234567", "0201234567", "+31201234567", ""},
    {"+31 (0)20 1234567", "31201234567", "0201234567", "0201234567", "+31201234567", ""},
    {"0031201234567", "31201234567", "0201234567", "0201234567", "+31201234567", ""},
    {"+0031201234567", "31201234567", "0201234567", "0201234567", "+31201234567", ""},
    {"1234567", "31201234567", "0201234567", "1234567", "+31201234567", ""},
    {"123456", "3120123456", "020123456", "123456", "+3120123456", ""},
    {"201234567", "31201234567", "0201234567", "0201234567", "+31201234567", ""},
    {"31201234567", "31201234567", "0201234567", "0201234567", "+31201234567", ""},
    {"06-12345678", "31612345678", "0612345678", "0612345678", "+31612345678", ""},
    {"12345678", "3112345678", "012345678", "12345678", "+312012345678", ""},
    {"0800 1234", "", "", "08001234", "08001234", ""},
    {"0900-1234567", "", "", "09001234567", "09001234567", ""},
    {"11612345678", "", "", "11612345678", "11612345678", ""},
    {"14020", "", "", "14020", "14020", ""},
    {"140201", "", "", "140201", "140201", ""},
    {"123", "123", "123", "123", "123", ""},
    {"#31#020 1234567", "31201234567", "0201234567", "#31#0201234567", "#31#+31201234567", ""},
    {"callto:+31201234567?call", "31201234567", "0201234567", "0201234567", "+31201234567", ""},
    {" tel:+31 20 123 4567?call ", "31201234567", "0201234567", "0201234567", "+31201234567", ""},
    {"%2B31201234567", "31201234567", "0201234567", "0201234567", "+31201234567", ""},
    {"tel%3A%2B31201234567%3Fcall", "31201234567", "0201234567", "0201234567", "+31201234567", ""},
    {"%zz020-1234567", "31201234567", "0201234567", "0201234567", "+31201234567", ""}, // not URL-encoded
    {"+49 30 1234567", "49301234567", "0049301234567", "0049301234567", "+49301234567", ""},
    {"0049 (0)30 1234567", "49301234567", "0049301234567", "0049301234567", "+49301234567", ""},
    {"+44 (0)20 7946 0000", "442079460000", "00442079460000", "00442079460000", "+442079460000", ""},
    {"+1 212 555 1234", "12125551234", "0012125551234", "0012125551234", "+12125551234", ""},
    {"+999 1234567", "", "", "+9991234567", "+9991234567", "Country code not recognized"},
    {"", "", "", "", "", "Number too short"},
    {"abc", "", "", "", "", "Number too short"},
    {"#31#", "", "", "#31#", "#31#", "Number too short"},
};

// Holds a wizard with Dutch settings. GoogleTest builds a new fixture for each row, so nothing
// that one number leaves in the wizard reaches the next.
class NetherlandsFormats : public ::testing::TestWithParam<TFormatCase>
{
protected:
  NetherlandsFormats()
  {
    // With the country known, SetAreaCode can take the trunk 0 off "020". The other order ends the
    // same, because SetCountryCode sets the area code again.
    mWizard.SetCountryCode("31");
    mWizard.SetAreaCode("020");
  }
  TNumberWizard2013 mWizard;
};

} // namespace

TEST_P(NetherlandsFormats, GiveTheExpectedForms)
{
  const TFormatCase& testCase = GetParam();
  const QString number = QString::fromLatin1(testCase.Number);
  QString info;
  QString error;
  // This call also fills info and error, so it has to come before the checks on those two.
  EXPECT_EQ(mWizard.InternationalFormatEx(number, info, error), QString::fromLatin1(testCase.International));
  EXPECT_EQ(error, QString::fromLatin1(testCase.Error));
  // Even a rejected number, such as the empty one, has to leave an explanation in info.
  EXPECT_FALSE(info.isEmpty());
  EXPECT_EQ(mWizard.InternationalFormat(number), QString::fromLatin1(testCase.International));
  EXPECT_EQ(mWizard.NationalFormat(number), QString::fromLatin1(testCase.National));
  EXPECT_EQ(mWizard.NumberWizard(number, {}), QString::fromLatin1(testCase.Wizard));
  // Forcing works only where an international form exists: 1234567 becomes +31201234567, while
  // 0800 1234 stays 08001234 and 14020 stays 14020.
  EXPECT_EQ(mWizard.NumberWizard(number, eNumberWizardForceInternationalFormat | eNumberWizardAllowPlusSign),
            QString::fromLatin1(testCase.WizardForcePlus));
}

// A row added to the table becomes a test of its own, named by its index, so a row put in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, NetherlandsFormats, ::testing::ValuesIn(kNetherlandsCases));

TEST(NumberWizard, CleaningNormalizesTheWrittenForms)
{
  TNumberWizard2013 wizard;
  wizard.SetCountryCode("31");
  wizard.SetAreaCode("20");
  // In these rows a # survives only in a prefix at the very start, and a plus only in first place:
  // +31+20#12 gives +312012 and x#1#2#3 gives 123.
  const struct
  {
    const char* Number;
    const char* Cleaned;
    // True in the rows of six and seven digits, which still lack their area code. 12345 is not
    // longer than the minimal subscriber length of 5, so it is an extension and gives false.
    bool FillAreaCode;
  } cases[] = {
      {"0031201234567", "+31201234567", false},
      {"31201234567", "+31201234567", false},
      {"201234567", "0201234567", false},
      {"1234567", "1234567", true},
      {"123456", "123456", true},
      {"12345", "12345", false},
      {"%2B31201234567", "+31201234567", false},
      {"#31#020 1234567", "#31#0201234567", false},
      {"+31+20#12", "+312012", false},
      {"x#1#2#3", "123", false},
      {"11612345678", "11612345678", false},
      {"(020) 123-45-67", "0201234567", false},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(wizard.CleanNumber(QString::fromLatin1(testCase.Number)), QString::fromLatin1(testCase.Cleaned))
        << testCase.Number;
    // Reads the flag left by the CleanNumber call just above. One wizard serves all rows, so the
    // true from 123456 has to be cleared again by 12345.
    EXPECT_EQ(wizard.FillAreaCode(), testCase.FillAreaCode) << testCase.Number;
  }
}

// Hands AnalyzeNumber numbers that are already clean and checks the record and the info text. The
// record and both texts are reused, so each call has to replace what the one before left there.
TEST(NumberWizard, AnalysisTellsTheKindOfNumber)
{
  TNumberWizard2013 wizard;
  wizard.SetCountryCode("31");
  wizard.SetAreaCode("20");
  QString info;
  QString error;
  TNumberInfoRecord record = wizard.AnalyzeNumber(u"#31#0201234567", info, error);
  EXPECT_EQ(record.Prefix, "#31#");
  EXPECT_EQ(record.NumberFormat, eNumberInfoFormatNationalFull);
  // The number itself names no country; 31 comes from the home country.
  EXPECT_EQ(record.CountryCode, "31");
  EXPECT_EQ(record.LongDistanceAccessCode, "0");
  EXPECT_EQ(record.NationalNumberPart, "201234567");
  // The text is compared whole, so even the missing blank before "full number" is part of what is
  // expected.
  EXPECT_EQ(info, "national format; CountryCode=31 (Netherlands);full number; BasePart=201234567; "
                  "Native international access code=00; Native long distance access code=0");
  EXPECT_TRUE(error.isEmpty());

  record = wizard.AnalyzeNumber(u"+3790123456", info, error);
  EXPECT_EQ(record.NumberFormat, eNumberInfoFormatInternational);
  EXPECT_EQ(record.CountryCode, "39");
  // The entry found for this number brings no long-distance code, which is why the info text below
  // ends with an empty value.
  EXPECT_EQ(record.LongDistanceAccessCode, "");
  EXPECT_EQ(record.NationalNumberPart,
            "90123456"); // two characters of the code removed, as the key says "379"
  EXPECT_EQ(info, "international format; CountryCode=39 (Vatican City); BasePart=90123456; "
                  "Native international access code=00; Native long distance access code=");

  // Five digits would normally make an extension, but being a public authority number wins over
  // that limit.
  record = wizard.AnalyzeNumber(u"14020", info, error);
  EXPECT_EQ(record.NumberFormat, eNumberInfoFormatNationalDialableOnly);
  EXPECT_EQ(info,
            "public authority;dialable only number; BasePart=14020; Native international access code=00; "
            "Native long distance access code=0");

  record = wizard.AnalyzeNumber(u"12345678", info, error);
  EXPECT_EQ(record.NumberFormat, eNumberInfoFormatNationalShort);
  EXPECT_TRUE(info.startsWith("national format; CountryCode=31 (Netherlands);local number;"));

  record = wizard.AnalyzeNumber(u"123", info, error);
  EXPECT_EQ(record.NumberFormat, eNumberInfoFormatInternal);
  EXPECT_TRUE(info.startsWith("internal number; BasePart=123;"));

  // The plus alone makes this international format. The unknown country only leaves the code and
  // name empty in the info text.
  record = wizard.AnalyzeNumber(u"+999123", info, error);
  EXPECT_EQ(error, "Country code not recognized");
  EXPECT_TRUE(info.startsWith("international format; CountryCode= ()"));
}

// Five digits are not more than the minimal subscriber length: unless the number is a public
// authority number (140xx), it is an extension and stays as written in every form, whatever its
// first digits look like (a trunk "0", a service prefix) and under every option.
struct TFiveDigitCase
{
  const char* Number;
  // What every form has to return: the digits without blanks and dashes, so " 1-23 45 " gives
  // 12345.
  const char* Digits;
};

// The quotes make blanks at either end of the number visible in a failure message.
void PrintTo(const TFiveDigitCase& aCase, std::ostream* aStream)
{
  *aStream << '"' << aCase.Number << '"';
}

class FiveDigitDutchNumbers : public ::testing::TestWithParam<TFiveDigitCase>
{
};

TEST_P(FiveDigitDutchNumbers, StayInternalInEveryForm)
{
  TNumberWizard2013 wizard;
  wizard.SetCountryCode("31");
  wizard.SetAreaCode("20");
  // An ASSERT, because the cases say nothing about extensions if the limit for country 31 is not
  // 5.
  ASSERT_EQ(wizard.MinimalSubscriberLength(), 5);
  const QString number = QString::fromLatin1(GetParam().Number);
  const QString digits = QString::fromLatin1(GetParam().Digits);
  QString info;
  QString error;

  // Analysis gets the cleaned form, 12345 for " 1-23 45 ", while the formatting calls below take
  // the number as written.
  const TNumberInfoRecord record = wizard.AnalyzeNumber(wizard.CleanNumber(number), info, error);
  EXPECT_EQ(record.NumberFormat, eNumberInfoFormatInternal) << info.toStdString();
  EXPECT_EQ(record.NationalNumberPart, digits);
  EXPECT_TRUE(info.startsWith(QStringLiteral("internal number;"))) << info.toStdString();
  EXPECT_EQ(error, QString());

  EXPECT_EQ(wizard.InternationalFormatEx(number, info, error), digits);
  EXPECT_EQ(error, QString());
  EXPECT_EQ(wizard.NationalFormatEx(number, info, error), digits);
  EXPECT_EQ(error, QString());
  // 0 to 7 are all the combinations of the three lowest option bits, and none of them may change
  // an extension.
  for (const int options : {0, 1, 2, 3, 4, 5, 6, 7})
    EXPECT_EQ(wizard.NumberWizard(number, TNumberWizardOptions(options)), digits) << "options " << options;
}

// The rows differ in what could mislead the rules: 01234 has a trunk zero, 08001 and 09001 a
// service prefix, 14123 the first two digits of a 140xx number, and the last one has separators.
INSTANTIATE_TEST_SUITE_P(Cases, FiveDigitDutchNumbers,
                         ::testing::Values(TFiveDigitCase{"12345", "12345"}, TFiveDigitCase{"99999", "99999"},
                                           TFiveDigitCase{"01234", "01234"}, TFiveDigitCase{"08001", "08001"},
                                           TFiveDigitCase{"09001", "09001"}, TFiveDigitCase{"14123", "14123"},
                                           TFiveDigitCase{" 1-23 45 ", "12345"}));

// Forcing is not valid without the own-country option. The wizard then adds that option itself and
// puts a warning in front of the info text.
TEST(NumberWizard, ForceWithoutOwnCountryOptionIsCompensatedAndSaidSo)
{
  TNumberWizard2013 wizard;
  wizard.SetCountryCode("31");
  wizard.SetAreaCode("20");
  QString info;
  QString error;
  // No plus sign is allowed here, so the access code is written out: 00 + 31 + 201234567.
  EXPECT_EQ(wizard.NumberWizardEx(u"+31201234567", eNumberWizardForceInternationalFormat, info, error),
            "0031201234567");
  EXPECT_TRUE(info.startsWith("non-valid options detected -> adding AllowInternationalFormatInOwnCountry to "
                              "compensate;international format; CountryCode=31 (Netherlands)"))
      << info.toStdString();
  EXPECT_EQ(wizard.NumberWizard(u"+31201234567", eNumberWizardAllowInternationalFormatInOwnCountry),
            "0031201234567");
  // Allowing a plus sign does not ask for an international form, so the home number turns
  // national: 0 + 201234567.
  EXPECT_EQ(wizard.NumberWizard(u"+31201234567", eNumberWizardAllowPlusSign), "0201234567");
  wizard.NumberWizardEx(u"+31201234567", eNumberWizardAllowPlusSign, info, error);
  // The text opens with the analysis, so these options bring no warning and nothing of the earlier
  // text is left.
  EXPECT_TRUE(info.startsWith("international format;"));
}

TEST(NumberWizard, CountryAndAreaSettersNormalizeTheirInput)
{
  TNumberWizard2013 wizard;
  // Without a country there is no limit yet. Once a country is set it is 5 here, even for the
  // unknown 999 below.
  EXPECT_EQ(wizard.MinimalSubscriberLength(), 0);
  wizard.SetAreaCode("020"); // before a country: kept as given
  EXPECT_EQ(wizard.AreaCode(), "020");
  // Both the plus and the 00 come off, which leaves 31.
  wizard.SetCountryCode("+0031");
  EXPECT_EQ(wizard.CountryCode(), "31");
  EXPECT_EQ(wizard.CountryName(), "Netherlands");
  EXPECT_EQ(wizard.InternationalAccessCode(), "00");
  EXPECT_EQ(wizard.LongDistanceAccessCode(), "0");
  EXPECT_EQ(wizard.MinimalSubscriberLength(), 5);
  EXPECT_EQ(wizard.AreaCode(), "20"); // set again once the country is known
  wizard.SetAreaCode("0020");
  EXPECT_EQ(wizard.AreaCode(), "020"); // the access code comes off once only

  wizard.SetCountryCode("7");
  EXPECT_EQ(wizard.InternationalAccessCode(), "810");
  EXPECT_EQ(wizard.LongDistanceAccessCode(), "8");
  // An unknown code has to empty the name and access code, not keep those of country 7.
  wizard.SetCountryCode("999");
  EXPECT_EQ(wizard.CountryName(), "");
  EXPECT_EQ(wizard.InternationalAccessCode(), "");
  EXPECT_EQ(wizard.MinimalSubscriberLength(), 5);
}

// A national number borrows its country from the home setting, so without one it gets no
// international form and error says why. A number with +31 brings its own country and still works.
TEST(NumberWizard, WithoutHomeCountryNationalNumbersHaveNoCountry)
{
  TNumberWizard2013 wizard;
  QString info;
  QString error;
  EXPECT_EQ(wizard.InternationalFormatEx(u"0201234567", info, error), "");
  EXPECT_EQ(error, "Country code not recognized");
  EXPECT_EQ(wizard.InternationalFormat(u"+31201234567"), "31201234567");
}

TEST(NumberWizard, OtherHomeCountriesApplyTheirOwnRules)
{
  const struct
  {
    const char* Country;
    // Written as a user may enter it. For Ireland 01 loses its zero, so 1234567 becomes 353 + 1 +
    // 1234567.
    const char* Area;
    const char* Number;
    // Empty for the Irish rows 0800123456 and 1599123, which get no international form.
    const char* International;
    // Built with the codes of the home country: Russia puts 8 before 495 and 810 before a foreign
    // number, North America puts 011 before a foreign number and nothing before 212.
    const char* National;
  } cases[] = {
      // North America: eleven digits get "+", seven digits are local; no long-distance code in the rules.
      {"1", "212", "12125551234", "12125551234", "2125551234"},
      {"1", "212", "011 31 20 1234567", "31201234567", "01131201234567"},
      {"1", "212", "5551234", "15551234", "5551234"},
      // Ireland: area code entered with its trunk zero; 5 to 7 digits are local, 8 or 9 get the zero.
      {"353", "01", "1234567", "35311234567", "011234567"},
      {"353", "01", "12345678", "35312345678", "012345678"},
      {"353", "01", "3531234567", "3531234567", "01234567"},
      {"353", "01", "0800123456", "", ""},
      {"353", "01", "1599123", "", ""},
      // Belgium: eleven digits get "+" even when they look like a service number elsewhere.
      {"32", "2", "11612345678", "11612345678", "0011612345678"},
      {"32", "2", "021234567", "3221234567", "021234567"},
      // Russia dials 8, waits, then 10 for abroad.
      {"7", "495", "810 31 20 1234567", "31201234567", "81031201234567"},
      {"7", "495", "8 495 1234567", "74951234567", "84951234567"},
      // Germany has no home rules: nine digits stay a local number.
      {"49", "30", "123456789", "49123456789", "0123456789"},
  };
  for (const auto& testCase : cases) {
    // A new wizard for each row, so no rule of the previous country can linger.
    TNumberWizard2013 wizard;
    wizard.SetCountryCode(QString::fromLatin1(testCase.Country));
    wizard.SetAreaCode(QString::fromLatin1(testCase.Area));
    const QString number = QString::fromLatin1(testCase.Number);
    EXPECT_EQ(wizard.InternationalFormat(number), QString::fromLatin1(testCase.International))
        << testCase.Country << " " << testCase.Number;
    EXPECT_EQ(wizard.NationalFormat(number), QString::fromLatin1(testCase.National))
        << testCase.Country << " " << testCase.Number;
  }
}

namespace {

// The telephony part of a machine registry as a table of key/value pairs.
TTelephonyRegistryReader ReaderFor(const QMap<QString, QVariant>& aValues)
{
  TTelephonyRegistryReader reader;
  reader.ReadInteger = [aValues](const QString& aKey, const QString& aName) -> std::optional<qint64> {
    // The map key is the registry key, a bar and the value name. The lookup compares plain text,
    // so case and a trailing backslash have to match what the reader is asked for.
    const QVariant value = aValues.value(aKey + u'|' + aName);
    // The type has to match: a text "1" does not count as the number 1. A key that is not in the
    // map gives an invalid value and ends here too.
    if (value.typeId() != QMetaType::Int)
      return std::nullopt;
    return value.toInt();
  };
  reader.ReadText = [aValues](const QString& aKey, const QString& aName) -> std::optional<QString> {
    const QVariant value = aValues.value(aKey + u'|' + aName);
    if (value.typeId() != QMetaType::QString)
      return std::nullopt;
    return value.toString();
  };
  return reader;
}

// Has a backslash at both ends, unlike location1 further down. ReadDefaults and
// WizardDefaultAreaCode ask with different spellings, and the map tells them apart.
const QString kLocations = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Locations\\";

} // namespace

// CurrentID names the LocationN key that Country and AreaCode are read from. The region decides
// only when CurrentID is missing, negative or not a number; once a location is named, the region
// no longer fills a gap.
TEST(NumberModule, TelephonyLocationWinsOverTheRegion)
{
  const struct
  {
    // Country is not always the dialling code itself: 107 has to give 1 and 2691 has to give 269,
    // while 31 stays 31.
    QMap<QString, QVariant> Values;
    int GeoId;
    // "0" and "" are different answers: "0" comes from a location whose country is missing or
    // unknown, "" from an unknown region.
    const char* CountryCode;
    const char* AreaCode;
  } cases[] = {
      {{{kLocations + "|CurrentID", 2},
        {kLocations + "Location2|Country", 31},
        {kLocations + "Location2|AreaCode", "020"}},
       94,
       "31",
       "020"},
      {{{kLocations + "|CurrentID", 1}, {kLocations + "Location1|Country", 107}}, 176, "1", ""},
      {{{kLocations + "|CurrentID", 1}, {kLocations + "Location1|Country", 2691}}, 176, "269", ""},
      {{{kLocations + "|CurrentID", 1}, {kLocations + "Location1|Country", 9999}}, 176, "0", ""},
      {{{kLocations + "|CurrentID", 1}}, 176, "0", ""},
      {{{kLocations + "|CurrentID", "1"}, {kLocations + "Location1|Country", 49}}, 176, "31", ""},
      {{{kLocations + "|CurrentID", -1}, {kLocations + "Location1|Country", 49}}, 176, "31", ""},
      {{}, 176, "31", ""},
      {{}, 244, "1", ""},
      {{}, 999, "", ""},
  };
  for (const auto& testCase : cases) {
    const TNumberModuleDefaults defaults =
        TNumberModule::ReadDefaults(ReaderFor(testCase.Values), testCase.GeoId);
    EXPECT_EQ(defaults.CountryCode, QString::fromLatin1(testCase.CountryCode)) << testCase.GeoId;
    EXPECT_EQ(defaults.AreaCode, QString::fromLatin1(testCase.AreaCode)) << testCase.GeoId;
  }
  // No reader installed at all: only the region counts.
  EXPECT_EQ(TNumberModule::ReadDefaults(TTelephonyRegistryReader(), 242).CountryCode, "44");
}

// Here all leading zeros go, so "0031" gives "31", whereas SetAreaCode takes the access code off
// once.
TEST(NumberModule, WizardAreaCodeLosesItsLeadingZeros)
{
  const QString location1 = "Software\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Locations\\Location1";
  const std::pair<QVariant, const char*> cases[] = {{QString("020"), "20"},
                                                    {QString("0031"), "31"},
                                                    {QString("20"), "20"},
                                                    {QString("000"), ""},
                                                    {QVariant(), ""}};
  for (const auto& [value, expected] : cases) {
    QMap<QString, QVariant> values;
    // An invalid value stands for a registry value that is absent, so it must not enter the map.
    if (value.isValid())
      values.insert(location1 + "|AreaCode", value);
    EXPECT_EQ(TNumberModule::WizardDefaultAreaCode(ReaderFor(values)), QString::fromLatin1(expected));
  }
}

TEST(NumberModule, DefaultInternationalFormatFollowsTheDefaultsInForce)
{
  TNumberModule::Defaults() = TNumberModuleDefaults{"31", "020"};
  // A local number is completed from the defaults: 31 + 20 + 1234567, with the 0 of "020" dropped.
  EXPECT_EQ(DefaultInternationalFormat("1234567"), "31201234567");
  EXPECT_EQ(DefaultInternationalFormat("+49 30 1234567"), "49301234567");
  // The fields page puts a recognition's own settings in place before it formats samples.
  TNumberModule::Defaults() = TNumberModuleDefaults{"32", "2"};
  EXPECT_EQ(DefaultInternationalFormat("021234567"), "3221234567");
  TNumberModule::Defaults() = TNumberModuleDefaults{"353", "01"};
  // The same input as in the first check now gives 353 + 1 + 1234567, so no result or setting of
  // the Dutch defaults may be kept.
  EXPECT_EQ(DefaultInternationalFormat("1234567"), "35311234567");
}
