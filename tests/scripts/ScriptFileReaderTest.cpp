/*
 * Reads script files and compares the returned record with expected values, field by field. The
 * tests pass ReadScriptFileIn a folder, a file name and a language id, so a test differs from the
 * next in its file or its language. Fixed fixture files cover translations, text encoding, file
 * lookup and files that cannot be used. The parameter suite writes its own XML into a temporary
 * folder instead, with a changing definition between two fixed ones, so a row also shows whether
 * its neighbours are still read.
 */
#include "scripts/ScriptFileReader.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The slash at the end matters: the tests append "listing" and relative names straight to this
// string. The macro has to be a plain string literal, because it is joined with the next literal
// at compile time.
const QString kFixtures = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/fixtures/");
constexpr int kEnglish = 9;
constexpr int kDutch = 19;

// One row of the language suite: the language asked for and the two texts expected from the same
// fixture file.
struct TTranslationCase
{
  int LanguageId;
  // UTF-8 text, turned into a QString before it is compared.
  const char* Name;
  const char* SubHeader;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TTranslationCase& aCase, std::ostream* aStream)
{
  *aStream << "language " << aCase.LanguageId << " " << ::testing::PrintToString(std::string(aCase.Name != nullptr ? aCase.Name : "(none)"));
}

// Empty on purpose: it gives TEST_P a suite name and brings in GetParam().
class ScriptTranslation : public ::testing::TestWithParam<TTranslationCase>
{
};

// The first matching translation wins, even before a default; otherwise the last default counts.
TEST_P(ScriptTranslation, ChoosesTheTextForTheLanguage)
{
  const auto script = ReadScriptFileIn(kFixtures, QStringLiteral("translations.xml"), GetParam().LanguageId);
  EXPECT_EQ(script.Name, QString::fromUtf8(GetParam().Name));
  EXPECT_EQ(script.SubHeader, QString::fromUtf8(GetParam().SubHeader));
  // The type does not depend on the language, so it is the same for all rows.
  EXPECT_EQ(script.ScriptType, eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage);
}

// Language 7 expects the same texts as English, so this row covers a language that ends up with
// the English wording.
INSTANTIATE_TEST_SUITE_P(Languages, ScriptTranslation,
                         ::testing::Values(TTranslationCase{kDutch, "Zoeken", "Beller zoeken"},
                                           TTranslationCase{kEnglish, "Search", "Search caller"},
                                           TTranslationCase{7, "Search", "Search caller"}));

TEST(ScriptFileReader, ReadsEveryElementOfAFindApplicationScript)
{
  const auto script = ReadScriptFileIn(kFixtures, QStringLiteral("behaviour.xml"), kEnglish);
  EXPECT_EQ(script.XmlFile, "behaviour.xml");
  EXPECT_EQ(script.ScriptType, eCorvanti2014CommunicationReplicatorScriptTypeFindApplication);
  EXPECT_EQ(script.Name, "Find CRM"); // text outside "default" is not used
  EXPECT_EQ(script.ApplicationCaption, "Customer Desk");
  EXPECT_EQ(script.ApplicationExePath, "/opt/crm/bin/crm"); // "openlink" after "searchexe" wins
  EXPECT_TRUE(script.ApplicationStartWhenNotActive);        // "Active" is a true boolean text
  EXPECT_TRUE(script.XmlSkipKeys);                          // "Keys" then "other" stays set
  EXPECT_TRUE(script.AutoExecute);
  EXPECT_TRUE(script.Enabled);
  // An assert, since the lines below index the list and must not run on a shorter one.
  ASSERT_EQ(script.KeyStrokes.size(), 3);
  // Text that is not a number gives 0 for that value, and the keystroke itself stays in the list.
  EXPECT_EQ(script.KeyStrokes[0].Modifiers, 0u); // "x" is no number
  EXPECT_EQ(script.KeyStrokes[0].VirtualKey, 13u);
  EXPECT_EQ(script.KeyStrokes[1].Modifiers, 162u);
  EXPECT_EQ(script.KeyStrokes[1].VirtualKey, 70u);
  EXPECT_EQ(script.KeyStrokes[2].VirtualKey, 185u);
  EXPECT_EQ(script.KeyStrokes[2].ExtraValue, "%(Phone number)");
}

TEST(ScriptFileReader, DecodesTheEncodingTheDeclarationNames)
{
  const auto script = ReadScriptFileIn(kFixtures, QStringLiteral("latin1.xml"), kEnglish);
  // The expected text is spelled as UTF-8 bytes, C3 A9 for e-acute and C3 AF for i-diaeresis. A
  // hex escape takes in all hex digits that follow it; here the space and the "v" end it in time,
  // but a letter from a to f would not.
  EXPECT_EQ(script.Name, QString::fromUtf8("Caf\xC3\xA9 na\xC3\xAFve"));
}

