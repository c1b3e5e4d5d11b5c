/*
 * Tests the last overview of the recognition wizard: the text that describes the scripts, and the
 * page that shows it beside the application and the recognition. The summary text comes from a
 * static function that takes a translator and works without a page, so its wording is checked on
 * plain records. The page gets its translator before Initialize, which fills in the headers, and
 * ShowSummary then fills in the values and may be called again with others.
 */
#include "wizard/recognition/WizardStepSummaryFrame.h"

#include "QtPrinters.h"
#include "localization/CorvantiConfiguration2014Translator.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using TScript = TCorvanti2014CommunicationReplicatorScriptRecord;

constexpr int DutchLanguageId = 19;

// Keystrokes are given as a count, because the summary reports only how many there are. Empty path
// and caption stand for a script without them.
TScript Script(TCorvanti2014CommunicationReplicatorScriptTypeEnum aType, const QString& aName,
               const QString& aPath = {}, const QString& aCaption = {}, int aKeystrokes = 0)
{
  TScript script;
  script.ScriptType = aType;
  script.Name = aName;
  script.ApplicationExePath = aPath;
  script.ApplicationCaption = aCaption;
  // Adds that many default records, whose content does not matter here.
  script.KeyStrokes.resize(aKeystrokes);
  return script;
}

// Path, caption and keys are each optional and add their own part to the line.
TEST(SummaryPageTest, EachScriptIsOneLineSayingWhatItDoes)
{
  struct TCase
  {
    const char* Name;
    TScript Script;
    QString Line;
  };
  TScript webpage = Script(eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage, QStringLiteral("Web"));
  webpage.WebPage = QStringLiteral("https://crm.example/?n=$(Name)");
  const auto find = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  // With neither path nor caption the action text is left out, but the part about the keys brings
  // its own space, hence the two spaces in "N:  [+ 1 keystrokes]". The plural is used for one key
  // too. A macro gets only its name and ": ".
  const TCase cases[] = {
      {"find with path, caption and keys",
       Script(find, QStringLiteral("CRM"), QStringLiteral("/opt/crm/crm"), QStringLiteral("CRM - Main"), 3),
       QStringLiteral(
           "CRM: Perform an action in application /opt/crm/crm with caption CRM - Main [+ 3 keystrokes]")},
      {"find with a path only", Script(find, QStringLiteral("P"), QStringLiteral("crm")),
       QStringLiteral("P: Perform an action in application crm")},
      {"find with a caption only", Script(find, QStringLiteral("C"), {}, QStringLiteral("Mail")),
       QStringLiteral("C: Perform an action in application with caption Mail")},
      {"find with neither, but keys", Script(find, QStringLiteral("N"), {}, {}, 1),
       QStringLiteral("N:  [+ 1 keystrokes]")},
      {"open application",
       Script(eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication, QStringLiteral("Start"),
              QStringLiteral("/usr/bin/notes")),
       QStringLiteral("Start: Open application /usr/bin/notes")},
      {"open webpage", webpage, QStringLiteral("Web: Open webpage https://crm.example/?n=$(Name)")},
      {"macro", Script(eCorvanti2014CommunicationReplicatorScriptTypeCSD, QStringLiteral("Log")),
       QStringLiteral("Log: ")},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    // Every line ends with a newline, the last one included. Without a translator the texts are in
    // English.
    EXPECT_EQ(row.Line + QLatin1Char('\n'), TWizardStepSummaryFrame::ScriptsSummary({row.Script}, nullptr));
  }
}

TEST(SummaryPageTest, PageShowsTheThreeValuesInTheUsersLanguage)
{
  TCorvantiConfiguration2014Translator translator;
  translator.SetLanguageId(DutchLanguageId);
  TWizardStepSummaryFrame page;
  // The callback refers to the local translator, which is declared before the page and so outlives
  // it.
  page.OnTranslate([&](const QString& aText) { return translator.Translate(aText); });
  page.Initialize();
  EXPECT_EQ(QStringLiteral("Overzicht"), page.Label_Header->text());
  EXPECT_EQ(QStringLiteral("Toepassing"), page.Label_ApplicationHeader->text());
  EXPECT_EQ(QStringLiteral("Herkenning"), page.Label_RecognitionHeader->text());
  // An empty application name and an empty script list are replaced by translated texts, while the
  // recognition is shown as it was given.
  page.ShowSummary({}, QStringLiteral("Contacts from contacts.csv"), {});
  EXPECT_EQ(QStringLiteral("Eigen toepassing"), page.Label_ApplicationValue->text());
  EXPECT_EQ(QStringLiteral("Contacts from contacts.csv"), page.Label_RecognitionValue->text());
  EXPECT_EQ(QStringLiteral("Geen scripts ingesteld"), page.Label_ScriptsValue->text());
  EXPECT_TRUE(page.Label_ScriptsValue->wordWrap());

  // The second call must replace the earlier values entirely. Names, paths and captions stay as
  // written and only the words around them are translated.
  page.ShowSummary(QStringLiteral("Salesforce"), QStringLiteral("x"),
                   {Script(eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication, QStringLiteral("A"),
                           QStringLiteral("a")),
                    Script(eCorvanti2014CommunicationReplicatorScriptTypeFindApplication, QStringLiteral("B"),
                           QStringLiteral("b"), QStringLiteral("B <b>"), 2)});
  EXPECT_EQ(QStringLiteral("Salesforce"), page.Label_ApplicationValue->text());
  EXPECT_EQ(
      QStringLiteral("A: Toepassing openen a\nB: Een actie uitvoeren in toepassing b met titel B <b> [+ 2 "
                     "toetsaanslagen]\n"),
      page.Label_ScriptsValue->text());
  // The caption "B <b>" looks like markup. As plain text it is shown literally, where a label that
  // detects the format itself could take it for a tag.
  EXPECT_EQ(Qt::PlainText, page.Label_ScriptsValue->textFormat());
  EXPECT_TRUE(page.ReadyToProceed());
}

// No translator is set, so the page must fall back on its own English texts, also for the empty
// values.
TEST(SummaryPageTest, EnglishTexts)
{
  TWizardStepSummaryFrame page;
  page.Initialize();
  EXPECT_EQ(QStringLiteral("Summary"), page.Label_Header->text());
  EXPECT_EQ(QStringLiteral("Application"), page.Label_ApplicationHeader->text());
  EXPECT_EQ(QStringLiteral("Recognition"), page.Label_RecognitionHeader->text());
  EXPECT_EQ(QStringLiteral("Scripts"), page.Label_ScriptsHeader->text());
  page.ShowSummary({}, {}, {});
  EXPECT_EQ(QStringLiteral("Custom application"), page.Label_ApplicationValue->text());
  EXPECT_EQ(QStringLiteral("No scripts defined"), page.Label_ScriptsValue->text());
}

} // namespace
