/*
 * Runs the real application object against reference services that are prepared once for the test
 * program, and judges it by its forms, state, countdowns, recorded pipe messages, remote log lines
 * and message boxes. A typical test makes a user, builds an application with NewApplication, calls
 * Start, signs in and then acts on it. Where the sign-in service has to misbehave, a raw TLS
 * server or an unreachable address is passed to NewApplication instead. Countdown tests don't wait
 * for seconds to pass: SetCounters places the counters and SecondTimerTick moves them by one.
 * Recorded messages and logs pile up during a test, so counts are taken after a clear or against
 * an earlier value.
 */
#include "ApplicationFixture.h"
#include "QtPrinters.h"
#include "RawTlsServer.h"

#include "VendorDatabase.h"
#include "communication/CommunicationJsonReader.h"
#include "communication/CommunicationJsonWriter.h"
#include "communication/WebapiClient2018.h"
#include "core/CallFieldValuesForm.h"
#include "core/LogForm.h"
#include "core/LoginForm.h"
#include "core/SplashForm.h"
#include "localization/BrandingValues.h"
#include "platform/DataProtection.h"
#include "platform/RecognitionToolSettings.h"
#include "platform/test/FakeServiceControl.h"
#include "platform/test/FixedSystemIdentity.h"
#include "platform/test/RecordingProcessLauncher.h"
#include "servicelink/VESKApi.h"

#include <QApplication>
#include <QCheckBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

// GoogleTest calls SetUp before the first test and TearDown after the last, so the tests share one
// prepared set of services. A test that needs to stop a server or change its options has to start
// its own.
class VendorEnvironment : public ::testing::Environment
{
public:
  // Prepare gives an error text, empty on success, and comparing it with QString() puts that text
  // into the failure output. A fatal failure here makes GoogleTest skip the tests altogether, so
  // they don't each fail for lack of services.
  void SetUp() override { ASSERT_EQ(TVendorEnvironment::Instance().Prepare(), QString()); }
  void TearDown() override { TVendorEnvironment::Instance().Stop(); }
};
// Registration happens during static initialization, before RUN_ALL_TESTS. GoogleTest owns the
// object and deletes it; the variable exists only so that the call can stand at namespace scope.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new VendorEnvironment);

// Counts the messages that contain aPart and also went out in the asked manner; the same text sent
// the other way is not counted. The match is case-sensitive, which matters because the messages
// use both "command" (extrapass) and "Command" (SignOut) as a key.
int CountSent(const QList<QPair<QString, bool>>& aSent, const QString& aPart, bool aEnciphered)
{
  int count = 0;
  for (const auto& [message, enciphered] : aSent)
    if (message.contains(aPart) && enciphered == aEnciphered)
      ++count;
  return count;
}

// Builds the smallest recognition the tests create. It carries no identifier, so tests take that
// from the application after CreateIntegration.
TCorvanti2014CommunicationCommandReplicatorInfoRecord TextFileRecognition(const QString& aName,
                                                                          const QString& aFile)
{
  TCorvanti2014CommunicationCommandReplicatorInfoRecord record;
  record.ApplicationName = aName;
  record.DatasourceType = QStringLiteral("csv/text file");
  // The file name doubles as a marker: tests search logs, pipe messages and the database for it to
  // see where datasource settings end up.
  record.DatasourceSettings = {{QStringLiteral("filename"), aFile}};
  record.AutoUpdateFlags = QStringLiteral("day");
  record.NumberSettings = {{QStringLiteral("AreaCode"), QStringLiteral("20")},
                           {QStringLiteral("CountryCode"), QStringLiteral("31")}};
  return record;
}

// --- Sign-in failures --------------------------------------------------------------------------