TEST(ScriptFileReader, FindsTheFileWithoutRegardToCase)
{
  const auto script = ReadScriptFileIn(kFixtures, QStringLiteral("BEHAVIOUR.XML"), kEnglish);
  // The record keeps the spelling that was asked for, not the name found on disk.
  EXPECT_EQ(script.XmlFile, "BEHAVIOUR.XML");
  EXPECT_EQ(script.ScriptType, eCorvanti2014CommunicationReplicatorScriptTypeFindApplication);
}

// Every unusable file gives type None with only XmlFile set; names that would leave the scripts
// folder are not followed even when the file they point at exists.
TEST(ScriptFileReader, UnusableFilesGiveTypeNone)
{
  // Goes up from the fixtures folder and back into it, so it ends at a good script file.
  const QString outside = QStringLiteral("../fixtures/behaviour.xml");
  // Without this check, a missing file could be the reason for type None and the test would prove
  // nothing about the path.
  ASSERT_TRUE(QFile::exists(kFixtures + outside));
  const QString cases[] = {
      QStringLiteral("missing.xml"),
      QStringLiteral("listing/Helpdesk.xml"),
      QStringLiteral("Broken.xml"),
      QStringLiteral("NotAScript.xml"),
      outside,
      QStringLiteral(""),
  };
  // Runs in step with cases: the folder at an index belongs to the name at that index. A new name
  // needs a folder here too, because the loop is bounded by the number of names.
  const QString folders[] = {kFixtures, kFixtures, kFixtures + "listing", kFixtures + "listing",
                             kFixtures, kFixtures};
  for (size_t index = 0; index < std::size(cases); ++index) {
    const auto script = ReadScriptFileIn(folders[index], cases[index], kEnglish);
    EXPECT_EQ(script.ScriptType, eCorvanti2014CommunicationReplicatorScriptTypeNone) << cases[index].toStdString();
    EXPECT_EQ(script.XmlFile, cases[index]);
    EXPECT_TRUE(script.Name.isEmpty()) << cases[index].toStdString();
    // True even though nothing was read, so Enabled does not tell whether a script is usable;
    // ScriptType does.
    EXPECT_TRUE(script.Enabled);
  }
}

// Parameter definitions, one row per case: the body of a "csdparameter" element and what it gives.
struct TParameterCase
{
  const char* Body;
  // False means the definition is dropped as a whole; the test then returns early and the fields
  // below are not compared.
  bool Kept;
  TCorvanti2014CommunicationCSDParamValueTypeEnum ValueType;
  TCorvanti2014CommunicationCSDParamPresentationTypeEnum Presentation;
  // Its type is compared as well as its value, so integer rows need a qint64 and not a plain int.
  QVariant Default;
  QStringList Options;
};

// Failure messages show the case instead of its bytes.
void PrintTo(const TParameterCase& aCase, std::ostream* aStream)
{
  *aStream << ::testing::PrintToString(std::string(aCase.Body != nullptr ? aCase.Body : "(none)"));
}

class ScriptParameter : public ::testing::TestWithParam<TParameterCase>
{
};

