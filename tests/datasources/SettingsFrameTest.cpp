/*
 * Runs a connector settings page with no service behind it: the fixture's callbacks record what
 * the page asks for, and each test hands the answer back itself. A read starts in
 * FinishConfiguration, which raises the data request and leaves the page waiting.
 * DatasourceRequestDataResponse then ends the wait, and its result decides whether the page keeps
 * a sample and moves on or clears the sample and shows an error. Other tests cover the state line
 * with its dots, the translated title and the help document, whose callbacks have to be set before
 * Initialize reads them.
 */
#include "datasources/WizardStepDataSourceSettingsFrame.h"

#include "QtPrinters.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace {

using TSettings = TWizardStepDataSourceSettingsFrame::TSettings;

// A connector page with one setting; keeps what the service handed back.
class TProbeSettingsFrame : public TWizardStepDataSourceSettingsFrame
{
public:
  TProbeSettingsFrame()
      : TWizardStepDataSourceSettingsFrame(nullptr, QStringLiteral("Zendesk"), QStringLiteral("Zendesk"))
  {
  }
  // The list is built anew on each call, so a change to mUrl shows up in the next request.
  TSettings DatasourceSettings() const override { return {{QStringLiteral("Url"), mUrl}}; }
  void ApplyReturnedSettings(const TSettings& aSettings) override { mReturned = aSettings; }
  QString DefaultHelpPdf() const override { return mDefaultHelpPdf; }

  QString mUrl = QStringLiteral("https://example.zendesk.com");
  QString mDefaultHelpPdf;
  // Stays empty until the page calls ApplyReturnedSettings, so a test can tell no call from a call
  // with an empty list.
  std::optional<TSettings> mReturned;
};

// Copies of the callback's arguments. The callback receives references, and the tests look at the
// values only after the call has ended.
struct TDataRequest
{
  QString Type, Id;
  int RowCount = 0;
  TSettings Settings;
};

// GoogleTest builds a new fixture for each test, so every test starts with an idle page, empty
// lists and a zero counter.
class SettingsFrameTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mFrame.resize(600, 400);
    // The callback only records and never answers. That keeps the page waiting until the test
    // calls AnswerData, so the pending state can be looked at.
    mFrame.OnDatasourceRequestData(
        [this](const QString& aType, const QString& aId, int aRowCount, const TSettings& aSettings) {
          mDataRequests.push_back({aType, aId, aRowCount, aSettings});
        });
    // Type, identifier and resource are joined with slashes into one string, so a single
    // comparison checks all three and their order.
    mFrame.OnDatasourceRequestInfo(
        [this](const QString& aType, const QString& aId, const QString& aInfo, const TSettings&) {
          mInfoRequests += aType + QLatin1Char('/') + aId + QLatin1Char('/') + aInfo;
        });
    mFrame.OnStateChanged([this] { ++mStateChanges; });
    // Keeps the flag of each call in order, so {true} means exactly one call, made with true.
    mFrame.OnCommandNext([this](bool aFinished) { mCommandNext.push_back(aFinished); });
  }

  // Parses aJson and hands it to the page as the answer to its pending read.
  void AnswerData(const QString& aFailReason, const char* aJson)
  {
    // A null aJson stands for an answer without any result, which is not the same as the JSON text
    // null.
    if (aJson == nullptr) {
      mFrame.DatasourceRequestDataResponse(aFailReason, nullptr);
      return;
    }
    // The parsed value lives only until this helper returns. The page has to copy what it keeps,
    // because the tests read the sample afterwards.
    const std::optional<TJsonValue> value = ParseJson(QByteArray(aJson));
    // ASSERT_TRUE leaves only this helper, not the calling test. With unreadable JSON the page
    // would get no answer and stay in its waiting state.
    ASSERT_TRUE(value.has_value()) << aJson;
    mFrame.DatasourceRequestDataResponse(aFailReason, &*value);
  }

  TProbeSettingsFrame mFrame;
  std::vector<TDataRequest> mDataRequests;
  QStringList mInfoRequests;
  int mStateChanges = 0;
  std::vector<bool> mCommandNext;
};