struct TSignInFailureCase
{
  const char* Name;
  int RawStatus; // 0: the reference services answer
  // Served only when RawStatus is not 0; otherwise the raw server isn't started and this stays
  // unused.
  const char* RawBody;
  bool WrongPassword;
  // Wins over WrongPassword if both are set, because the password expression tests it first.
  bool EmptyPassword;
  // The exact text expected on the form, as UTF-8.
  const char* Shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const TSignInFailureCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class SignInFailureTest : public ApplicationTest, public ::testing::WithParamInterface<TSignInFailureCase>
{
};

// Whatever the cause of the failure, the application must end in the same signed-out state; only
// the text on the form differs between the cases.
TEST_P(SignInFailureTest, ShowsTheReasonOnTheSignInForm)
{
  const TSignInFailureCase& entry = GetParam();
  // Declared outside the if so that it lives until the end of the test: it has to be there while
  // SignIn runs and its recorded requests are read afterwards.
  TRawTlsServer raw;
  QString signinUrl;
  if (entry.RawStatus != 0) {
    const auto& harness = TVendorEnvironment::Instance().Harness();
    ASSERT_EQ(raw.Start(harness.CertificateFile(QStringLiteral("localhost-chain.pem")), harness.KeyFile()),
              QString());
    raw.SetReply(entry.RawStatus, entry.RawBody, "Content-Type: application/json\r\n");
    // The port is known only once Start has succeeded, so the address is put together here. With
    // RawStatus 0 it stays empty, and NewApplication then uses the reference services.
    signinUrl = QStringLiteral("https://localhost:%1/signin/api/").arg(raw.Port());
  }
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  auto& application = NewApplication({}, signinUrl);
  application.Start();
  auto& login = application.LoginForm();
  login.SetUsername(user.Username);
  // The user exists at the reference services, so "wrong" is refused for the password and not for
  // an unknown name.
  login.SetPassword(entry.EmptyPassword   ? QString()
                    : entry.WrongPassword ? QStringLiteral("wrong")
                                          : user.Password);

  // The attempt is finished when SignIn returns, so the checks below need no waiting.
  EXPECT_FALSE(application.SignIn(true));
  EXPECT_EQ(login.StateText(), QString::fromUtf8(entry.Shown));
  EXPECT_EQ(login.StateColor(), TCorvantiConfiguration2014LoginForm::WarningColor());
  EXPECT_TRUE(login.isVisible());
  EXPECT_FALSE(application.SplashForm().isVisible());
  EXPECT_FALSE(mForm->Visible);
  // An empty Email stands for "no session", also in the sign-out and token tests below.
  EXPECT_TRUE(application.SignInResult().Email.isEmpty());
  // -1 means that the countdown is idle: without a session no list may be requested.
  EXPECT_EQ(application.SecondsUntilRequestReplicatorList(), -1);
  if (entry.RawStatus != 0 && !entry.EmptyPassword) {
    // The token request went out with basic authentication and the request record.
    const QList<QByteArray> requests = raw.Requests();
    // Exactly one request also shows that an answer such as 403 or 502 is not followed by a second
    // try.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.first().startsWith("POST /signin/api/token HTTP/1.1\r\n"));
    EXPECT_TRUE(requests.first().contains("\"ApplicationType\":\"RecognitionConfigurationTool\""));
    EXPECT_TRUE(requests.first().contains("Authorization: Basic "));
  }
}

// The rows cover three sources of the shown text: the tool's own wording, the Exception field of a
// JSON answer whether the status is 200 or 403, and the bare body when it isn't JSON. The lambda
// turns Name into the test's suffix, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignInFailureTest,
    ::testing::Values(
        TSignInFailureCase{"WrongPassword", 0, "", true, false, "Invalid user name or password"},
        TSignInFailureCase{"EmptyPassword", 0, "", false, true, "Enter your password"},
        TSignInFailureCase{"AnswerWithoutToken", 200, R"({"Email":"a@b.example","UserName":"a"})", false,
                           false, "Unable to sign in"},
        TSignInFailureCase{"AnswerWithException", 200, R"({"Exception":"Tenant suspended"})", false, false,
                           "Tenant suspended"},
        TSignInFailureCase{"HttpErrorWithExceptionBody", 403, R"({"Exception":"Account locked"})", false,
                           false, "Account locked"},
        TSignInFailureCase{"HttpErrorWithPlainBody", 502, "upstream unavailable", false, false,
                           "upstream unavailable"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// --- A faulty sign-in service -------------------------------------------------------------------

// The reference services' own token answer for aUser, for a stand-in sign-in service to serve.
QByteArray ReferenceTokenAnswer(const TDemoUser& aUser)
{
  // The request names the same application type that the tool sends itself, so the captured answer
  // is one the tool can sign in with.
  TCorvanti2014CommunicationCommandGetTokenRecord request;
  request.ApplicationType = eCorvanti2014CommunicationApplicationRecognitionConfigurationTool;
  // Callers wrap this in ASSERT_NO_THROW, so an exception from the request ends the test here and
  // not later with an empty answer.
  return TWebapiClient2018()
      .Post(TVendorEnvironment::Instance().SigninUrl() + QStringLiteral("token"), aUser.Username,
            aUser.Password, CommandGetTokenToJson(request), 10000)
      .toUtf8();
}

struct TFaultyPeerCase
{
  const char* Name;
  // With a status other than 200 the peer sends an empty body; with 200 it is given the complete
  // reference answer, and the two flags below spoil only its delivery.
  int Status;
  bool Stall;      // the headers come, then nothing for longer than the read time-out
  bool CutMidBody; // the connection drops in the middle of the body
};

void PrintTo(const TFaultyPeerCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class FaultyPeerSignInTest : public ApplicationTest, public ::testing::WithParamInterface<TFaultyPeerCase>
{
};

// The sign-in service fails in the middle of a sign-in: the form says so in the warning colour and
// nothing of a session begins; once the service answers again, the same application signs in and
// reads its recognition list from the web API named in that answer.
TEST_P(FaultyPeerSignInTest, FailureIsShownAndTheNextSignInWorks)
{
  const TFaultyPeerCase& entry = GetParam();
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  // The reference services' own answer for this user, which the faulty peer serves whole or in part.
  QByteArray answer;
  ASSERT_NO_THROW(answer = ReferenceTokenAnswer(user));
  // Cut where everything up to the web API's address has come: a reader that took a part for the
  // whole would sign in.
  const qsizetype cut = answer.indexOf("\"BrisolHost\"");
  ASSERT_GT(cut, answer.indexOf("\"SecurityToken\"")) << answer.toStdString();
  ASSERT_GT(cut, answer.indexOf("\"Host\""));

  TRawTlsServer peer;
  const auto& harness = TVendorEnvironment::Instance().Harness();
  ASSERT_EQ(peer.Start(harness.CertificateFile(QStringLiteral("localhost-chain.pem")), harness.KeyFile()),
            QString());
  // In the stalled and the cut case, status and body are those of a good answer. The application
  // therefore has to notice by itself that the data did not all arrive.
  peer.SetReply(entry.Status, entry.Status == 200 ? answer : QByteArray());
  if (entry.Stall)
    peer.SetPacing(0, 0, 0, 60000);
  if (entry.CutMidBody)
    peer.SetCutOff(cut);

  auto& application = NewApplication({}, QStringLiteral("https://localhost:%1/signin/api/").arg(peer.Port()));
  application.Start();
  auto& login = application.LoginForm();
  login.SetUsername(user.Username);
  login.SetPassword(user.Password);
  // The user name and password are right in these cases, so the refusal can come only from the
  // peer's behaviour.
  EXPECT_FALSE(application.SignIn(true));
  EXPECT_FALSE(login.StateText().isEmpty());
  // "Verifying credentials" is a progress text; a form still showing it would look as if the
  // attempt were going on. The failure text itself isn't pinned, because its wording differs with
  // the kind of fault.
  EXPECT_NE(login.StateText(), QStringLiteral("Verifying credentials"));
  EXPECT_EQ(login.StateColor(), TCorvantiConfiguration2014LoginForm::WarningColor());
  EXPECT_TRUE(login.isVisible());
  EXPECT_FALSE(mForm->Visible);
  // For the cut answer this is the key check: the token lies before the cut, so a reader that
  // accepted partial JSON would have stored it.
  EXPECT_TRUE(application.SignInResult().SecurityToken.isEmpty());
  // Puts the text that was actually shown into the test report, since the checks above accept
  // different wordings.
  RecordProperty("shown", login.StateText().toStdString());

  // The service is well again.
  peer.SetPacing(0, 0);
  // -1 lifts the cut. Pacing, cut and reply are all put back before the next attempt, because any
  // one of them left as it was would make a case fail again.
  peer.SetCutOff(-1);
  peer.SetReply(200, answer);
  // The form isn't filled in again: the user name and password entered before the failed attempt
  // must still be there.
  ASSERT_TRUE(application.SignIn(true)) << login.StateText().toStdString();
  EXPECT_TRUE(mForm->Visible);
  EXPECT_EQ(application.SignInResult().Email, user.Username);
  EXPECT_EQ(application.RequestReplicatorList(), QString());
  EXPECT_EQ(application.PellamState(), ePellamStateOK);
}

// Three kinds of fault: an error status without a body, an answer that stops after its headers,
// and a connection closed within the body.
INSTANTIATE_TEST_SUITE_P(Cases, FaultyPeerSignInTest,
                         ::testing::Values(TFaultyPeerCase{"ServerError", 500, false, false},
                                           TFaultyPeerCase{"SilentAfterTheHeaders", 200, true, false},
                                           TFaultyPeerCase{"ClosedMidBody", 200, false, true}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// The computer and the account the tool says it runs as are the platform's: the sign-in request,
// the announcement to the synchronization service and a recognition made here all carry them.
TEST_F(ApplicationTest, SignInAndNewRecognitionsCarryThePlatformIdentity)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  QByteArray answer;
  ASSERT_NO_THROW(answer = ReferenceTokenAnswer(user));
  TRawTlsServer signin;
  const auto& harness = TVendorEnvironment::Instance().Harness();
  ASSERT_EQ(signin.Start(harness.CertificateFile(QStringLiteral("localhost-chain.pem")), harness.KeyFile()),
            QString());
  // The reference answer is passed on unchanged, so after sign-in the application talks to the
  // reference services at the addresses named in it. Only the token request itself is caught here.
  signin.SetReply(200, answer, "Content-Type: application/json\r\n");

  TPlatform platform;
  // The values are unlikely to match the real machine, so finding them proves that the injected
  // identity was used. The first must appear in the sign-in request and on the new recognition,
  // the third as the user key in the pipe announcement; the second is not looked at here.
  platform.SystemIdentity = std::make_shared<TFixedSystemIdentity>(
      QStringLiteral("DESK-0815"), QStringLiteral("jdoe"), QStringLiteral("S-1-22-1-4242"));
  auto& application =
      NewApplication({}, QStringLiteral("https://localhost:%1/signin/api/").arg(signin.Port()), platform);
  application.Start();
  SignInInteractively(user);

  const QList<QByteArray> requests = signin.Requests();
  ASSERT_EQ(requests.size(), 1);
  // The match stops after "Windows " so that the rest of the system description may vary.
  EXPECT_TRUE(requests.first().contains("\"ComputerDescription\":\"DESK-0815 (Windows "))
      << requests.first().toStdString();
  // Sign-in already sends an announcement. Clearing the list makes the count of 1 below belong to
  // the answer to "authme" alone.
  mPipeSent.clear();
  application.PipeReceivedData(QStringLiteral("{\"Event\":\"authme\"}"));
  EXPECT_EQ(CountSent(mPipeSent, QStringLiteral("\"userkey\":\"S-1-22-1-4242\""), false), 1);

  application.CreateIntegration(TextFileRecognition(QStringLiteral("Made here"), QStringLiteral("/x.csv")));
  ASSERT_EQ(application.ReplicatorCount(), 1);
  EXPECT_EQ(application.ReplicatorList().front().CreatorComputerName, QStringLiteral("DESK-0815"));
}

// Here the attempt fails before there is any HTTP answer, so there is no status and no body from
// which the form could take its text.
TEST_F(ApplicationTest, UnreachableServerShowsTheTransportError)
{
  auto& application = NewApplication({}, QStringLiteral("https://127.0.0.1:1/signin/api/"));
  application.Start();
  application.LoginForm().SetUsername(QStringLiteral("someone@example.com"));
  application.LoginForm().SetPassword(QStringLiteral("x"));
  EXPECT_FALSE(application.SignIn(true));
  EXPECT_FALSE(application.LoginForm().StateText().isEmpty());
  // Only a leftover progress text is ruled out. The error's wording comes from the transport and
  // is not compared.
  EXPECT_NE(application.LoginForm().StateText(), QStringLiteral("Contacting the verification server"));
}

// --- Sign-in, remember-me, sign-out -------------------------------------------------------------

TEST_F(ApplicationTest, InteractiveSignInStartsTheSession)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  // The helper SignInInteractively takes no application: it works on the one made last, which is
  // why a test calls NewApplication and Start before it.
  auto& application = NewApplication();
  application.Start();
  EXPECT_TRUE(application.LoginForm().isVisible());
  SignInInteractively(user);

  EXPECT_EQ(application.SignInResult().Email, user.Username);
  EXPECT_EQ(application.SignInResult().UserGuid, user.UserGuid);
  EXPECT_FALSE(application.LoginForm().isVisible());
  EXPECT_FALSE(application.SplashForm().isVisible());
  EXPECT_TRUE(mForm->SignedIn);
  EXPECT_TRUE(mForm->Visible);
  EXPECT_EQ(mForm->GracePeriods, 1);
  EXPECT_EQ(application.PellamState(), ePellamStateOK);
  EXPECT_EQ(application.SecondsUntilRequestReplicatorProgress(), 15);
  // 30, lowered to the rule's value by the first list (no recognition of another computer).
  EXPECT_EQ(application.SecondsUntilRequestReplicatorList(), 30);
  // After a success the form goes back to its first prompt and normal colour, so that it doesn't
  // show an old progress or error text when a sign-out brings it up again.
  EXPECT_EQ(application.LoginForm().StateText(), QStringLiteral("Enter your Corvanti credentials"));
  EXPECT_EQ(application.LoginForm().StateColor(), TCorvantiConfiguration2014LoginForm::NormalColor());
  // A 38-character GUID text in UTF-16LE, announced in clear.
  EXPECT_EQ(application.PipeExtraPass().size(), 76);
  EXPECT_EQ(CountSent(mPipeSent, QStringLiteral("\"command\":\"extrapass\""), false), 1);
  // The token answer was logged (queued, then sent with the new identity), without the token.
  ASSERT_FALSE(mRemoteLogs.isEmpty());
  // Being first in the list shows that the token answer, queued while there was no session yet,
  // was sent ahead of later records.
  EXPECT_TRUE(mRemoteLogs.first().startsWith(QStringLiteral("gettoken response: ")));
  EXPECT_TRUE(mRemoteLogs.first().contains(QStringLiteral("\"SecurityToken\":\"*\"")));
  EXPECT_EQ(application.BrisolQueueCount(), 0);
  EXPECT_TRUE(application.PellamBaseUrl().startsWith(QStringLiteral("https://localhost:")));
  EXPECT_TRUE(application.BrisolBaseUrl().endsWith(QStringLiteral("/brisol/")));
}

// Storing and reading back are both covered: the first application saves the credentials, the
// second has to sign in from Start alone.
TEST_F(ApplicationTest, RememberedCredentialsSignInAtStartWithoutTheForm)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  // The second argument of SignInInteractively asks for the credentials to be remembered. Making
  // another application afterwards plays the part of a program restart, with the stored settings
  // carried over.
  NewApplication().Start();
  SignInInteractively(user, true);

  auto& restarted = NewApplication();
  restarted.Start();
  EXPECT_EQ(restarted.SignInResult().Email, user.Username);
  EXPECT_FALSE(restarted.LoginForm().isVisible());
  EXPECT_TRUE(mForm->SignedIn);
}

TEST_F(ApplicationTest, SignOutThenRestartShowsTheUserNameWithoutPassword)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  auto& application = NewApplication();
  application.Start();
  SignInInteractively(user, true);
  // Drops what sign-in sent, so that only the sign-out's own messages are counted.
  mPipeSent.clear();

  // The message is only queued here. The next line delivers what is pending for this one receiver,
  // so the sign-out is complete before the checks without running an event loop.
  application.PostMessage(MessageSignOut);
  QCoreApplication::sendPostedEvents(application.MessageHandler());
  EXPECT_EQ(CountSent(mPipeSent, QStringLiteral("\"Command\":\"SignOut\""), true), 1);
  EXPECT_TRUE(application.SignInResult().Email.isEmpty());
  // An expiry of 0 marks the signed-out state, and the periodic token check relies on it to keep
  // quiet.
  EXPECT_EQ(application.SignInResult().SecurityTokenExpirationTime, 0.0);
  EXPECT_FALSE(mForm->SignedIn);
  EXPECT_FALSE(mForm->Visible);
  EXPECT_TRUE(application.LoginForm().isVisible());
  EXPECT_TRUE(application.LoginForm().Password().isEmpty());
  // Both countdowns have to go idle; one left running would send a request without a session.
  EXPECT_EQ(application.SecondsUntilRequestReplicatorList(), -1);
  EXPECT_EQ(application.SecondsUntilRequestReplicatorProgress(), -1);

  // Remember-me stays ticked and the user name is kept, but the password is gone. Start therefore
  // has nothing to sign in with and has to show the form.
  auto& restarted = NewApplication();
  restarted.Start();
  EXPECT_TRUE(restarted.LoginForm().isVisible());
  EXPECT_EQ(restarted.LoginForm().Username(), user.Username);
  EXPECT_TRUE(restarted.LoginForm().Password().isEmpty());
  EXPECT_TRUE(restarted.LoginForm().RememberMe());
  EXPECT_TRUE(restarted.SignInResult().Email.isEmpty());
}

TEST_F(ApplicationTest, CommandLineCredentialsFillTheFormAndDoNotSignIn)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  NewApplication().Start();
  SignInInteractively(user, true); // remember-me stored: without the command line it would sign in

  // One option uses a slash and capitals, the other a dash and small letters, and the second value
  // contains a space. Both forms must be understood and the space kept.
  auto& application =
      NewApplication({QStringLiteral("/USERNAME=other@example.com"), QStringLiteral("-password=pw 1")});
  application.Start();
  EXPECT_TRUE(application.LoginForm().isVisible());
  // Credentials from the command line replace the remembered ones for this run, and the tick must
  // not carry over to them.
  EXPECT_FALSE(application.LoginForm().RememberMe());
  EXPECT_EQ(application.LoginForm().Username(), QStringLiteral("other@example.com"));
  EXPECT_EQ(application.LoginForm().Password(), QStringLiteral("pw 1"));
  EXPECT_TRUE(application.SignInResult().Email.isEmpty());
}

// --- Timer: countdowns, wrap and token check ----------------------------------------------------

struct TCountdownCase
{
  const char* Name;
  // 0 fires on the next tick and -1 means idle.
  int Start;
  int Ticks;
  int Fired; // check-scheduler messages sent
};

void PrintTo(const TCountdownCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

// Uses the check-scheduler countdown as the example, because its firing shows up as a pipe message
// and needs no session.
class CountdownTest : public ApplicationTest, public ::testing::WithParamInterface<TCountdownCase>
{
};

TEST_P(CountdownTest, FiresOnTheTickAfterReachingZero)
{
  auto& application = NewApplication();
  // The second argument is the check-scheduler countdown; the other two stay idle. The second
  // counter starts at 100, so up to six ticks take it to 106 at most and don't reach a multiple of
  // twenty, where the token check would run as well.
  application.SetCounters(100, GetParam().Start, -1, -1);
  for (int tick = 0; tick < GetParam().Ticks; ++tick)
    application.SecondTimerTick();
  EXPECT_EQ(CountSent(mPipeSent, QStringLiteral("CheckScheduler"), true), GetParam().Fired);
  EXPECT_EQ(application.SecondCounter(), 100 + GetParam().Ticks);
  EXPECT_EQ(mForm->SecondTicks, GetParam().Ticks);
}

// A tick that finds 0 fires, and a tick that finds more lowers the value. From 1, the first tick
// gives 0 without a message, the second sends one and leaves the countdown idle, and the third to
// sixth do nothing. Hence one message after two ticks and still one after six.
INSTANTIATE_TEST_SUITE_P(Cases, CountdownTest,
                         ::testing::Values(TCountdownCase{"ZeroOnNextTick", 0, 1, 1},
                                           TCountdownCase{"OneNotOnFirstTick", 1, 1, 0},
                                           TCountdownCase{"OneOnSecondTick", 1, 2, 1},
                                           TCountdownCase{"FiresOnlyOnce", 1, 6, 1},
                                           TCountdownCase{"IdleNeverFires", -1, 6, 0}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(ApplicationTest, ListAndProgressCountdownsRestartAfterFiring)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  auto& application = NewApplication();
  application.Start();
  SignInInteractively(user);
  // Both countdowns stand at 0, so one tick fires both. The second counter goes from 1 to 2, which
  // keeps the token check out of this test.
  application.SetCounters(1, -1, 0, 0);
  application.SecondTimerTick();
  EXPECT_EQ(application.SecondsUntilRequestReplicatorList(), 30);
  // Nothing selected: no network request, the progress countdown becomes 2.
  EXPECT_EQ(application.SecondsUntilRequestReplicatorProgress(), 2);
  // The background list answer arrives on the UI thread and keeps the state OK.
  EXPECT_TRUE(QTest::qWaitFor([&] { return mForm->PellamStateChanges >= 2; }, 10000));
  EXPECT_EQ(application.PellamState(), ePellamStateOK);
}

TEST_F(ApplicationTest, TokenCheckRunsAtMultiplesOfTwentyIncludingTheWrapToZero)
{
  // A server of its own, because the short token lifetime must not reach the other tests. At 250
  // seconds a fresh token is already near enough to its end for the check to renew it.
  TVendorServerProcess shortLived;
  ASSERT_EQ(TVendorEnvironment::Instance().StartServer(
                shortLived, {QStringLiteral("--token-lifetime"), QStringLiteral("250")}),
            QString());
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  auto& application = NewApplication({}, shortLived.Url() + QStringLiteral("signin/api/"));
  application.Start();
  SignInInteractively(user);
  // Counts token answers by the start of their log line. It reads mRemoteLogs anew at each call,
  // and the test compares the results with the count after sign-in.
  const auto tokenRequests = [this] {
    return static_cast<int>(std::count_if(mRemoteLogs.begin(), mRemoteLogs.end(), [](const QString& aText) {
      return aText.startsWith(QStringLiteral("gettoken response: "));
    }));
  };
  const int afterSignIn = tokenRequests();
  // Kept to show later that the renewed token was really taken over and not just requested.
  const QString firstToken = application.SignInResult().SecurityToken;

  application.SetCounters(5, -1, -1, -1); // 6: no check
  application.SecondTimerTick();
  EXPECT_EQ(tokenRequests(), afterSignIn);

  application.SetCounters(86399, -1, -1, -1); // wraps to 0: check; 250 s left, so renewed
  application.SecondTimerTick();
  // 86400 is the number of seconds in a day, so the counter runs from 0 to 86399. The 0 after the
  // wrap counts as a multiple of twenty, so the check isn't missed there.
  EXPECT_EQ(application.SecondCounter(), 0);
  EXPECT_EQ(tokenRequests(), afterSignIn + 1);
  EXPECT_NE(application.SignInResult().SecurityToken, firstToken);
  EXPECT_FALSE(application.SignInResult().Email.isEmpty()) << "250 s left is no reason to sign out";

  // 200 s later every renewal still leaves only 50 s on this clock: the user is signed out.
  application.SetUtcClock([] { return QDateTime::currentDateTimeUtc().addSecs(200); });
  // The counter goes from 19 to 20, so the check runs. Only the application's clock was moved: the
  // server still counts 250 seconds from the real time, of which the application sees 50.
  application.SetCounters(19, -1, -1, -1);
  application.SecondTimerTick();
  // One more request than before shows the order: the check first tries to renew and signs out
  // only because the new token is too short-lived as well.
  EXPECT_EQ(tokenRequests(), afterSignIn + 2);
  EXPECT_TRUE(application.SignInResult().Email.isEmpty());
  EXPECT_TRUE(application.LoginForm().isVisible());

  // Signed out (expiry 0): the check never asks for a token.
  application.SetCounters(39, -1, -1, -1);
  application.SecondTimerTick();
  EXPECT_EQ(tokenRequests(), afterSignIn + 2);
}

// --- Recognitions on the configuration server ----------------------------------------------------

TEST_F(ApplicationTest, CreateSortRenameEnableSynchronizeAndDelete)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  auto& application = NewApplication();
  application.Start();
  SignInInteractively(user);
  // Taken after sign-in, so that only the repaints caused by the three creations are counted.
  const int repaints = mForm->Repaints;

  for (const char* name : {"beta", "Alpha", "alpha"})
    application.CreateIntegration(
        TextFileRecognition(QString::fromLatin1(name), QStringLiteral("/srv/a.csv")));
  ASSERT_EQ(application.ReplicatorCount(), 3);
  EXPECT_EQ(mForm->Repaints, repaints + 3);
  QStringList names;
  for (const auto& record : application.ReplicatorList())
    names += record.ApplicationName;
  // The order is by name and not by creation: "beta" was made first and comes last.
  EXPECT_EQ(names, (QStringList{"Alpha", "alpha", "beta"}));
  // The last created one is selected and marked pending after the scheduler check.
  const QString lastId = mForm->SelectedId;
  EXPECT_EQ(application.ReplicatorInfoRecord(lastId).ApplicationName, QStringLiteral("alpha"));
  EXPECT_EQ(application.VESKApi().GetVESKIntegrationProgressInfo(lastId).TaskStatus,
            QStringLiteral("Pending"));
  // -1 means that no progress is known yet, which is different from a progress of 0.
  EXPECT_EQ(application.VESKApi().GetVESKIntegrationProgressInfo(lastId).ProgressInfoProgress, -1);
  EXPECT_EQ(CountSent(mPipeSent, QStringLiteral("CheckScheduler"), true), 3);

  // Rename through the name dialog: the update goes out as ApplicationName.
  const QString betaId = application.ReplicatorId(2);
  // The answer that the form will give when the application asks for a name, so it has to be set
  // before the call.
  mForm->NewName = QStringLiteral("Gamma");
  application.OpenReplicatorNameForm(betaId);
  EXPECT_EQ(application.ReplicatorInfoRecord(betaId).ApplicationName, QStringLiteral("Gamma"));
  // Searches from the end, because the latest update is the one the rename caused.
  const auto put = std::find_if(mRemoteLogs.rbegin(), mRemoteLogs.rend(), [](const QString& aText) {
    return aText.startsWith(QStringLiteral("PutUrl="));
  });
  ASSERT_NE(put, mRemoteLogs.rend());
  EXPECT_TRUE(put->contains(QStringLiteral("\"UpdateType\":\"ApplicationName\""))) << put->toStdString();
  EXPECT_FALSE(put->contains(QStringLiteral("/srv/a.csv"))) << "settings values are left out of logs";

  application.EnableIntegration(betaId, false);
  EXPECT_FALSE(application.ReplicatorInfoRecord(betaId).Enabled);
  application.EnableIntegration(betaId, true);
  EXPECT_TRUE(application.ReplicatorInfoRecord(betaId).Enabled);

  application.SynchronizeIntegration(betaId);
  // The scheduler check is due one tick before the list request, so the list is fetched after the
  // service has been told to look. By the countdown rule they fire on the second and the third
  // tick.
  EXPECT_EQ(application.SecondsUntilCheckScheduler(), 1);
  EXPECT_EQ(application.SecondsUntilRequestReplicatorList(), 2);
  // Waiting counts nothing yet: no record count and no percentage, not zero of each.
  const TVESKIntegrationProgressInfoRecord pending =
      application.VESKApi().GetVESKIntegrationProgressInfo(betaId);
  EXPECT_EQ(pending.TaskStatus, QStringLiteral("Pending"));
  EXPECT_EQ(pending.ProgressInfoProgress, -1);
  EXPECT_EQ(pending.ProgressInfoPercentage, -1.0);

  application.DeleteIntegration(betaId);
  EXPECT_EQ(application.ReplicatorCount(), 2);
  // Looking up an identifier that is gone gives an empty record and no error, so callers recognise
  // it by the empty ReplicatorId.
  EXPECT_TRUE(application.ReplicatorInfoRecord(betaId).ReplicatorId.isEmpty());
  EXPECT_TRUE(mForm->SelectedId.isEmpty());
}

TEST_F(ApplicationTest, SynchronizeErrorIsShownOnTheRecognition)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  auto& application = NewApplication();
  application.Start();
  SignInInteractively(user);
  // No recognition has this identifier, so the server has to refuse the request.
  application.SynchronizeIntegration(QStringLiteral("00000000000000000000000000000000"));
  ASSERT_EQ(mForm->SynchronizationMessages.size(), 1);
  EXPECT_TRUE(mForm->SynchronizationMessages.first().contains(QStringLiteral("does not exist")))
      << mForm->SynchronizationMessages.first().toStdString();
  // A refused synchronization leaves the scheduler countdown idle, as there is nothing for the
  // local service to pick up.
  EXPECT_EQ(application.SecondsUntilCheckScheduler(), -1);
}

TEST_F(ApplicationTest, LocalDatasourceSettingsNeverReachTheServer)
{
  // The argument asks for a user whose datasource settings must stay on the computer; the
  // assertion after sign-in makes sure that this really is in force.
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser(true);
  auto& application = NewApplication();
  application.Start();
  SignInInteractively(user);
  ASSERT_TRUE(application.StoreDatasourceSettingsLocal());

  application.CreateIntegration(
      TextFileRecognition(QStringLiteral("Local file"), QStringLiteral("/home/demo/secret.csv")));
  ASSERT_EQ(application.ReplicatorCount(), 1);
  const QString id = application.ReplicatorId(0);

  // The database is read directly, because the application's own list holds the real settings and
  // would not show what the server was given.
  TVendorDatabase database;
  ASSERT_EQ(database.Open(TVendorEnvironment::Instance().Harness().DatabasePath()), QString());
  const auto stored = database.Integrations(user.TenantGuid, user.UserGuid);
  ASSERT_EQ(stored.size(), 1u);
  // The server gets a marker in place of the settings, which tells that they exist but are kept
  // locally.
  EXPECT_TRUE(stored.front().Settings.contains("\"DatasourceSettings\":{\"Source\":\"Local\"}"))
      << stored.front().Settings.toStdString();
  EXPECT_FALSE(stored.front().Settings.contains("secret.csv"));
  // The real settings go to the local service, enciphered, and stay in the list on this computer.
  ASSERT_EQ(CountSent(mPipeSent, QStringLiteral("SetDatasourceSettingsLocal"), true), 1);
  // The search can be dereferenced without a check, because the assertion above has shown that
  // there is exactly one such message.
  const auto sent = std::find_if(mPipeSent.begin(), mPipeSent.end(), [](const auto& aEntry) {
    return aEntry.first.contains(QStringLiteral("SetDatasourceSettingsLocal"));
  });
  EXPECT_TRUE(sent->first.contains(id));
  EXPECT_TRUE(sent->first.contains(QStringLiteral("secret.csv")));
  EXPECT_EQ(
      GetIdentifierValue(application.ReplicatorInfoRecord(id).DatasourceSettings, QStringLiteral("filename")),
      QVariant(QStringLiteral("/home/demo/secret.csv")));
  // Requests are also written to the remote log, which would be a second way for the file name to
  // leave the computer.
  for (const QString& line : mRemoteLogs)
    EXPECT_FALSE(line.contains(QStringLiteral("secret.csv"))) << line.toStdString();
}

// --- Pellam state -------------------------------------------------------------------------------

TEST_F(ApplicationTest, ThreeFailuresRightAfterStartKeepNeverOk)
{
  // Not started and not signed in, so no request has succeeded yet. That is why the state must
  // stay at "never ok" and not change to "not ok", however many failures follow.
  auto& application = NewApplication();
  for (int failure = 1; failure <= 4; ++failure) {
    // An empty answer stands for a failed background request.
    application.AsyncResponse(1000, QString());
    EXPECT_EQ(application.PellamAsyncErrorCounter(), failure);
    EXPECT_EQ(application.PellamState(), ePellamStateNeverOk);
    // The first two failures pass without a word to the form; from the third on it is told, even
    // though the state keeps its value.
    EXPECT_EQ(mForm->PellamStateChanges > 0, failure >= 3) << failure;
  }
}

TEST_F(ApplicationTest, ThreeBackgroundFailuresAfterSuccessGiveNotOkAndEmptyTheList)
{
  // This test stops its server, so it needs one of its own; stopping the shared one would break
  // the tests that run after it.
  TVendorServerProcess server;
  ASSERT_EQ(TVendorEnvironment::Instance().StartServer(server), QString());
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  auto& application = NewApplication({}, server.Url() + QStringLiteral("signin/api/"));
  application.Start();
  SignInInteractively(user);
  application.CreateIntegration(TextFileRecognition(QStringLiteral("One"), QStringLiteral("/srv/one.csv")));
  ASSERT_EQ(application.ReplicatorCount(), 1);
  ASSERT_EQ(application.PellamState(), ePellamStateOK);

  ASSERT_EQ(server.Stop(), 0);
  // Requests go out one at a time, and the next starts only after the counter has shown the last
  // failure. This lets the state be checked between failures.
  for (int failure = 1; failure <= 3; ++failure) {
    application.RequestReplicatorListAsync();
    // The answer is handled on the UI thread, so the wait has to keep the event loop running; a
    // plain sleep would block its delivery until the time ran out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return application.PellamAsyncErrorCounter() == failure; }, 15000))
        << "failure " << failure;
    // Below three failures the state and the list stay as they were, so a short interruption
    // doesn't empty the user's window.
    if (failure < 3) {
      EXPECT_EQ(application.PellamState(), ePellamStateOK);
      EXPECT_EQ(application.ReplicatorCount(), 1);
    }
  }
  EXPECT_EQ(application.PellamState(), ePellamStateNotOk);
  EXPECT_EQ(application.ReplicatorCount(), 0);

  // A good answer resets the counter; one failure afterwards changes nothing.
  application.AsyncResponse(1000,
                            QStringLiteral("{\"InfoRecords\":[],\"ServerTime\":\"2026-01-01 00:00:00\"}"));
  EXPECT_EQ(application.PellamAsyncErrorCounter(), 0);
  EXPECT_EQ(application.PellamState(), ePellamStateOK);
  // Taken after the recovery, so the comparison below shows that a single new failure doesn't even
  // notify the form.
  const int changes = mForm->PellamStateChanges;
  application.AsyncResponse(1000, QString());
  EXPECT_EQ(application.PellamState(), ePellamStateOK);
  EXPECT_EQ(mForm->PellamStateChanges, changes);
}

// --- Local service messages and the log window -----------------------------------------------------

TEST_F(ApplicationTest, AuthMeInClearOrEncipheredAnnouncesTheExtraPassAgain)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  auto& application = NewApplication();
  application.Start();
  SignInInteractively(user);
  // The window shows only lines logged after it was opened, so it has to be open before the
  // messages arrive.
  application.ShowLogs();
  ASSERT_NE(application.LogForm(), nullptr);
  mPipeSent.clear();

