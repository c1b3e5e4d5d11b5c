// The browser sign-in of the OAuth connectors on a real X server, against a small provider of our
// own on loopback: the windows follow the provider's redirect, the token pages trade the code at
// the provider's token endpoint over TLS, and the code pages hand the code to the service.
#include "ConnectorPageHarness.h"
#include "ModalDialogs.h"
#include "OAuthTestProvider.h"
#include "QtPrinters.h"
#include "ScreenshotSupport.h"
#include "ServiceTestSupport.h"
#include "VendorCertificates.h"

#include "datasources/CorvantiConfiguration2014DatasourcePool.h"
#include "datasources/connectors/oauth/ChromiumOAuthClientForm.h"
#include "datasources/connectors/oauth/OAuthBrowserEngine.h"
#include "datasources/connectors/oauth/OAuthClientForm.h"
#include "datasources/connectors/oauth/OAuthRedirect.h"
#include "wizard/recognition/CorvantiConfiguration2014WizardForm.h"
#include "wizard/recognition/WizardStepApplicationFrame.h"
#include "wizard/recognition/WizardStepDataSourceFieldsFrame.h"
#include "wizard/recognition/WizardStepDataSourceTypeFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TSettings = TCorvanti2014CommunicationIdentifierValueRecordArray;

// State shared by the tests of the whole program. Members are destroyed in reverse order, so the
// provider goes before the folder that holds its certificate files.
struct TEnvironment
{
  QTemporaryDir Folder;
  TOAuthTestProvider Provider;
  // Filled from the provider once it has started. The settings file and the addresses the tests
  // expect are built on it.
  QString Base;
};
// Set only between SetUp and TearDown of the global environment; the fixture asserts that it is
// there before using it.
TEnvironment* gEnvironment = nullptr;

// The provider, its certificates and a settings file that points every OAuth address at it.
class OAuthEnvironment : public ::testing::Environment
{
public:
  // The steps depend on each other: the provider needs the certificates, the settings need the
  // provider's address and the pins, and the browser engine needs the environment variables. A
  // failed ASSERT returns from here, so none of the later steps run on half a setup.
  void SetUp() override
  {
    gEnvironment = new TEnvironment;
    ASSERT_TRUE(gEnvironment->Folder.isValid());
    const QDir folder(gEnvironment->Folder.path());
    const QString certificates = folder.filePath(QStringLiteral("certificates"));
    // Generate and Start return an error text and an empty one on success. Comparing with an empty
    // string puts that text in the failure message.
    ASSERT_EQ(TVendorCertificates::Generate(certificates), QString());
    const QDir certificateFolder(certificates);
    ASSERT_EQ(gEnvironment->Provider.Start(certificateFolder.filePath(QStringLiteral("localhost-chain.pem")),
                                           certificateFolder.filePath(QStringLiteral("server-key.pem"))),
              QString());
    gEnvironment->Base = gEnvironment->Provider.Base();
    QFile pinFile(certificateFolder.filePath(QStringLiteral("pins.txt")));
    ASSERT_TRUE(pinFile.open(QIODevice::ReadOnly));
    // The trailing line break of the file would otherwise become part of the setting.
    const QString pins = QString::fromLatin1(pinFile.readAll()).trimmed();

    const QString settingsFile = folder.filePath(QStringLiteral("corvanti.ini"));
    {
      // The block ends the life of the QSettings object, whose destructor writes pending values to
      // disk. The file is therefore complete before its path is published below.
      QSettings settings(settingsFile, QSettings::IniFormat);
      const QString& base = gEnvironment->Base;
      settings.beginGroup(QStringLiteral("connectors"));
      settings.setValue(QStringLiteral("webapi_oauth_redirect_url"), base);
      // This address ends in a slash and the one above does not, yet the tests expect a single
      // slash before the appended path in both: /webapi/oauth2 and /webclient/oauth2.
      settings.setValue(QStringLiteral("webclient_oauth_redirect_url"), base + QStringLiteral("/"));
      settings.setValue(QStringLiteral("bullhorn_oauth_url"), base + QStringLiteral("/bullhorn"));
      settings.setValue(QStringLiteral("bullhorn_client_id"), QStringLiteral("bh-client"));
      settings.setValue(QStringLiteral("bullhorn_client_secret"), QStringLiteral("bh-secret"));
      settings.setValue(QStringLiteral("quickbooks_authorization_url"),
                        base + QStringLiteral("/qb/authorize"));
      settings.setValue(QStringLiteral("quickbooks_token_url"), base + QStringLiteral("/qb/token"));
      settings.setValue(QStringLiteral("quickbooks_client_id"), QStringLiteral("qb-client"));
      settings.setValue(QStringLiteral("quickbooks_client_secret"), QStringLiteral("qb-secret"));
      // {DOMAIN} is replaced by the domain chosen on the page. With ".eu" the sign-in goes to
      // /zoho.eu/oauth/v2/auth, which lets a test read the choice from the request path.
      settings.setValue(QStringLiteral("zohodesk_accounts_url"), base + QStringLiteral("/zoho{DOMAIN}"));
      // Each domain has a client of its own, so a request made with the wrong one shows up in its
      // id and secret.
      settings.setValue(QStringLiteral("zohodesk_com_client_id"), QStringLiteral("zoho-com-client"));
      settings.setValue(QStringLiteral("zohodesk_com_client_secret"), QStringLiteral("zoho-com-secret"));
      settings.setValue(QStringLiteral("zohodesk_eu_client_id"), QStringLiteral("zoho-eu-client"));
      settings.setValue(QStringLiteral("zohodesk_eu_client_secret"), QStringLiteral("zoho-eu-secret"));
      settings.setValue(QStringLiteral("oauth_pinned_fingerprints"), pins);
      settings.endGroup();
    }
    // Environment variables hold bytes, so the path is converted to the encoding used for file
    // names.
    qputenv("CORVANTI_SETTINGS_FILE", QFile::encodeName(settingsFile));
    // The provider's certificate comes from the test's own authority, which the browser does not
    // know; the token requests still check it against the pins.
    // Drawing in software keeps the system's GL driver out of the process: it is unloaded at exit
    // with allocations the leak check could no longer attribute.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--ignore-certificate-errors --disable-gpu");
    qputenv("QT_QUICK_BACKEND", "software");
    // Qt WebEngine reads its Chromium flags from the environment when it starts, so this has to
    // come after the variables are set.
    PrepareOAuthBrowserEngine();
  }
  void TearDown() override
  {
    // Runs once, after the last test. The pointer is cleared so that a later use meets null and
    // not a deleted object.
    delete gEnvironment;
    gEnvironment = nullptr;
  }
};
// Registration happens while statics are initialised, before main runs the tests; SetUp itself is
// called later, when the test run starts. Googletest takes ownership of the object, so it is not
// deleted here. The variable exists so that the call can stand at namespace scope.
const auto* const gRegistered = ::testing::AddGlobalTestEnvironment(new OAuthEnvironment);

