/*
 * Pins down how the datasource pool maps the type string stored in a recognition to a connector,
 * and what it then does with the connector it finds. The table CatalogueIdentifiers serves as the
 * expected catalogue: one test compares it with the pool position by position, and the flag and
 * settings-page tests walk through it. Each test builds its own pool and installs the translation
 * or sender callback it needs before asking anything. Lookups are exact and an unknown type falls
 * back to the text file connector, so several tests check which connector answered and not merely
 * that one did.
 */
#include "datasources/CorvantiConfiguration2014DatasourcePool.h"

#include "QtPrinters.h"
#include "datasources/WizardStepDataSourceSettingsFrame.h"
#include "servicelink/VESKApi.h"

#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TSettings = TCorvantiConfiguration2014DatasourcePool::TSettings;

// The data-source types as stored in recognitions and understood by the synchronization service,
// in the order the type page lists them.
const char* const CatalogueIdentifiers[] = {"actessentials simple",
                                            "activecampaign simple",
                                            "afasonline simple",
                                            "afas simple",
                                            "Brightpearl",
                                            "Bullhorn",
                                            "carerix",
                                            "connectwise simple",
                                            "Efficy",
                                            "exchange web services",
                                            "exactonline simple",
                                            "excel",
                                            "exquise exporter",
                                            "FasterForwardElements",
                                            "freshdesk simple",
                                            "freshservice simple",
                                            "fuse5 simple",
                                            "highrise simple",
                                            "hubspot simple",
                                            "Incwo",
                                            "infusionsoft simple",
                                            "Insightly",
                                            "Lightspeed",
                                            "msdcrmonline odata simple",
                                            "myphoner",
                                            "adodb",
                                            "Odoo",
                                            "outlook exporter",
                                            "perfectviewonline simple",
                                            "pipedrive simple",
                                            "pipelinedeals simple",
                                            "QuickBooks",
                                            "Redtail",
                                            "rpmtelco simple",
                                            "salesforce simple",
                                            "SageCRM",
                                            "sapanywhere simple",
                                            "Sharpspring",
                                            "simplicate simple",
                                            "SnelStart",
                                            "SugarCRMOnline",
                                            "SuiteCRMOnline",
                                            "teamleader simple",
                                            "csv/text file",
                                            "topdesk simple",
                                            "vtiger simple",
                                            "Workbooks",
                                            "Zendesk",
                                            "zendesklegacy simple",
                                            "zohocrm simple",
                                            "ZohoDesk",
                                            "zohocrm2 simple"};

// A connector that is added, removed or moved in the pool has to be changed in
// CatalogueIdentifiers too, because the comparison goes by position. Swapping two entries, for
// example, keeps the count at 52 but fails at both of their positions.
TEST(DatasourcePoolTest, HoldsTheFiftyTwoConnectorsInCatalogueOrderEachOnce)
{
  TCorvantiConfiguration2014DatasourcePool pool;
  ASSERT_EQ(pool.DatasourceTypeCount(), 52);
  // The sizes are asserted rather than expected, so the test stops here on a mismatch. The loop
  // below reads the table at 0 to 51 and would run past the end of a shorter one.
  ASSERT_EQ(std::size(CatalogueIdentifiers), 52u);
  QSet<QString> seen;
  for (int index = 0; index < 52; ++index) {
    const QString identifier = pool.GetDatasourceTypeIdentifier(index);
    EXPECT_EQ(identifier, QString::fromUtf8(CatalogueIdentifiers[index])) << "position " << index;
    // The check has to come before the insert, since afterwards the identifier would find itself
    // in the set.
    EXPECT_FALSE(seen.contains(identifier)) << identifier.toStdString();
    seen.insert(identifier);
    // Every connector is reached by its own identifier, not by the fallback.
    EXPECT_EQ(pool.FindDatasource(identifier).Identifier(), identifier);
  }
}

// Valid positions run from 0 to 51, so 52 is the first one past the end, and -1 covers the lower
// side. QString compares a null string equal to an empty one, so callers may rely on emptiness but
// not on which of the two they get.
TEST(DatasourcePoolTest, IndexOutsideTheCatalogueGivesAnEmptyIdentifier)
{
  TCorvantiConfiguration2014DatasourcePool pool;
  for (int index : {52, 53, -1, 1000})
    EXPECT_EQ(pool.GetDatasourceTypeIdentifier(index), QString()) << index;
}

