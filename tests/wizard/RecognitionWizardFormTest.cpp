/*
 * Takes the whole recognition wizard through its paths: a custom configuration, presets, edits of
 * an existing recognition, going back, and cancelling. The fixture answers the wizard's questions
 * with lambdas and keeps its data requests, messages and finished records in lists. A data request
 * stays open until a test returns its identifier with an answer, which is what moves the wizard
 * from the connector page to the fields. Two tests at the end call static rules of the wizard
 * directly, without a window.
 */
#include "ModalDialogs.h"
#include "QtPrinters.h"

#include "datasources/WizardStepDataSourceSettingsFrame.h"
#include "phone/RegionMaps.h"
#include "wizard/recognition/CorvantiConfiguration2014WizardForm.h"
#include "wizard/recognition/WizardStepApplicationDataSourceFrame.h"
#include "wizard/recognition/WizardStepApplicationFrame.h"
#include "wizard/recognition/WizardStepClientNotificationFrame.h"
#include "wizard/recognition/WizardStepDataSourceFieldsFrame.h"
#include "wizard/recognition/WizardStepDataSourceInformationFrame.h"
#include "wizard/recognition/WizardStepDataSourceOptionsFrame.h"
#include "wizard/recognition/WizardStepDataSourceTypeFrame.h"
#include "wizard/recognition/WizardStepScriptsFrame.h"
#include "wizard/recognition/WizardStepSummaryFrame.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TWizard = TCorvantiConfiguration2014WizardForm;
using TSettings = TCorvanti2014CommunicationIdentifierValueRecordArray;

// Used for the callbacks and the page. The preset in the skipped options test spells out the same
// text in its XML, so the two have to change together.
const QString TestConnector = QStringLiteral("test/connector");

// A connector page with one input, the way every connector page keeps its settings.
class TTestConnectorPage : public TWizardStepDataSourceSettingsFrame
{
public:
  // The edit is a child of the page, which deletes it.
  explicit TTestConnectorPage(QWidget* aOwner)
      : TWizardStepDataSourceSettingsFrame(aOwner, QStringLiteral("Test connector"), TestConnector)
  {
    Edit_Source = new QLineEdit(this);
    Edit_Source->setObjectName(QStringLiteral("Edit_Source"));
    Edit_Source->setGeometry(16, 60, 300, 24);
  }
  // Read from the edit at each call, so the answer includes text that was typed but not yet
  // confirmed with Next.
  TSettings DatasourceSettings() const override { return {{QStringLiteral("source"), Edit_Source->text()}}; }
  void SetDatasourceSettings(const TSettings& aSettings) override
  {
    // Uses the same key as DatasourceSettings, so settings that were read from a page fill it
    // again unchanged.
    Edit_Source->setText(GetIdentifierValue(aSettings, QStringLiteral("source")).toString());
  }

  QLineEdit* Edit_Source = nullptr;
};

// One data request as the wizard made it. The identifier is needed to answer it, the type and
// settings tell what was asked.
struct TDataRequest
{
  QString Type, RequestId;
  TSettings Settings;
};

// The data answer of the service for a sample with these column names and one row.
QByteArray DataAnswer(const QStringList& aColumns, const QStringList& aRow)
{
  // Label and identifier are the same for a column, since arg replaces both %1 marks. The text
  // goes in without escaping, so names and values must not hold quotes or backslashes.
  QStringList fields;
  for (const QString& column : aColumns)
    fields += QStringLiteral(R"({"FieldLabel":"%1","Identifier":"%1","FieldType":""})").arg(column);
  // Values are always quoted and therefore arrive as strings, including numbers.
  QStringList values;
  for (const QString& value : aRow)
    values += QStringLiteral("\"%1\"").arg(value);
  // Both texts are filled in by one arg call, so a percent mark in a value is not taken for a mark
  // to replace. Columns Phone and Name with the row 1 and Jan give two field objects and the rows
  // [["1","Jan"]].
  return QStringLiteral(R"({"DatasourceFields":[%1],"DatasourceRows":[[%2]],"DatasourceSettings":{}})")
      .arg(fields.join(QLatin1Char(',')), values.join(QLatin1Char(',')))
      .toUtf8();
}

