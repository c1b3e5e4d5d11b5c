/*
 * Checks how ODBC connection strings are masked, parsed, edited and written back as text. Masking
 * runs over a table of input and expected pairs, and the parsing tests build an attribute list and
 * read it by position or by keyword. One test sends a list through its text form and back, so the
 * quoting done on writing must agree with the unquoting done on parsing.
 */
#include "datasources/OdbcConnectionString.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TMaskCase
{
  const char* Input;
  const char* Shown;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TMaskCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Input != nullptr ? aCase.Input : "(none)"));
}

class MaskOdbcConnectionStringTest : public ::testing::TestWithParam<TMaskCase>
{
};

TEST_P(MaskOdbcConnectionStringTest, HidesPasswordsOnly)
{
  EXPECT_EQ(MaskOdbcConnectionString(QString::fromUtf8(GetParam().Input)),
            QString::fromUtf8(GetParam().Shown));
}

// The mask has eight asterisks for a three-letter password as well as for an eight-letter one, so
// it does not give the length away. A keyword that merely ends in Password counts, PWD standing as
// a value does not, and an empty password stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskOdbcConnectionStringTest,
    ::testing::Values(TMaskCase{"DSN=Contacts;UID=anna;PWD=hunter22", "DSN=Contacts;UID=anna;PWD=********"},
                      TMaskCase{"pwd=hunter22;DSN=Contacts", "pwd=********;DSN=Contacts"},
                      TMaskCase{"DRIVER={SQLite3};Password={se;cr}}et};Server=db",
                                "DRIVER={SQLite3};Password=********;Server=db"},
                      TMaskCase{"Provider=x;Jet OLEDB:Database Password=abc;Mode=1",
                                "Provider=x;Jet OLEDB:Database Password=********;Mode=1"},
                      TMaskCase{"DSN=a;PWD=one;PWD=two", "DSN=a;PWD=********;PWD=********"},
                      // a missing closing brace: everything after the keyword is treated as the password
                      TMaskCase{"DSN=a;PWD={open;Server=db;UID=x", "DSN=a;PWD=********"},
                      TMaskCase{"DSN=a;PWD=", "DSN=a;PWD="}, TMaskCase{"DSN=a;UID=pwd", "DSN=a;UID=pwd"},
                      TMaskCase{"DSN=Contacts", "DSN=Contacts"}, TMaskCase{"", ""},
                      TMaskCase{"just text", "just text"}));

TEST(OdbcConnectionStringTest, ParsesBracesAndKeepsOrder)
{
  const TOdbcConnectionString parsed = TOdbcConnectionString::Parse(
      QStringLiteral(" DRIVER = {SQLite3 ODBC};Database=/data/a;b.db;PWD={x}}y;z};;"));
  // Four attributes come out: DRIVER, Database, b.db and PWD. The unbraced path ends at its first
  // semicolon, which leaves b.db as a keyword of its own, and the two semicolons at the end add
  // nothing.
  ASSERT_EQ(parsed.Attributes().size(), 4);
  EXPECT_EQ(parsed.Attributes()[0].Keyword, QStringLiteral("DRIVER"));
  EXPECT_EQ(parsed.Attributes()[0].Value, QStringLiteral("SQLite3 ODBC"));
  EXPECT_EQ(parsed.Value(QStringLiteral("database")), QStringLiteral("/data/a"));
  EXPECT_EQ(parsed.Attributes()[2].Keyword, QStringLiteral("b.db"));
  // Inside braces a semicolon is plain text and a doubled closing brace stands for one, so
  // {x}}y;z} reads as x}y;z.
  EXPECT_EQ(parsed.Value(QStringLiteral("Pwd")), QStringLiteral("x}y;z"));
}

TEST(OdbcConnectionStringTest, TextFormReadsBackToTheSameAttributes)
{
  TOdbcConnectionString original;
  original.Append(QStringLiteral("DRIVER"), QStringLiteral("SQLite3 ODBC"));
  original.Append(QStringLiteral("Database"), QStringLiteral("/data/my;contacts.db"));
  // Braces inside the value and a space at its end are lost or misread unless the writer quotes
  // them.
  original.Append(QStringLiteral("PWD"), QStringLiteral("{a}b} "));
  // A null value counts as equal to an empty one in the comparison below, because QString compares
  // the two as equal.
  original.Append(QStringLiteral("UID"), QString());
  const QString text = original.ToString();
  const TOdbcConnectionString reread = TOdbcConnectionString::Parse(text);
  // Must be fatal, since the loop indexes both lists with the size of the original.
  ASSERT_EQ(reread.Attributes().size(), original.Attributes().size()) << text.toStdString();
  for (qsizetype index = 0; index < original.Attributes().size(); ++index) {
    EXPECT_EQ(reread.Attributes()[index].Keyword, original.Attributes()[index].Keyword);
    EXPECT_EQ(reread.Attributes()[index].Value, original.Attributes()[index].Value) << text.toStdString();
  }
  // Masking the text form hides the password however it had to be quoted.
  EXPECT_FALSE(MaskOdbcConnectionString(text).contains(QStringLiteral("a}b")));
}

TEST(OdbcConnectionStringTest, SetValueReplacesFirstAndRemoveTakesAll)
{
  TOdbcConnectionString value = TOdbcConnectionString::Parse(QStringLiteral("UID=a;uid=b;DSN=x"));
  // The match ignores case, and the first entry keeps its place and its spelling: UID=a becomes
  // UID=c while uid=b stays.
  value.SetValue(QStringLiteral("Uid"), QStringLiteral("c"));
  EXPECT_EQ(value.ToString(), QStringLiteral("UID=c;uid=b;DSN=x"));
  value.Remove(QStringLiteral("UID"));
  EXPECT_EQ(value.ToString(), QStringLiteral("DSN=x"));
  // With no PWD left to replace, the new attribute goes to the end.
  value.SetValue(QStringLiteral("PWD"), QStringLiteral("p"));
  EXPECT_EQ(value.ToString(), QStringLiteral("DSN=x;PWD=p"));
}

} // namespace
