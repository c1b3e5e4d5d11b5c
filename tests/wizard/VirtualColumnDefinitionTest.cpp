/*
 * Checks how virtual column definitions are evaluated over preview rows, and how datasource
 * values, columns, labels and types are judged. Source fields are worked through one after
 * another: a field's $(label) placeholders are filled in first, then its $LEFT and $RIGHT uses.
 * Two helpers build the records: a source field has its own identifier, a virtual one has -1 and a
 * definition. The table-driven tests print the input or case name, so that a failing entry can be
 * found.
 */
#include "wizard/recognition/VirtualColumnDefinition.h"
#include "wizard/recognition/DatasourceFieldChecks.h"

#include "QtPrinters.h"
#include "phone/NumberWizard.h"

#include <gtest/gtest.h>

namespace {

// Leaves FieldDefinition at its default, so the record can supply values to a definition but has
// none of its own. The type matters only to the stop reason test; the other callers leave it out.
TDatasourceFieldRecord SourceField(const QString& aLabel, const QString& aIdentifier,
                                   const QString& aType = QString())
{
  TDatasourceFieldRecord field;
  field.FieldLabel = aLabel;
  field.Identifier = aIdentifier;
  field.FieldType = aType;
  return field;
}

TDatasourceFieldRecord VirtualField(const QString& aLabel, const QString& aDefinition)
{
  TDatasourceFieldRecord field;
  field.FieldLabel = aLabel;
  // The same identifier the wizard page gives a column added through its dialog. It is shared by
  // all virtual columns, so it tells the kind of a field and not which one it is.
  field.Identifier = QStringLiteral("-1");
  field.FieldDefinition = aDefinition;
  return field;
}

// Where nothing in a definition can be replaced, Expected repeats the definition itself.
struct TEvaluationCase
{
  const char* Definition;
  const char* Expected;
};

// Fields Name, First, Last from the source, then a virtual column Initials, then the column under
// test; the row holds Johnson, Jan, Smit.
TEST(VirtualColumnDefinitionTest, DefinitionsOverOneRow)
{
  // A positive count keeps that many characters at the named side, a negative one drops them
  // there: with Johnson, $LEFT 3 gives Joh and $LEFT -2 drops "Jo" and gives hnson. Zero, text
  // that is no number, and a count whose size reaches the length 7 all give an empty value.
  // -2147483648 is tried because its positive counterpart does not fit a 32-bit integer, and the
  // twenty nines because they do not fit one at all.
  const TEvaluationCase cases[] = {
      {"$LEFT(Name,3)", "Joh"},
      {"$RIGHT(Name,-2)", "Johns"},
      // Not less than the length 7: the whole value is no part of it.
      {"$LEFT(Name,10)", ""},
      {"$LEFT(Name,7)", ""},
      {"$LEFT(Name,6)", "Johnso"},
      {"$LEFT(Name,-2)", "hnson"},
      {"$LEFT(Name,-7)", ""},
      {"$RIGHT(Name,3)", "son"},
      {"$RIGHT(Name,-7)", ""},
      {"$RIGHT(Name,7)", ""},
      {"$LEFT(Name,0)", ""},
      {"$RIGHT(Name,x)", ""},
      {"$LEFT(Name,)", ""},
      {"$LEFT(Name,-2147483648)", ""},
      {"$RIGHT(Name,99999999999999999999)", ""},
      {"$(first) $(last)", "Jan Smit"},
      {"$(FIRST)$(First)", "JanJan"},
      {"Mr. $(Last), $LEFT(First,1).", "Mr. Smit, J."},
      {"$LEFT(First,1)$LEFT(Last,1) $RIGHT(Name,2)", "JS on"},
      {"$LEFT(Name,2)$LEFT(Name,3)", "JoJoh"},
      // The search is case-sensitive; once found, every spelling of that use is replaced.
      {"$LEFT(name,3)", "$LEFT(name,3)"},
      {"$left(Name,3)", "$left(Name,3)"},
      {"$LEFT(Name,3) $left(name,3)", "Joh Joh"},
      // Nothing closes it: left as written.
      {"$LEFT(Name,3", "$LEFT(Name,3"},
      {"$RIGHT(Last,2", "$RIGHT(Last,2"},
      // Labels of no source column, and of virtual columns, stay as written.
      {"$(Unknown) $(Name)", "$(Unknown) Johnson"},
      {"$(Initials)-$LEFT(Initials,1)", "$(Initials)-$LEFT(Initials,1)"},
      // A placeholder is replaced before the functions of that field are read, so the value
      // can become an argument of a later field's function.
      {"$LEFT($(Name),3)", "$LEFT(Johnson,3)"},
      {"", ""},
      {"plain text", "plain text"},
  };
  for (const TEvaluationCase& testCase : cases) {
    // Built anew for each case, since the definition under test is part of the last record. That
    // record has index 4, the column asked for below.
    const TDatasourceFieldRecordArray fields = {
        SourceField(QStringLiteral("Name"), QStringLiteral("1")),
        SourceField(QStringLiteral("First"), QStringLiteral("2")),
        SourceField(QStringLiteral("Last"), QStringLiteral("3")),
        VirtualField(QStringLiteral("Initials"), QStringLiteral("$LEFT(First,1)$LEFT(Last,1)")),
        VirtualField(QStringLiteral("Under test"), QString::fromUtf8(testCase.Definition)),
    };
    // Values belong to fields by position. JS is filled in for Initials to show that $(Initials)
    // stays as written even when the row does hold a value for it.
    const QStringList row = {QStringLiteral("Johnson"), QStringLiteral("Jan"), QStringLiteral("Smit"),
                             QStringLiteral("JS"), QString()};
    EXPECT_EQ(QString::fromUtf8(testCase.Expected), ComputeVirtualColumnValue(fields, 4, row))
        << "definition " << testCase.Definition;
  }
}

TEST(VirtualColumnDefinitionTest, FunctionsOnTheirOwn)
{
  // Both functions get the same value and count, so each entry shows the two mirrored results. A
  // count of -6 on Johnson leaves one character: n after dropping from the left, J after dropping
  // from the right. A leading plus sign is accepted, but 2x is refused as a whole and not read as
  // 2.
  struct TCase
  {
    const char* Value;
    const char* Count;
    const char* Left;
    const char* Right;
  };
  const TCase cases[] = {
      {"Johnson", "3", "Joh", "son"},
      {"Johnson", "-2", "hnson", "Johns"},
      {"Johnson", "6", "Johnso", "ohnson"},
      {"Johnson", "7", "", ""},
      {"Johnson", "-6", "n", "J"},
      {"Johnson", "-7", "", ""},
      {"Johnson", "0", "", ""},
      {"Johnson", "abc", "", ""},
      {"", "1", "", ""},
      {"", "-1", "", ""},
      {"Johnson", "+2", "Jo", "on"},
      {"Johnson", "2x", "", ""},
  };
  for (const TCase& testCase : cases) {
    const QString value = QString::fromUtf8(testCase.Value);
    const QString count = QString::fromUtf8(testCase.Count);
    EXPECT_EQ(QString::fromUtf8(testCase.Left), VirtualColumnLeft(value, count))
        << testCase.Value << "," << testCase.Count;
    EXPECT_EQ(QString::fromUtf8(testCase.Right), VirtualColumnRight(value, count))
        << testCase.Value << "," << testCase.Count;
  }
}

TEST(VirtualColumnDefinitionTest, ValuesOfShortRowsAreEmpty)
{
  // The square brackets and bars are plain text in the definition. They make empty values visible:
  // [Jansen||] shows that both uses of City gave nothing.
  const TDatasourceFieldRecordArray fields = {
      SourceField(QStringLiteral("Name"), QStringLiteral("1")),
      SourceField(QStringLiteral("City"), QStringLiteral("2")),
      VirtualField(QStringLiteral("Label"), QStringLiteral("[$(Name)|$(City)|$LEFT(City,2)]")),
  };
  // Two, one and no values for three fields, so each row has to grow before its label can be
  // stored at index 2.
  TPreviewRows rows = {
      {QStringLiteral("Johnson"), QStringLiteral("Utrecht")}, {QStringLiteral("Jansen")}, {}};
  ComputeVirtualColumns(fields, rows);
  // Fatal on failure, because the lines below index three rows.
  ASSERT_EQ(3, rows.size());
  EXPECT_EQ((QStringList{QStringLiteral("Johnson"), QStringLiteral("Utrecht"),
                         QStringLiteral("[Johnson|Utrecht|Ut]")}),
            rows.at(0));
  EXPECT_EQ((QStringList{QStringLiteral("Jansen"), QString(), QStringLiteral("[Jansen||]")}), rows.at(1));
  EXPECT_EQ((QStringList{QString(), QString(), QStringLiteral("[||]")}), rows.at(2));
}

TEST(VirtualColumnDefinitionTest, ValueThatReproducesItsOwnUseStillEnds)
{
  // Each pass puts the same use back; the evaluation gives up after its tries instead of looping.
  const TDatasourceFieldRecordArray fields = {
      SourceField(QStringLiteral("Name"), QStringLiteral("1")),
      VirtualField(QStringLiteral("Loop"), QStringLiteral("$RIGHT(Name,-1)")),
  };
  // The value ends in two closing brackets. Dropping the last character with -1 leaves
  // $RIGHT(Name,-1), which is exactly the use that was just replaced.
  const QStringList row = {QStringLiteral("$RIGHT(Name,-1))"), QString()};
  EXPECT_EQ(QStringLiteral("$RIGHT(Name,-1)"), ComputeVirtualColumnValue(fields, 1, row));
}

TEST(VirtualColumnDefinitionTest, EveryVirtualColumnIsComputedAndSourceValuesStay)
{
  // Virtual columns stand before and after the source column, so the work may not depend on
  // sources coming first. Name has identifier 7 but its value is at index 1: values are found by
  // position, not by identifier.
  const TDatasourceFieldRecordArray fields = {
      VirtualField(QStringLiteral("Greeting"), QStringLiteral("Hello $(Name)")),
      SourceField(QStringLiteral("Name"), QStringLiteral("7")),
      VirtualField(QStringLiteral("Short"), QStringLiteral("$LEFT(Name,1).")),
  };
  // Both virtual places start with old text, which has to be overwritten and not kept or appended
  // to.
  TPreviewRows rows = {{QStringLiteral("stale"), QStringLiteral("Anna"), QStringLiteral("stale")}};
  ComputeVirtualColumns(fields, rows);
  EXPECT_EQ((QStringList{QStringLiteral("Hello Anna"), QStringLiteral("Anna"), QStringLiteral("A.")}),
            rows.at(0));
}

TEST(DatasourceFieldChecksTest, PhoneLikeValues)
{
  // At least five characters are needed, counted inside a matching pair of quotes: "1234" with its
  // quotes is six long but fails on the four within. A quote on one side only is not taken off and
  // makes the value fail.
  struct TCase
  {
    const char* Value;
    bool Phone;
  };
  const TCase cases[] = {
      {"0201234567", true},
      {"+31 20 123 4567", true},
      {"(020) 123-4567", true},
      {"*31#?", true},
      {"12345", true},
      {"1234", false},
      {"\"12345\"", true},
      {"\"1234\"", false},
      {"'+31 20'", true},
      {"'1234'", false},
      {"\"12345", false},
      {"12345'", false},
      {"Amsterdam", false},
      {"020-1234567 ext", false},
      {"020.1234567", false},
      {"\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93\xef\xbc\x94\xef\xbc\x95", false}, // full-width digits
      {"", false},
      {"     ", true}, // only spaces pass the character test; columns skip blank values
  };
  for (const TCase& testCase : cases)
    EXPECT_EQ(testCase.Phone, LooksLikePhoneNumber(QString::fromUtf8(testCase.Value))) << testCase.Value;
}

TEST(DatasourceFieldChecksTest, PhoneLikeColumns)
{
  // Blank values are skipped, each other value must look like a phone number, and at least one
  // such value must exist. That is why 112, with three characters, spoils a column that is
  // otherwise numeric, and why a column of blanks is no phone column.
  struct TCase
  {
    const char* Name;
    TPreviewRows Rows;
    bool Phone;
  };
  const TCase cases[] = {
      {"ten digits, spaces, plus and blanks",
       {{"0201234567"}, {"+31 20 123 4567"}, {""}, {"  "}, {"030 765 4321"}},
       true},
      {"a city", {{"Utrecht"}, {"Amsterdam"}}, false},
      {"all blank", {{""}, {" "}, {}}, false},
      {"no rows", {}, false},
      {"a name after numbers", {{"0201234567"}, {"Jansen"}, {"0301234567"}}, false},
      {"a short code among numbers", {{"0201234567"}, {"112"}}, false},
      {"rows too short count as blank", {{"0201234567"}, {}}, true},
  };
  for (const TCase& testCase : cases)
    EXPECT_EQ(testCase.Phone, ColumnLooksLikePhoneNumbers(testCase.Rows, 0)) << testCase.Name;
}

TEST(DatasourceFieldChecksTest, SamplesOfPhoneColumnsInInternationalForm)
{
  // With country code 31 and area code 020, 020-1234567 loses its leading zero and becomes
  // +31201234567. The bare 1234567 gets the area code first and ends the same. A number that
  // already starts with +44 keeps its own country code.
  TNumberWizard2013 numberWizard;
  numberWizard.SetCountryCode(QStringLiteral("31"));
  numberWizard.SetAreaCode(QStringLiteral("020"));
  struct TCase
  {
    const char* Value;
    bool PhoneColumn;
    const char* Shown;
  };
  const TCase cases[] = {
      {"020-1234567", true, "+31201234567"},
      {"1234567", true, "+31201234567"},
      {"+44 20 7946 0018", true, "+442079460018"},
      {"020-1234567", false, "020-1234567"},
      // Five characters or fewer are shown as they are.
      {"14020", true, "14020"},
      {"112", true, "112"},
      // Dialable only: nothing international to show.
      {"0800 1234", true, ""},
      {"", true, ""},
  };
  for (const TCase& testCase : cases)
    EXPECT_EQ(QString::fromUtf8(testCase.Shown),
              SampleDisplayValue(QString::fromUtf8(testCase.Value), testCase.PhoneColumn, numberWizard))
        << testCase.Value;
}

TEST(DatasourceFieldChecksTest, StopReasons)
{
  // The reasons have a fixed order: an empty label, then no phone field, then a label used twice.
  // Field is filled only for the last one, with the label in lower case.
  struct TCase
  {
    const char* Name;
    QList<QPair<const char*, const char*>> Fields; // label, stored type
    const char* Reason;
    const char* Field;
  };
  const TCase cases[] = {
      {"all fine", {{"Phone", "Phone number"}, {"Name", "Name"}}, "", ""},
      {"empty label", {{"Phone", "Phone number"}, {"", "Name"}}, "Fieldnames may not be empty", ""},
      {"empty label comes before a missing phone field", {{"", "Name"}}, "Fieldnames may not be empty", ""},
      {"no phone field",
       {{"Name", "Name"}, {"City", "City"}},
       "At least one field must be a phone number",
       ""},
      {"the phone type is the exact stored name",
       {{"Phone", "phone number"}},
       "At least one field must be a phone number",
       ""},
      {"no fields at all", {}, "At least one field must be a phone number", ""},
      {"same label in other case",
       {{"Phone", "Phone number"}, {"PHONE", "Name"}},
       "Fieldnames must be unique. $Field exists more than once",
       "phone"},
      {"pairs in column order, first field first",
       {{"Phone", "Phone number"}, {"Name", "Name"}, {"NAME", "Name"}, {"pHone", "Custom field"}},
       "Fieldnames must be unique. $Field exists more than once",
       "phone"},
  };
  for (const TCase& testCase : cases) {
    TDatasourceFieldRecordArray fields;
    for (const auto& [label, type] : testCase.Fields)
      fields.append(SourceField(QString::fromUtf8(label), QStringLiteral("1"), QString::fromUtf8(type)));
    // Starts with old text to prove that the call also clears the field name when there is nothing
    // to name.
    QString field = QStringLiteral("stale");
    EXPECT_EQ(QString::fromUtf8(testCase.Reason), DatasourceFieldsStopReason(fields, field)) << testCase.Name;
    EXPECT_EQ(QString::fromUtf8(testCase.Field), field) << testCase.Name;
  }
}

TEST(DatasourceFieldChecksTest, TypeIndexOfStoredNames)
{
  // The index is found without regard to case, unlike the stop reason above, which wants the phone
  // type spelled exactly. Unknown and empty names fall back to 9, the custom type.
  EXPECT_EQ(0, FieldTypeIndex(QStringLiteral("Phone number")));
  EXPECT_EQ(0, FieldTypeIndex(QStringLiteral("PHONE NUMBER")));
  EXPECT_EQ(7, FieldTypeIndex(QStringLiteral("Uri")));
  EXPECT_EQ(7, FieldTypeIndex(QStringLiteral("URI")));
  EXPECT_EQ(8, FieldTypeIndex(QStringLiteral("organization")));
  EXPECT_EQ(9, FieldTypeIndex(QStringLiteral("Telephone")));
  EXPECT_EQ(9, FieldTypeIndex(QString()));
}

} // namespace