TEST_F(SettingsFrameTest, NextStartsOneReadAndASecondNextWhileItIsPendingStartsNothing)
{
  EXPECT_EQ(mFrame.State(), eDataSourceSettingsFrameStateIdle);
  // False is expected even though this call starts the read: the page is not finished until the
  // data has come.
  EXPECT_FALSE(mFrame.FinishConfiguration());
  EXPECT_EQ(mFrame.State(), eDataSourceSettingsFrameStateWaitingForData);
  EXPECT_FALSE(mFrame.FinishConfiguration());
  // The second call above must not add a request. This is an assertion rather than an expectation
  // because the lines below index element 0.
  ASSERT_EQ(mDataRequests.size(), 1u);
  EXPECT_EQ(mDataRequests[0].Type, QStringLiteral("Zendesk"));
  EXPECT_EQ(mDataRequests[0].RowCount, 50);
  EXPECT_FALSE(mDataRequests[0].Id.isEmpty());
  // The identifier sent out is the one the page reports as its current one, which ties an answer
  // to its request.
  EXPECT_EQ(mDataRequests[0].Id, mFrame.AsyncRequestIdentifier());
  ASSERT_EQ(mDataRequests[0].Settings.size(), 1);
  EXPECT_EQ(mDataRequests[0].Settings[0].Value.toString(), mFrame.mUrl);

  // Once answered, Next reads again.
  AnswerData(QStringLiteral("Unauthorized"), nullptr);
  EXPECT_EQ(mFrame.State(), eDataSourceSettingsFrameStateIdle);
  EXPECT_FALSE(mFrame.FinishConfiguration());
  EXPECT_EQ(mDataRequests.size(), 2u);
  // Neither starting a read nor a failed answer may move on to the next page.
  EXPECT_TRUE(mCommandNext.empty());
}

TEST_F(SettingsFrameTest, InfoRequestWaitsForItsAnswerAndAnyAnswerMakesThePageIdle)
{
  mFrame.StartInfoRequest(QStringLiteral("Domains"));
  EXPECT_EQ(mFrame.State(), eDataSourceSettingsFrameStateWaitingForInfo);
  ASSERT_EQ(mInfoRequests.size(), 1);
  EXPECT_EQ(mInfoRequests[0],
            QStringLiteral("Zendesk/") + mFrame.AsyncRequestIdentifier() + QStringLiteral("/Domains"));
  // Next while an info request is pending starts no read either.
  EXPECT_FALSE(mFrame.FinishConfiguration());
  EXPECT_TRUE(mDataRequests.empty());
  // A failure without a result ends the wait just as a good answer would; otherwise the page would
  // refuse Next from here on.
  mFrame.DatasourceRequestInfoResponse(QStringLiteral("timeout"), nullptr);
  EXPECT_EQ(mFrame.State(), eDataSourceSettingsFrameStateIdle);
  // Starting the request, the refused Next and the answer together raise a single state change.
  EXPECT_EQ(mStateChanges, 1);
}

TEST_F(SettingsFrameTest, SuccessfulReadKeepsTheSampleShowsItStillAndMovesOn)
{
  mFrame.FinishConfiguration();
  // One tick while the read is pending gives an animated line the chance to add dots, so the exact
  // text checked after the answer shows that none are left over.
  mFrame.SecondTick();
  // The answer is uneven on purpose: the second field has no type, the third has only a numeric
  // identifier, and the rows hold three, two and no values against three fields.
  AnswerData(QString(), R"({"DatasourceFields":[
      {"FieldLabel":"Name","Identifier":"name","FieldType":"Name"},
      {"FieldLabel":"Phone","Identifier":"phone"},
      {"Identifier":7}],
    "DatasourceRows":[["Ann","+31 20 1234567",12.50],[true,null],[]],
    "DatasourceSettings":{"RefreshToken":"r-1","Count":3}})");

  const auto fields = mFrame.PreviewFields();
  ASSERT_EQ(fields.size(), 3);
  EXPECT_EQ(fields[0].FieldLabel, QStringLiteral("Name"));
  EXPECT_EQ(fields[0].Identifier, QStringLiteral("name"));
  EXPECT_EQ(fields[0].FieldType, QStringLiteral("Name"));
  EXPECT_EQ(fields[1].FieldType, QString()); // no "FieldType": empty, not a failure
  EXPECT_EQ(fields[2].FieldLabel, QString());
  EXPECT_EQ(fields[2].Identifier, QStringLiteral("7"));
  for (const auto& field : fields) {
    EXPECT_TRUE(field.FieldDefinition.isEmpty());
    EXPECT_TRUE(field.DefaultTestValue.isEmpty());
    EXPECT_FALSE(field.Disabled);
  }
  const auto rows = mFrame.PreviewRows();
  ASSERT_EQ(rows.size(), 3);
  // Cells are texts. The number 12.50 keeps its final zero, so it is taken from the literal and
  // not from a converted double; true becomes "true" and null becomes an empty cell.
  EXPECT_EQ(rows[0], QStringList({"Ann", "+31 20 1234567", "12.50"}));
  EXPECT_EQ(rows[1], QStringList({"true", ""}));
  // Rows are not padded to the number of fields, so code that reads a row has to check its length
  // first.
  EXPECT_EQ(rows[2], QStringList());

  // Returned settings arrive in the order of the JSON object, so RefreshToken is element 0 and
  // Count is element 1.
  ASSERT_TRUE(mFrame.mReturned.has_value());
  ASSERT_EQ(mFrame.mReturned->size(), 2);
  EXPECT_EQ((*mFrame.mReturned)[0].Identifier, QStringLiteral("RefreshToken"));
  EXPECT_EQ((*mFrame.mReturned)[0].Value.toString(), QStringLiteral("r-1"));

  EXPECT_EQ(mFrame.StateText(), QStringLiteral("Data read successfully"));
  mFrame.SecondTick();
  EXPECT_EQ(mFrame.StateText(), QStringLiteral("Data read successfully")); // still: no dots
  EXPECT_EQ(mStateChanges, 1);
  EXPECT_EQ(mCommandNext, std::vector<bool>({true}));
  EXPECT_EQ(mFrame.State(), eDataSourceSettingsFrameStateIdle);
}