// Drives a connector page through a complete browser sign-in. A test sets what the provider will
// answer, creates the page, arranges for a window that will not close by itself to be closed, and
// then clicks the connect button. That click runs the modal sign-in window, so whatever has to
// happen in the window must be arranged before it.
class OAuthSignInTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_NE(gEnvironment, nullptr);
    // The provider outlives each test, so what an earlier test set is undone here. Without a
    // redirect the provider stays on its sign-in form; a test that wants to be signed in sets one.
    gEnvironment->Provider.SetRedirect(QString());
    gEnvironment->Provider.SetCode(QStringLiteral("code-1"));
    gEnvironment->Provider.SetTokenReply(200, R"({"access_token":"at-1","refresh_token":"rt-1"})");
    // The provider's request lists keep growing over the whole run. The sizes at the start of a
    // test mark where its own requests begin.
    mTokenRequestsBefore = gEnvironment->Provider.TokenRequests().size();
    mAuthorizationRequestsBefore = gEnvironment->Provider.AuthorizationRequests().size();
    // A window that never closes would hold the test in its modal loop.
    mWatchdog.setSingleShot(true);
    // Closing the modal window lets the blocked click return, so the test goes on to its checks.
    // The flag turns this rescue into a failure in TearDown, even if those checks pass. The timer
    // is a member, so the callback cannot outlive the fixture it captures.
    QObject::connect(&mWatchdog, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        mWatchdogFired = true;
        modal->close();
      }
    });
    // Longer than the 60 second wait plus the 1.5 second pause in the handlers that close a
    // window, so a slow page fails there first, with its title or address in the message.
    mWatchdog.start(90000);
  }
  void TearDown() override { EXPECT_FALSE(mWatchdogFired) << "a sign-in window stayed open"; }

  // The page of a connector, with the harness standing in for the wizard: Next asked for by the
  // page (CommandNext false) starts the read as the wizard does.
  TWizardStepDataSourceSettingsFrame* Page(const QString& aIdentifier)
  {
    // A page is made by the pool as in the application, but without a parent, so the smart pointer
    // is its only owner.
    mPage.reset(mPool.CreateWizardStepFrame(aIdentifier, nullptr));
    mHarness = std::make_unique<TConnectorPageHarness>(mPage.get());
    // The state text is saved before the read starts, because FinishConfiguration moves it on: the
    // Bullhorn page goes from the "token received" text to "Checking Bullhorn" before the click
    // returns. The read starts only for an unfinished request from a page that is ready.
    mPage->OnCommandNext([this](bool aFinished) {
      mHarness->CommandNext.push_back(aFinished);
      mStateAtCommandNext = mPage->StateText();
      if (!aFinished && mPage->ReadyToProceed())
        mPage->FinishConfiguration();
    });
    // Comes after the harness and the callback are in place, so that what the page reports or asks
    // for from here on is recorded.
    mPage->Initialize();
    mPage->resize(720, 520);
    mPage->show();
    return mPage.get();
  }

  static QPushButton* Button(QWidget* aPage, const char* aName)
  {
    // Googletest's ASSERT macros work only in functions that return void, so a missing button is
    // reported with EXPECT and null is returned.
    auto* button = aPage->findChild<QPushButton*>(QLatin1String(aName));
    EXPECT_NE(button, nullptr) << aName;
    return button;
  }

  QList<TOAuthTestProvider::TRequest> NewTokenRequests() const
  {
    // Skips what was there when the test began: with 3 requests before, the list starts at index
    // 3. Without new requests it is empty.
    return gEnvironment->Provider.TokenRequests().mid(mTokenRequestsBefore);
  }
  QList<TOAuthTestProvider::TRequest> NewAuthorizationRequests() const
  {
    // Works like NewTokenRequests, for the visits to the provider's authorization address.
    return gEnvironment->Provider.AuthorizationRequests().mid(mAuthorizationRequestsBefore);
  }

  // Searches from the newest request backwards and returns null if there is none of that kind. The
  // pointer leads into the harness's own list, so use it before another request is recorded.
  const TRecordedRequest* LastRequest(const QString& aKind) const
  {
    for (auto request = mHarness->Requests.rbegin(); request != mHarness->Requests.rend(); ++request)
      if (request->Kind == aKind)
        return &*request;
    return nullptr;
  }

  // A picture of a sign-in window as the X server shows it (the browser draws outside the
  // widget tree), kept as <aName>.png when CORVANTI_SCREENSHOT_DIR is set; its colour count.
  static int WindowPicture(QWidget* aWindow, const QString& aName)
  {
    // Takes the pixels from the screen, so the window has to be shown and drawn by now. The
    // colours are counted whether or not the picture is saved.
    const QImage picture = QGuiApplication::primaryScreen()->grabWindow(aWindow->winId()).toImage();
    const QString folder = qEnvironmentVariable("CORVANTI_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
      QDir().mkpath(folder);
      picture.save(QDir(folder).filePath(aName + QStringLiteral(".png")));
    }
    return DistinctColours(picture);
  }

  // When the next sign-in window has shown the provider's sign-in form: keeps a picture of it
  // (aPicture), checks the browser drew it, and closes it as the user would.
  void CloseSignInWindowOnceShown(const QString& aPicture)
  {
    // This only arms the handler; it runs later, inside the modal loop that the click on the
    // connect button starts. The picture name is captured by value because this method has
    // returned by then.
    WhenModalShown([this, aPicture](QWidget* aModal) {
      auto* window = qobject_cast<TOAuthBrowserForm*>(aModal);
      // A failed ASSERT leaves only this handler. The window then stays open until the watchdog
      // closes it.
      ASSERT_NE(window, nullptr);
      // What the test wants to check is copied into members, since it looks at them after the
      // click has returned and the window has been closed.
      mWindowTitle = window->windowTitle();
      mWindowSize = window->size();
      mWindowMessage = window->Label_Message->text();
      // The title comes from the loaded page, so it shows that the provider's answer has arrived,
      // which an open window alone does not.
      EXPECT_TRUE(WaitFor(
          [window] { return window->View()->title() == QLatin1String("Test provider sign-in"); }, 60000))
          << window->View()->title().toStdString();
      // Give the renderer a moment to put the page on the screen.
      WaitFor([] { return false; }, 1500);
      mWindowColours = WindowPicture(window, aPicture);
      // A window without an address line has no such child; mAddressShown then stays empty.
      if (auto* edit = window->findChild<QLineEdit*>(QStringLiteral("Edit_Url")))
        mAddressShown = edit->text();
      // Has to be last: closing ends the modal loop and lets the click in the test return.
      window->Button_Close->click();
    });
  }

  // Closes the next sign-in window, as the user would, once it has reached an address containing aPart.
  void CloseSignInWindowAt(const QString& aPart)
  {
    // For redirects the window must not accept. Waiting for the address proves that the browser
    // got there and the window still stayed open, so a missing token request is a refusal and not
    // a page that never loaded.
    WhenModalShown([aPart](QWidget* aModal) {
      auto* window = qobject_cast<TOAuthBrowserForm*>(aModal);
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(WaitFor([window, aPart] { return window->LastURL().contains(aPart); }, 60000))
          << window->LastURL().toStdString();
      window->Button_Close->click();
    });
  }

  // Declared before the page and the wizard callbacks that draw on it, so it is destroyed after
  // them.
  TCorvantiConfiguration2014DatasourcePool mPool;
  std::unique_ptr<TWizardStepDataSourceSettingsFrame> mPage;
  // Built on the page, and declared after it so that it is destroyed first.
  std::unique_ptr<TConnectorPageHarness> mHarness;
  qsizetype mTokenRequestsBefore = 0;
  qsizetype mAuthorizationRequestsBefore = 0;
  QTimer mWatchdog;
  bool mWatchdogFired = false;
  QString mWindowTitle;
  // The page's state text at the moment it asked for Next, before the read replaced it.
  QString mStateAtCommandNext;
  QString mWindowMessage;
  QString mAddressShown;
  QSize mWindowSize;
  // Number of different colours in the picture of the window; a blank window has very few.
  int mWindowColours = 0;
};

