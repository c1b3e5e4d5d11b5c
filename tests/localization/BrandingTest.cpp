/*
 * Takes a branding file from JSON text to the values a program runs with: canonical text, the
 * check value computed from a document, the acceptance check of a whole file, and loading from
 * disk. The text tests parse small literals and compare what TBrandingConfig derives from them, or
 * wrap a config and its check value in a file and feed that back to Check. The disk tests write
 * signed bytes into a temporary folder and read them with ReadBrandingConfig, which falls back to
 * the built-in defaults when the file is absent or refused. LoadBrandingConfig changes the values
 * shared through BrandingValues, so the test that calls it ends by loading an absent file, which
 * puts the defaults back.
 */
#include "localization/BrandingConfig.h"
#include "localization/BrandingValues.h"
#include "json/JsonParser.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

// A text that does not parse is recorded as a failure, but EXPECT_TRUE does not stop the test, so
// a default value is returned instead of dereferencing an empty optional.
TJsonValue Parse(const char* aJson)
{
  const std::optional<TJsonValue> value = ParseJson(QByteArray(aJson));
  EXPECT_TRUE(value.has_value()) << aJson;
  return value.value_or(TJsonValue());
}

// A branding file as a person would write it by hand: the config text as given, and the check value.
QString HandWritten(const char* aConfigJson, const QString& aHash)
{
  // Both markers are filled by one arg call, so a "%2" inside the config text would not be
  // mistaken for the place of the hash.
  return QStringLiteral("{\r\n  \"Config\": %1,\r\n  \"Hash\": \"%2\"\r\n}\r\n")
      .arg(QString::fromUtf8(aConfigJson), aHash);
}

} // namespace

TEST(BrandingCanonicalText, IsRebuiltFromTheDocument)
{
  // Spaces outside strings go, while member order, duplicate names and the spelling of numbers
  // stay: 1.50 does not become 1.5. Escapes in strings are decoded, except that a quote keeps its
  // backslash. The result need not be valid JSON, since "C:\\dir" becomes "C:\dir" and a tab
  // appears raw.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"WebsiteAddress":"https:\/\/www.example.org\/a"})",
       R"({"WebsiteAddress":"https://www.example.org/a"})"},
      {R"({ "b" : 1.50 , "a" : -0 , "c" : 1e3 })", R"({"b":1.50,"a":-0,"c":1e3})"},
      {R"({"q":"say \"hi\"","p":"C:\\dir"})", R"({"q":"say \"hi\"","p":"C:\dir"})"},
      {R"({"t":"a\tb"})", "{\"t\":\"a\tb\"}"},
      {R"({"a":[1, true, null, false, {"x" : []}]})", R"({"a":[1,true,null,false,{"x":[]}]})"},
      {R"({"a":1,"a":2})", R"({"a":1,"a":2})"},
      {R"({"e":"caf\u00e9"})", "{\"e\":\"caf\xC3\xA9\"}"},
      {R"({})", R"({})"},
  };
  for (const auto& [json, canonical] : cases)
    EXPECT_EQ(TBrandingConfig::CanonicalText(Parse(json)), QString::fromUtf8(canonical)) << json;
}

TEST(BrandingCheckValue, IsUpperCaseHexAndDependsOnEveryCharacter)
{
  const QString value = TBrandingConfig::CheckValue(Parse(R"({"Product":"Acme"})"));
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(value).hasMatch()) << value.toStdString();
  EXPECT_NE(value, TBrandingConfig::CheckValue(Parse(R"({"Product":"Acmf"})")));
  // An added member changes the value as well, not just a changed character.
  EXPECT_NE(value, TBrandingConfig::CheckValue(Parse(R"({"Product":"Acme","X":1})")));
  // Written differently, same document: same value.
  EXPECT_EQ(value, TBrandingConfig::CheckValue(Parse(R"({ "Product" : "\u0041cme" })")));
  // Characters outside ASCII are hashed as "?", one per UTF-16 code unit.
  EXPECT_EQ(TBrandingConfig::CheckValue(Parse(R"({"P":"caf\u00e9"})")),
            TBrandingConfig::CheckValue(Parse(R"({"P":"caf?"})")));
  // The escape pair is one character but two UTF-16 code units, so it matches two question marks.
  EXPECT_EQ(TBrandingConfig::CheckValue(Parse(R"({"P":"\ud83d\ude00"})")),
            TBrandingConfig::CheckValue(Parse(R"({"P":"??"})")));
}