// Gives each test a new wizard with empty preset and script folders, and the steps that the tests
// share. The helpers assert inside themselves: a failure there is reported, but the calling test
// goes on after the call.
class RecognitionWizardFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mFolder.isValid());
    ASSERT_TRUE(QDir(mFolder.path()).mkpath(QStringLiteral("applications")));
    ASSERT_TRUE(QDir(mFolder.path()).mkpath(QStringLiteral("scripts")));
    // The region decides the country code that the tests expect: the Netherlands gives 31.
    const int geoId = TRegionMaps::GeoIdFromTerritory(QLocale::Netherlands);
    TWizardStepDataSourceOptionsFrame::SetUserGeoIdSource([geoId] { return geoId; });
    mWizard = std::make_unique<TWizard>(nullptr, PresetFolder());
    // The trailing slash is added because QDir::filePath leaves it out.
    mWizard->SetScriptsFolder(QDir(mFolder.path()).filePath(QStringLiteral("scripts")) + QLatin1Char('/'));
    mWizard->resize(800, 600);
    mWizard->OnGetDatasourceTypeCount([] { return 1; });
    // Matches the count of 1 above: index 0 is the connector, any other index is unknown.
    mWizard->OnGetDatasourceTypeIdentifier(
        [](int aIndex) { return aIndex == 0 ? TestConnector : QString(); });
    mWizard->OnGetDatasourceTypeHeader([](const QString&) { return QStringLiteral("Test connector"); });
    mWizard->OnGetDatasourceTypeBaseMethod([](const QString&) { return true; });
    mWizard->OnGetDatasourceTypeStepFrame([this](QWidget* aOwner, const QString& aType) {
      mStartedTypes += aType;
      return new TTestConnectorPage(aOwner);
    });
    mWizard->OnDatasourceConfigurationStarted(
        [this](const QString& aType) { mConfigurationStarted += aType; });
    // The request is only noted. Tests can thus answer it, answer it wrongly or report an error.
    mWizard->OnDatasourceRequestData(
        [this](const QString& aType, const QString& aRequestId, int, const TSettings& aSettings) {
          mDataRequests.append({aType, aRequestId, aSettings});
        });
    // For the custom configuration this gives "test/connector from crm.csv".
    mWizard->OnGetDatasourceSummary([](const QString& aType, const TSettings& aSettings) {
      return aType + QStringLiteral(" from ") +
             GetIdentifierValue(aSettings, QStringLiteral("source")).toString();
    });
    mWizard->OnWizardFinished([this](const TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord) {
      mFinished.append(aRecord);
    });
    // The text is kept so that tests can check whether a question was asked, and the answer is
    // whatever the test has set at that moment.
    mWizard->OnMessageBox([this](int, const QString& aText, int) {
      mMessageBoxes += aText;
      return mMessageBoxAnswer;
    });
  }
  void TearDown() override
  {
    // The wizard is destroyed before the static region source is cleared, so it never runs without
    // one. Without the clearing the source would carry over into later tests.
    mWizard.reset();
    TWizardStepDataSourceOptionsFrame::SetUserGeoIdSource(nullptr);
  }

  QString PresetFolder() const { return QDir(mFolder.path()).filePath(QStringLiteral("applications")); }
  // The file name without its extension is the name under which ChooseApplication finds the
  // preset. The tests call this before Start, so that the file is there when the wizard lists the
  // presets. The second argument goes into the XML as it is.
  void WritePreset(const QString& aName, const QString& aDatasources)
  {
    QFile file(QDir(PresetFolder()).filePath(aName + QStringLiteral(".xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((QStringLiteral("<application>") + aDatasources + QStringLiteral("</application>")).toUtf8());
  }

  // Null when another page is visible. A dynamic_cast is needed because the connector page has no
  // Q_OBJECT macro.
  template <typename TPage> TPage* Visible() const { return dynamic_cast<TPage*>(mWizard->VisibleFrame()); }

  // Begins a new recognition on its first page. It can be called again on the same wizard after
  // that was closed, as CloseQueries does.
  void Start()
  {
    mWizard->CreateReplicator();
    mWizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWizard.get()));
  }

  // An empty name stands for the custom application, which has a button of its own; any other name
  // must match exactly one entry in the list.
  void ChooseApplication(const QString& aName)
  {
    auto* page = Visible<TWizardStepApplicationFrame>();
    ASSERT_NE(nullptr, page);
    if (aName.isEmpty()) {
      QTest::mouseClick(page->Button_CustomApplication, Qt::LeftButton);
      return;
    }
    const QList<QListWidgetItem*> items = page->ListView_Applications->findItems(aName, Qt::MatchExactly);
    ASSERT_EQ(1, items.size());
    page->ListView_Applications->setCurrentItem(items.first());
    QTest::keyClick(page->ListView_Applications, Qt::Key_Return);
  }

  // On the connector page: type the source, press Next, answer the request with the sample.
  void ReadData(const QString& aSource, const QStringList& aColumns, const QStringList& aRow)
  {
    auto* page = Visible<TTestConnectorPage>();
    ASSERT_NE(nullptr, page);
    // A null string leaves the edit alone, so that a value filled in by a preset is what gets
    // read. An empty but non-null string would clear it.
    if (!aSource.isNull())
      page->Edit_Source->setText(aSource);
    // Counted from the current number because a test may read twice: the second time the list goes
    // from 1 to 2.
    const qsizetype before = mDataRequests.size();
    Next();
    ASSERT_EQ(before + 1, mDataRequests.size());
    // A copy and not a reference, since the list may grow while the answer is handled.
    const TDataRequest request = mDataRequests.last();
    EXPECT_EQ(TestConnector, request.Type);
    const std::optional<TJsonValue> answer = ParseJson(DataAnswer(aColumns, aRow));
    ASSERT_TRUE(answer.has_value());
    // The empty error text marks success. The answer is a local and is passed by pointer, so it
    // lives for the length of this call.
    mWizard->DatasourceRequestDataResponse(request.RequestId, QString(), &*answer);
  }

  void Next()
  {
    ASSERT_TRUE(mWizard->Button_Next->isVisible());
    // On failure the class name tells on which page Next was blocked.
    ASSERT_TRUE(mWizard->Button_Next->isEnabled()) << mWizard->VisibleFrame()->metaObject()->className();
    QTest::mouseClick(mWizard->Button_Next, Qt::LeftButton);
  }
  void Back() { QTest::mouseClick(mWizard->Button_Back, Qt::LeftButton); }

  void SkipScripts()
  {
    auto* scripts = Visible<TWizardStepScriptsFrame>();
    ASSERT_NE(nullptr, scripts);
    // Without scripts Next is disabled, so Skip is the way forward. This also proves that the page
    // has no scripts yet.
    EXPECT_FALSE(mWizard->Button_Next->isEnabled());
    QTest::mouseClick(scripts->Button_Skip, Qt::LeftButton);
  }

  // Custom configuration up to the summary page with the sample Phone, Name, Company, Remark.
  void CreateCustomUpToSummary()
  {
    // Leaves eight pages behind it: application, type, connector, fields, options, notification,
    // scripts and summary, at steps 0 to 7. The tests that go back rely on this order.
    Start();
    ChooseApplication(QString());
    auto* type = Visible<TWizardStepDataSourceTypeFrame>();
    ASSERT_NE(nullptr, type);
    ASSERT_EQ(1, type->BaseMethodButtons().size());
    QTest::mouseClick(type->BaseMethodButtons().first(), Qt::LeftButton);
    ReadData(QStringLiteral("crm.csv"),
             {QStringLiteral("Phone"), QStringLiteral("Name"), QStringLiteral("Company"),
              QStringLiteral("Remark")},
             {QStringLiteral("+31201234567"), QStringLiteral("Jan"), QStringLiteral("Acme"),
              QStringLiteral("vip")});
    ASSERT_NE(nullptr, Visible<TWizardStepDataSourceFieldsFrame>());
    KeepScreenshot(mWizard.get(), QStringLiteral("recognition-wizard-fields"));
    // The fields page is passed without a change, so the sample must already give it a phone
    // number column and distinct names.
    Next();
    ASSERT_NE(nullptr, Visible<TWizardStepDataSourceOptionsFrame>());
    KeepScreenshot(mWizard.get(), QStringLiteral("recognition-wizard-options"));
    Next();
    ASSERT_NE(nullptr, Visible<TWizardStepClientNotificationFrame>());
    KeepScreenshot(mWizard.get(), QStringLiteral("recognition-wizard-notification"));
    Next();
    KeepScreenshot(mWizard.get(), QStringLiteral("recognition-wizard-scripts"));
    SkipScripts();
    ASSERT_NE(nullptr, Visible<TWizardStepSummaryFrame>());
  }

  // Declared before the wizard so that the folder is removed after it.
  QTemporaryDir mFolder;
  std::unique_ptr<TWizard> mWizard;
  QStringList mStartedTypes;
  QStringList mConfigurationStarted;
  QList<TDataRequest> mDataRequests;
  QList<TCorvanti2014CommunicationCommandReplicatorInfoRecord> mFinished;
  QStringList mMessageBoxes;
  // Yes lets a close go through; CloseQueries switches it to No for a while.
  int mMessageBoxAnswer = QMessageBox::Yes;
};

