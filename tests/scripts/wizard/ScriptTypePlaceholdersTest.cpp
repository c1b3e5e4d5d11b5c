/*
 * Runs BindTypePlaceholders over a table of texts and compares each result with the expected text.
 * A %(type) placeholder becomes $(label) of the first field with that type, or disappears if no
 * field has it. Each row of the table is one gtest parameter and gives its test its name.
 */
#include "scripts/wizard/ScriptTypePlaceholders.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using TFields = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;

TCorvanti2014CommunicationReplicatorDatasourceFieldRecord Field(const char* aLabel, const char* aType)
{
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecord field;
  field.FieldLabel = QString::fromUtf8(aLabel);
  field.FieldType = QString::fromUtf8(aType);
  return field;
}

struct TBindCase
{
  const char* Name;
  TFields Fields;
  const char* Text;
  const char* Expected;
};

// Found by gtest through the namespace of the type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const TBindCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class BindTypePlaceholdersTest : public ::testing::TestWithParam<TBindCase>
{
};

TEST_P(BindTypePlaceholdersTest, Binds)
{
  const TBindCase& c = GetParam();
  EXPECT_EQ(QString::fromUtf8(c.Expected), BindTypePlaceholders(QString::fromUtf8(c.Text), c.Fields));
}

// Two fields share a type here, so a result with $(Mobile) shows that the order of the fields
// decides.
const TFields TwoPhones = {Field("Mobile", "Phone number"), Field("Phone", "Phone number"),
                           Field("Company", "Organization")};

// The names become part of the test names, so they must be unique and without spaces. %(City) is a
// known type without a field and is removed, while %(Unknown) is no type at all and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindTypePlaceholdersTest,
    ::testing::Values(
        TBindCase{"FirstOfTwoPhoneFieldsWins", TwoPhones, "https://crm.example/find?n=%(Phone number)",
                  "https://crm.example/find?n=$(Mobile)"},
        TBindCase{"NoPhoneFieldRemovesThePlaceholder",
                  {Field("Company", "Organization")},
                  "https://crm.example/find?n=%(Phone number)&o=%(Organization)",
                  "https://crm.example/find?n=&o=$(Company)"},
        TBindCase{"CaseOfTheTypeIsIgnored", TwoPhones, "%(PHONE NUMBER) %(phone number)",
                  "$(Mobile) $(Mobile)"},
        TBindCase{"NoFieldsRemoveEveryTypePlaceholder",
                  {},
                  "a%(Name)b%(Email)c%(Uri)d%(Custom field)e%(City)",
                  "abcde"},
        TBindCase{"OtherPlaceholdersStay", TwoPhones, "#(Caller number) $(Mobile) %(Unknown)",
                  "#(Caller number) $(Mobile) %(Unknown)"},
        TBindCase{"StoredTypeNameOfTheFieldIsUsed", {Field("Site", "Uri")}, "open %(uri)", "open $(Site)"}),
    [](const ::testing::TestParamInfo<TBindCase>& aInfo) { return std::string(aInfo.param.Name); });

} // namespace