TEST(BrandingCheck, AcceptsSignedFilesHoweverTheSlashIsWritten)
{
  // One hash serves both spellings below, because the canonical text turns \/ into / before the
  // value is computed.
  const QString hash = TBrandingConfig::CheckValue(Parse(R"({"WebsiteAddress":"https://www.example.org/"})"));
  EXPECT_EQ(TBrandingConfig::Check(HandWritten(R"({"WebsiteAddress":"https://www.example.org/"})", hash)),
            "");
  EXPECT_EQ(TBrandingConfig::Check(HandWritten(R"({"WebsiteAddress":"https:\/\/www.example.org\/"})", hash)),
            "");
  // The same with the slash written as the writer of the signing command writes it.
  const QString signedText =
      TBrandingConfig::SignedFileText(Parse(R"({"WebsiteAddress":"https://www.example.org/"})"));
  EXPECT_TRUE(signedText.contains(R"(https:\/\/)")) << signedText.toStdString();
  EXPECT_EQ(TBrandingConfig::Check(signedText), "");
}

TEST(BrandingCheck, RefusesEveryDamagedFile)
{
  // The undamaged file must pass first; otherwise the refusals below could have a cause other than
  // the damage.
  const char* config = R"({"Product":"Acme","Size":12,"Fonts":["A","B"]})";
  const QString hash = TBrandingConfig::CheckValue(Parse(config));
  ASSERT_EQ(TBrandingConfig::Check(HandWritten(config, hash)), "");

  // Empty text has its own message, while blanks count as bad JSON. "Config" is matched with its
  // case, and so is the hash. 12.0 for 12 and a changed member order are refused because both
  // alter the canonical text. An absent hash reads the same as a wrong one.
  const std::pair<QString, QString> cases[] = {
      {"", "Empty configuration file"},
      {"   ", "Invalid json"},
      {"{", "Invalid json"},
      {HandWritten(config, hash) + "x", "Invalid json"},
      {"{}", "Could not find Config pair"},
      {R"({"config":{},"Hash":""})", "Could not find Config pair"},
      {HandWritten(config, hash.toLower()), "Invalid hash"},
      {HandWritten(R"({"Product":"Acme","Size":12,"Fonts":["A","C"]})", hash), "Invalid hash"},
      {HandWritten(R"({"Product":"Acme","Size":12.0,"Fonts":["A","B"]})", hash), "Invalid hash"},
      {HandWritten(R"({"Size":12,"Product":"Acme","Fonts":["A","B"]})", hash), "Invalid hash"},
      {HandWritten(config, ""), "Invalid hash"},
      {QString(R"({"Config":%1})").arg(config), "Invalid hash"},
  };
  for (const auto& [text, error] : cases)
    EXPECT_EQ(TBrandingConfig::Check(text), error) << text.toStdString();

  // These texts are well-formed JSON with a wrong type at the root, in Config or in Hash. Just the
  // prefix of the message is fixed here.
  const QString exceptions[] = {"[]", "\"text\"", R"({"Config":[]})", R"({"Config":"x"})",
                                QString(R"({"Config":%1,"Hash":7})").arg(config)};
  for (const QString& text : exceptions)
    EXPECT_TRUE(TBrandingConfig::Check(text).startsWith("Exception: ")) << text.toStdString();
}

class BrandingFile : public ::testing::Test
{
protected:
  // Each call overwrites the same file. The QFile closes when the function returns, so the bytes
  // are on disk before the caller reads the path.
  QString Write(const QByteArray& aBytes)
  {
    const QString path = mFolder.filePath("branding.config");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(aBytes);
    return path;
  }
  static QByteArray Signed(const char* aConfig)
  {
    return TBrandingConfig::SignedFileText(Parse(aConfig)).toUtf8();
  }
  QTemporaryDir mFolder;
};

TEST_F(BrandingFile, ValuesReplaceDefaultsOnlyAsStrings)
{
  // A number or an object in place of a string leaves the default, as for Application and
  // FontBold, whereas an empty string is a value and replaces it.
  const TBrandingValues values = ReadBrandingConfig(
      Write(Signed(R"({"Product":"Acme","ProductHeader":"Acme Header","Application":42,)"
                   R"("WebsiteAddress":"","FontBold":{"x":1},"PasswordEncryption":"dpapi"})")));
  const TBrandingValues defaults;
  EXPECT_EQ(values.Product, "Acme");
  EXPECT_EQ(values.ProductHeader, "Acme Header");
  EXPECT_EQ(values.SigninMethod, "Corvanti"); // the built-in header, not the file's
  EXPECT_EQ(values.Application, defaults.Application);
  EXPECT_EQ(values.WebsiteAddress, "");
  EXPECT_EQ(values.FontBold, "Segoe UI");
  EXPECT_EQ(values.PasswordEncryption, "dpapi");
  EXPECT_EQ(values.ManualExtension, ".pdf");
  EXPECT_EQ(values.UsernameIdentifier, "Email");
  // Without this, the empty WebsiteAddress above might be the default itself and prove nothing.
  EXPECT_FALSE(defaults.WebsiteAddress.isEmpty());
}

TEST_F(BrandingFile, SigninMethodIsTakenWhenTheFileHasOne)
{
  EXPECT_EQ(ReadBrandingConfig(Write(Signed(R"({"SigninMethod":"AcmeSSO","Product":"Acme"})"))).SigninMethod,
            "AcmeSSO");
}

TEST_F(BrandingFile, AnAlteredFileLeavesEveryDefault)
{
  // The text changes after signing, so the hash no longer fits. Product was not touched, yet it
  // falls back too: a file counts as a whole or not at all.
  QByteArray text = Signed(R"({"Product":"Acme","Application":"Acme Tool"})");
  text.replace("Acme Tool", "Acme Tool!");
  const TBrandingValues values = ReadBrandingConfig(Write(text));
  EXPECT_EQ(values.Product, "Corvanti");
  EXPECT_EQ(values.Application, "Corvanti Recognition Configuration Tool");
}

TEST_F(BrandingFile, ByteOrderMarksChooseTheEncoding)
{
  const QString text = TBrandingConfig::SignedFileText(Parse(R"({"Product":"Acme"})"));
  // The encoders write no byte order mark unless a flag asks for it, so the marks are put in front
  // by hand.
  QStringEncoder utf16le(QStringConverter::Utf16LE);
  QStringEncoder utf16be(QStringConverter::Utf16BE);
  const QByteArray encodings[] = {
      text.toUtf8(),
      QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
      QByteArray("\xFF\xFE") + QByteArray(utf16le.encode(text)),
      QByteArray("\xFE\xFF") + QByteArray(utf16be.encode(text)),
  };
  for (const QByteArray& bytes : encodings)
    EXPECT_EQ(ReadBrandingConfig(Write(bytes)).Product, "Acme") << bytes.toHex().left(8).toStdString();
  // Without its mark, UTF-16 is not JSON.
  EXPECT_EQ(ReadBrandingConfig(Write(QByteArray(utf16le.encode(text)))).Product, "Corvanti");
}

TEST_F(BrandingFile, MissingFileAndLoadingIntoTheValuesInForce)
{
  EXPECT_EQ(ReadBrandingConfig(mFolder.filePath("absent.config")).Product, "Corvanti");
  // Reading a file leaves the values in force alone. The check holds as long as nothing in this
  // process has loaded a branding before.
  EXPECT_EQ(BrandingValues().Product, "Corvanti");
  LoadBrandingConfig(Write(Signed(R"({"Product":"Acme"})")));
  EXPECT_EQ(BrandingValues().Product, "Acme");
  // Loading an absent file resets the values rather than keeping "Acme", which also leaves the
  // defaults for tests that run afterwards.
  LoadBrandingConfig(mFolder.filePath("absent.config"));
  EXPECT_EQ(BrandingValues().Product, "Corvanti");
}