// The plain path with no page changed, so the finished record shows the wizard's defaults next to
// the data that was read.
TEST_F(RecognitionWizardFormTest, CustomConfigurationFromTypeToFinish)
{
  CreateCustomUpToSummary();
  // The start is reported once, for the chosen connector.
  EXPECT_EQ(QStringList{TestConnector}, mConfigurationStarted);
  EXPECT_EQ(QStringLiteral("Finish"), mWizard->Button_Next->text());
  KeepScreenshot(mWizard.get(), QStringLiteral("recognition-wizard-summary"));
  Next();
  ASSERT_EQ(1, mFinished.size());
  const auto& record = mFinished.first();
  EXPECT_EQ(QStringLiteral("Custom application"), record.ApplicationName);
  EXPECT_EQ(TestConnector, record.DatasourceType);
  EXPECT_EQ(QStringLiteral("crm.csv"),
            GetIdentifierValue(record.DatasourceSettings, QStringLiteral("source")).toString());
  // The options page was left as it came up, so daily synchronization is the default.
  EXPECT_EQ(QStringLiteral("day"), record.AutoUpdateFlags);
  // Follows from the region set in SetUp, not from the +31 in the sample number; the skipped
  // options test gets 31 with a sample that has no country prefix.
  EXPECT_EQ(QStringLiteral("31"),
            GetIdentifierValue(record.NumberSettings, QStringLiteral("CountryCode")).toString());
  EXPECT_EQ(QStringLiteral("Incoming call"), record.NotificationTemplate.Header);
  ASSERT_EQ(4, record.DatasourceFields.size());
  // The phone column is used by type, Name and Company by the default notification; Remark by nothing.
  EXPECT_FALSE(record.DatasourceFields.at(0).Disabled);
  EXPECT_FALSE(record.DatasourceFields.at(1).Disabled);
  EXPECT_FALSE(record.DatasourceFields.at(2).Disabled);
  EXPECT_TRUE(record.DatasourceFields.at(3).Disabled);
  // The test value of a column is its value in the sample row.
  EXPECT_EQ(QStringLiteral("Acme"), record.DatasourceFields.at(2).DefaultTestValue);
  // Finishing closes the dialog as accepted and, unlike cancelling halfway, asks nothing.
  EXPECT_FALSE(mWizard->isVisible());
  EXPECT_EQ(QDialog::Accepted, mWizard->result());
  EXPECT_TRUE(mMessageBoxes.isEmpty());
}

