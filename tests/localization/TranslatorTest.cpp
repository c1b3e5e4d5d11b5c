/*
 * Checks how a source text becomes the text a user sees: the translator looks it up in the table
 * of the current language, keeps the source text when there is no entry, and then fills in the
 * branding placeholders. Table keys hold those placeholders unfilled, so the lookup has to come
 * before the replacement. The table format is tested on a small text, and the built-in Dutch table
 * against the bytes of its resource. The language ids used for the lookup are those that
 * TWindowsLanguage derives from Qt's languages, with 19 for Dutch.
 */
#include "localization/CorvantiConfiguration2014Translator.h"
#include "localization/WindowsLanguage.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Fields not named here keep their built-in defaults.
TBrandingValues Brand(const char* aProductHeader, const char* aProduct, const char* aApplication)
{
  TBrandingValues branding;
  branding.ProductHeader = QString::fromUtf8(aProductHeader);
  branding.Product = QString::fromUtf8(aProduct);
  branding.Application = QString::fromUtf8(aApplication);
  return branding;
}

} // namespace

TEST(Translator, TranslatesIntoDutchOnlyForLanguage19)
{
  TCorvantiConfiguration2014Translator translator(Brand("Acme", "AcmeProduct", "Acme Tool"));
  // Lookup ignores case but not a trailing space. A text without an entry, such as the one with
  // 401, still gets its placeholders filled. $Field is not a branding placeholder, so it stays in
  // the result.
  const struct
  {
    int Language;
    const char* Text;
    const char* Expected;
  } cases[] = {
      {19, "Sign in", "Aanmelden"},
      {19, "SIGN IN", "Aanmelden"},
      {19, "sign IN", "Aanmelden"},
      {9, "Sign in", "Sign in"},
      {7, "Sign in", "Sign in"},
      {0, "Sign in", "Sign in"},
      {19, "Sign in ", "Sign in "},
      {19, "Enter your $BrandProductHeader credentials", "Voer uw Acme verificatiegegevens in"},
      {9, "Enter your $BrandProductHeader credentials", "Enter your Acme credentials"},
      {19, "$BrandApplication is not installed on this computer", "Acme Tool staat niet op deze computer"},
      {19, "Unable to connect: 401 for $BrandProduct", "Unable to connect: 401 for AcmeProduct"},
      {19, "Fieldnames must be unique. $Field exists more than once",
       "Veldnamen moeten uniek zijn. $Field komt meerdere keren voor"},
      {19, "", ""},
  };
  for (const auto& testCase : cases) {
    // One translator serves all cases, so this also covers switching between languages with and
    // without a table.
    translator.SetLanguageId(testCase.Language);
    EXPECT_EQ(translator.Translate(QString::fromUtf8(testCase.Text)), QString::fromUtf8(testCase.Expected))
        << testCase.Language << " " << testCase.Text;
  }
}

TEST(Translator, LongerPlaceholderIsReplacedFirst)
{
  // $BrandProduct is the beginning of $BrandProductHeader. Replaced first, it would turn the
  // longer one into "PHeader" instead of "V". The last placeholder stays because matching heeds
  // case.
  const TBrandingValues branding = Brand("V", "P", "A");
  EXPECT_EQ(TCorvantiConfiguration2014Translator::ReplaceBrandingPlaceholders(
                "$BrandProductHeader/$BrandProduct/$BrandApplication/$brandproduct", branding),
            "V/P/A/$brandproduct");
  TCorvantiConfiguration2014Translator translator(branding);
  translator.SetLanguageId(9);
  EXPECT_EQ(translator.Translate("Enter your $BrandProductHeader credentials"), "Enter your V credentials");
}