  application.PipeReceivedData(QStringLiteral("{\"Event\":\"authme\"}"));
  EXPECT_EQ(CountSent(mPipeSent, QStringLiteral("\"command\":\"extrapass\""), false), 1);
  // Enciphered with stray characters after the object: deciphered and cut back to its last "}".
  application.PipeReceivedData(TVESKApi::ProtectMessage(*application.Platform().DataProtection,
                                                        QStringLiteral("{\"Event\":\"authme\"}\u0001xy"),
                                                        application.PipeExtraPass()));
  EXPECT_EQ(CountSent(mPipeSent, QStringLiteral("\"command\":\"extrapass\""), false), 2);
  // The clear and the enciphered message both reach the form as one message each.
  EXPECT_EQ(mForm->MessagesReceived, 2);
  // Enciphered with another pass: nothing is understood.
  application.PipeReceivedData(TVESKApi::ProtectMessage(
      *application.Platform().DataProtection, QStringLiteral("{\"Event\":\"authme\"}"),
      TVESKApi::ExtraPassBytes(QStringLiteral("{00000000-0000-0000-0000-000000000000}"))));
  EXPECT_EQ(CountSent(mPipeSent, QStringLiteral("\"command\":\"extrapass\""), false), 2);
  const QString log = application.LogForm()->Text();
  // Two identical lines: the stray characters of the second message are gone from the log as well,
  // and the message with the wrong pass adds no such line.
  EXPECT_EQ(log.count(QStringLiteral("[PIPE RX] {\"Event\":\"authme\"}")), 2) << log.toStdString();
  // The message that could not be deciphered is logged with nothing after the prefix. It may be
  // the last line or be followed by another, so both endings are accepted.
  EXPECT_TRUE(log.contains(QStringLiteral("[PIPE RX] \n")) || log.endsWith(QStringLiteral("[PIPE RX] ")));
}

