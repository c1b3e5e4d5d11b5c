/*
 * Checks TVESKApi from both sides: the JSON messages it builds and the messages it takes in.
 * Incoming JSON is handed straight to its processing methods, with no pipe involved, and the
 * effects are read back from the stored progress states, the signed-in name and the handlers that
 * fire. The fixture records changed ids in order and counts state changes, so a test can also
 * prove that something stayed silent. Protection tests share one TDataProtection between the API
 * and the checks, since a blob can only be opened again with the same keys.
 */
#include "servicelink/VESKApi.h"

#include "platform/DataProtection.h"
#include "platform/StorageEntropy.h"
#include "json/JsonParser.h"

#include "QtPrinters.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Keys of the data protection live in a folder of this test only.
class VESKApiTest : public ::testing::Test
{
protected:
  // Both recorders are bound before a test body runs, so mChanged holds each reported id in the
  // spelling and order in which it was passed to the handler.
  void SetUp() override
  {
    ASSERT_TRUE(mKeyFolder.isValid());
    mApi.OnIntegrationStateChanged([this](TVESKApi*, const QString& aId) { mChanged << aId; });
    mApi.OnStateChanged([this](TVESKApi*) { ++mStateChanges; });
  }

  // aProgressInfo is raw JSON and goes in unquoted; when it is empty the whole member is left out,
  // so "abc" and "Completed" give a Result with just IntegrationGuid and TaskStatus. The arg()
  // call with several strings replaces the markers in one pass, so a percent sign inside a value
  // is not taken for a marker.
  QString ProgressEvent(const QString& aId, const QString& aStatus, const QString& aProgressInfo = QString())
  {
    return QStringLiteral(
               R"({"Event":"ReplicationProgressEvent","Result":{"IntegrationGuid":"%1","TaskStatus":"%2"%3}})")
        .arg(aId, aStatus,
             aProgressInfo.isEmpty() ? QString() : QStringLiteral(",\"ProgressInfo\":") + aProgressInfo);
  }

  // Message is a string that itself holds escaped JSON, so the receiver has to parse twice: first
  // the outer object, then the text inside it. The raw literal keeps the backslashes that this
  // needs.
  static QString ProgressText(const QString& aId, const QString& aStatus)
  {
    return QStringLiteral(R"({"Message":"{\"IntegrationGuid\":\"%1\",\"TaskStatus\":\"%2\"}"})")
        .arg(aId, aStatus);
  }

  // Members are initialized in the order of declaration: the folder must come before the
  // protection that takes its path, and the protection before the API that takes it. The reverse
  // order on destruction removes the folder last.
  QTemporaryDir mKeyFolder;
  std::shared_ptr<const TDataProtection> mProtection =
      std::make_shared<const TDataProtection>(TKeyLocations::InFolder(mKeyFolder.path(), ::getuid()));
  TVESKApi mApi{mProtection};
  QStringList mChanged;
  int mStateChanges = 0;
};

// One value of each interesting kind: a text with slashes, a null string and a boolean. The
// builders are expected to leave out the null one.
TCorvanti2014CommunicationIdentifierValueRecordArray Settings()
{
  return {{QStringLiteral("Path"), QStringLiteral("/data/a.csv")},
          {QStringLiteral("Empty"), QString()},
          {QStringLiteral("Header"), true}};
}

} // namespace

