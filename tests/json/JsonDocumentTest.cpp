/*
 * Checks both directions of the JSON code: what ParseJson keeps of a text, what it refuses by
 * returning an empty optional, and the exact text TJsonWriter produces. Parsed values are read
 * through Members, Elements and Find, the last of which gives a null pointer for an unknown name.
 * One test feeds written text back into the parser, so the two have to agree on escapes.
 */
#include "json/JsonParser.h"
#include "json/JsonWriter.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(JsonDocument, KeepsMembersInFileOrderWithDuplicatesAndFirstWins)
{
  const auto document = ParseJson(QByteArray(R"({"b":1,"a":"x","b":2})"));
  ASSERT_TRUE(document.has_value());
  ASSERT_TRUE(document->IsObject());
  ASSERT_EQ(document->Members().size(), 3u);
  EXPECT_EQ(document->Members()[0].Name, "b");
  EXPECT_EQ(document->Members()[1].Name, "a");
  EXPECT_EQ(document->Members()[2].Value.Text(), "2");
  // Find returns the first "b", with the text 1, while Members still holds the second with 2.
  // Names are compared with case, so "B" is not found.
  ASSERT_NE(document->Find(u"b"), nullptr);
  EXPECT_EQ(document->Find(u"b")->Text(), "1");
  EXPECT_EQ(document->Find(u"B"), nullptr);
}

// U+FEFF at the start of a string is a character of it, not a byte order mark: a name that
// begins with one is another name, and a value keeps it (once or more, short or long).
TEST(JsonDocument, StringsKeepALeadingZeroWidthNoBreakSpace)
{
  const QString mark(QChar(0xFEFF));
  const QString longValue = mark + mark + QString(60, QLatin1Char('v'));
  const auto document =
      ParseJson((QStringLiteral("{\"") + mark + QStringLiteral("a\":\"") + mark + QStringLiteral("x\",\"b\":\"") +
                 longValue + QStringLiteral("\"}"))
                    .toUtf8());
  ASSERT_TRUE(document.has_value());
  ASSERT_EQ(document->Members().size(), 2u);
  EXPECT_EQ(document->Members()[0].Name, mark + QStringLiteral("a"));
  EXPECT_EQ(document->Find(u"a"), nullptr);
  EXPECT_EQ(document->Members()[0].Value.Text(), mark + QStringLiteral("x"));
  EXPECT_EQ(document->StringMember(u"b"), longValue);
  // The writer puts out plain ASCII, so the mark travels as an escape here and the second parse
  // has to turn it back into the character.
  TJsonWriter writer;
  writer.Value(*document);
  EXPECT_EQ(ParseJson(writer.TakeText().toUtf8())->Members()[0].Name, mark + QStringLiteral("a"));
}

TEST(JsonDocument, NumbersKeepTheirLiteralText)
{
  const auto document = ParseJson(QByteArray(R"([8080,1.50,-0,1e3,12345678901234567890123])"));
  ASSERT_TRUE(document.has_value());
  QStringList literals;
  for (const TJsonValue& element : document->Elements()) {
    EXPECT_TRUE(element.IsNumber());
    literals << element.Text();
  }
  // None of these would all survive a trip through double: 1.50 would lose its zero, 1e3 its form
  // and the 23-digit number its last digits.
  EXPECT_EQ(literals, QStringList({"8080", "1.50", "-0", "1e3", "12345678901234567890123"}));
  bool ok = true;
  // The number is far above the 64-bit limit of about 9.2e18. ok starts as true, so false shows
  // that the call reported the overflow.
  document->Elements()[4].ToInt64(&ok);
  EXPECT_FALSE(ok);
}

TEST(JsonDocument, EveryKindIsKnown)
{
  const auto document =
      ParseJson(QByteArray(R"({"s":"t\u00e9\/","t":true,"f":false,"n":null,"o":{},"a":[]})"));
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->Find(u"s")->Kind(), TJsonKind::eString);
  EXPECT_EQ(document->Find(u"s")->Text(), QString::fromUtf8("t\xC3\xA9/"));
  EXPECT_TRUE(document->Find(u"t")->BooleanValue());
  EXPECT_EQ(document->Find(u"f")->Kind(), TJsonKind::eFalse);
  EXPECT_TRUE(document->Find(u"n")->IsNull());
  EXPECT_TRUE(document->Find(u"o")->IsObject());
  EXPECT_TRUE(document->Find(u"a")->IsArray());
}

TEST(JsonDocument, MalformedInputIsNotParseable)
{
  // Besides broken syntax the list has a second document after the first, a surrogate without its
  // partner, and bytes that are not UTF-8.
  const char* const cases[] = {
      "", "   ", "{", "{\"a\":}", "[1,]", "{} {}", "{\"a\":1,}", "nul", "\"\\uD800\"", "{'a':1}", "\xFF\xFE",
  };
  for (const char* text : cases)
    EXPECT_FALSE(ParseJson(QByteArray(text)).has_value()) << text;
}

TEST(JsonDocument, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
  const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
  EXPECT_FALSE(ParseJson(deep).has_value());
  // Exactly JsonMaximumDepth levels are still accepted, so the limit itself is allowed.
  const QByteArray allowed = QByteArray(JsonMaximumDepth, '[') + QByteArray(JsonMaximumDepth, ']');
  EXPECT_TRUE(ParseJson(allowed).has_value());
}

TEST(JsonWriter, WritesCompactPureAsciiWithSolidusEscaped)
{
  TJsonWriter writer;
  writer.BeginObject();
  // The caller writes no commas or colons; the writer sets them from the order of the calls. A
  // nested value needs Key first and then its Begin call, as with List below.
  writer.Member(u"Url", u"https://x/y");
  writer.Member(u"Name", QString::fromUtf8("Caf\xC3\xA9 \"1\"\t\x01"));
  writer.Key(u"List");
  writer.BeginArray();
  writer.Integer(-3);
  writer.Boolean(true);
  writer.BeginObject();
  writer.EndObject();
  writer.EndArray();
  writer.Key(u"Time");
  writer.Real(45000.5);
  writer.EndObject();
  EXPECT_EQ(
      writer.Text(),
      R"({"Url":"https:\/\/x\/y","Name":"Caf\u00E9 \"1\"\t\u0001","List":[-3,true,{}],"Time":45000.5})");
}

TEST(JsonWriter, RealNumbersUseAtMostFifteenSignificantDigits)
{
  // In double, 0.1 + 0.2 is 0.30000000000000004. Rounded to 15 digits only zeros follow the 3, and
  // these are dropped. In the next line the fifteenth digit is a zero and goes the same way.
  EXPECT_EQ(TJsonWriter::FormatReal(0.1 + 0.2), QString("0.3"));
  EXPECT_EQ(TJsonWriter::FormatReal(45678.123456789012345), QString("45678.123456789"));
  EXPECT_EQ(TJsonWriter::FormatReal(1.0 / 3.0), QString("0.333333333333333"));
  EXPECT_EQ(TJsonWriter::FormatReal(2), QString("2"));
}