// What the service manager says of the service decides when the tool announces itself again: not
// while the service is down, one tick after it came up (its pipe is served by then), and not
// again while it runs and was announced to a moment ago.
TEST_F(ApplicationTest, ServiceThatComesUpIsAnnouncedToOneTickLater)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  // The fake keeps its state by service name, so this has to be the name the application asks
  // about.
  const QString service = QStringLiteral("RecognitionUpdateClientService");
  auto services = std::make_shared<TFakeServiceControl>();
  // Stopped before the application exists, so that it doesn't see the service running at any
  // moment during start and sign-in.
  services->SetState(service, TServiceControl::eStopped);
  TPlatform platform;
  platform.ServiceControl = services;
  auto& application = NewApplication({}, {}, platform);
  application.Start();
  SignInInteractively(user);
  const QString announcement = QStringLiteral("\"command\":\"extrapass\"");
  mPipeSent.clear();

  // Watching twice while the service is down shows that missed rounds aren't saved up and sent
  // later: after it comes up there is one announcement, not several.
  application.WatchVESK();
  application.WatchVESK();
  EXPECT_EQ(application.VESKState(), TServiceControl::eStopped);
  EXPECT_EQ(CountSent(mPipeSent, announcement, false), 0) << "nobody to announce to";
  // From here the rounds go as follows: the first sees the service running and only notes it, the
  // second announces, and the third stays silent because the announcement is recent.
  services->SetState(service, TServiceControl::eRunning);
  application.WatchVESK();
  EXPECT_EQ(CountSent(mPipeSent, announcement, false), 0) << "its pipe may not be served yet";
  application.WatchVESK();
  EXPECT_EQ(CountSent(mPipeSent, announcement, false), 1);
  application.WatchVESK();
  EXPECT_EQ(CountSent(mPipeSent, announcement, false), 1) << "announced a moment ago";
}