// --- Reading the redirect ------------------------------------------------------------------------

struct TRedirectCase
{
  // Becomes part of the test name, so it may hold only letters, digits and underscores and must be
  // unique in the table.
  const char* Name;
  const char* Reader; // "query", "redirect", "infusionsoft", "sapanywhere"
  const char* Url;
  const char* Code;
};

void PrintTo(const TRedirectCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << " (" << aCase.Reader << ")";
}

// The readers differ in where they look and where they stop. "query" finds the code only right
// after the question mark, so "?state=x&code=abc" gives nothing, and it decodes "a%2Fb%2Bc" to
// "a/b+c". "redirect" insists on the redirect address, ignoring case, and keeps the rest:
// "?code=abc&x=1" gives "abc&x=1". The remaining two also look for "&code=" or cut at the next
// parameter. An empty code means the address is not an accepted answer.
const TRedirectCase RedirectCases[] = {
    {"query_code_up_to_next_parameter", "query", "https://p.example/cb?code=abc&state=x", "abc"},
    {"query_without_code", "query", "https://p.example/cb?state=x&error=access_denied", ""},
    {"query_code_only_after_question_mark", "query", "https://p.example/cb?state=x&code=abc", ""},
    {"query_percent_encoded_code", "query", "https://p.example/cb?code=a%2Fb%2Bc&state=x", "a/b+c"},
    {"redirect_code_to_the_end", "redirect", "https://web.example/webapi/oauth2?code=abc&x=1", "abc&x=1"},
    {"redirect_case_ignored", "redirect", "HTTPS://WEB.EXAMPLE/WebApi/OAuth2?code=abc", "abc"},
    {"redirect_other_address", "redirect", "https://evil.example/webapi/oauth2?code=abc", ""},
    {"redirect_error_answer", "redirect", "https://web.example/webapi/oauth2?error=access_denied", ""},
    {"infusionsoft_neither_marker", "infusionsoft", "https://web.example/webapi/oauth2?scope=x", ""},
    {"infusionsoft_question_code_keeps_the_rest", "infusionsoft",
     "https://web.example/webapi/oauth2?code=abc&scope=x", "abc&scope=x"},
    {"infusionsoft_ampersand_code_first", "infusionsoft",
     "https://web.example/webapi/oauth2?scope=x&code=abc", "abc"},
    {"infusionsoft_other_address", "infusionsoft", "https://other.example/cb?code=abc", ""},
    {"sapanywhere_cut_at_next_parameter", "sapanywhere", "https://web.example/webapi/oauth2?code=abc&scope=x",
     "abc"},
};

class OAuthRedirectTest : public ::testing::TestWithParam<TRedirectCase>
{
};

TEST_P(OAuthRedirectTest, CodeTakenFromTheAddress)
{
  const TRedirectCase& entry = GetParam();
  const QString url = QLatin1String(entry.Url);
  const QString redirect = QStringLiteral("https://web.example/webapi/oauth2");
  // Every name other than "query" and "redirect" ends in the last branch. Its flag is true only
  // for "sapanywhere" and cuts at the next parameter: "?code=abc&scope=x" gives "abc" with it and
  // "abc&scope=x" without it.
  const QString reader = QLatin1String(entry.Reader);
  QString code;
  if (reader == QLatin1String("query"))
    code = OAuthRedirect::CodeAfterQuery(url);
  else if (reader == QLatin1String("redirect"))
    code = OAuthRedirect::CodeAfterRedirect(url, redirect);
  else
    code = OAuthRedirect::CodeOnRedirect(url, redirect, reader == QLatin1String("sapanywhere"));
  EXPECT_EQ(code, QLatin1String(entry.Code));
}