TEST_F(VESKApiTest, BuildersWriteTheExactMessages)
{
  EXPECT_EQ(TVESKApi::CheckSchedulerMessage(), QString(R"({"Command":"CheckScheduler"})"));
  EXPECT_EQ(TVESKApi::SignOutMessage(), QString(R"({"Command":"SignOut"})"));
  // Of the three settings two are written: Empty is dropped, the slashes in Path are escaped, and
  // Header stays a bare true. The expected text also fixes the order of the members.
  EXPECT_EQ(TVESKApi::GetDataMessage("r1", "csv", Settings(), 0),
            QString(R"({"Command":"WizardGetData","Params":{"ReturnSize":0,"DatasourceType":"csv",)"
                    R"("DatasourceSettings":{"Path":"\/data\/a.csv","Header":true}},"Id":"r1"})"));
  // Empty arguments still produce every member, with empty texts and an empty settings object.
  EXPECT_EQ(TVESKApi::GetDataMessage("", "", {}, 50),
            QString(R"({"Command":"WizardGetData","Params":{"ReturnSize":50,"DatasourceType":"",)"
                    R"("DatasourceSettings":{}},"Id":""})"));
  // Here the settings sit under Request, and the requested "tables" joins them as a last member
  // named Resource.
  EXPECT_EQ(TVESKApi::GetInfoMessage("r2", "odbc", Settings(), "tables"),
            QString(R"({"Command":"WizardGetInfo","Params":{"DatasourceType":"odbc","Request":)"
                    R"({"Path":"\/data\/a.csv","Header":true,"Resource":"tables"}},"Id":"r2"})"));
  // This message and the next spell the key "command" in lower case, unlike those above; the exact
  // comparison keeps that difference.
  EXPECT_EQ(TVESKApi::GetPipeExtraPassMessage("S-1-22-1-1000", "Corvanti"),
            QString(R"({"command":"extrapass","userkey":"S-1-22-1-1000","product":"Corvanti"})"));
  EXPECT_EQ(
      TVESKApi::SetDatasourceSettingsLocalMessage("G1", ""),
      QString(
          R"({"command":"SetDatasourceSettingsLocal","Params":{"IntegrationGuid":"G1","DatasourceSettings":""}})"));
}

TEST_F(VESKApiTest, SignInCarriesThePasswordProtectedWithTheStorageEntropy)
{
  TVESKApi::TBrandingValues branding;
  branding.Product = "Brand";
  branding.SigninMethod = "BrandSignin";
  mApi.SetBrandingValues(branding);
  // The literal is split after \xA9 because a hex escape swallows all hex digits that follow, and
  // the c of "cret" is one.
  const auto message = ParseJson(mApi.SignInMessage("ann@example.com", QString::fromUtf8("s\xC3\xA9"
                                                                                         "cret")));
  ASSERT_TRUE(message && message->IsObject());
  EXPECT_EQ(message->Find(u"Command")->Text(), "SignIn");
  const TJsonValue* params = message->Find(u"Params");
  ASSERT_NE(params, nullptr);
  // Collecting the names checks the order of the members as well as that there are no others.
  QStringList names;
  for (const TJsonMember& member : params->Members())
    names << member.Name;
  EXPECT_EQ(names, QStringList({"Username", "Password", "Product", "SigninMethod", "PasswordEncryption"}));
  EXPECT_EQ(params->Find(u"Product")->Text(), "Brand");
  EXPECT_EQ(params->Find(u"SigninMethod")->Text(), "BrandSignin");
  // The field reads "none" although Password holds protected bytes, so it does not tell that the
  // password is plain text.
  EXPECT_EQ(params->Find(u"PasswordEncryption")->Text(), "none");
  const QString password = params->Find(u"Password")->Text();
  EXPECT_FALSE(password.contains("cret"));
  // Reverses the steps of the builder: Base64 to blob, then blob to UTF-16LE bytes under the same
  // entropy. The é makes sure that a character outside ASCII survives.
  const QByteArray plain =
      mProtection->Unprotect(TDataProtection::DecodeBase64Loose(password), StorageEntropy());
  EXPECT_EQ(plain, TDataProtection::Utf16LeBytes(QString::fromUtf8("s\xC3\xA9"
                                                                   "cret"),
                                                 false));
}