TEST_F(ApplicationTest, LogWindowShowsOnlyLaterLinesAndCanIgnoreKeepAlive)
{
  auto& application = NewApplication();
  // Logged while no window exists; the test expects that this line isn't shown afterwards.
  application.LocalLog(QStringLiteral("before the window"));
  application.ShowLogs();
  TCorvanti2014LogForm* logForm = application.LogForm();
  ASSERT_NE(logForm, nullptr);
  EXPECT_EQ(logForm->windowTitle(), QStringLiteral("Logs"));
  EXPECT_FALSE(logForm->CheckBox_IgnoreKeepAlive->isChecked());
  // Ticked before the messages come in. The "authme" message that follows proves that the filter
  // drops only keep-alive lines and not everything received.
  logForm->CheckBox_IgnoreKeepAlive->setChecked(true);
  // The keep-alive arrives enciphered, so the filter has to look at the deciphered text.
  application.PipeReceivedData(TVESKApi::ProtectMessage(*application.Platform().DataProtection,
                                                        QStringLiteral("{\"Response\":\"KeepAliveEvent\"}"),
                                                        application.PipeExtraPass()));
  application.PipeReceivedData(QStringLiteral("{\"Event\":\"authme\"}"));
  const QString text = logForm->Text();
  EXPECT_FALSE(text.contains(QStringLiteral("before the window")));
  EXPECT_FALSE(text.contains(QStringLiteral("KeepAliveEvent")));
  EXPECT_TRUE(text.contains(QStringLiteral("[PIPE RX] {\"Event\":\"authme\"}")));
  // The announcement could not be delivered (no service here) and says so.
  EXPECT_TRUE(text.contains(QStringLiteral("[PIPE TX FAILED E=")));
}