// One answer to a pending read, after a first successful read, and how the page takes it.
struct TAnswerCase
{
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must be unique in the list.
  const char* Name;
  // Empty when the service reports no failure; the result alone then decides.
  const char* FailReason;
  const char* Json; // nullptr: the answer carried no result
  const char* StateText;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TAnswerCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const TAnswerCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class SettingsFrameAnswerTest : public SettingsFrameTest, public ::testing::WithParamInterface<TAnswerCase>
{
};

TEST_P(SettingsFrameAnswerTest, FailedOrMalformedAnswerClearsTheSampleAndStaysOnThePage)
{
  const TAnswerCase& testCase = GetParam();
  mFrame.FinishConfiguration();
  // A good read first fills the sample with one field and one row. Without it the emptiness checks
  // below would pass even if a bad answer cleared nothing.
  AnswerData(QString(), R"({"DatasourceFields":[{"FieldLabel":"A"}],"DatasourceRows":[["1"]]})");
  ASSERT_EQ(mFrame.PreviewFields().size(), 1);
  // The good read has already moved on and changed the state. Both records are reset so that the
  // checks below count only the second read.
  mCommandNext.clear();
  mStateChanges = 0;

  mFrame.FinishConfiguration();
  AnswerData(QString::fromUtf8(testCase.FailReason), testCase.Json);
  EXPECT_TRUE(mFrame.PreviewFields().isEmpty());
  EXPECT_TRUE(mFrame.PreviewRows().isEmpty());
  EXPECT_EQ(mFrame.StateText(), QString::fromUtf8(testCase.StateText));
  EXPECT_EQ(mStateChanges, 1);
  EXPECT_TRUE(mCommandNext.empty());
  EXPECT_EQ(mFrame.State(), eDataSourceSettingsFrameStateIdle);
}

constexpr const char* Error = "An error occurred while executing this request";

// The first case carries a well-formed result as well as a reason, and the reason is what is
// shown. The others have no reason and one defect each, and expect the general text. In
// row_value_a_list, [[[1]]] is one row with one cell that is itself a list, which cannot become a
// cell text.
INSTANTIATE_TEST_SUITE_P(
    Answers, SettingsFrameAnswerTest,
    ::testing::Values(
        TAnswerCase{"fail_reason_shown_verbatim", "File not found: C:\\x.csv",
                    R"({"DatasourceFields":[],"DatasourceRows":[]})", "File not found: C:\\x.csv"},
        TAnswerCase{"no_result", "", nullptr, Error},
        TAnswerCase{"fields_without_rows", "", R"({"DatasourceFields":[{"FieldLabel":"A"}]})", Error},
        TAnswerCase{"rows_without_fields", "", R"({"DatasourceRows":[]})", Error},
        TAnswerCase{"fields_not_a_list", "", R"({"DatasourceFields":{},"DatasourceRows":[]})", Error},
        TAnswerCase{"field_not_an_object", "", R"({"DatasourceFields":["A"],"DatasourceRows":[]})", Error},
        TAnswerCase{"row_not_a_list", "", R"({"DatasourceFields":[],"DatasourceRows":["1,2"]})", Error},
        TAnswerCase{"row_value_a_list", "", R"({"DatasourceFields":[],"DatasourceRows":[[[1]]]})", Error},
        TAnswerCase{"result_a_list", "", R"([])", Error}),
    [](const ::testing::TestParamInfo<TAnswerCase>& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(SettingsFrameTest, AnimatedStateCountsZeroToFourDotsAndAStillOneStaysPut)
{
  mFrame.ShowStateAt(QStringLiteral("Checking Zendesk"), true, 12, 132);
  EXPECT_EQ(mFrame.Label_State->pos(), QPoint(12, 132));
  EXPECT_EQ(mFrame.StateText(), QStringLiteral("Checking Zendesk"));
  QStringList shown;
  // Six ticks cover the whole cycle of five texts and its restart: 1, 2, 3 and 4 dots, then none,
  // then 1 again.
  for (int tick = 0; tick < 6; ++tick) {
    mFrame.SecondTick();
    shown += mFrame.StateText();
  }
  EXPECT_EQ(shown, QStringList({"Checking Zendesk.", "Checking Zendesk..", "Checking Zendesk...",
                                "Checking Zendesk....", "Checking Zendesk", "Checking Zendesk."}));
  // Showing a still text has to end the animation too, or the next tick would add a dot to
  // "Stopped".
  mFrame.ShowState(QStringLiteral("Stopped"), false);
  mFrame.SecondTick();
  EXPECT_EQ(mFrame.StateText(), QStringLiteral("Stopped"));
}

TEST_F(SettingsFrameTest, TitleNamesTheConnectorTranslatedAndTheHelpImageFollowsIt)
{
  // The translator knows only the text with its placeholder, so the page has to translate first
  // and fill in the connector's name afterwards. The Dutch text has the placeholder twice to show
  // that only the first one is replaced.
  mFrame.OnTranslate([](const QString& aText) {
    return aText == QLatin1String("Configure the $Application connection")
               ? QStringLiteral("Stel de verbinding met $Application in ($Application)")
               : aText;
  });
  mFrame.Initialize();
  EXPECT_EQ(mFrame.Label_Header->text(), QStringLiteral("Stel de verbinding met Zendesk in ($Application)"));
  // The image is placed 22 pixels to the right of the header, so the header must have its
  // translated width before the image is moved.
  EXPECT_EQ(mFrame.Image_HelpPdf->x(), mFrame.Label_Header->x() + mFrame.Label_Header->width() + 22);
  EXPECT_EQ(mFrame.Image_HelpPdf->toolTip(), QStringLiteral("Open CRM help"));
}

TEST_F(SettingsFrameTest, HelpDocumentComesFromThePresetElseTheConnectorElseTheImageIsHidden)
{
  // The rows run down the order of choice: the preset wins over the connector's own document, the
  // connector's is used when the preset is empty, and with both empty there is nothing to open.
  const struct
  {
    const char* Preset;
    const char* Connector;
    const char* HelpPdf;
  } cases[] = {{"preset.pdf", "own.pdf", "preset.pdf"}, {"", "own.pdf", "own.pdf"}, {"", "", ""}};
  for (const auto& testCase : cases) {
    TProbeSettingsFrame frame;
    frame.mDefaultHelpPdf = QString::fromUtf8(testCase.Connector);
    frame.OnGetApplicationDatasourceHelpPdf([&testCase] { return QString::fromUtf8(testCase.Preset); });
    frame.Initialize();
    EXPECT_EQ(frame.HelpPdf(), QString::fromUtf8(testCase.HelpPdf));
    // The frame is never shown, so isVisible would be false in every case. isHidden tells whether
    // the image itself was hidden.
    EXPECT_EQ(frame.Image_HelpPdf->isHidden(), frame.HelpPdf().isEmpty()) << testCase.HelpPdf;
  }
}

TEST_F(SettingsFrameTest, HelpImageOpensTheDocumentBesideTheProgramOrSaysWhyItCannot)
{
  // A fresh UUID makes sure that no such file exists yet, which the first click depends on.
  const QString name =
      QStringLiteral("help-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pdf");
  QStringList opened;
  bool openerTakesIt = true;
  mFrame.OnShellOpen([&](const QString& aPath) {
    opened += aPath;
    return openerTakesIt;
  });
  mFrame.OnGetApplicationDatasourceHelpPdf([&name] { return name; });
  mFrame.Initialize();
  const QString path =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("applications/") + name);
  EXPECT_EQ(mFrame.HelpPdfPath(), path);

  mFrame.Image_HelpPdfClick();
  // The page looks for the file before it calls the opener, so a missing file never reaches the
  // shell.
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(mFrame.StateText(),
            QStringLiteral("The manual could not be opened\nThe file does not exist: ") + path);

  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4\n");
  file.close();
  // Clears the message of the first click, so that the empty text after the second shows that no
  // new one was written.
  mFrame.ShowState(QString(), false);
  mFrame.Image_HelpPdfClick();
  EXPECT_EQ(opened, QStringList({path}));
  EXPECT_EQ(mFrame.StateText(), QString());

  // The file still exists now, but the opener refuses it, which leads to the second of the two
  // messages.
  openerTakesIt = false;
  mFrame.Image_HelpPdfClick();
  // The file lies beside the test program and not in a temporary folder, so it is removed by hand,
  // and only after the click that needs it.
  QFile::remove(path);
  EXPECT_EQ(mFrame.StateText(),
            QStringLiteral("The manual could not be opened\nNo program on this computer can open it: ") +
                path);
}

} // namespace