TEST_F(VESKApiTest, ProtectedMessagesRoundTripOnlyWithTheSameExtraPass)
{
  const QByteArray extraPass = TVESKApi::ExtraPassBytes("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
  // The braced GUID has 38 characters at two bytes each, 38 * 2 = 76, so no terminator is
  // included.
  ASSERT_EQ(extraPass.size(), 76);
  const QString message = TVESKApi::CheckSchedulerMessage();
  const QString protectedText = TVESKApi::ProtectMessage(*mProtection, message, extraPass);
  ASSERT_FALSE(protectedText.isEmpty());
  EXPECT_FALSE(protectedText.contains("CheckScheduler"));
  EXPECT_EQ(TVESKApi::UnprotectMessage(*mProtection, protectedText, extraPass), message);
  const QByteArray oldPass = TVESKApi::ExtraPassBytes("{00000000-0000-0000-0000-000000000000}");
  // A wrong extra pass yields an empty string, not an exception.
  EXPECT_EQ(TVESKApi::UnprotectMessage(*mProtection, protectedText, oldPass), QString());
  // Unprotected text is accepted for the authme event, even with a pass that does not fit the
  // earlier message.
  EXPECT_EQ(TVESKApi::UnprotectMessage(*mProtection, R"({"Event":"authme"})", oldPass),
            QString(R"({"Event":"authme"})"));
  // The pass is the right one here, so the refusal is due to the missing protection: a plain
  // ShowLogs is not let through.
  EXPECT_EQ(TVESKApi::UnprotectMessage(*mProtection, R"({"Event":"ShowLogs"})", extraPass), QString());
}

TEST_F(VESKApiTest, UnprotectCutsTrailingPaddingBackToTheLastBrace)
{
  const QByteArray extraPass = TVESKApi::ExtraPassBytes("{11111111-2222-3333-4444-555555555555}");
  // The padding has to be inside the protected bytes, so the blob is made by hand instead of with
  // ProtectMessage. Four characters follow the brace, a line end and two spaces, and all four must
  // be gone from the result.
  const QByteArray padded =
      TDataProtection::Utf16LeBytes(QStringLiteral("{\"Event\":\"ShowLogs\"}\r\n  "), false);
  const QByteArray blob = mProtection->Protect(padded, TProtectionScope::eMachine, extraPass);
  EXPECT_EQ(TVESKApi::UnprotectMessage(*mProtection, TDataProtection::EncodeBase64Lines(blob), extraPass),
            QString(R"({"Event":"ShowLogs"})"));
}

TEST_F(VESKApiTest, ReplicationProgressStoresRunningStatesAndClearsFinishedOnes)
{
  mApi.ProcessVESKMessage(ProgressEvent(
      "ABC", "Active", R"({"Status":"RetrievingData","Progress":120,"Percentage":12.5,"FailReason":""})"));
  // Stored as "ABC" and read as "abc": looking up an id ignores case.
  TVESKIntegrationProgressInfoRecord state = mApi.GetVESKIntegrationProgressInfo("abc");
  EXPECT_EQ(state.TaskStatus, "Active");
  EXPECT_EQ(state.ProgressInfoStatus, "RetrievingData");
  EXPECT_EQ(state.ProgressInfoProgress, 120);
  EXPECT_DOUBLE_EQ(state.ProgressInfoPercentage, 12.5);
  EXPECT_GT(state.ReceivedTime, 0);

  // A new event replaces the stored record instead of merging into it: Progress 120 and Percentage
  // 12.5 are not carried over, and both fall back to -1, which stands for a value not given.
  mApi.ProcessVESKMessage(ProgressEvent("ABC", "Failed", R"({"FailReason":"File not found"})"));
  state = mApi.GetVESKIntegrationProgressInfo("ABC");
  EXPECT_EQ(state.FailReason, "File not found");
  EXPECT_EQ(state.ProgressInfoProgress, -1);
  EXPECT_DOUBLE_EQ(state.ProgressInfoPercentage, -1);

  // Completed removes the stored entry and still reports a change, with the id as this message
  // spells it, hence the lower-case "abc" at the end of mChanged.
  mApi.ProcessVESKMessage(ProgressEvent("abc", "Completed"));
  EXPECT_EQ(mApi.GetVESKIntegrationProgressInfo("ABC").TaskStatus, QString());
  EXPECT_EQ(mChanged, QStringList({"ABC", "ABC", "abc"}));

  mApi.ProcessVESKMessage(ProgressEvent("XYZ", "Completed")); // nothing stored: nothing fires
  // An event with an empty id is ignored too, even with a running status.
  mApi.ProcessVESKMessage(ProgressEvent("", "Active"));
  EXPECT_EQ(mChanged.size(), 3);
}

TEST_F(VESKApiTest, ProgressTextKeepsCompletedUntilClearCompletedMessages)
{
  // By this route a Completed state stays stored, whereas a ReplicationProgressEvent with the same
  // status removes it.
  mApi.ProcessProgressUrl(ProgressText("G1", "Completed"));
  EXPECT_EQ(mApi.GetVESKIntegrationProgressInfo("G1").TaskStatus, "Completed");
  mApi.ProcessProgressUrl(ProgressText("G2", "Active"));
  // Clearing reports no change: G1 disappears here, yet mChanged ends with only the three ids that
  // came from progress texts.
  mApi.ClearCompletedMessages();
  EXPECT_EQ(mApi.GetVESKIntegrationProgressInfo("G1").TaskStatus, QString());
  EXPECT_EQ(mApi.GetVESKIntegrationProgressInfo("G2").TaskStatus, "Active");
  // Idle removes the entry at once, and "g2" finds the state stored as "G2".
  mApi.ProcessProgressUrl(ProgressText("g2", "Idle"));
  EXPECT_EQ(mApi.GetVESKIntegrationProgressInfo("G2").TaskStatus, QString());
  // The outer object is valid here and only the inner text fails to parse; the next call fails at
  // the outer level already. Neither may report a change.
  mApi.ProcessProgressUrl(R"({"Message":"not json"})");
  mApi.ProcessProgressUrl("garbage");
  EXPECT_EQ(mChanged, QStringList({"G1", "G2", "g2"}));
}

TEST_F(VESKApiTest, KeepAliveDropsUnlistedRunningStatesWithTheExactId)
{
  mApi.SimulatedProgressEvent("P1", "Pending", "", "", -1, -1);
  mApi.SimulatedProgressEvent("P2", "Pending", "", "", -1, -1);
  mApi.SimulatedProgressEvent("F1", "Failed", "", "x", -1, -1);
  // Drops whatever the preparation reported, so that the list shows the effect of the keep-alive
  // alone.
  mChanged.clear();
  // "p2" differs in case from the stored id: the task list compares exactly.
  mApi.ProcessVESKMessage(R"({"Event":"KeepAliveEvent","Result":{"Username":"ann","Tasks":["P1","p2"]}})");
  EXPECT_EQ(mApi.VESKSignedInAs(), "ann");
  EXPECT_EQ(mStateChanges, 1);
  // P1 is listed and stays. F1 is not listed but stays as well, because only running states are
  // dropped, not failed ones.
  EXPECT_EQ(mChanged, QStringList({"P2"}));
  EXPECT_EQ(mApi.GetVESKIntegrationProgressInfo("P1").TaskStatus, "Pending");

  // A missing Tasks member counts as an empty list, so P1 goes now. The user name is unchanged, so
  // the count of state changes stays at 1.
  mApi.ProcessVESKMessage(R"({"Event":"KeepAliveEvent","Result":{"Username":"ann"}})");
  EXPECT_EQ(mChanged, QStringList({"P2", "P1"}));
  EXPECT_EQ(mApi.GetVESKIntegrationProgressInfo("F1").TaskStatus, "Failed");
  EXPECT_EQ(mStateChanges, 1);
}

TEST_F(VESKApiTest, SignedInAndOutFireOnlyOnChange)
{
  // Nobody is signed in at the start, so signing out changes nothing.
  mApi.ProcessVESKMessage(R"({"Event":"SignedOutEvent"})");
  EXPECT_EQ(mStateChanges, 0);
  // Both the response and the event can sign a user in. The first sets "bob", the second brings
  // the same name, and together they count as one change.
  mApi.ProcessVESKMessage(R"({"Response":"SignInResponse","Result":{"Username":"bob"}})");
  mApi.ProcessVESKMessage(R"({"Event":"SignedInEvent","Result":{"Username":"bob"}})");
  EXPECT_EQ(mApi.VESKSignedInAs(), "bob");
  EXPECT_EQ(mStateChanges, 1);
  mApi.ProcessVESKMessage(R"({"Event":"SignedInEvent"})"); // no Result object: ignored
  EXPECT_EQ(mApi.VESKSignedInAs(), "bob");
  mApi.ProcessVESKMessage(R"({"Event":"SignedOutEvent"})");
  EXPECT_EQ(mApi.VESKSignedInAs(), QString());
  EXPECT_EQ(mStateChanges, 2);
}

TEST_F(VESKApiTest, WizardResponsesReachTheirHandlers)
{
  // Keeps copies made inside the handlers, so the checks below do not depend on the aResult
  // pointer after the call.
  struct TResponse
  {
    QString Id;
    bool HasResult = false;
    QString ResultText;
    QString Error;
  };
  QList<TResponse> data;
  QList<TResponse> info;
  mApi.OnGetDataResponse(
      [&](TVESKApi*, const QString& aId, const TJsonValue* aResult, const QString& aError) {
        // The text is the number of members in Result: DatasourceFields and DatasourceRows make
        // "2", although both arrays are empty.
        data.append({aId, aResult != nullptr,
                     aResult ? QString::number(aResult->Members().size()) : QString(), aError});
      });
  mApi.OnGetInfoResponse(
      [&](TVESKApi*, const QString& aId, const TJsonValue* aResult, const QString& aError) {
        QString resultText;
        // This handler gets an object that has the answer under its own Result member, while the
        // data handler gets the Result value itself.
        if (aResult != nullptr && aResult->Find(u"Result") != nullptr) {
          const TJsonValue* inner = aResult->Find(u"Result");
          resultText =
              inner->IsArray() ? QStringLiteral("array:%1").arg(inner->Elements().size()) : inner->Text();
        }
        info.append({aId, aResult != nullptr, resultText, aError});
      });
  mApi.ProcessVESKMessage(
      R"({"Response":"WizardGetDataResponse","Id":"1","Result":{"DatasourceFields":[],"DatasourceRows":[]}})");
  // Result is a text instead of an object and an error is given, so the handler is still called,
  // with a null result and the error.
  mApi.ProcessVESKMessage(R"({"Response":"WizardGetDataResponse","Id":"2","Result":"x","Error":"Bad file"})");
  ASSERT_EQ(data.size(), 2);
  EXPECT_TRUE(data[0].HasResult);
  EXPECT_EQ(data[0].ResultText, "2");
  EXPECT_FALSE(data[1].HasResult);
  EXPECT_EQ(data[1].Error, "Bad file");

  mApi.ProcessVESKMessage(R"({"Response":"WizardGetInfoResponse","Id":"3","Result":"token-text"})");
  // With neither a Result nor an error text, the API supplies "Empty response" itself.
  mApi.ProcessVESKMessage(R"({"Response":"WizardGetInfoResponse","Id":"4","Error":""})");
  mApi.ProcessVESKMessage(R"({"Response":"WizardGetInfoResponse","Id":"5","Result":[1,2,3]})");
  // A number is neither of the accepted kinds, text or array: the handler gets a null result and,
  // unlike the case above, an empty error.
  mApi.ProcessVESKMessage(R"({"Response":"WizardGetInfoResponse","Id":"6","Result":12})");
  // An error that is not empty wins over a Result that would be accepted alone.
  mApi.ProcessVESKMessage(R"({"Response":"WizardGetInfoResponse","Id":"7","Result":"x","Error":"Denied"})");
  ASSERT_EQ(info.size(), 5);
  EXPECT_TRUE(info[0].HasResult);
  EXPECT_EQ(info[0].ResultText, "token-text");
  EXPECT_FALSE(info[1].HasResult);
  EXPECT_EQ(info[1].Error, "Empty response");
  EXPECT_EQ(info[2].ResultText, "array:3");
  EXPECT_FALSE(info[3].HasResult);
  EXPECT_EQ(info[3].Error, QString());
  EXPECT_FALSE(info[4].HasResult);
  EXPECT_EQ(info[4].Error, "Denied");
}

TEST_F(VESKApiTest, LocalDatasourceSettingsBecomeCommaText)
{
  QStringList texts;
  mApi.OnSetLocalDatasourceSettings([&](TVESKApi*, const QString& aText) { texts << aText; });
  // The protocol object outlives this body.
  const auto unbind = qScopeGuard([this] { mApi.OnSetLocalDatasourceSettings(nullptr); });
  // A later entry for the same id replaces the earlier one: B goes from "x" to "a b", and A from
  // "{}" to empty, which leaves it out. The entry without an id and the bare 7 are skipped. Only
  // B=a b remains, quoted as a whole because of its space.
  mApi.ProcessVESKMessage(R"({"Event":"LocalDatasourceSettings","Result":[)"
                          R"({"IntegrationGuid":"A","DatasourceSettings":"{}"},)"
                          R"({"IntegrationGuid":"B","DatasourceSettings":"x"},)"
                          R"({"IntegrationGuid":"","DatasourceSettings":"y"},)"
                          R"({"IntegrationGuid":"A","DatasourceSettings":""},)"
                          R"({"IntegrationGuid":"B","DatasourceSettings":"a b"},7]})");
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0], QString("\"B=a b\""));
  // Result must be an array; for an object the handler is not called, not even with an empty text.
  mApi.ProcessVESKMessage(R"({"Event":"LocalDatasourceSettings","Result":{}})");
  EXPECT_EQ(texts.size(), 1);
}