TEST_F(ApplicationTest, QueuedLogRecordsReachTheLogServiceAfterSignIn)
{
  const TDemoUser user = TVendorEnvironment::Instance().NewDemoUser();
  // A direct connection to the database behind the reference services, so that the record count
  // shows what arrived and not just what was sent.
  TVendorDatabase database;
  ASSERT_EQ(database.Open(TVendorEnvironment::Instance().Harness().DatabasePath()), QString());
  auto& application = NewApplication();
  application.Start();
  // Without a session there is no log service to send to, so the record waits in the queue.
  application.Log(eCorvanti2014CommunicationLogTypeLumo, QStringLiteral("while signed out"));
  EXPECT_EQ(application.BrisolQueueCount(), 1);
  // A sign-in attempt first drops what is queued; the attempt's own token answer is then queued
  // and sent once the session exists.
  const std::int64_t before = database.LogCount();
  SignInInteractively(user);
  // Empty once more after sign-in, so nothing queued during the attempt was left behind.
  EXPECT_EQ(application.BrisolQueueCount(), 0);
  // The token answer and the list request.
  EXPECT_TRUE(QTest::qWaitFor([&] { return database.LogCount() >= before + 2; }, 15000));
}

// --- Testing a script ----------------------------------------------------------------------------

TEST_F(ApplicationTest, TestScriptAsksForUsedCallFieldsAndKeepsThem)
{
  auto& application = NewApplication();
  // One entry for each run of the script, so its size is also the number of runs.
  QList<TCorvanti2014CommunicationIdentifierValueRecordArray> executed;
  // The callback returns an error text, which the application shows in a message box; an empty
  // text means success.
  application.OnExecuteScript(
      [&](const auto&, const TCorvanti2014CommunicationIdentifierValueRecordArray& aFields) {
        executed += aFields;
        return QStringLiteral("could not start");
      });
  // The application object (the first one, then its restart) outlives this body; so might a
  // timer that no dialog came to take.
  const auto unbind = qScopeGuard([this] {
    if (mApplication)
      mApplication->OnExecuteScript(nullptr);
  });
  // The context object of the first timer. The timer dies with it, so its callback can't run after
  // the locals it refers to are gone.
  QObject frame;
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
  // The placeholder is written "Caller Number" while the field is looked up as "Caller number";
  // the dialog has to open in spite of the different capitals.
  script.WebPage = QStringLiteral("https://crm.example/?q=#(Caller Number)");

  bool sawDialog = false;
  // TestScript blocks in a modal dialog, so the answer has to be arranged beforehand. The timer
  // fires inside the dialog's own event loop, when it is the active modal widget.
  QTimer::singleShot(0, &frame, [&] {
    auto* dialog = dynamic_cast<TCallFieldValuesForm*>(QApplication::activeModalWidget());
    // A fatal assertion leaves only this lambda and not the test, which is why sawDialog is
    // checked after TestScript returns.
    ASSERT_NE(dialog, nullptr);
    sawDialog = true;
    EXPECT_EQ(dialog->height(), 78);
    EXPECT_EQ(dialog->CallerNumber(), QStringLiteral("0123456789"));
    dialog->SetCallerNumber(QStringLiteral("+31201234567"));
    dialog->accept();
  });
  application.TestScript(script);
  EXPECT_TRUE(sawDialog);
  ASSERT_EQ(executed.size(), 1);
  EXPECT_EQ(GetIdentifierValue(executed.first(), QStringLiteral("Caller number")),
            QVariant(QStringLiteral("+31201234567")));
  // The start time is filled in without the dialog asking for it, as the script doesn't use it.
  EXPECT_FALSE(GetIdentifierValue(executed.first(), QStringLiteral("Start time")).toString().isEmpty());
  EXPECT_EQ(mMessageBoxes, QStringList{QStringLiteral("could not start")});

  // Cancel ends the test; the values were stored and come back in the next run.
  QTimer::singleShot(0, [] {
    // This timer has no context object, but its callback captures nothing, and the null test
    // covers the case that no dialog is open.
    if (auto* dialog = dynamic_cast<TCallFieldValuesForm*>(QApplication::activeModalWidget()))
      dialog->reject();
  });
  application.TestScript(script);
  // Still one run: cancelling the dialog must not execute the script.
  EXPECT_EQ(executed.size(), 1);

  auto& restarted = NewApplication();
  EXPECT_EQ(GetIdentifierValue(restarted.TestScriptCallFields(), QStringLiteral("Caller number")),
            QVariant(QStringLiteral("+31201234567")));
  // The script didn't use this field, so it keeps its default beside the stored number.
  EXPECT_EQ(GetIdentifierValue(restarted.TestScriptCallFields(), QStringLiteral("Caller name")),
            QVariant(QStringLiteral("John Doe")));

  // A script without call fields runs at once.
  int runs = 0;
  restarted.OnExecuteScript([&](const auto&, const auto&) {
    ++runs;
    return QString();
  });
  TCorvanti2014CommunicationReplicatorScriptRecord plain;
  plain.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
  plain.WebPage = QStringLiteral("https://crm.example/");
  // No timer is set up to answer a dialog, so opening one here by mistake would make the test
  // hang.
  restarted.TestScript(plain);
  EXPECT_EQ(runs, 1);
}