// The fallback means a recognition with an unknown type still gets a header, a summary and a
// connector. The pairs of near misses and exact names show that the whole string must match:
// "Zendesk" finds its connector, while "zendesk" and "Zendesk " both end at "Text file".
TEST(DatasourcePoolTest, AnIdentifierNamingNoConnectorReachesTheTextFile)
{
  TCorvantiConfiguration2014DatasourcePool pool;
  const struct
  {
    const char* Identifier;
    const char* Header;
  } cases[] = {
      {"", "Text file"},
      {"none", "Text file"},
      {"zendesk", "Text file"},    // case matters
      {"salesforce", "Text file"}, // the stored type is "salesforce simple"
      {"Zendesk ", "Text file"},   // no trimming
      {"csv/text file", "Text file"},
      {"Zendesk", "Zendesk"},
      {"zendesklegacy simple", "Zendesk Legacy"},
      {"msdcrmonline odata simple", "Microsoft Dynamics Online"},
  };
  for (const auto& testCase : cases) {
    const QString identifier = QString::fromUtf8(testCase.Identifier);
    EXPECT_EQ(pool.GetDatasourceTypeHeader(identifier), QString::fromUtf8(testCase.Header))
        << testCase.Identifier;
  }
  EXPECT_TRUE(pool.GetDatasourceTypeBaseMethod(QStringLiteral("no such connector")));
  // The fallback connector also reads the settings it is given: the value of "filename" is
  // appended to the text after a space. With no translation installed, the English text comes out
  // unchanged.
  EXPECT_EQ(pool.GetSummary(QStringLiteral("old connector"),
                            {{QStringLiteral("filename"), QStringLiteral("a.csv")}}),
            QStringLiteral("Recognition from import file a.csv"));
}

// Each flag is compared for the whole catalogue, so a connector that wrongly gains a flag fails
// just like one that loses it. A new base, cloud or hidden connector must therefore be added to
// the matching set here.
TEST(DatasourcePoolTest, FlagsFollowTheCatalogue)
{
  TCorvantiConfiguration2014DatasourcePool pool;
  const QSet<QString> base = {"excel", "adodb", "csv/text file"};
  const QSet<QString> cloud = {"activecampaign simple", "afasonline simple", "afas simple"};
  const QSet<QString> hidden = {"zendesklegacy simple"};
  for (const char* raw : CatalogueIdentifiers) {
    const QString identifier = QString::fromUtf8(raw);
    EXPECT_EQ(pool.GetDatasourceTypeBaseMethod(identifier), base.contains(identifier)) << raw;
    EXPECT_EQ(pool.GetDatasourceTypeCloudMethod(identifier), cloud.contains(identifier)) << raw;
    EXPECT_EQ(pool.GetDatasourceTypeHiddenMethod(identifier), hidden.contains(identifier)) << raw;
  }
}

TEST(DatasourcePoolTest, TextsAreTranslatedBeforeTheFirstPlaceholderIsFilled)
{
  TCorvantiConfiguration2014DatasourcePool pool;
  // A translation that repeats the placeholder shows that only its first occurrence is filled,
  // and that the header is not itself run through the translation.
  pool.OnTranslate([](const QString& aText) {
    // For "Zendesk" the English text is looked up with its placeholder still in it, giving "Via
    // $Application ($Application)", and then the first placeholder is replaced, giving "Via
    // Zendesk ($Application)". Filling before translating would look up "Use Zendesk to gain
    // recognition", which has no entry and would come back in brackets.
    if (aText == QLatin1String("Use $Application to gain recognition"))
      return QStringLiteral("Via $Application ($Application)");
    if (aText == QLatin1String("Recognition from $Application"))
      return QStringLiteral("Uit $Application");
    if (aText == QLatin1String("Recognition from import file"))
      return QStringLiteral("Uit importbestand");
    if (aText == QLatin1String("Text file"))
      return QStringLiteral("Tekstbestand");
    // Brackets mark a text that went through the translation without an entry of its own. A name
    // that wrongly took this path would show up as "[Zendesk]".
    return QStringLiteral("[") + aText + QStringLiteral("]");
  });
  const TSettings none;
  const struct
  {
    const char* Identifier;
    const char* Subheader;
    // The two "adodb" rows differ only in their query. An empty query gives the table text
    // followed by "Contacts", while "select 1" takes precedence and the table name is left out,
    // although it is still set.
    TSettings Settings;
    const char* Summary;
  } cases[] = {
      {"Zendesk", "Via Zendesk ($Application)", none, "Uit Zendesk"},
      {"actessentials simple", "Via Act! Essentials ($Application)", none, "Uit Act! Essentials"},
      {"csv/text file",
       "[Use a text file to gain recognition]",
       {{QStringLiteral("filename"), QStringLiteral("/srv/c.csv")}},
       "Uit importbestand /srv/c.csv"},
      {"excel",
       "[Use an excel file to gain recognition]",
       {{QStringLiteral("File"), QStringLiteral("C.xlsx")}},
       "[Recognition from excel file] C.xlsx"},
      {"adodb",
       "[Use an ODBC connection to gain recognition]",
       {{QStringLiteral("tablename"), QStringLiteral("Contacts")}, {QStringLiteral("query"), QString()}},
       "[Recognition from ODBC table] Contacts"},
      {"adodb",
       "[Use an ODBC connection to gain recognition]",
       {{QStringLiteral("tablename"), QStringLiteral("Contacts")},
        {QStringLiteral("query"), QStringLiteral("select 1")}},
       "[Recognition from ODBC by custom query]"},
      {"outlook exporter", "Via Outlook ($Application)", none, "Uit Outlook"},
  };
  for (const auto& testCase : cases) {
    const QString identifier = QString::fromUtf8(testCase.Identifier);
    EXPECT_EQ(pool.GetDatasourceTypeSubheader(identifier), QString::fromUtf8(testCase.Subheader))
        << testCase.Identifier;
    EXPECT_EQ(pool.GetSummary(identifier, testCase.Settings), QString::fromUtf8(testCase.Summary))
        << testCase.Identifier;
  }
  // The text file header is translated, while the header of "Zendesk" is returned as it stands and
  // not as "[Zendesk]".
  EXPECT_EQ(pool.GetDatasourceTypeHeader(QStringLiteral("csv/text file")), QStringLiteral("Tekstbestand"));
  EXPECT_EQ(pool.GetDatasourceTypeHeader(QStringLiteral("Zendesk")), QStringLiteral("Zendesk"));
}