// Going back and changing only the synchronization must not rebuild the later pages, and the new
// value still has to reach the result.
TEST_F(RecognitionWizardFormTest, BackAndNextWithoutChangesKeepsTheLaterPages)
{
  CreateCustomUpToSummary();
  const std::vector<TWizardStepFrame*> built = mWizard->StepFrames();
  // From the summary the first step back is the scripts page, the second the notification page.
  Back();
  Back();
  ASSERT_NE(nullptr, Visible<TWizardStepClientNotificationFrame>());
  Back();
  ASSERT_NE(nullptr, Visible<TWizardStepDataSourceOptionsFrame>());
  Visible<TWizardStepDataSourceOptionsFrame>()->SetSynchronization(QStringLiteral("week"));
  Next();
  // Compares the page pointers in order, so a page that was built anew would show up even if it
  // looked the same.
  EXPECT_EQ(built, mWizard->StepFrames());
  ASSERT_NE(nullptr, Visible<TWizardStepClientNotificationFrame>());
  Next();
  SkipScripts();
  Next();
  ASSERT_EQ(1, mFinished.size());
  // The change made after going back replaces the default day.
  EXPECT_EQ(QStringLiteral("week"), mFinished.first().AutoUpdateFlags);
}

// Settings equal to those already read need no second request: Next returns to the existing fields
// page.
TEST_F(RecognitionWizardFormTest, NextOnAnUnchangedSettingsPageKeepsItsSampleWithoutReadingAgain)
{
  CreateCustomUpToSummary();
  const std::vector<TWizardStepFrame*> built = mWizard->StepFrames();
  const qsizetype requests = mDataRequests.size();
  // Walks back from the summary at step 7 to the connector page at step 2, whatever pages lie
  // between.
  while (Visible<TTestConnectorPage>() == nullptr)
    Back();
  Next();
  // Both counts are unchanged: nothing was asked and no page was replaced. ReadData cannot be used
  // here because it insists on a new request.
  EXPECT_EQ(requests, mDataRequests.size());
  EXPECT_EQ(built, mWizard->StepFrames());
  ASSERT_NE(nullptr, Visible<TWizardStepDataSourceFieldsFrame>());
  // Back on the page it is not left waiting for an answer that could never reach it.
  Back();
  auto* page = Visible<TTestConnectorPage>();
  ASSERT_NE(nullptr, page);
  // No request went out, so the page has to be idle; a page still waiting would have no answer to
  // end it.
  EXPECT_EQ(eDataSourceSettingsFrameStateIdle, page->State());
}

// The opposite case: a different source makes the fields page and all after it out of date.
TEST_F(RecognitionWizardFormTest, ChangedSettingsDropTheFieldsPageAndReadAgain)
{
  CreateCustomUpToSummary();
  // Step 3 is the fields page, after application, type and connector. The pointer is kept for
  // comparison and must not be followed once the pages are dropped.
  const TWizardStepFrame* oldFields = mWizard->StepFrames().at(3);
  while (Visible<TTestConnectorPage>() == nullptr)
    Back();
  const int settingsStep = mWizard->VisibleStep();
  ReadData(QStringLiteral("other.csv"), {QStringLiteral("Number"), QStringLiteral("Customer")},
           {QStringLiteral("0201234567"), QStringLiteral("Piet")});
  auto* fields = Visible<TWizardStepDataSourceFieldsFrame>();
  ASSERT_NE(nullptr, fields);
  EXPECT_NE(oldFields, fields);
  // The connector is step 2, so 2 + 2 = 4 pages remain: the three up to the connector and the new
  // fields page. Options, notification, scripts and summary are gone.
  EXPECT_EQ(static_cast<size_t>(settingsStep + 2), mWizard->StepFrames().size());
  ASSERT_EQ(2, fields->DatasourceFields().size());
  // The fields come from the second sample, with nothing left of the first one's four columns.
  EXPECT_EQ(QStringLiteral("Customer"), fields->DatasourceFields().at(1).FieldLabel);
  // The collected settings already hold the new source, although the wizard is not finished.
  EXPECT_EQ(
      QStringLiteral("other.csv"),
      GetIdentifierValue(mWizard->CurrentSettings().DatasourceSettings, QStringLiteral("source")).toString());
  EXPECT_TRUE(mWizard->CurrentSettings().Scripts.isEmpty());
}