// --- Version check --------------------------------------------------------------------------------

TEST_F(ApplicationTest, CheckForUpdatesWithoutInstallationExplainsWhy)
{
  auto& application = NewApplication();
  application.CheckForUpdates();
  // The whole list is compared, so exactly one message box appears and none follows from an
  // attempt to update after all.
  EXPECT_EQ(mMessageBoxes,
            QStringList{QStringLiteral("Corvanti Recognition Configuration Tool is not installed on "
                                       "this computer\rYou cannot update when running from a shared "
                                       "location")});
}

TEST_F(ApplicationTest, ProductInfoComesFromTheSigninService)
{
  // Not started and not signed in: asking for the product version needs no session.
  auto& application = NewApplication();
  QString version, link;
  EXPECT_EQ(application.RequestProductInfo(version, link), QString());
  EXPECT_EQ(version, QStringLiteral("1.0.0"));
  EXPECT_FALSE(link.isEmpty());
  auto& unreachable = NewApplication({}, QStringLiteral("https://127.0.0.1:1/signin/api/"));
  // A failed request gives this fixed text and not the transport's own error, unlike a failed
  // sign-in.
  EXPECT_EQ(unreachable.RequestProductInfo(version, link),
            QStringLiteral("Unable to verify product version"));
  // No updater beside the program: nothing would be started.
  EXPECT_TRUE(unreachable.UpdaterLaunch(QStringLiteral("2.0"), QStringLiteral("https://x")).isEmpty());
}

