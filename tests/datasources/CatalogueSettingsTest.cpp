// The settings pages of the connector catalogue: what each page writes, reads back and needs
// before Next, and the pages that behave differently.
#include "datasources/CorvantiConfiguration2014DatasourcePool.h"

#include "QtPrinters.h"
#include "datasources/WizardStepDataSourceSettingsFrame.h"
#include "datasources/connectors/WizardStepDataSourceSettingsZohoFrame.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Pairs are equal when identifier and value (kind included) are.
static bool operator==(const TCorvanti2014CommunicationIdentifierValueRecord& aLeft,
                       const TCorvanti2014CommunicationIdentifierValueRecord& aRight)
{
  return aLeft.Identifier == aRight.Identifier && aLeft.Value == aRight.Value;
}

// gtest finds this overload through the record's own namespace, so it stays outside the anonymous
// one below. The type name is printed because a checked box and the text "true" would otherwise
// look alike: a failing pair reads IncludeUsers=bool:"false".
void PrintTo(const TCorvanti2014CommunicationIdentifierValueRecord& aPair, std::ostream* aStream)
{
  *aStream << aPair.Identifier.toStdString() << "=" << aPair.Value.typeName() << ":\""
           << aPair.Value.toString().toStdString() << "\"";
}

namespace {

using TSettings = TWizardStepDataSourceSettingsFrame::TSettings;

// The production address has no closing slash and the sandbox one below has. Both are expected to
// give a single slash before "services" in the Soap addresses, so the pair covers both spellings
// of the setting.
const QString SalesforceBase = QStringLiteral("https://login.example.test");
const QString SalesforceSandboxBase = QStringLiteral("https://test.example.test/");
// These constants are also used in CatalogueCases, which is built during static initialisation.
// They must stay above it, since objects in one source file are initialised in the order of their
// definition.
const QString SalesforceSoap = QStringLiteral("https://login.example.test/services/Soap/u/29.0");
const QString SalesforceSandboxSoap = QStringLiteral("https://test.example.test/services/Soap/u/29.0");
const QString ZohoEuCrm = QStringLiteral("https://crm.zoho.example.test");
const QString ZohoEuAccounts = QStringLiteral("https://accounts.zoho.example.test");

// The installation's settings file with the connectors' service addresses, for the whole program.
class EndpointsEnvironment : public ::testing::Environment
{
public:
  // Runs after static initialisation and before the first test, so the variable is set before any
  // fixture creates a pool or page. If one of the assertions fails, gtest runs no test at all.
  void SetUp() override
  {
    mFolder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(mFolder->isValid());
    const QString path = mFolder->filePath(QStringLiteral("corvanti.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The four addresses go in with one arg call, which replaces all markers in a single pass; a
    // percent sign inside an address would therefore not be taken for a marker.
    file.write(QStringLiteral("[connectors]\nsalesforce_login_url=%1\nsalesforce_sandbox_login_url=%2\n"
                              "zoho_eu_crm_url=%3\nzoho_eu_accounts_url=%4\n")
                   .arg(SalesforceBase, SalesforceSandboxBase, ZohoEuCrm, ZohoEuAccounts)
                   .toUtf8());
    // Closing writes the buffered text to disk before the path is made known through the
    // environment.
    file.close();
    qputenv("CORVANTI_SETTINGS_FILE", path.toLocal8Bit());
  }
  void TearDown() override
  {
    // The variable goes first, so it never names a file whose folder is already deleted.
    qunsetenv("CORVANTI_SETTINGS_FILE");
    mFolder.reset();
  }

private:
  // Held for the whole run, because QTemporaryDir removes its folder and the settings file in it
  // when destroyed.
  std::unique_ptr<QTemporaryDir> mFolder;
};
// Initialising this variable registers the environment before main runs the tests. gtest takes
// ownership of the object, so nothing here may delete it.
const auto* const gEndpoints = ::testing::AddGlobalTestEnvironment(new EndpointsEnvironment);

// Parses JSON written in a test. Text that does not parse fails the test and shows the text, and
// an empty value is returned so that the caller can go on; a fatal assertion is not possible in a
// function that returns a value.
TJsonValue Json(const char* aText)
{
  std::optional<TJsonValue> value = ParseJson(QByteArray(aText));
  EXPECT_TRUE(value.has_value()) << aText;
  return value.value_or(TJsonValue());
}

// One page of the catalogue and the pairs it writes, in order: "*" marks a required input, "#" a
// masked one, "~" one chosen from a list, "+" / "-" a check box checked / unchecked when its pair
// is missing. Values gives
// the value a pair takes where any text would not do; ReadBack the pairs whose read-back value
// differs from the written one (obtained values); Prepare what the page needs before reading back.
struct TCatalogueCase
{
  const char* Identifier;
  // Words separated by spaces, marks in front of the identifier. The order counts: the page has to
  // return its pairs in exactly this order.
  const char* Pairs;
  // Overrides the generated value, and also exempts the pair from the check that a missing pair
  // reads back empty, because such pairs may fall back to a default.
  std::map<QString, QVariant> Values = {};
  // A pair listed here is also left out of the masking check, as its input cannot be found by the
  // text that was written.
  std::map<QString, QVariant> ReadBack = {};
  // Called after settings have been given to the page, with those same settings. It is not called
  // for the empty settings.
  std::function<void(TWizardStepDataSourceSettingsFrame&, const TSettings&)> Prepare = {};
};

// Makes gtest show the identifier in its messages instead of the raw bytes of the row.
void PrintTo(const TCatalogueCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Identifier;
}

// One word of TCatalogueCase::Pairs, split into its identifier and its marks. DefaultChecked has a
// meaning only when IsBox is set.
struct TPairSpec
{
  QString Identifier;
  bool Required = false;
  bool Masked = false;
  bool IsBox = false;
  bool DefaultChecked = false;
  bool FromList = false;
};

// Splits the row's text into one record per word and keeps the order. "*#Password" becomes
// Password with Required and Masked set; "-IncludeLeads" becomes IncludeLeads with IsBox set and
// DefaultChecked false. An identifier cannot itself start with one of the marks.
std::vector<TPairSpec> ParsePairs(const char* aPairs)
{
  std::vector<TPairSpec> pairs;
  // The word is a copy because the loop below strips its marks one at a time.
  for (QString word : QString::fromLatin1(aPairs).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    TPairSpec pair;
    while (!word.isEmpty() && QStringLiteral("*#+-~").contains(word.front())) {
      const QChar mark = word.front();
      // Each flag is joined with its earlier value, so a later mark does not clear it: in
      // "*~Domain" the star sets Required and the tilde leaves it set.
      pair.Required = pair.Required || mark == QLatin1Char('*');
      pair.Masked = pair.Masked || mark == QLatin1Char('#');
      pair.IsBox = pair.IsBox || mark == QLatin1Char('+') || mark == QLatin1Char('-');
      pair.DefaultChecked = pair.DefaultChecked || mark == QLatin1Char('+');
      pair.FromList = pair.FromList || mark == QLatin1Char('~');
      word.remove(0, 1);
    }
    pair.Identifier = word;
    pairs.push_back(pair);
  }
  return pairs;
}

// The domain list answer Brightpearl asks for when it starts, holding the stored domain.
void AnswerDomains(TWizardStepDataSourceSettingsFrame& aPage, const TSettings& aWritten)
{
  // Taken from the settings just given to the page, so the answer offers whatever domain that step
  // stored.
  const QString domain = GetIdentifierValue(aWritten, QStringLiteral("Domain")).toString();
  // The stored domain comes second. With use1.example stored, a page that merely took the first
  // entry would read back eu1.example and fail the round trip.
  const TJsonValue answer = Json(QStringLiteral(R"({"Result":["eu1.example","%1"]})").arg(domain).toUtf8());
  aPage.DatasourceRequestInfoResponse(QString(), &answer);
}

// One row per page, each run as a test of its own. The given values differ from what the page
// falls back to: "nl" and "us" are not the first entries of the Lightspeed lists, and the sandbox
// address is not the Salesforce default, so reading them back shows that the stored value was
// really used.
const TCatalogueCase CatalogueCases[] = {
    {"actessentials simple", "*ApiKey"},
    {"activecampaign simple", "*AccountUrl *ApiUrl *ApiKey"},
    {"afasonline simple", "*ParticipantNumber *TokenXml"},
    {"afas simple", "*ProfitServicesUrl *InSiteUrl *TokenXml"},
    {"Brightpearl",
     "*AppReference *AppToken *Account *~Domain",
     {{"Domain", "use1.example"}},
     {},
     AnswerDomains},
    {"carerix", "*SystemName *AccessToken +IncludeUsers +IncludeEmployees +IncludeCompanies"},
    {"connectwise simple", "*Site *CompanyId *ApiPublicKey *#ApiPrivateKey"},
    {"Efficy", "*Username *#Password *Url"},
    {"exchange web services", "*UserName *#Password Url"},
    {"FasterForwardElements", "*UserName *#Secret *DataBase OrganisationNumber"},
    {"freshdesk simple", "*Url *ApiKey"},
    {"freshservice simple", "*Url *ApiKey"},
    {"fuse5 simple", "*Url *ApiKey +IncludeAccounts -IncludeContacts -IncludeLeads"},
    {"highrise simple", "*Uri *Token"},
    {"Incwo", "*UserName *#PassWord *ServerAddress"},
    {"Insightly", "*apiKey"},
    {"Lightspeed", "*ApiKey *#ApiSecret *~Language *~Cluster", {{"Language", "nl"}, {"Cluster", "us"}}},
    {"msdcrmonline odata simple", "*UserName *#Password *ServiceUrl PopupDomainUri"},
    {"myphoner", "*ServerUrl *APIKey"},
    {"Odoo", "*url *database *user *#password"},
    {"pipedrive simple", "*Url *ApiToken"},
    {"pipelinedeals simple", "*ApiKey"},
    {"Redtail", "*ApiKey *UserName *#PassWord UserKey", {}, {{"UserKey", ""}}},
    {"rpmtelco simple", "*ApiKey"},
    {"salesforce simple", "*UserName *#Password *Token SoapUrl", {{"SoapUrl", SalesforceSandboxSoap}}},
    {"SageCRM", "*UserName *#PassWord *Url"},
    {"Sharpspring", "*accountID *#secretKey *url"},
    {"simplicate simple", "*Url *ApiKey *#ApiSecret"},
    {"SnelStart", "*KoppelingSleutel"},
    {"SugarCRMOnline", "*UserName *#PassWord *DataBase"},
    {"SuiteCRMOnline", "*ClientID *#ClientSecret *URL"},
    {"teamleader simple", "*ApiGroup *#ApiSecret"},
    {"topdesk simple", "*Url *UserName *#Password"},
    {"vtiger simple", "*Url *UserName *AccessKey"},
    {"Workbooks", "*Api_Key +Organisations +People"},
    {"Zendesk", "*UserName *#Password *Url"},
    {"zendesklegacy simple", "*UserName *#Password *Url"},
    {"zohocrm simple", "*Email *#Password", {}, {{"Password", ""}}},
    {"zohocrm2 simple", "*Email *#Password AccountUrl", {{"AccountUrl", ZohoEuAccounts}}, {{"Password", ""}}},
};

// Creates a fresh page for each row. Members are destroyed in reverse order, so mOwner, handed to
// the pool as the page's owner, goes before mPool.
class CatalogueSettingsTest : public ::testing::TestWithParam<TCatalogueCase>
{
protected:
  void SetUp() override
  {
    // The assertions that follow are fatal: when the pool does not know the identifier, the test
    // body is not run with a null page.
    mPage = mPool.CreateWizardStepFrame(QString::fromLatin1(GetParam().Identifier), &mOwner);
    ASSERT_NE(mPage, nullptr);
    ASSERT_EQ(mPage->DatasourceIdentifier(), QString::fromLatin1(GetParam().Identifier));
    mPage->OnDatasourceRequestInfo([this](const QString&, const QString&, const QString& aInfo,
                                          const TSettings&) { mInfoRequests += aInfo; });
    // Comes after the handler is installed, because a page may ask for information while it
    // starts; Brightpearl requests its domains here.
    mPage->Initialize();
  }

  // Finds an input by its content, since control names differ from page to page. This works
  // because each generated value contains its own identifier, as in " value of ApiKey ", so two
  // inputs do not hold the same text. Returns null when none matches.
  QLineEdit* EditHolding(const QString& aText) const
  {
    for (QLineEdit* edit : mPage->findChildren<QLineEdit*>())
      if (edit->text() == aText)
        return edit;
    return nullptr;
  }

  TCorvantiConfiguration2014DatasourcePool mPool;
  QWidget mOwner;
  TWizardStepDataSourceSettingsFrame* mPage = nullptr;
  QStringList mInfoRequests;
};

// All steps work on the same page, so each call of SetDatasourceSettings must also replace what
// the step before it left in the inputs.
TEST_P(CatalogueSettingsTest, PairsRoundTripInOrderUnknownOnesAreIgnoredAndNextNeedsEveryRequiredInput)
{
  const TCatalogueCase& testCase = GetParam();
  const std::vector<TPairSpec> pairs = ParsePairs(testCase.Pairs);

  // Written: every pair with a value of its own (untrimmed), amid pairs the page does not know.
  TSettings written = {{QStringLiteral("NotOfThisPage"), QStringLiteral("x")}};
  for (const TPairSpec& pair : pairs) {
    // A box gets the opposite of its default, so "+IncludeUsers" is written as false and
    // "-IncludeContacts" as true; a page that ignored the stored value would show its default and
    // fail. Text has a space at both ends to show that the page does not trim it.
    QVariant value = pair.IsBox ? QVariant(!pair.DefaultChecked)
                                : QVariant(QStringLiteral(" value of ") + pair.Identifier + QLatin1Char(' '));
    if (const auto given = testCase.Values.find(pair.Identifier); given != testCase.Values.end())
      value = given->second;
    written.append({pair.Identifier, value});
  }
  // The settings come before the answer that Prepare gives, so Brightpearl has to remember the
  // stored domain until its list arrives.
  mPage->SetDatasourceSettings(written);
  if (testCase.Prepare)
    testCase.Prepare(*mPage, written);

  // Built from the row alone, in its order and without NotOfThisPage. Comparing the whole list
  // thus checks names, values, order and number of pairs at once.
  TSettings expected;
  for (const TPairSpec& pair : pairs) {
    QVariant value = GetIdentifierValue(written, pair.Identifier);
    // For Redtail, UserKey is written as " value of UserKey " but expected back as empty text.
    if (const auto obtained = testCase.ReadBack.find(pair.Identifier); obtained != testCase.ReadBack.end())
      value = obtained->second;
    expected.append({pair.Identifier, value});
  }
  EXPECT_EQ(mPage->DatasourceSettings(), expected);

  for (const TPairSpec& pair : pairs) {
    if (!pair.Masked || testCase.ReadBack.count(pair.Identifier))
      continue;
    // The masked input is recognised by the value written to it, which is why this has to happen
    // before the settings are emptied below.
    const QString value = GetIdentifierValue(written, pair.Identifier).toString();
    QLineEdit* edit = EditHolding(value);
    // Fatal, because the next line uses the pointer.
    ASSERT_NE(edit, nullptr) << pair.Identifier.toStdString();
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << pair.Identifier.toStdString();
  }

  // Missing pairs: empty inputs, boxes at their defaults, and Next is not offered.
  mPage->SetDatasourceSettings({});
  const TSettings empty = mPage->DatasourceSettings();
  for (const TPairSpec& pair : pairs) {
    const QVariant value = GetIdentifierValue(empty, pair.Identifier);
    if (pair.IsBox) {
      // Compared as a variant holding a bool, so the kind counts here too.
      EXPECT_EQ(value, QVariant(pair.DefaultChecked)) << pair.Identifier.toStdString();
    } else if (!testCase.Values.count(pair.Identifier)) {
      // Compared as text, so only emptiness matters. Pairs with a given value are skipped: a
      // missing Cluster, for example, reads back as "eu".
      EXPECT_EQ(value.toString(), QString()) << pair.Identifier.toStdString();
    }
  }
  EXPECT_FALSE(mPage->ReadyToProceed());

  // Every required input alone keeps Next back.
  TSettings complete;
  // Boxes are all checked here instead of reusing the written values. Carerix was written with its
  // three boxes unchecked, and it is not ready unless at least one is checked.
  for (const TPairSpec& pair : pairs)
    complete.append(
        {pair.Identifier, pair.IsBox ? QVariant(true) : GetIdentifierValue(written, pair.Identifier)});
  if (QString::fromLatin1(testCase.Identifier).startsWith(QLatin1String("zohocrm")))
    return; // the password is never taken over; see the Zoho tests
  mPage->SetDatasourceSettings(complete);
  if (testCase.Prepare)
    testCase.Prepare(*mPage, complete);
  // The baseline for the loop below: only because the complete settings are accepted does a
  // refusal there point to the one blank input.
  EXPECT_TRUE(mPage->ReadyToProceed());
  for (const TPairSpec& pair : pairs) {
    // A list always offers a choice once filled; see the Brightpearl and Lightspeed tests.
    if (!pair.Required || pair.FromList)
      continue;
    // A fresh copy each round, so the input blanked in the previous round is filled again. For
    // "*Url *ApiKey" the page first lacks only Url, then only ApiKey.
    TSettings without = complete;
    SetIdentifierValue(without, pair.Identifier, QString());
    mPage->SetDatasourceSettings(without);
    if (testCase.Prepare)
      testCase.Prepare(*mPage, without);
    EXPECT_FALSE(mPage->ReadyToProceed()) << "without " << pair.Identifier.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueSettingsTest, ::testing::ValuesIn(CatalogueCases),
                         [](const ::testing::TestParamInfo<TCatalogueCase>& aInfo) {
                           // gtest accepts only letters, digits and underscores in these names,
                           // and they must be unique: "salesforce simple" becomes
                           // "salesforce_simple". Two identifiers that differ only in punctuation
                           // would collide.
                           std::string name;
                           // The cast in the loop is needed because isalnum is undefined for
                           // negative values, which a plain char can have.
                           for (const char* c = aInfo.param.Identifier; *c != '\0'; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// --- Pages that behave differently -------------------------------------------------------------

class SpecialPagesTest : public ::testing::Test
{
protected:
  // Creates and starts a page with its requests recorded. A test may call this several times; the
  // pages then share the owner and the lists, so requests add up across them.
  TWizardStepDataSourceSettingsFrame* Page(const char* aIdentifier)
  {
    TWizardStepDataSourceSettingsFrame* page =
        mPool.CreateWizardStepFrame(QString::fromLatin1(aIdentifier), &mOwner);
    page->OnDatasourceRequestData([this](const QString&, const QString&, int, const TSettings& aSettings) {
      mDataRequests.push_back(aSettings);
    });
    page->OnDatasourceRequestInfo([this](const QString&, const QString&, const QString& aInfo,
                                         const TSettings&) { mInfoRequests += aInfo; });
    page->OnStateChanged([this] { ++mStateChanges; });
    // The handlers must be in place by now, or the request Brightpearl makes while starting would
    // be missed.
    page->Initialize();
    return page;
  }
  // Looks a control up by its object name, so the names used in the tests are a contract: renaming
  // a control in a page means changing them here.
  template <typename TWidget> TWidget* Control(TWizardStepDataSourceSettingsFrame* aPage, const char* aName)
  {
    auto* control = aPage->findChild<TWidget*>(QLatin1String(aName));
    EXPECT_NE(control, nullptr) << aName;
    return control;
  }

  TCorvantiConfiguration2014DatasourcePool mPool;
  QWidget mOwner;
  // The settings sent with each read, oldest first. An empty list is how the tests tell that no
  // read was started.
  std::vector<TSettings> mDataRequests;
  // What each page asked for, by name and in order, such as "Domains" or "createtoken".
  QStringList mInfoRequests;
  int mStateChanges = 0;
};

TEST_F(SpecialPagesTest, ZendeskWithBothPairsOpensOnTheApiKeyAndWritesOnlyIt)
{
  for (const char* identifier : {"Zendesk", "zendesklegacy simple"}) {
    TWizardStepDataSourceSettingsFrame* page = Page(identifier);
    // All four pairs are stored although the page writes three: one input serves both methods, so
    // the password "secret" gives way to the key.
    page->SetDatasourceSettings({{QStringLiteral("UserName"), QStringLiteral("ann")},
                                 {QStringLiteral("Password"), QStringLiteral("secret")},
                                 {QStringLiteral("ApiKey"), QStringLiteral("key-1")},
                                 {QStringLiteral("Url"), QStringLiteral("https://x.zendesk.com")}});
    EXPECT_EQ(Control<QComboBox>(page, "ComboBox_Method")->currentIndex(), 1) << identifier;
    EXPECT_EQ(Control<QComboBox>(page, "ComboBox_Method")->currentText(), QStringLiteral("API Key"));
    EXPECT_EQ(page->DatasourceSettings(),
              TSettings({{QStringLiteral("UserName"), QStringLiteral("ann")},
                         {QStringLiteral("ApiKey"), QStringLiteral("key-1")},
                         {QStringLiteral("Url"), QStringLiteral("https://x.zendesk.com")}}));
    // Choosing the password method writes the same input under the other identifier.
    Control<QComboBox>(page, "ComboBox_Method")->setCurrentIndex(0);
    // The secret stays in second place whichever method is chosen; only its identifier changes.
    // The value is still "key-1", which shows that "secret" was not kept aside.
    EXPECT_EQ(page->DatasourceSettings()[1].Identifier, QStringLiteral("Password"));
    EXPECT_EQ(page->DatasourceSettings()[1].Value.toString(), QStringLiteral("key-1"));
  }
}

TEST_F(SpecialPagesTest, SalesforceOpensWithTheSandboxBoxCheckedOnlyForTheSandboxEndpoint)
{
  TWizardStepDataSourceSettingsFrame* page = Page("salesforce simple");
  auto* sandbox = Control<QCheckBox>(page, "CheckBox_Sandbox");
  // Four addresses that are not the sandbox endpoint: production, an unknown host, an empty one,
  // and the sandbox address without its service path. The last shows that the full address has to
  // match, not just the host.
  for (const QString& soapUrl :
       {SalesforceSoap, QStringLiteral("https://other.example.test/services/Soap/u/29.0"), QString(),
        SalesforceSandboxBase}) {
    page->SetDatasourceSettings({{QStringLiteral("SoapUrl"), soapUrl}});
    EXPECT_FALSE(sandbox->isChecked()) << soapUrl.toStdString();
    // The written address follows from the box alone, so the unknown host is not kept but replaced
    // by the production endpoint.
    EXPECT_EQ(GetIdentifierValue(page->DatasourceSettings(), QStringLiteral("SoapUrl")).toString(),
              SalesforceSoap);
  }
  page->SetDatasourceSettings({{QStringLiteral("SoapUrl"), SalesforceSandboxSoap}});
  EXPECT_TRUE(sandbox->isChecked());
  // Unchecking must win over the sandbox address that was loaded a moment ago.
  sandbox->setChecked(false);
  EXPECT_EQ(GetIdentifierValue(page->DatasourceSettings(), QStringLiteral("SoapUrl")).toString(),
            SalesforceSoap);
}

TEST_F(SpecialPagesTest, RedtailTradesTheCredentialsForAUserKeyBeforeEveryRead)
{
  TWizardStepDataSourceSettingsFrame* page = Page("Redtail");
  page->SetDatasourceSettings({{QStringLiteral("ApiKey"), QStringLiteral("k")},
                               {QStringLiteral("UserName"), QStringLiteral("u")},
                               {QStringLiteral("PassWord"), QStringLiteral("p")},
                               {QStringLiteral("UserKey"), QStringLiteral("old")}});
  // The stored key "old" is dropped on opening, so the next read cannot go out with it.
  EXPECT_EQ(GetIdentifierValue(page->DatasourceSettings(), QStringLiteral("UserKey")).toString(), QString());

  // An empty key: no read, and the user is told.
  EXPECT_FALSE(page->FinishConfiguration());
  // FinishConfiguration returned false because the read has to wait for the answer; so far the
  // page has only asked for the key.
  EXPECT_EQ(mInfoRequests, QStringList({"UserKey"}));
  TJsonValue answer = Json(R"({"Result":""})");
  page->DatasourceRequestInfoResponse(QString(), &answer);
  EXPECT_TRUE(mDataRequests.empty());
  EXPECT_EQ(page->StateText(), QStringLiteral("Unable to create userkey"));
  // Back to idle, so the user can correct the credentials and press Next again.
  EXPECT_EQ(page->State(), eDataSourceSettingsFrameStateIdle);

  // A failure is shown as the service gave it.
  page->FinishConfiguration();
  page->DatasourceRequestInfoResponse(QStringLiteral("Invalid credentials"), nullptr);
  EXPECT_EQ(page->StateText(), QStringLiteral("Invalid credentials"));
  EXPECT_TRUE(mDataRequests.empty());

  // A key: the read starts at once and carries it as the fourth pair.
  page->FinishConfiguration();
  // One request for each of the three attempts: the empty and the failed answer left no key that
  // would spare the next one.
  EXPECT_EQ(mInfoRequests.size(), 3);
  answer = Json(R"({"Result":"uk-42"})");
  page->DatasourceRequestInfoResponse(QString(), &answer);
  // Fatal, as are the size checks in general here, because the lines after it index into the list.
  ASSERT_EQ(mDataRequests.size(), 1u);
  ASSERT_EQ(mDataRequests[0].size(), 4);
  EXPECT_EQ(mDataRequests[0][3].Identifier, QStringLiteral("UserKey"));
  EXPECT_EQ(mDataRequests[0][3].Value.toString(), QStringLiteral("uk-42"));
  // The answer to the first request leads straight into the second wait, without another press of
  // Next.
  EXPECT_EQ(page->State(), eDataSourceSettingsFrameStateWaitingForData);
}

TEST_F(SpecialPagesTest, BrightpearlAsksForItsDomainsAndSelectsTheStoredOneOrTheFirst)
{
  TWizardStepDataSourceSettingsFrame* page = Page("Brightpearl");
  // The request was already made inside Page, when the page was initialised.
  EXPECT_EQ(mInfoRequests, QStringList({"Domains"}));
  EXPECT_EQ(page->State(), eDataSourceSettingsFrameStateWaitingForInfo);
  page->SetDatasourceSettings({{QStringLiteral("Domain"), QStringLiteral("use1.example")}});
  auto* domains = Control<QComboBox>(page, "ComboBox_Domain");
  // There is no list to choose from yet, so the domain reads back empty. The page must still
  // remember use1.example, or the selection after the answer would fall to the first entry.
  EXPECT_EQ(GetIdentifierValue(page->DatasourceSettings(), QStringLiteral("Domain")).toString(), QString());

  // The stored domain is the second of three, so finding it selected cannot be a matter of the
  // default.
  TJsonValue answer = Json(R"({"Result":["eu1.example","use1.example","ws-usw.example"]})");
  page->DatasourceRequestInfoResponse(QString(), &answer);
  EXPECT_EQ(domains->count(), 3);
  EXPECT_EQ(domains->currentText(), QStringLiteral("use1.example"));
  EXPECT_EQ(page->State(), eDataSourceSettingsFrameStateIdle);

  // A stored domain that is no longer offered gives way to the first one.
  page->SetDatasourceSettings({{QStringLiteral("Domain"), QStringLiteral("gone.example")}});
  // The list is already known, so the selection changes at once and no new answer is needed.
  EXPECT_EQ(domains->currentText(), QStringLiteral("eu1.example"));
  EXPECT_EQ(GetIdentifierValue(page->DatasourceSettings(), QStringLiteral("Domain")).toString(),
            QStringLiteral("eu1.example"));
}

TEST_F(SpecialPagesTest, CarerixWritesTheReturnedAuthenticationHeaderThirdOnceKnown)
{
  TWizardStepDataSourceSettingsFrame* page = Page("carerix");
  page->SetDatasourceSettings({{QStringLiteral("SystemName"), QStringLiteral("s")},
                               {QStringLiteral("AccessToken"), QStringLiteral("t")},
                               {QStringLiteral("IncludeUsers"), false},
                               {QStringLiteral("IncludeEmployees"), false},
                               {QStringLiteral("IncludeCompanies"), false}});
  EXPECT_FALSE(page->ReadyToProceed()); // no box checked
  // The two texts and three boxes; the header is left out entirely while it is unknown, not
  // written as an empty pair.
  EXPECT_EQ(page->DatasourceSettings().size(), 5);
  page->FinishConfiguration();
  // An answer without fields or rows is enough, because the header travels in the separate
  // DatasourceSettings object.
  const TJsonValue answer = Json(
      R"({"DatasourceFields":[],"DatasourceRows":[],"DatasourceSettings":{"AuthenticationHeader":"Basic abc"}})");
  page->DatasourceRequestDataResponse(QString(), &answer);
  const TSettings settings = page->DatasourceSettings();
  ASSERT_EQ(settings.size(), 6);
  // Index 2 lies between AccessToken and IncludeUsers, so the boxes move up one place once the
  // header is known.
  EXPECT_EQ(settings[2].Identifier, QStringLiteral("AuthenticationHeader"));
  EXPECT_EQ(settings[2].Value.toString(), QStringLiteral("Basic abc"));
}

TEST_F(SpecialPagesTest, ZohoTradesAddressAndPasswordForATokenOnceAndKeepsNoPassword)
{
  // The cast gives access to the page's own controls and relies on the pool creating this class
  // for the identifier.
  auto* page = static_cast<TWizardStepDataSourceSettingsZohoFrame*>(Page("zohocrm simple"));
  // Typed into the inputs directly, because the page does not take a password from stored
  // settings.
  page->Edit_Email->setText(QStringLiteral("ann@example.test"));
  page->Edit_Password->setText(QStringLiteral("pw"));
  EXPECT_TRUE(page->ReadyToProceed());
  EXPECT_FALSE(page->FinishConfiguration());
  EXPECT_EQ(mInfoRequests, QStringList({"createtoken"}));
  EXPECT_TRUE(mDataRequests.empty());

  const TJsonValue answer = Json(R"({"Result":"tok-123456789"})");
  page->DatasourceRequestInfoResponse(QString(), &answer);
  ASSERT_EQ(mDataRequests.size(), 1u);
  // What a read carries after registration: the token first, then the address, and no Password
  // pair.
  const TSettings registered = {{QStringLiteral("Token"), QStringLiteral("tok-123456789")},
                                {QStringLiteral("Email"), QStringLiteral("ann@example.test")}};
  EXPECT_EQ(mDataRequests[0], registered);
  EXPECT_TRUE(page->Edit_Password->text().isEmpty());
  EXPECT_EQ(page->Edit_Password->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(page->Edit_Email->isEnabled());
  // Tested with isHidden, since the page itself is never shown and isVisible would be false for
  // every control on it.
  EXPECT_FALSE(page->Label_RegisteredToken->isHidden());
  EXPECT_TRUE(page->Label_RegisteredToken->text().startsWith(QStringLiteral("Registered token: ")));
  // The label may give away only the end of the token: of tok-123456789 it shows 6789, while the
  // beginning must not appear.
  EXPECT_FALSE(page->Label_RegisteredToken->text().contains(QStringLiteral("tok-1234")));
  EXPECT_TRUE(page->Label_RegisteredToken->text().endsWith(QStringLiteral("6789")));

  // With a token, Next reads at once.
  page->DatasourceRequestDataResponse(QStringLiteral("later"), nullptr);
  // The read has just failed with "later", but the token outlives that, so the second read starts
  // without another createtoken request.
  page->FinishConfiguration();
  EXPECT_EQ(mInfoRequests.size(), 1);
  EXPECT_EQ(mDataRequests.size(), 2u);

  // Reset token: back to the inputs.
  page->Button_ResetToken->click();
  EXPECT_TRUE(page->Token().isEmpty());
  EXPECT_TRUE(page->Edit_Email->isEnabled());
  EXPECT_TRUE(page->Label_RegisteredToken->isHidden());
  EXPECT_TRUE(page->Button_ResetToken->isHidden());
  EXPECT_EQ(page->StateText(), QString());
  // The password was emptied at registration, so it has to be typed again before a new token can
  // be requested.
  EXPECT_FALSE(page->ReadyToProceed());

  // Opening a stored recognition shows the registered token; the password is never taken over.
  page->SetDatasourceSettings({{QStringLiteral("Token"), QStringLiteral("t2")},
                               {QStringLiteral("Email"), QStringLiteral("bob@example.test")},
                               {QStringLiteral("Password"), QStringLiteral("old")}});
  EXPECT_TRUE(page->ReadyToProceed());
  EXPECT_TRUE(page->Edit_Password->text().isEmpty());
  // The stored Password pair is not written back, so saving the recognition again drops it.
  EXPECT_EQ(page->DatasourceSettings(),
            TSettings({{QStringLiteral("Token"), QStringLiteral("t2")},
                       {QStringLiteral("Email"), QStringLiteral("bob@example.test")}}));
}

TEST_F(SpecialPagesTest, ZohoEuTakesAManualTokenAndSendsTheEuAddresses)
{
  auto* page = static_cast<TWizardStepDataSourceSettingsZohoEUFrame*>(Page("zohocrm2 simple"));
  page->Edit_ManualToken->setText(QStringLiteral("   "));
  EXPECT_FALSE(page->ReadyToProceed()); // spaces are no token
  // Unlike the ordinary inputs, which keep their spaces, the manual token is trimmed: " man-1 " is
  // sent as "man-1".
  page->Edit_ManualToken->setText(QStringLiteral(" man-1 "));
  EXPECT_TRUE(page->ReadyToProceed());
  EXPECT_FALSE(page->FinishConfiguration());
  // A manual token needs no exchange, so the read starts directly. FinishConfiguration still
  // returns false, as the data has yet to arrive.
  EXPECT_TRUE(mInfoRequests.isEmpty());
  ASSERT_EQ(mDataRequests.size(), 1u);
  // There is no Email pair for a manual token. The Url is the CRM address from the installation's
  // settings file.
  EXPECT_EQ(mDataRequests[0], TSettings({{QStringLiteral("Token"), QStringLiteral("man-1")},
                                         {QStringLiteral("Url"), ZohoEuCrm}}));

  // A stored token without an address is a manual one; with an address a registered one.
  page->SetDatasourceSettings({{QStringLiteral("Token"), QStringLiteral("bare")}});
  EXPECT_EQ(page->Edit_ManualToken->text(), QStringLiteral("bare"));
  EXPECT_TRUE(page->Label_RegisteredToken->isHidden());
  page->SetDatasourceSettings({{QStringLiteral("Token"), QStringLiteral("reg")},
                               {QStringLiteral("Email"), QStringLiteral("e@x.test")}});
  // A registered token hides the manual input, so only one of the two kinds is on offer at a time.
  EXPECT_TRUE(page->Edit_ManualToken->isHidden());
  EXPECT_FALSE(page->Label_RegisteredToken->isHidden());
  // The stored settings held no Url; the page adds it when writing.
  EXPECT_EQ(page->DatasourceSettings(), TSettings({{QStringLiteral("Token"), QStringLiteral("reg")},
                                                   {QStringLiteral("Email"), QStringLiteral("e@x.test")},
                                                   {QStringLiteral("Url"), ZohoEuCrm}}));
}

TEST_F(SpecialPagesTest, LightspeedStoresNothingUntilChosenAndReadsUnknownCodesAsTheFirstEntries)
{
  TWizardStepDataSourceSettingsFrame* page = Page("Lightspeed");
  // Before any settings are given, both lists have no choice and read back empty.
  EXPECT_EQ(GetIdentifierValue(page->DatasourceSettings(), QStringLiteral("Language")).toString(), QString());
  EXPECT_EQ(GetIdentifierValue(page->DatasourceSettings(), QStringLiteral("Cluster")).toString(), QString());
  // "fr" is not a code the page knows and Cluster is missing altogether; both cases end at the
  // first entry.
  page->SetDatasourceSettings({{QStringLiteral("Language"), QStringLiteral("fr")}});
  EXPECT_EQ(Control<QComboBox>(page, "ComboBox_Language")->currentText(), QStringLiteral("English"));
  EXPECT_EQ(Control<QComboBox>(page, "ComboBox_Cluster")->currentText(), QStringLiteral("Europe"));
  // The list shows "Europe" but the pair holds the code "eu".
  EXPECT_EQ(GetIdentifierValue(page->DatasourceSettings(), QStringLiteral("Cluster")).toString(),
            QStringLiteral("eu"));
}

TEST_F(SpecialPagesTest, BrowserSignInPagesOfferConnectAndAreNotReadyBeforeASignIn)
{
  struct TCase
  {
    const char* Identifier;
    // The object name of the button, which is not the same on all of these pages.
    const char* Button;
  };
  for (const TCase& entry :
       {TCase{"Bullhorn", "Button_Connect"}, TCase{"exactonline simple", "Button_ExactConnect"},
        TCase{"hubspot simple", "Button_ExactConnect"}, TCase{"infusionsoft simple", "Button_Connect"},
        TCase{"QuickBooks", "Button_Connect"}, TCase{"sapanywhere simple", "Button_ExactConnect"},
        TCase{"ZohoDesk", "Button_Connect"}}) {
    TWizardStepDataSourceSettingsFrame* page = Page(entry.Identifier);
    // Checked on the untouched page first, so the second check below shows that the stored pairs
    // changed nothing.
    EXPECT_FALSE(page->ReadyToProceed()) << entry.Identifier;
    auto* button = Control<QPushButton>(page, entry.Button);
    EXPECT_EQ(button->text(), QStringLiteral("Connect")) << entry.Identifier;
    // A stored token is not taken back: an existing recognition needs a new sign-in.
    page->SetDatasourceSettings({{QStringLiteral("RefreshToken"), QStringLiteral("rt")},
                                 {QStringLiteral("AuthorizationCode"), QStringLiteral("code")}});
    EXPECT_FALSE(page->ReadyToProceed()) << entry.Identifier;
  }
  // The list is shared by all pages of the loop, so one check at the end covers them together.
  EXPECT_TRUE(mDataRequests.empty());
}

} // namespace