// Sends three answers that must not move the wizard on: one with no identifier, one with a wrong
// identifier and one that reports an error.
TEST_F(RecognitionWizardFormTest, ServiceAnswersReachOnlyThePageThatAsked)
{
  Start();
  ChooseApplication(QString());
  QTest::mouseClick(Visible<TWizardStepDataSourceTypeFrame>()->BaseMethodButtons().first(), Qt::LeftButton);
  auto* page = Visible<TTestConnectorPage>();
  ASSERT_NE(nullptr, page);
  // The page waits for nothing, so its identifier is empty. A bare comparison would take an answer
  // without identifier as a match for it.
  ASSERT_TRUE(page->AsyncRequestIdentifier().isEmpty());
  const std::optional<TJsonValue> answer =
      ParseJson(DataAnswer({QStringLiteral("Phone")}, {QStringLiteral("1")}));
  ASSERT_TRUE(answer.has_value());
  // An empty identifier matches nobody, even a page that waits for nothing.
  mWizard->DatasourceRequestDataResponse(QString(), QString(), &*answer);
  EXPECT_EQ(page, mWizard->VisibleFrame());
  Next();
  ASSERT_EQ(1, mDataRequests.size());
  // One extra character makes an identifier that no page asked with. The page keeps its own and
  // goes on waiting.
  mWizard->DatasourceRequestDataResponse(mDataRequests.first().RequestId + QStringLiteral("0"), QString(),
                                         &*answer);
  EXPECT_EQ(page, mWizard->VisibleFrame());
  EXPECT_EQ(mDataRequests.first().RequestId, page->AsyncRequestIdentifier());
  // A failed read keeps the page, and its identifier is used up.
  mWizard->DatasourceRequestDataResponse(mDataRequests.first().RequestId, QStringLiteral("File not found"),
                                         nullptr);
  EXPECT_EQ(page, mWizard->VisibleFrame());
  // After an error the page waits no longer, so a late answer to the same request finds no taker.
  EXPECT_TRUE(page->AsyncRequestIdentifier().isEmpty());
  // Application, type and connector: no fields page was added by any of the three answers.
  EXPECT_EQ(3u, mWizard->StepFrames().size());
}

// With the type none there is nothing to read, so the wizard goes from the information page
// straight to the scripts, without connector, fields, options or notification page.
TEST_F(RecognitionWizardFormTest, PresetOfTypeNoneInstallsScriptsOnly)
{
  // The header given for the information step replaces the text on that page. The datasource id
  // differs from the file name, which shows below that the application name does not come from the
  // id.
  WritePreset(QStringLiteral("Scripts only"),
              QStringLiteral("<datasource><id>Scripts</id><type>none</type>"
                             "<stepheader><steptype>datasourceinformation</steptype><header><default>Only "
                             "scripts</default></header></stepheader>"
                             "<skipstep>datasourcefields</skipstep></datasource>"));
  Start();
  ChooseApplication(QStringLiteral("Scripts only"));
  auto* information = Visible<TWizardStepDataSourceInformationFrame>();
  ASSERT_NE(nullptr, information);
  EXPECT_EQ(QStringLiteral("Only scripts"), information->Label_Header->text());
  Next();
  SkipScripts();
  ASSERT_NE(nullptr, Visible<TWizardStepSummaryFrame>());
  Next();
  // The record is complete without a data source: the type is the text none, while fields and
  // settings stay empty.
  ASSERT_EQ(1, mFinished.size());
  const auto& record = mFinished.first();
  EXPECT_EQ(QStringLiteral("none"), record.DatasourceType);
  EXPECT_TRUE(record.DatasourceFields.isEmpty());
  EXPECT_TRUE(record.DatasourceSettings.isEmpty());
  EXPECT_EQ(QStringLiteral("Scripts only"), record.ApplicationName);
  // The full path of the preset is stored with the recognition, not just its name.
  EXPECT_EQ(QDir(PresetFolder()).filePath(QStringLiteral("Scripts only.xml")),
            GetIdentifierValue(record.WizardSettings, QStringLiteral("xmlfile")).toString());
}