// The updater replaces the installed program: it is started detached, with administrator rights
// where the system can ask for them, and its command line as one argument.
TEST_F(ApplicationTest, StartUpdaterStartsTheUpdaterBesideTheProgramElevatedWherePossible)
{
  // The updater is looked for in the program's own folder, which for these tests lies inside the
  // temporary folder of the fixture.
  const QString updater = QDir(mFolder->path()).filePath(QStringLiteral("program/Updater.exe"));
  QFile file(updater);
  // An empty file is enough: the launcher only records commands, so the updater merely has to
  // exist.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The space in the link shows whether the command line stays one argument or gets split on the
  // way.
  const QString link = QStringLiteral("https://downloads.corvanti.example/setup 2.0.exe");
  // One pass for a system with a helper that asks for administrator rights and one for a system
  // without.
  for (const QString& elevation : {QStringLiteral("pkexec"), QString()}) {
    // A new launcher for each pass, so its record holds the commands of that pass only. The test
    // keeps its own pointer to read them afterwards.
    auto launcher = std::make_shared<TRecordingProcessLauncher>(elevation);
    TPlatform platform;
    platform.ProcessLauncher = launcher;
    auto& application = NewApplication({}, {}, platform);
    application.StartUpdater(QStringLiteral("2.0"), link);
    // The expected text comes from the application's own function, so this test checks how the
    // command is put together and not the format of that one argument.
    QStringList expected{updater, TCorvantiConfiguration2014::UpdaterCommandLine(
                                      BrandingValues().Application, link, application.CurrentLanguageId(),
                                      QStringLiteral("2.0"))};
    // The helper runs the rest of the command, so it has to come first: three entries with
    // "pkexec" (helper, updater, command line) and two without.
    if (!elevation.isEmpty())
      expected.prepend(elevation);
    EXPECT_EQ(launcher->DetachedCommands(), QList<QStringList>{expected}) << elevation.toStdString();
  }
}

} // namespace