// The expected messages are built with TVESKApi itself, so this test fixes which values the pool
// passes on and leaves the message format to that class. Note that the argument order differs:
// RequestData takes the type before the request id, GetDataMessage the id before the type.
TEST(DatasourcePoolTest, RequestsReachTheSenderAsServiceMessagesOfTheFoundConnector)
{
  TCorvantiConfiguration2014DatasourcePool pool;
  QStringList sent;
  // The callback keeps a reference to the list, so the list must outlive every request made
  // through the pool in this test.
  pool.OnSendToCrmConnector([&sent](const QString& aMessage) {
    sent += aMessage;
    return true;
  });
  const TSettings settings = {{QStringLiteral("Url"), QStringLiteral("https://example.zendesk.com")},
                              {QStringLiteral("ApiKey"), QStringLiteral("k")}};
  pool.RequestData(QStringLiteral("Zendesk"), QStringLiteral("4711"), 50, settings);
  pool.RequestInfo(QStringLiteral("Brightpearl"), QStringLiteral("4712"), QStringLiteral("Domains"),
                   settings);
  // The message must carry the type of the connector that was found, "csv/text file", and not the
  // unknown name that was asked for.
  pool.RequestData(QStringLiteral("no such type"), QStringLiteral("4713"), 3, {});
  ASSERT_EQ(sent.size(), 3);
  EXPECT_EQ(sent[0],
            TVESKApi::GetDataMessage(QStringLiteral("4711"), QStringLiteral("Zendesk"), settings, 50));
  EXPECT_EQ(sent[1], TVESKApi::GetInfoMessage(QStringLiteral("4712"), QStringLiteral("Brightpearl"), settings,
                                              QStringLiteral("Domains")));
  EXPECT_EQ(sent[2],
            TVESKApi::GetDataMessage(QStringLiteral("4713"), QStringLiteral("csv/text file"), {}, 3));
}

// The parent passed in takes ownership, so the pages are deleted together with the owner widget at
// the end of the test and must not be deleted by hand. A page also has to carry the identifier and
// header of its own connector, which catches a connector that creates its page with another one's
// values.
TEST(DatasourcePoolTest, EveryConnectorMakesASettingsPageForItselfOwnedByTheCaller)
{
  TCorvantiConfiguration2014DatasourcePool pool;
  QWidget owner;
  for (const char* raw : CatalogueIdentifiers) {
    const QString identifier = QString::fromUtf8(raw);
    TWizardStepDataSourceSettingsFrame* page = pool.CreateWizardStepFrame(identifier, &owner);
    // Asserted because the following lines dereference the page.
    ASSERT_NE(page, nullptr) << raw;
    EXPECT_EQ(page->parent(), &owner) << raw;
    EXPECT_EQ(page->DatasourceIdentifier(), identifier);
    EXPECT_EQ(page->DatasourceHeader(), pool.GetDatasourceTypeHeader(identifier));
    EXPECT_EQ(page->StepType(), eCorvanti2014ConfigurationStepDatasourceSettings);
  }
  // An unknown type still yields a usable page, and that page reports the text file identifier
  // instead of "gone", so settings made on it belong to a known type.
  TWizardStepDataSourceSettingsFrame* fallback = pool.CreateWizardStepFrame(QStringLiteral("gone"), &owner);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->DatasourceIdentifier(), QStringLiteral("csv/text file"));
}

} // namespace