// A page that the preset skips still has to leave its defaults in the settings, as if it had been
// shown and not touched.
TEST_F(RecognitionWizardFormTest, SkippedOptionsPageGivesADailySynchronizationAndTheSystemCodes)
{
  // Two datasource entries, so the wizard first asks which one to use. The first prefills the
  // source of its connector and skips the options page; the second is there to make the choice
  // necessary.
  WritePreset(
      QStringLiteral("Quick crm"),
      QStringLiteral("<datasource><id>Cloud</id><description><default>In the cloud</default></description>"
                     "<type>test/connector</type><basesetting><identifier>source</"
                     "identifier><value>quick.csv</value></basesetting>"
                     "<skipstep>datasourceoptions</skipstep></datasource>"
                     "<datasource><id>Local</id><type>none</type></datasource>"));
  Start();
  ChooseApplication(QStringLiteral("Quick crm"));
  auto* entries = Visible<TWizardStepApplicationDataSourceFrame>();
  ASSERT_NE(nullptr, entries);
  ASSERT_EQ(2, entries->DatasourceButtons().size());
  QTest::mouseClick(entries->DatasourceButtons().first(), Qt::LeftButton);
  auto* settings = Visible<TTestConnectorPage>();
  ASSERT_NE(nullptr, settings);
  // The base setting from the preset reached the page through SetDatasourceSettings.
  EXPECT_EQ(QStringLiteral("quick.csv"), settings->Edit_Source->text());
  // The null source keeps the prefilled quick.csv in the edit.
  ReadData(QString(), {QStringLiteral("Phone"), QStringLiteral("Name")},
           {QStringLiteral("0201234567"), QStringLiteral("Jan")});
  Next();
  ASSERT_NE(nullptr, Visible<TWizardStepClientNotificationFrame>());
  // The settings are read while the wizard is still on the notification page, so the skipped
  // page's values must be in place by then and not only at the finish.
  const auto& record = mWizard->CurrentSettings();
  EXPECT_EQ(QStringLiteral("day"), record.AutoUpdateFlags);
  EXPECT_EQ(QStringLiteral("31"),
            GetIdentifierValue(record.NumberSettings, QStringLiteral("CountryCode")).toString());
  // The id of the chosen entry is stored, so it is known which of the two was used.
  EXPECT_EQ(QStringLiteral("Cloud"),
            GetIdentifierValue(record.WizardSettings, QStringLiteral("xmldatasourceid")).toString());
  // Back passes over the skipped page.
  Back();
  EXPECT_NE(nullptr, Visible<TWizardStepDataSourceFieldsFrame>());
}

// An update of one part must not carry the other parts along. The existing recognition therefore
// has values for the parts that are expected to come out empty.
TEST_F(RecognitionWizardFormTest, EditingTheScriptsAloneSendsOnlyFieldsAndScripts)
{
  TCorvanti2014CommunicationEventReplicatorInfoRecord existing;
  existing.ReplicatorId = QStringLiteral("r-1");
  existing.ApplicationName = QStringLiteral("Crm");
  // Set to false on purpose: the result is expected to be true, so the value is not copied from
  // the existing recognition.
  existing.Enabled = false;
  existing.AutoUpdateFlags = QStringLiteral("hour");
  existing.DatasourceType = TestConnector;
  existing.DatasourceSettings = {{QStringLiteral("source"), QStringLiteral("crm.csv")}};
  existing.NumberSettings = {{QStringLiteral("CountryCode"), QStringLiteral("31")}};
  existing.DatasourceFields = {
      {QStringLiteral("Phone"), QStringLiteral("Phone"), QStringLiteral("Phone number"), {}, {}, false}};
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.Name = QStringLiteral("Open the crm");
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage;
  script.WebPage = QStringLiteral("https://crm.example/?q=$(Phone)");
  // Filled here so that the empty list at the end proves that it was cleared.
  script.RecognitionFields = {{QStringLiteral("Phone"), QStringLiteral("1")}};
  existing.Scripts = {script};
  mWizard->UpdateReplicator(existing, eCorvanti2014CommunicationCommandReplicatorInfoUpdateScripts);
  mWizard->show();
  // Only the scripts page is built, so there is nothing to go back to and its Next button already
  // finishes.
  ASSERT_EQ(1u, mWizard->StepFrames().size());
  ASSERT_NE(nullptr, Visible<TWizardStepScriptsFrame>());
  EXPECT_FALSE(mWizard->Button_Back->isVisible());
  EXPECT_EQ(QStringLiteral("OK"), mWizard->Button_Next->text());
  Next();
  ASSERT_EQ(1, mFinished.size());
  const auto& record = mFinished.first();
  // The update type and the identifier tell the receiver what to change and where; the empty
  // members after them are not part of this update.
  EXPECT_EQ(eCorvanti2014CommunicationCommandReplicatorInfoUpdateScripts, record.UpdateType);
  EXPECT_EQ(QStringLiteral("r-1"), record.ReplicatorId);
  EXPECT_TRUE(record.Enabled);
  EXPECT_TRUE(record.ApplicationName.isEmpty());
  EXPECT_TRUE(record.AutoUpdateFlags.isEmpty());
  EXPECT_TRUE(record.DatasourceType.isEmpty());
  EXPECT_TRUE(record.DatasourceSettings.isEmpty());
  EXPECT_TRUE(record.NumberSettings.isEmpty());
  EXPECT_TRUE(record.WizardSettings.isEmpty());
  // The fields go along with the scripts because the scripts help decide which fields are in use,
  // and thus their Disabled mark.
  ASSERT_EQ(1, record.DatasourceFields.size());
  ASSERT_EQ(1, record.Scripts.size());
  EXPECT_EQ(QStringLiteral("https://crm.example/?q=$(Phone)"), record.Scripts.first().WebPage);
  // The link keeps its placeholder while the filled-in field values are taken out of the script.
  EXPECT_TRUE(record.Scripts.first().RecognitionFields.isEmpty());
  EXPECT_FALSE(record.Scripts.first().IncludeCallFields);
}