TEST_F(VESKApiTest, NotificationsAndGarbage)
{
  int authMe = 0, signInData = 0, showLogs = 0;
  mApi.OnAuthMe([&](TVESKApi*) { ++authMe; });
  mApi.OnSendSigninData([&](TVESKApi*) { ++signInData; });
  mApi.OnShowLogs([&](TVESKApi*) { ++showLogs; });
  // The handlers hold references to local counters while mApi belongs to the fixture and lives
  // longer. Declared after the counters, this guard unbinds before they go out of scope.
  const auto unbind = qScopeGuard([this] {
    mApi.OnAuthMe(nullptr);
    mApi.OnSendSigninData(nullptr);
    mApi.OnShowLogs(nullptr);
  });
  // Three of these texts carry authme in some spelling or member, and exactly two of them have to
  // count. The unknown response, the array, the empty text and the JSON that breaks off must pass
  // without an exception.
  for (const char* text :
       {R"({"Event":"authme"})", R"({"Event":"sendsignindata"})", R"({"Event":"ShowLogs"})",
        R"({"Event":"AuthMe"})", R"({"Response":"CommandError"})", "[1]", "",
        "{\"Event\":", R"({"Event":7,"Response":"authme"})"})
    mApi.ProcessVESKMessage(QString::fromUtf8(text));
  EXPECT_EQ(authMe, 2);
  EXPECT_EQ(signInData, 1);
  EXPECT_EQ(showLogs, 1);
  // None of these messages may touch the sign-in or the progress states.
  EXPECT_EQ(mStateChanges, 0);
  EXPECT_TRUE(mChanged.isEmpty());
}