// Puts the row's body between the parameters "Before" and "After". A kept row gives three
// definitions with the row at index 1, a skipped one gives two, and in both cases the outer two
// must come through unharmed.
TEST_P(ScriptParameter, IsReadOrSkipped)
{
  const TParameterCase& row = GetParam();
  // The first piece is a QByteArray so that + can join it with the const char* body; two plain
  // pointers cannot be added.
  const QByteArray content =
      QByteArray("<script><type>CSD</type>"
                 "<csdparameter><identifier>Before</identifier><type>string</type>"
                 "<default>b</default></csdparameter>"
                 "<csdparameter>") +
      row.Body +
      "</csdparameter>"
      "<csdparameter><identifier>After</identifier><type>int</type><default>-7</default>"
      "</csdparameter></script>";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath(QStringLiteral("param.xml")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  // Closing writes out the buffered bytes before the reader opens the file.
  file.close();

  const auto script = ReadScriptFileIn(folder.path(), QStringLiteral("param.xml"), kEnglish);
  ASSERT_EQ(script.CSDParamDefinitions.size(), row.Kept ? 3 : 2) << row.Body;
  // Definitions and values are parallel lists: the same index means the same parameter, also after
  // one was skipped.
  ASSERT_EQ(script.CSDParams.size(), script.CSDParamDefinitions.size());
  EXPECT_EQ(script.CSDParams.first().Identifier, "Before");
  EXPECT_EQ(script.CSDParams.last().Identifier, "After");
  // The fixed last parameter also shows that a negative number is read and held as a qint64.
  EXPECT_EQ(script.CSDParams.last().Value, QVariant::fromValue<qint64>(-7));
  if (!row.Kept)
    return;
  const auto& definition = script.CSDParamDefinitions[1];
  EXPECT_EQ(definition.Identifier, "P");
  EXPECT_EQ(definition.ValueType, row.ValueType) << row.Body;
  EXPECT_EQ(definition.PresentationType, row.Presentation) << row.Body;
  // Checked apart from the value, because QVariant can call numbers of different types equal: an
  // int 42 would match a qint64 42.
  EXPECT_EQ(definition.DefaultValue.typeId(), row.Default.typeId()) << row.Body;
  EXPECT_EQ(definition.DefaultValue, row.Default) << row.Body;
  EXPECT_EQ(definition.Options, row.Options) << row.Body;
  EXPECT_EQ(script.CSDParams[1].Identifier, "P");
  // The value starts out as the default of its definition.
  EXPECT_EQ(script.CSDParams[1].Value, row.Default);
}

using V = QVariant;
const auto kBool = eCorvanti2014CommunicationCSDParamValueTypeBoolean;
const auto kInt = eCorvanti2014CommunicationCSDParamValueTypeInteger;
const auto kString = eCorvanti2014CommunicationCSDParamValueTypeString;
const auto kCheckbox = eCorvanti2014CommunicationCSDParamPresentationTypeCheckbox;
const auto kEdit = eCorvanti2014CommunicationCSDParamPresentationTypeEdit;
const auto kPassword = eCorvanti2014CommunicationCSDParamPresentationTypeEditPassword;
const auto kListbox = eCorvanti2014CommunicationCSDParamPresentationTypeListbox;
const auto kFixed = eCorvanti2014CommunicationCSDParamPresentationTypeListboxFixed;

// A missing identifier, a missing type or "abc" for an integer drops the parameter, but an unknown
// boolean text gives false and keeps it; "active" is such a text here. Type and presentation names
// ignore case and outer spaces, as " BOOL " shows. With no presentation, a boolean gets a checkbox
// and the others an edit field; "slider" also falls back to edit. Options are kept for list boxes
// and dropped for edit. With defaults 42 and then "x", the result stays 42.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptParameter,
    ::testing::Values(
        TParameterCase{
            "<identifier>P</identifier><type>Int</type><default>abc</default>", false, kInt, kEdit, V(), {}},
        TParameterCase{"<type>string</type><default>x</default>", false, kString, kEdit, V(), {}},
        TParameterCase{"<identifier>P</identifier><default>x</default>", false, kString, kEdit, V(), {}},
        TParameterCase{"<identifier>P</identifier><type>boolean</type><default>active</default>",
                       true,
                       kBool,
                       kCheckbox,
                       V(false),
                       {}},
        TParameterCase{"<identifier>P</identifier><type> BOOL </type><default>Yes</default>",
                       true,
                       kBool,
                       kCheckbox,
                       V(true),
                       {}},
        TParameterCase{"<identifier>P</identifier><type>bool</type><default>1</default><presentation>edit"
                       "</presentation>",
                       true,
                       kBool,
                       kEdit,
                       V(true),
                       {}},
        TParameterCase{
            "<identifier>P</identifier><type>boolean</type>", true, kBool, kCheckbox, V(false), {}},
        TParameterCase{"<identifier>P</identifier><type>integer</type>",
                       true,
                       kInt,
                       kEdit,
                       QVariant::fromValue<qint64>(0),
                       {}},
        TParameterCase{
            "<identifier>P</identifier><type>integer</type><default>42</default><default>x</default>",
            true,
            kInt,
            kEdit,
            QVariant::fromValue<qint64>(42),
            {}},
        TParameterCase{"<identifier>P</identifier><type>text</type>", true, kString, kEdit, V(QString()), {}},
        TParameterCase{"<identifier>P</identifier><type>string</type><presentation>listbox</presentation>"
                       "<option>a</option><default>b</default><option>b</option><option>c</option>",
                       true,
                       kString,
                       kListbox,
                       V(QStringLiteral("b")),
                       {"a", "b", "c"}},
        TParameterCase{"<identifier>P</identifier><type>string</type><presentation>edit</presentation>"
                       "<option>a</option><option>b</option><option>c</option>",
                       true,
                       kString,
                       kEdit,
                       V(QString()),
                       {}},
        TParameterCase{
            "<identifier>P</identifier><type>string</type><presentation> ListBoxFixed </presentation>"
            "<option>x</option>",
            true,
            kString,
            kFixed,
            V(QString()),
            {"x"}},
        TParameterCase{
            "<identifier>P</identifier><type>string</type><presentation>EditPassword</presentation>",
            true,
            kString,
            kPassword,
            V(QString()),
            {}},
        TParameterCase{"<identifier>P</identifier><type>string</type><presentation>slider</presentation>",
                       true,
                       kString,
                       kEdit,
                       V(QString()),
                       {}}));

} // namespace