// Three situations in one wizard: a new recognition on its first page, one that is under way, and
// an edit of an existing one.
TEST_F(RecognitionWizardFormTest, CloseQueries)
{
  // Cancel on the first page of a new recognition: no question.
  Start();
  QTest::mouseClick(mWizard->Button_Cancel, Qt::LeftButton);
  EXPECT_FALSE(mWizard->isVisible());
  EXPECT_TRUE(mMessageBoxes.isEmpty());

  // Further on the user is asked; No keeps the wizard.
  Start();
  ChooseApplication(QString());
  // Has to be set before the click, because the question is answered during it.
  mMessageBoxAnswer = QMessageBox::No;
  QTest::mouseClick(mWizard->Button_Cancel, Qt::LeftButton);
  EXPECT_TRUE(mWizard->isVisible());
  EXPECT_EQ(QStringList{QStringLiteral("The installation is not finished. Are you sure you want to exit?")},
            mMessageBoxes);
  // With Yes the same question lets the wizard go. This time it is closed as a window and not with
  // Cancel, and neither way may deliver a record.
  mMessageBoxAnswer = QMessageBox::Yes;
  mWizard->close();
  EXPECT_FALSE(mWizard->isVisible());
  EXPECT_TRUE(mFinished.isEmpty());

  // An edit left unchanged closes at once; a stored change asks.
  mMessageBoxes.clear();
  TCorvanti2014CommunicationEventReplicatorInfoRecord existing;
  existing.ReplicatorId = QStringLiteral("r-2");
  existing.DatasourceType = TestConnector;
  existing.DatasourceSettings = {{QStringLiteral("source"), QStringLiteral("a.csv")}};
  // An update of everything opens on the connector page with the stored source filled in, not on
  // the choice of application.
  mWizard->UpdateReplicator(existing, eCorvanti2014CommunicationCommandReplicatorInfoUpdateAll);
  mWizard->show();
  ASSERT_NE(nullptr, Visible<TTestConnectorPage>());
  EXPECT_EQ(QStringLiteral("a.csv"), Visible<TTestConnectorPage>()->Edit_Source->text());
  // Typed text counts as a change only after Next has taken it over, so Cancel closes without a
  // question.
  Visible<TTestConnectorPage>()->Edit_Source->setText(QStringLiteral("b.csv"));
  QTest::mouseClick(mWizard->Button_Cancel, Qt::LeftButton);
  EXPECT_FALSE(mWizard->isVisible()) << "a change on the visible page alone is not stored yet";
  EXPECT_TRUE(mMessageBoxes.isEmpty());
}

// --- Plain rules of the engine --------------------------------------------------------------