TEST(Translator, BuiltInDutchTableIsComplete)
{
  TCorvantiConfiguration2014Translator translator;
  // The size is asserted because front() on an empty list is undefined.
  ASSERT_EQ(translator.LanguageCaptions().size(), 1u);
  EXPECT_EQ(translator.LanguageCaptions().front().first, 19);
  EXPECT_EQ(translator.LanguageCaptions().front().second, "Nederlands");
  // A language without a table gives null, so callers have to test the pointer.
  EXPECT_EQ(translator.Table(9), nullptr);
  const TTranslationTable* dutch = translator.Table(19);
  ASSERT_NE(dutch, nullptr);
  EXPECT_EQ(dutch->Count(), 391); // 392 lines, "Updating database" twice
  ASSERT_NE(dutch->Find("Updating database"), nullptr);
  EXPECT_EQ(*dutch->Find("Updating database"), "Database bijwerken"); // the later line wins

  // The resource as shipped: ASCII, CR LF line ends, a comment first, and every line an entry.
  QFile resource(":/LANG_NEDERLANDS");
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  const QByteArray bytes = resource.readAll();
  EXPECT_TRUE(bytes.startsWith("//translations\r\n"));
  // Splitting at the line feed gives one piece more than there are line ends: 393 line ends make
  // 394 pieces, the last one empty. The loop below stops before that piece.
  const QList<QByteArray> lines = bytes.split('\n');
  EXPECT_EQ(lines.size(), 394); // the comment, 392 entries, and nothing after the last line end
  for (qsizetype index = 0; index + 1 < lines.size(); ++index) {
    const QByteArray& line = lines.at(index);
    EXPECT_TRUE(line.endsWith('\r')) << index;
    // Whether char is signed depends on the platform. Cast to signed char, a byte above 127 is
    // negative and fails the check.
    for (const char character : line)
      EXPECT_GE(static_cast<signed char>(character), 0) << line.toStdString();
    if (index == 0)
      continue;
    // The first equals sign ends the key, and a position of 0 would mean an empty key.
    const qsizetype equals = line.indexOf('=');
    ASSERT_GT(equals, 0) << line.toStdString();
    // Placeholders of the English text survive in the Dutch one.
    const QString key = QString::fromLatin1(line.left(equals));
    // The split left the carriage return at the end of the line, and chopped(1) takes it off.
    const QString translation = QString::fromLatin1(line.mid(equals + 1).chopped(1));
    EXPECT_FALSE(translation.isEmpty()) << key.toStdString();
    for (const char* placeholder :
         {"$Application", "$Field", "$Count", "$BrandApplication", "$BrandProductHeader"})
      if (key.contains(QLatin1String(placeholder))) {
        // A placeholder lost in translation would leave its value out of the Dutch text.
        EXPECT_TRUE(translation.contains(QLatin1String(placeholder))) << key.toStdString();
      }
  }
}

TEST(TranslationTable, ParsesTheResourceFormat)
{
  // Four entries remain: Hello, Sum, Key and Last. Comment lines and lines without a key, an
  // equals sign or a translation are dropped. "Sum=a=b+c" splits at the first equals sign, KEY
  // replaces Key because keys ignore case, and the last line counts without a line end.
  const TTranslationTable table = TTranslationTable::Parse("//translations\r\n"
                                                           "; a comment=not an entry\r\n"
                                                           "// another=comment\r\n"
                                                           "Hello=Hallo\r\n"
                                                           "=no key\r\n"
                                                           "no equals sign\r\n"
                                                           "Empty=\r\n"
                                                           "Sum=a=b+c\r\n"
                                                           "Key=first\r\n"
                                                           "KEY=second\r\n"
                                                           "Last=laatste");
  EXPECT_EQ(table.Count(), 4);
  const std::pair<const char*, const char*> found[] = {
      {"hello", "Hallo"}, {"Sum", "a=b+c"}, {"key", "second"}, {"Last", "laatste"}};
  for (const auto& [key, translation] : found) {
    // Stops here on a missing key, since the next line dereferences the pointer.
    ASSERT_NE(table.Find(key), nullptr) << key;
    EXPECT_EQ(*table.Find(key), translation);
  }
  for (const char* key : {"; a comment", "// another", "Empty", "no equals sign", ""})
    EXPECT_EQ(table.Find(key), nullptr) << key;
}

TEST(WindowsLanguage, LocaleLanguagesMapToPrimaryLanguageIds)
{
  // Zulu stands for a language without an id in the mapping. It gives 0, for which the translator
  // returns the source text.
  const std::pair<QLocale::Language, int> cases[] = {{QLocale::Dutch, 19},   {QLocale::English, 9},
                                                     {QLocale::German, 7},   {QLocale::French, 12},
                                                     {QLocale::Swedish, 29}, {QLocale::Zulu, 0}};
  for (const auto& [language, id] : cases)
    EXPECT_EQ(TWindowsLanguage::PrimaryLanguageId(language), id)
        << QLocale::languageToString(language).toStdString();
}