INSTANTIATE_TEST_SUITE_P(Addresses, OAuthRedirectTest, ::testing::ValuesIn(RedirectCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(OAuthRedirect, AnswerForAnotherSignInIsRecognisedByItsState)
{
  // A mismatch needs a state in the address that differs from the expected one. "state=s2" differs
  // from "s1", and so does an empty "state=", because the parameter is present.
  EXPECT_FALSE(
      OAuthRedirect::StateMismatch(QStringLiteral("https://p/cb?code=a&state=s1"), QStringLiteral("s1")));
  EXPECT_TRUE(
      OAuthRedirect::StateMismatch(QStringLiteral("https://p/cb?code=a&state=s2"), QStringLiteral("s1")));
  EXPECT_TRUE(
      OAuthRedirect::StateMismatch(QStringLiteral("https://p/cb?state=&code=a"), QStringLiteral("s1")));
  // Providers that hand no state back are left to the code readers.
  EXPECT_FALSE(OAuthRedirect::StateMismatch(QStringLiteral("https://p/cb?code=a"), QStringLiteral("s1")));
  // Only the exact query parameter counts.
  EXPECT_FALSE(
      OAuthRedirect::StateMismatch(QStringLiteral("https://p/cb?code=a&xstate=zz"), QStringLiteral("s1")));
}

// --- Token pages ---------------------------------------------------------------------------------

TEST_F(OAuthSignInTest, BullhornSignsInTradesTheCodeAndKeepsOnlyTheRefreshToken)
{
  // Slash and plus have a meaning of their own in addresses. The code reaches the token endpoint
  // unchanged only if it is decoded from the redirect and encoded again for the request.
  gEnvironment->Provider.SetCode(QStringLiteral("c/1+2"));
  // The provider fills in {code} and {state}. Handing back the state it was sent makes the window
  // accept the redirect and close by itself, so no closing handler is needed.
  gEnvironment->Provider.SetRedirect(gEnvironment->Base +
                                     QStringLiteral("/webclient/oauth2?code={code}&state={state}"));
  TWizardStepDataSourceSettingsFrame* page = Page(QStringLiteral("Bullhorn"));
  EXPECT_FALSE(page->ReadyToProceed());
  // Returns only after the window has closed and the code has been traded, so the checks below
  // need no waiting.
  Button(page, "Button_Connect")->click();

  const auto authorizations = NewAuthorizationRequests();
  ASSERT_EQ(authorizations.size(), 1);
  EXPECT_EQ(authorizations[0].Path, QStringLiteral("/bullhorn/oauth/authorize"));
  EXPECT_EQ(authorizations[0].Query.value(QStringLiteral("client_id")), QStringLiteral("bh-client"));
  EXPECT_EQ(authorizations[0].Query.value(QStringLiteral("response_type")), QStringLiteral("code"));
  // The test cannot know the value of the state, so only its presence and least length are
  // checked.
  EXPECT_GE(authorizations[0].Query.value(QStringLiteral("state")).size(), 16);

  const auto tokens = NewTokenRequests();
  ASSERT_EQ(tokens.size(), 1);
  EXPECT_EQ(tokens[0].Path, QStringLiteral("/bullhorn/oauth/token"));
  EXPECT_EQ(tokens[0].Query.value(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
  // The code appears here in its decoded form, the same text that was given to the provider above.
  EXPECT_EQ(tokens[0].Query.value(QStringLiteral("code")), QStringLiteral("c/1+2"));
  EXPECT_EQ(tokens[0].Query.value(QStringLiteral("client_id")), QStringLiteral("bh-client"));
  EXPECT_EQ(tokens[0].Query.value(QStringLiteral("client_secret")), QStringLiteral("bh-secret"));
  // This token endpoint gets its parameters in the query alone; the QuickBooks page sends them in
  // the body.
  EXPECT_TRUE(tokens[0].Body.isEmpty());

  // Signed in, then on as if Next had been pressed: the read is under way.
  EXPECT_EQ(mStateAtCommandNext, QStringLiteral("Bullhorn connection token received succesfully"));
  // Exactly one request for Next, with the finished flag false. A second entry would mean that the
  // read was started twice.
  EXPECT_EQ(mHarness->CommandNext, std::vector<bool>({false}));
  // Differs from the text saved above because the callback installed by Page has already called
  // FinishConfiguration.
  EXPECT_EQ(page->StateText(), QStringLiteral("Checking Bullhorn"));
  // The read that followed carried both tokens.
  const TRecordedRequest* read = LastRequest(QStringLiteral("data"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->DatasourceType, QStringLiteral("Bullhorn"));
  EXPECT_EQ(read->Settings, TSettings({{QStringLiteral("RefreshToken"), QStringLiteral("rt-1")},
                                       {QStringLiteral("AccessToken"), QStringLiteral("at-1")}}));
  KeepScreenshot(page, QStringLiteral("oauth-bullhorn-page-signed-in"));

  // The service hands a newer refresh token back; the recognition stores it and no access token.
  mHarness->AnswerData(
      QString(),
      QStringLiteral(R"({"DatasourceFields":[{"FieldLabel":"Name","Identifier":"name"}],)"
                     R"("DatasourceRows":[["Ann"]],"DatasourceSettings":{"RefreshToken":"rt-2"}})"));
  // The newer rt-2 has replaced rt-1 from the sign-in. The access token entry remains but is
  // blank, so at-1, which went out with the read, does not end up in the stored settings.
  EXPECT_EQ(page->DatasourceSettings(), TSettings({{QStringLiteral("RefreshToken"), QStringLiteral("rt-2")},
                                                   {QStringLiteral("AccessToken"), QString()}}));
  EXPECT_TRUE(page->ReadyToProceed());
  // Reading stored settings back takes no token: an existing recognition needs a new sign-in.
  std::unique_ptr<TWizardStepDataSourceSettingsFrame> reopened(
      mPool.CreateWizardStepFrame(QStringLiteral("Bullhorn"), nullptr));
  reopened->SetDatasourceSettings(page->DatasourceSettings());
  EXPECT_FALSE(reopened->ReadyToProceed());
}

struct TTokenFailureCase
{
  const char* Name;
  int Status;
  const char* Body;
};

void PrintTo(const TTokenFailureCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name << ", status " << aCase.Status;
}

// Takes the parameter interface on its own, because the fixture already derives from the Test
// class and TestWithParam would bring in a second copy of it.
class OAuthTokenFailureTest : public OAuthSignInTest, public ::testing::WithParamInterface<TTokenFailureCase>
{
};

TEST_P(OAuthTokenFailureTest, FailedTokenRequestLeavesThePageNotReady)
{
  // The redirect set below is a good one, so the sign-in itself succeeds and the token answer
  // alone causes the failure.
  gEnvironment->Provider.SetTokenReply(GetParam().Status, GetParam().Body);
  gEnvironment->Provider.SetRedirect(gEnvironment->Base +
                                     QStringLiteral("/webclient/oauth2?code={code}&state={state}"));
  TWizardStepDataSourceSettingsFrame* page = Page(QStringLiteral("Bullhorn"));
  Button(page, "Button_Connect")->click();
  // Exactly one request: a failed trade is not tried again.
  EXPECT_EQ(NewTokenRequests().size(), 1);
  EXPECT_EQ(page->StateText(), QStringLiteral("Unable to connect. Please check your username/password"));
  EXPECT_FALSE(page->ReadyToProceed());
  // A failed trade must stop the page before the wizard moves: no request for Next and no read
  // from the service.
  EXPECT_TRUE(mHarness->CommandNext.empty());
  EXPECT_EQ(LastRequest(QStringLiteral("data")), nullptr);
}

// Four of the answers have status 200, so the status alone must not count as success. The body has
// to be a JSON object with an access token in it, and the token has to be text: the number 17 is
// refused.
const TTokenFailureCase TokenFailureCases[] = {
    {"bad_request", 400, R"({"error":"invalid_grant"})"},
    {"server_error", 500, ""},
    {"not_json", 200, "<html>maintenance</html>"},
    {"json_array", 200, "[]"},
    {"no_access_token", 200, R"({"refresh_token":"rt-1"})"},
    {"access_token_not_text", 200, R"({"access_token":17})"},
};
INSTANTIATE_TEST_SUITE_P(Answers, OAuthTokenFailureTest, ::testing::ValuesIn(TokenFailureCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(OAuthSignInTest, RedirectForAnotherSignInIsNotTaken)
{
  // The code is valid but the state is not the one sent with this sign-in. The window must ignore
  // such a redirect, so it stays open.
  gEnvironment->Provider.SetRedirect(gEnvironment->Base +
                                     QStringLiteral("/webclient/oauth2?code={code}&state=forged"));
  TWizardStepDataSourceSettingsFrame* page = Page(QStringLiteral("Bullhorn"));
  // Armed before the click, which would otherwise wait in the open window until the watchdog ends
  // it.
  CloseSignInWindowAt(QStringLiteral("state=forged"));
  Button(page, "Button_Connect")->click();
  // The code must not be traded, although the address carried one.
  EXPECT_TRUE(NewTokenRequests().isEmpty());
  EXPECT_EQ(page->StateText(), QStringLiteral("Unable to connect. Please check your username/password"));
  EXPECT_FALSE(page->ReadyToProceed());
}

TEST_F(OAuthSignInTest, ClosingTheWindowWithoutSigningInLeavesThePageNotReady)
{
  // No redirect is set, so the provider remains on its sign-in form and the window can only be
  // closed by hand.
  TWizardStepDataSourceSettingsFrame* page = Page(QStringLiteral("Bullhorn"));
  CloseSignInWindowOnceShown(QStringLiteral("oauth-client-form"));
  Button(page, "Button_Connect")->click();
  EXPECT_EQ(mWindowTitle, QStringLiteral("Bullhorn authorization"));
  EXPECT_EQ(mWindowMessage,
            QStringLiteral("This window will close automatically when a token has been received"));
  EXPECT_EQ(mWindowSize, QSize(635, 563));
  // A window that stayed blank would show only a few colours; text and form fields with smooth
  // edges give more than 8.
  EXPECT_GT(mWindowColours, 8) << "the browser drew nothing";
  EXPECT_TRUE(NewTokenRequests().isEmpty());
  EXPECT_EQ(page->StateText(), QStringLiteral("Unable to connect. Please check your username/password"));
  EXPECT_FALSE(page->ReadyToProceed());
  EXPECT_TRUE(mHarness->CommandNext.empty());
  // Giving up must not reach the service either, so the harness has recorded no request at all.
  EXPECT_TRUE(mHarness->Requests.empty());
}

TEST_F(OAuthSignInTest, QuickBooksNeedsTheCompanyAndSendsTheClientInABasicHeader)
{
  // A redirect without the company keeps the window open; the user gives up.
  gEnvironment->Provider.SetRedirect(gEnvironment->Base + QStringLiteral("/webclient/oauth2?code={code}"));
  TWizardStepDataSourceSettingsFrame* page = Page(QStringLiteral("QuickBooks"));
  // Written out here because this page opens another window class, whose address line is checked
  // too, and because the window has to be caught on the redirect and not on the sign-in form.
  WhenModalShown([this](QWidget* aModal) {
    auto* window = qobject_cast<TChromiumOAuthClientForm*>(aModal);
    ASSERT_NE(window, nullptr);
    mWindowSize = window->size();
    EXPECT_TRUE(
        WaitFor([window] { return window->LastURL().contains(QLatin1String("/webclient/oauth2")); }, 60000));
    WaitFor([] { return false; }, 1500);
    mWindowColours = WindowPicture(window, QStringLiteral("oauth-chromium-client-form"));
    mAddressShown = window->Edit_Url->text();
    // The address line is there to be read, not to be typed in.
    EXPECT_FALSE(window->Edit_Url->isEnabled());
    window->Button_Close->click();
  });
  Button(page, "Button_Connect")->click();
  EXPECT_EQ(mWindowSize, QSize(635, 591));
  EXPECT_GT(mWindowColours, 8) << "the window drew nothing";
  // The code did arrive, so the missing company is what kept the window open.
  EXPECT_TRUE(mAddressShown.contains(QLatin1String("/webclient/oauth2?code=code-1")))
      << mAddressShown.toStdString();
  EXPECT_TRUE(NewTokenRequests().isEmpty());
  EXPECT_FALSE(page->ReadyToProceed());

  // The second try uses the same page, which must be able to sign in again after a cancelled
  // attempt. This time realmId is in the redirect, and the window closes by itself.
  gEnvironment->Provider.SetRedirect(
      gEnvironment->Base + QStringLiteral("/webclient/oauth2?code={code}&state={state}&realmId=4620816365"));
  Button(page, "Button_Connect")->click();
  const auto authorizations = NewAuthorizationRequests();
  // Both attempts visited the provider, so index 1 is the one that succeeded.
  ASSERT_EQ(authorizations.size(), 2);
  EXPECT_EQ(authorizations[1].Path, QStringLiteral("/qb/authorize"));
  EXPECT_EQ(authorizations[1].Query.value(QStringLiteral("scope")),
            QStringLiteral("com.intuit.quickbooks.accounting"));
  // OAuth expects the same redirect address in the authorization and in the token request; the
  // body checked below repeats it.
  EXPECT_EQ(authorizations[1].Query.value(QStringLiteral("redirect_uri")),
            gEnvironment->Base + QStringLiteral("/webclient/oauth2"));
  const auto tokens = NewTokenRequests();
  // One request for two sign-ins: the cancelled one traded nothing.
  ASSERT_EQ(tokens.size(), 1);
  EXPECT_EQ(tokens[0].Path, QStringLiteral("/qb/token"));
  // HTTP Basic authentication is the Base64 form of "id:secret". The client is therefore absent
  // from the body below. The provider's header map is looked up with names in lower case.
  EXPECT_EQ(tokens[0].Headers.value(QStringLiteral("authorization")),
            QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("qb-client:qb-secret").toBase64()));
  EXPECT_EQ(tokens[0].Headers.value(QStringLiteral("content-type")),
            QStringLiteral("application/x-www-form-urlencoded"));
  // Compared byte for byte, so the order of the parameters counts and the redirect address has to
  // appear as plain text.
  EXPECT_EQ(tokens[0].Body, "grant_type=authorization_code&code=code-1&redirect_uri=" +
                                (gEnvironment->Base + QStringLiteral("/webclient/oauth2")).toUtf8());
  const TRecordedRequest* read = LastRequest(QStringLiteral("data"));
  ASSERT_NE(read, nullptr);
  // realmId from the redirect has become CompanyID and travels with the tokens.
  EXPECT_EQ(read->Settings, TSettings({{QStringLiteral("RefreshToken"), QStringLiteral("rt-1")},
                                       {QStringLiteral("AccessToken"), QStringLiteral("at-1")},
                                       {QStringLiteral("CompanyID"), QStringLiteral("4620816365")}}));
}

TEST_F(OAuthSignInTest, ZohoDeskSignsInAtTheChosenDomainWithThatDomainsClient)
{
  // This redirect hands no state back. That is not a mismatch, so the code is accepted.
  gEnvironment->Provider.SetRedirect(gEnvironment->Base + QStringLiteral("/webclient/oauth2?code={code}"));
  TWizardStepDataSourceSettingsFrame* page = Page(QStringLiteral("ZohoDesk"));
  auto* domain = page->findChild<QComboBox*>(QStringLiteral("ComboBox_Domain"));
  ASSERT_NE(domain, nullptr);
  EXPECT_EQ(domain->currentText(), QStringLiteral(".com"));
  // Index 1 is ".eu". Choosing something other than the preset ".com" shows that the choice is
  // used and not the default.
  domain->setCurrentIndex(1);
  Button(page, "Button_Connect")->click();
  const auto authorizations = NewAuthorizationRequests();
  ASSERT_EQ(authorizations.size(), 1);
  // The configured address with {DOMAIN} replaced by ".eu"; the client id below has to belong to
  // the same domain.
  EXPECT_EQ(authorizations[0].Path, QStringLiteral("/zoho.eu/oauth/v2/auth"));
  EXPECT_EQ(authorizations[0].Query.value(QStringLiteral("client_id")), QStringLiteral("zoho-eu-client"));
  EXPECT_EQ(authorizations[0].Query.value(QStringLiteral("scope")),
            QStringLiteral("Desk.basic.READ,Desk.contacts.READ"));
  EXPECT_EQ(authorizations[0].Query.value(QStringLiteral("access_type")), QStringLiteral("offline"));
  const auto tokens = NewTokenRequests();
  ASSERT_EQ(tokens.size(), 1);
  EXPECT_EQ(tokens[0].Path, QStringLiteral("/zoho.eu/oauth/v2/token"));
  // The secret has to come from the same domain as the id, or the two would not form one client.
  EXPECT_EQ(tokens[0].Query.value(QStringLiteral("client_secret")), QStringLiteral("zoho-eu-secret"));
  EXPECT_EQ(tokens[0].Query.value(QStringLiteral("code")), QStringLiteral("code-1"));
  const TRecordedRequest* read = LastRequest(QStringLiteral("data"));
  ASSERT_NE(read, nullptr);
  // The domain is kept with the tokens, because they belong to the server that issued them.
  EXPECT_EQ(read->Settings, TSettings({{QStringLiteral("Domain"), QStringLiteral(".eu")},
                                       {QStringLiteral("AccessToken"), QStringLiteral("at-1")},
                                       {QStringLiteral("RefreshToken"), QStringLiteral("rt-1")}}));
}

// --- Code pages ----------------------------------------------------------------------------------

struct TCodePageCase
{
  const char* Identifier;
  const char* Button;
  const char* RedirectQuery; // appended to the web API redirect
  const char* Code;          // as the page hands it to the service
};

void PrintTo(const TCodePageCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Identifier << ", " << aCase.Button;
}

class OAuthCodePageTest : public OAuthSignInTest, public ::testing::WithParamInterface<TCodePageCase>
{
};

// These pages go through the service twice. The click asks it for the authorization address, the
// answer opens the browser window, and the code from the redirect goes out with the read. The
// provider's token endpoint is not used.
TEST_P(OAuthCodePageTest, CodeGoesToTheServiceWithTheRead)
{
  const TCodePageCase& entry = GetParam();
  gEnvironment->Provider.SetCode(QStringLiteral("abc"));
  // The code pages are redirected to the web API address, while the token pages use the web client
  // address.
  gEnvironment->Provider.SetRedirect(gEnvironment->Base + QStringLiteral("/webapi/oauth2") +
                                     QLatin1String(entry.RedirectQuery));
  TWizardStepDataSourceSettingsFrame* page = Page(QLatin1String(entry.Identifier));
  EXPECT_FALSE(page->ReadyToProceed());
  Button(page, entry.Button)->click();
  ASSERT_EQ(mHarness->Requests.size(), 1u);
  EXPECT_EQ(mHarness->Requests[0].Resource, QStringLiteral("authorizationurl"));

  // An answer without an address opens nothing.
  mHarness->AnswerInfo(QStringLiteral("Not configured"), QStringLiteral(R"({"Result":""})"));
  EXPECT_EQ(page->StateText(), QStringLiteral("Could not acquire authorization URL"));
  EXPECT_TRUE(NewAuthorizationRequests().isEmpty());
  EXPECT_FALSE(page->ReadyToProceed());

  // The same button has to work again after the failed answer, and it has to ask for a new
  // address.
  Button(page, entry.Button)->click();
  // The three pieces form one JSON text, with the provider's address put inside the Result string.
  // The window opens within this call and accepts the redirect, so the page has moved on when it
  // returns.
  mHarness->AnswerInfo(QString(), QStringLiteral(R"({"Result":")") + gEnvironment->Base +
                                      QStringLiteral(R"(/provider/authorize?client_id=svc"})"));
  EXPECT_EQ(NewAuthorizationRequests().size(), 1);
  EXPECT_TRUE(NewTokenRequests().isEmpty()) << "the service trades the code, not the page";
  EXPECT_EQ(mStateAtCommandNext, QStringLiteral("Authorization code acquired"));
  EXPECT_EQ(mHarness->CommandNext, std::vector<bool>({false}));
  const TRecordedRequest* read = LastRequest(QStringLiteral("data"));
  ASSERT_NE(read, nullptr);
  // For "?code=abc&scope=x" one connector cuts the code to "abc" and the other two pass on
  // "abc&scope=x", as the table below lists.
  EXPECT_EQ(GetIdentifierValue(read->Settings, QStringLiteral("AuthorizationCode")).toString(),
            QLatin1String(entry.Code));
  // Only the first word of the identifier is used, which keeps the space out of the file name.
  KeepScreenshot(page, QStringLiteral("oauth-page-") + QLatin1String(entry.Button) + QLatin1Char('-') +
                           QString::fromLatin1(entry.Identifier).section(QLatin1Char(' '), 0, 0));

  mHarness->AnswerData(QString(), QStringLiteral(R"({"DatasourceFields":[],"DatasourceRows":[],)"
                                                 R"("DatasourceSettings":{"RefreshToken":"rt-9"}})"));
  EXPECT_TRUE(page->ReadyToProceed());
  // This connector stores an address entry and not the refresh token in the answer; the others
  // store the token. The authorization code is in neither list.
  if (QLatin1String(entry.Identifier) == QLatin1String("infusionsoft simple"))
    EXPECT_EQ(page->DatasourceSettings(), TSettings({{QStringLiteral("Url"), QString()}}));
  else
    EXPECT_EQ(page->DatasourceSettings(),
              TSettings({{QStringLiteral("RefreshToken"), QStringLiteral("rt-9")}}));
}

// The provider replaces {code} by "abc", so all three pages see the same redirect and the last
// column shows only how each of them reads it.
const TCodePageCase CodePageCases[] = {
    {"hubspot simple", "Button_ExactConnect", "?code={code}&scope=x", "abc&scope=x"},
    {"sapanywhere simple", "Button_ExactConnect", "?code={code}&scope=x", "abc"},
    {"infusionsoft simple", "Button_Connect", "?code={code}&scope=x", "abc&scope=x"},
};
INSTANTIATE_TEST_SUITE_P(
    Connectors, OAuthCodePageTest, ::testing::ValuesIn(CodePageCases), [](const auto& aInfo) {
      // Test names may not contain spaces, so "hubspot simple" becomes "hubspot". The first words
      // have to stay different, since the names must be unique.
      return QString::fromLatin1(aInfo.param.Identifier).section(QLatin1Char(' '), 0, 0).toStdString();
    });

// --- Exact Online --------------------------------------------------------------------------------

TEST_F(OAuthSignInTest, ExactOnlineSignsInOnTheChosenServerAndOffersTheAdministrations)
{
  TWizardStepDataSourceSettingsFrame* page = Page(QStringLiteral("exactonline simple"));
  // The stored choice is set before the servers are known, so the page has to hold on to it until
  // the lists arrive: the server for the first answer, the divisions for the second.
  page->SetDatasourceSettings(
      {{QStringLiteral("ServerUrl"), gEnvironment->Base + QStringLiteral("/exact-nl")},
       {QStringLiteral("Divisions"), QStringLiteral("12,34")}});
  ASSERT_EQ(mHarness->Requests.size(), 1u);
  EXPECT_EQ(mHarness->Requests[0].Resource, QStringLiteral("Servers"));
  // arg() replaces all four %1 marks with the provider's address. The stored server is the second
  // one, so its selection shows that the stored address was matched and not that the first entry
  // was taken.
  mHarness->AnswerInfo(
      QString(),
      QStringLiteral(
          R"({"Result":[)"
          R"({"Country":"Belgium","ServerUrl":"%1/exact-be","ClientId":"be id","ClientSecret":"s","RedirectUri":"%1/webapi/oauth2"},)"
          R"({"Country":"Netherlands","ServerUrl":"%1/exact-nl","ClientId":"nl id","ClientSecret":"s","RedirectUri":"%1/webapi/oauth2"}]})")
          .arg(gEnvironment->Base));
  auto* servers = page->findChild<QComboBox*>(QStringLiteral("ComboBox_Server"));
  ASSERT_NE(servers, nullptr);
  EXPECT_EQ(servers->currentText(),
            QStringLiteral("Netherlands [") + gEnvironment->Base + QStringLiteral("/exact-nl]"));
  auto* administrations = page->findChild<QListWidget*>(QStringLiteral("CheckListBox_Administrations"));
  ASSERT_NE(administrations, nullptr);
  // There is nothing to choose before the sign-in, so the list stays hidden until the
  // administrations are known.
  EXPECT_TRUE(administrations->isHidden());

  gEnvironment->Provider.SetCode(QStringLiteral("ec-1"));
  gEnvironment->Provider.SetRedirect(gEnvironment->Base + QStringLiteral("/webapi/oauth2?code={code}"));
  Button(page, "Button_ExactConnect")->click();
  const auto authorizations = NewAuthorizationRequests();
  ASSERT_EQ(authorizations.size(), 1);
  EXPECT_EQ(authorizations[0].Path, QStringLiteral("/exact-nl/api/oauth2/auth"));
  // The id contains a space, which survives the way to the provider only if the query is encoded
  // properly.
  EXPECT_EQ(authorizations[0].Query.value(QStringLiteral("client_id")), QStringLiteral("nl id"));
  EXPECT_EQ(authorizations[0].Query.value(QStringLiteral("redirect_uri")),
            gEnvironment->Base + QStringLiteral("/webapi/oauth2"));
  // The page has traded nothing itself: its second request passes the code to the service, which
  // answers with the administrations.
  ASSERT_EQ(mHarness->Requests.size(), 2u);
  EXPECT_EQ(mHarness->Requests[1].Resource, QStringLiteral("Administrations"));
  EXPECT_EQ(
      GetIdentifierValue(mHarness->Requests[1].Settings, QStringLiteral("AuthorizationCode")).toString(),
      QStringLiteral("ec-1"));
  EXPECT_EQ(page->StateText(), QStringLiteral("Retrieving administrations"));
  // Signed in is not enough here; an administration has to be ticked as well.
  EXPECT_FALSE(page->ReadyToProceed());

  // Result is a string that itself contains JSON, hence the escaped quotes. The page has to parse
  // the answer and then the text inside it.
  mHarness->AnswerInfo(
      QString(),
      QStringLiteral(R"({"Result":"{\"administrations\":[)"
                     R"({\"Name\":\"Head office\",\"Division\":\"12\"},)"
                     R"({\"Name\":\"Shop\",\"Division\":\"20\"},)"
                     R"({\"Name\":\"Web shop\",\"Division\":\"34\"}],\"RefreshToken\":\"ert\"}"})"));
  EXPECT_FALSE(administrations->isHidden());
  ASSERT_EQ(administrations->count(), 3);
  // The stored "12,34" ticks divisions 12 and 34 and leaves 20, the item between them, alone.
  EXPECT_EQ(administrations->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(administrations->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(administrations->item(2)->checkState(), Qt::Checked);
  EXPECT_TRUE(page->ReadyToProceed());
  // Divisions is put together from the ticked items, so it comes back as "12,34". The code is not
  // among the settings; the refresh token from the answer is.
  EXPECT_EQ(page->DatasourceSettings(),
            TSettings({{QStringLiteral("ServerUrl"), gEnvironment->Base + QStringLiteral("/exact-nl")},
                       {QStringLiteral("RefreshToken"), QStringLiteral("ert")},
                       {QStringLiteral("Divisions"), QStringLiteral("12,34")}}));
  KeepScreenshot(page, QStringLiteral("oauth-exactonline-page-administrations"));
  // With both ticks removed nothing is left to read, and the page must withdraw its readiness
  // although the sign-in still holds.
  administrations->item(0)->setCheckState(Qt::Unchecked);
  administrations->item(2)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(page->ReadyToProceed());
}

TEST_F(OAuthSignInTest, ExactOnlineWithoutServersOpensNoWindow)
{
  TWizardStepDataSourceSettingsFrame* page = Page(QStringLiteral("exactonline simple"));
  mHarness->AnswerInfo(QString(), QStringLiteral(R"({"Result":[]})"));
  // Counted before the click, so that the comparison below sees only what the click caused.
  const int changes = mHarness->StateChanges;
  Button(page, "Button_ExactConnect")->click();
  EXPECT_TRUE(NewAuthorizationRequests().isEmpty());
  // The page still has to report a change when it cannot sign in, or the click would seem to do
  // nothing.
  EXPECT_GT(mHarness->StateChanges, changes);
  EXPECT_FALSE(page->ReadyToProceed());
}

// --- In the recognition wizard -------------------------------------------------------------------

// The real wizard engine asks the real pool for its connector pages; the test stands where the
// application object stands between the wizard and the service.
class OAuthInWizardTest : public OAuthSignInTest
{
protected:
  // A request the wizard passed to its owner. Resource is filled for "info" requests and empty for
  // "data" requests.
  struct TWizardRequest
  {
    QString Kind, Type, RequestId, Resource;
    TSettings Settings;
  };

  void SetUp() override
  {
    // The base class comes first: it resets the provider and starts the watchdog that also guards
    // the windows opened from the wizard.
    OAuthSignInTest::SetUp();
    ASSERT_TRUE(mWizardFolder.isValid());
    ASSERT_TRUE(QDir(mWizardFolder.path()).mkpath(QStringLiteral("applications")));
    // The wizard gets an applications folder of its own, new and empty for each test, so one test
    // cannot see what another has saved.
    mWizard = std::make_unique<TCorvantiConfiguration2014WizardForm>(
        nullptr, QDir(mWizardFolder.path()).filePath(QStringLiteral("applications")));
    mWizard->resize(800, 600);
    mWizard->OnGetDatasourceTypeCount([this] { return mPool.DatasourceTypeCount(); });
    mWizard->OnGetDatasourceTypeIdentifier(
        [this](int aIndex) { return mPool.GetDatasourceTypeIdentifier(aIndex); });
    mWizard->OnGetDatasourceTypeHeader(
        [this](const QString& aType) { return mPool.GetDatasourceTypeHeader(aType); });
    mWizard->OnGetDatasourceTypeSubheader(
        [this](const QString& aType) { return mPool.GetDatasourceTypeSubheader(aType); });
    mWizard->OnGetDatasourceTypeBaseMethod(
        [this](const QString& aType) { return mPool.GetDatasourceTypeBaseMethod(aType); });
    mWizard->OnGetDatasourceTypeCloudMethod(
        [this](const QString& aType) { return mPool.GetDatasourceTypeCloudMethod(aType); });
    mWizard->OnGetDatasourceTypeHiddenMethod(
        [this](const QString& aType) { return mPool.GetDatasourceTypeHiddenMethod(aType); });
    // The wizard passes the owner first and the pool takes it last, so the arguments change
    // places.
    mWizard->OnGetDatasourceTypeStepFrame(
        [this](QWidget* aOwner, const QString& aType) { return mPool.CreateWizardStepFrame(aType, aOwner); });
    // Requests are only recorded, not answered. The test answers them with AnswerLast, which lets
    // it look at the state in between.
    mWizard->OnDatasourceRequestData(
        [this](const QString& aType, const QString& aRequestId, int, const TSettings& aSettings) {
          mWizardRequests.append({QStringLiteral("data"), aType, aRequestId, QString(), aSettings});
        });
    mWizard->OnDatasourceRequestInfo([this](const QString& aType, const QString& aRequestId,
                                            const QString& aResource, const TSettings& aSettings) {
      mWizardRequests.append({QStringLiteral("info"), aType, aRequestId, aResource, aSettings});
    });
  }
  void TearDown() override
  {
    // The wizard must go before the members its callbacks use. The request list is declared after
    // the wizard and would otherwise be destroyed first.
    mWizard.reset();
    OAuthSignInTest::TearDown();
  }

  // From a new recognition to the settings page of the connector with that header.
  TWizardStepDataSourceSettingsFrame* OpenConnector(const QString& aHeader)
  {
    // Starts a new recognition on each call, so a test can open several connectors one after the
    // other in the same wizard.
    mWizard->CreateReplicator();
    mWizard->show();
    // The clicks below are real mouse events, so the window has to be on the screen first.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(mWizard.get()));
    // The cast doubles as a check of the step: it gives null when the wizard shows another page
    // than expected.
    auto* application = dynamic_cast<TWizardStepApplicationFrame*>(mWizard->VisibleFrame());
    EXPECT_NE(application, nullptr);
    if (application == nullptr)
      return nullptr;
    QTest::mouseClick(application->Button_CustomApplication, Qt::LeftButton);
    auto* type = dynamic_cast<TWizardStepDataSourceTypeFrame*>(mWizard->VisibleFrame());
    EXPECT_NE(type, nullptr);
    if (type == nullptr)
      return nullptr;
    const QList<QListWidgetItem*> items =
        type->ListBox_ApplicationSpecific->findItems(aHeader, Qt::MatchExactly);
    // Exactly one entry may carry the header. With none or several there is no telling which
    // connector to open.
    EXPECT_EQ(items.size(), 1) << aHeader.toStdString();
    if (items.size() != 1)
      return nullptr;
    type->ListBox_ApplicationSpecific->setCurrentItem(items.first());
    // Choosing a connector has to enable Next; a click on a disabled button would do nothing.
    EXPECT_TRUE(mWizard->Button_Next->isEnabled());
    QTest::mouseClick(mWizard->Button_Next, Qt::LeftButton);
    // Null if the wizard did not arrive at a settings page, so callers have to check the result.
    return dynamic_cast<TWizardStepDataSourceSettingsFrame*>(mWizard->VisibleFrame());
  }

  // Answers the newest request under its own id, which is how the wizard pairs an answer with a
  // request. The kind is checked first, so an answer meant for a read cannot go to a request for
  // information.
  void AnswerLast(const QString& aKind, const QString& aJson)
  {
    ASSERT_FALSE(mWizardRequests.isEmpty());
    const TWizardRequest& request = mWizardRequests.last();
    ASSERT_EQ(request.Kind, aKind);
    const std::optional<TJsonValue> answer = ParseJson(aJson);
    ASSERT_TRUE(answer.has_value());
    if (aKind == QLatin1String("data"))
      mWizard->DatasourceRequestDataResponse(request.RequestId, QString(), &*answer);
    else
      mWizard->DatasourceRequestInfoResponse(request.RequestId, QString(), &*answer);
  }

  QTemporaryDir mWizardFolder;
  std::unique_ptr<TCorvantiConfiguration2014WizardForm> mWizard;
  QList<TWizardRequest> mWizardRequests;
};

TEST_F(OAuthInWizardTest, EveryBrowserSignInConnectorOpensItsPageWithNextOffUntilSignedIn)
{
  struct TCase
  {
    const char* Header;
    const char* Button;
  };
  // One wizard serves all the connectors in turn, so each round also shows that the page before it
  // left nothing behind that enables Next.
  for (const TCase& entry :
       {TCase{"Bullhorn", "Button_Connect"}, TCase{"Exact Online", "Button_ExactConnect"},
        TCase{"HubSpot", "Button_ExactConnect"}, TCase{"InfusionSoft", "Button_Connect"},
        TCase{"QuickBooks", "Button_Connect"}, TCase{"SAP Anywhere", "Button_ExactConnect"},
        TCase{"ZohoDesk", "Button_Connect"}}) {
    // Adds the connector's header to failure messages, which would otherwise not tell which round
    // failed.
    SCOPED_TRACE(entry.Header);
    TWizardStepDataSourceSettingsFrame* page = OpenConnector(QLatin1String(entry.Header));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->DatasourceHeader(), QLatin1String(entry.Header));
    auto* button = page->findChild<QPushButton*>(QLatin1String(entry.Button));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Connect"));
    // The page is complete and its button visible, but without a sign-in there is nothing to read,
    // so the wizard must not go on.
    EXPECT_FALSE(mWizard->Button_Next->isEnabled());
    mWizard->hide();
  }
}

TEST_F(OAuthInWizardTest, BullhornSignInReadsTheSampleAndMovesOnToTheFields)
{
  gEnvironment->Provider.SetRedirect(gEnvironment->Base +
                                     QStringLiteral("/webclient/oauth2?code={code}&state={state}"));
  TWizardStepDataSourceSettingsFrame* page = OpenConnector(QStringLiteral("Bullhorn"));
  ASSERT_NE(page, nullptr);
  KeepScreenshot(mWizard.get(), QStringLiteral("oauth-wizard-bullhorn-before-sign-in"));
  // The browser window opens and closes inside this click, and the page asks for Next by itself.
  // The read is therefore recorded when the click returns.
  QTest::mouseClick(Button(page, "Button_Connect"), Qt::LeftButton);
  ASSERT_EQ(mWizardRequests.size(), 1);
  EXPECT_EQ(mWizardRequests[0].Kind, QStringLiteral("data"));
  EXPECT_EQ(mWizardRequests[0].Type, QStringLiteral("Bullhorn"));
  EXPECT_EQ(mWizardRequests[0].Settings,
            TSettings({{QStringLiteral("RefreshToken"), QStringLiteral("rt-1")},
                       {QStringLiteral("AccessToken"), QStringLiteral("at-1")}}));
  AnswerLast(
      QStringLiteral("data"),
      QStringLiteral(R"({"DatasourceFields":[{"FieldLabel":"Phone","Identifier":"phone","FieldType":""}],)"
                     R"("DatasourceRows":[["+31201234567"]],"DatasourceSettings":{"RefreshToken":"rt-2"}})"));
  // Nobody has pressed Next: the answer to the read moves the wizard on to the fields.
  EXPECT_NE(dynamic_cast<TWizardStepDataSourceFieldsFrame*>(mWizard->VisibleFrame()), nullptr);
  // The page is no longer the visible one but still exists and is what the recognition is stored
  // from: rt-2 from the answer, with the access token blanked.
  EXPECT_EQ(page->DatasourceSettings(), TSettings({{QStringLiteral("RefreshToken"), QStringLiteral("rt-2")},
                                                   {QStringLiteral("AccessToken"), QString()}}));
}

TEST_F(OAuthInWizardTest, HubSpotAsksTheServiceForTheAddressAndReadsWithTheCode)
{
  gEnvironment->Provider.SetCode(QStringLiteral("hs-1"));
  gEnvironment->Provider.SetRedirect(gEnvironment->Base + QStringLiteral("/webapi/oauth2?code={code}"));
  TWizardStepDataSourceSettingsFrame* page = OpenConnector(QStringLiteral("HubSpot"));
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(Button(page, "Button_ExactConnect"), Qt::LeftButton);
  // Only the request for the address has gone out; the browser opens once it is answered.
  ASSERT_EQ(mWizardRequests.size(), 1);
  EXPECT_EQ(mWizardRequests[0].Resource, QStringLiteral("authorizationurl"));
  AnswerLast(QStringLiteral("info"),
             QStringLiteral(R"({"Result":"%1/hubspot/authorize?client_id=svc"})").arg(gEnvironment->Base));
  // The first answer ran the whole sign-in, so the read has already been added to the list.
  ASSERT_EQ(mWizardRequests.size(), 2);
  EXPECT_EQ(mWizardRequests[1].Kind, QStringLiteral("data"));
  // The code is the only setting sent, as the service is the one to trade it for tokens.
  EXPECT_EQ(mWizardRequests[1].Settings,
            TSettings({{QStringLiteral("AuthorizationCode"), QStringLiteral("hs-1")}}));
  // An answer without fields or rows still counts as a successful read and moves the wizard on.
  AnswerLast(QStringLiteral("data"), QStringLiteral(R"({"DatasourceFields":[],"DatasourceRows":[],)"
                                                    R"("DatasourceSettings":{"RefreshToken":"hs-rt"}})"));
  EXPECT_NE(dynamic_cast<TWizardStepDataSourceFieldsFrame*>(mWizard->VisibleFrame()), nullptr);
  // The refresh token has taken the place of the code, which is not stored.
  EXPECT_EQ(page->DatasourceSettings(),
            TSettings({{QStringLiteral("RefreshToken"), QStringLiteral("hs-rt")}}));
}

} // namespace