TEST(RecognitionWizardRulesTest, FieldUsage)
{
  using TField = TCorvanti2014CommunicationReplicatorDatasourceFieldRecord;
  // Use adds the one thing that refers to the field. It may be empty, for fields that are kept for
  // their type or for being virtual.
  struct TCase
  {
    const char* Name;
    TField Field;
    std::function<void(TCorvanti2014CommunicationCommandReplicatorInfoRecord&)> Use;
    bool Used;
  };
  // The text is captured by value, because the function runs in the loop below, long after the
  // argument is gone.
  auto webPage = [](const QString& aText) {
    return [aText](TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord) {
      TCorvanti2014CommunicationReplicatorScriptRecord script;
      script.WebPage = aText;
      aRecord.Scripts.append(script);
    };
  };
  // The last value in a field is its Disabled mark before the call. The phone case starts as true
  // and must be cleared, the last case starts as false and must be set. That last case also shows
  // that a name has to match as a whole: $(Remarks) does not use the field Remark.
  const TCase cases[] = {
      {"phone type", {QStringLiteral("Tel"), {}, QStringLiteral("Phone number"), {}, {}, true}, {}, true},
      {"virtual column",
       {QStringLiteral("Initials"),
        QStringLiteral("-1"),
        QStringLiteral("Name"),
        QStringLiteral("$LEFT(Name,1)"),
        {},
        false},
       {},
       true},
      {"body line in lower case",
       {QStringLiteral("Name"), {}, QStringLiteral("Name"), {}, {}, false},
       [](auto& aRecord) { aRecord.NotificationTemplate.Body = {QStringLiteral("Caller: $(name)")}; },
       true},
      {"header",
       {QStringLiteral("Company"), {}, QStringLiteral("Organization"), {}, {}, false},
       [](auto& aRecord) { aRecord.NotificationTemplate.Header = QStringLiteral("$(Company) calls"); },
       true},
      {"web page",
       {QStringLiteral("Id"), {}, QStringLiteral("Custom field"), {}, {}, false},
       webPage(QStringLiteral("https://x/?id=$(ID)")),
       true},
      {"keystroke",
       {QStringLiteral("Id"), {}, QStringLiteral("Custom field"), {}, {}, false},
       [](auto& aRecord) {
         TCorvanti2014CommunicationReplicatorScriptRecord script;
         script.KeyStrokes = {{0, 0, QStringLiteral("$(Id)")}};
         aRecord.Scripts.append(script);
       },
       true},
      {"macro parameter",
       {QStringLiteral("Id"), {}, QStringLiteral("Custom field"), {}, {}, false},
       [](auto& aRecord) {
         TCorvanti2014CommunicationReplicatorScriptRecord script;
         script.CSDParams = {{QStringLiteral("customer"), QStringLiteral("$(Id)")}};
         aRecord.Scripts.append(script);
       },
       true},
      {"required by the script file",
       {QStringLiteral("Debtor"), {}, QStringLiteral("Custom field"), {}, {}, false},
       [](auto& aRecord) {
         // The script itself has no placeholder. Its file exact.xml is looked up as "exact", and
         // the answer requires DEBTOR, which matches the field Debtor without regard to case.
         TCorvanti2014CommunicationReplicatorScriptRecord script;
         script.XmlFile = QStringLiteral("exact.xml");
         aRecord.Scripts.append(script);
       },
       true},
      {"nothing",
       {QStringLiteral("Remark"), {}, QStringLiteral("Custom field"), {}, {}, false},
       webPage(QStringLiteral("$(Remarks)")),
       false},
  };
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    TCorvanti2014CommunicationCommandReplicatorInfoRecord record;
    record.DatasourceFields = {testCase.Field};
    // Calling an empty std::function would throw, so cases without a use are passed over.
    if (testCase.Use)
      testCase.Use(record);
    QStringList asked;
    TWizard::UpdateFieldUsage(record, [&](const QString& aName) {
      asked += aName;
      TScriptAvailabilityRecord availability;
      // Other scripts get a default answer that requires no fields.
      if (aName == QLatin1String("exact"))
        availability.RequiredRecognitionFields = {QStringLiteral("DEBTOR")};
      return availability;
    });
    // Disabled is the reverse of used.
    EXPECT_EQ(!testCase.Used, record.DatasourceFields.first().Disabled);
  }
}

// Checks how a script is filled with the fields' test values for a trial run: which texts are
// replaced, in what order, and which values are left alone.
TEST(RecognitionWizardRulesTest, ScriptTestValuesReplaceExactPlaceholdersInFieldOrder)
{
  // The test value of Name itself holds a placeholder for Id, the field after it, which makes the
  // order of replacement visible.
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray fields = {
      {QStringLiteral("Name"), {}, {}, {}, QStringLiteral("Jan $(Id)"), false},
      {QStringLiteral("Id"), {}, {}, {}, QStringLiteral("42"), false},
  };
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  // The last placeholder is in lower case and stays as it is: here the case must match, unlike in
  // the field usage rules above.
  script.WebPage = QStringLiteral("https://x/?n=$(Name)&i=$(Id)&l=$(name)");
  script.ApplicationArguments = QStringLiteral("$(Id) $(Id)");
  // One parameter is text and one is a number; the number has to pass through unchanged.
  script.CSDParams = {{QStringLiteral("who"), QStringLiteral("$(Name)")}, {QStringLiteral("count"), 3}};
  script.KeyStrokes = {{0, 0, QStringLiteral("$(Id)")}};
  const auto tested = TWizard::ScriptWithTestValues(script, fields);
  // Name goes first, so an Id placeholder inside its test value is replaced afterwards.
  EXPECT_EQ(QStringLiteral("https://x/?n=Jan 42&i=42&l=$(name)"), tested.WebPage);
  // Repeated placeholders are all replaced, not just the first.
  EXPECT_EQ(QStringLiteral("42 42"), tested.ApplicationArguments);
  EXPECT_EQ(QStringLiteral("Jan 42"), tested.CSDParams.at(0).Value.toString());
  EXPECT_EQ(3, tested.CSDParams.at(1).Value.toInt());
  EXPECT_EQ(QStringLiteral("42"), tested.KeyStrokes.at(0).ExtraValue);
  // The result lists both fields with their test values, whether or not a text used them.
  ASSERT_EQ(2, tested.RecognitionFields.size());
  // The fields were given without identifiers, so the label is what names the entry here.
  EXPECT_EQ(QStringLiteral("Id"), tested.RecognitionFields.at(1).Identifier);
  EXPECT_EQ(QStringLiteral("42"), tested.RecognitionFields.at(1).Value.toString());
}

} // namespace
