// The fields page inside the real recognition wizard: what the user does on it (rename, retype,
// add a virtual column through its dialog) decides whether Next moves on and what the finished
// recognition carries.
#include "ModalDialogs.h"
#include "QtPrinters.h"

#include "datasources/WizardStepDataSourceSettingsFrame.h"
#include "phone/RegionMaps.h"
#include "widgets/KeyPressPanel.h"
#include "wizard/recognition/CorvantiConfiguration2014WizardForm.h"
#include "wizard/recognition/VirtualColumnConfigurationForm.h"
#include "wizard/recognition/WizardStepApplicationFrame.h"
#include "wizard/recognition/WizardStepClientNotificationFrame.h"
#include "wizard/recognition/WizardStepDataSourceFieldsFrame.h"
#include "wizard/recognition/WizardStepDataSourceOptionsFrame.h"
#include "wizard/recognition/WizardStepDataSourceTypeFrame.h"
#include "wizard/recognition/WizardStepScriptsFrame.h"
#include "wizard/recognition/WizardStepSummaryFrame.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TWizard = TCorvantiConfiguration2014WizardForm;
using TSettings = TCorvanti2014CommunicationIdentifierValueRecordArray;

// Type identifier that ties the connector together: the wizard gets it for index 0 in SetUp, and
// the page hands the same value to its base class.
const QString CsvConnector = QStringLiteral("fields/csv");

// Connector page without inputs. It reports the same file setting whenever it is asked, so the
// user has nothing to fill in before Next.
class TCsvConnectorPage : public TWizardStepDataSourceSettingsFrame
{
public:
  explicit TCsvConnectorPage(QWidget* aOwner)
      : TWizardStepDataSourceSettingsFrame(aOwner, QStringLiteral("CSV"), CsvConnector)
  {
  }
  TSettings DatasourceSettings() const override
  {
    return {{QStringLiteral("file"), QStringLiteral("crm.csv")}};
  }
  // Settings handed in are dropped, because the page has no control to show them in and
  // DatasourceSettings is constant.
  void SetDatasourceSettings(const TSettings&) override {}
};

// Runs a real wizard whose questions to the application are answered by lambdas. Data requests and
// finished recognitions are only collected in lists, so the test decides when an answer arrives
// and can count both.
class FieldsPageInWizardTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which copes
    // with a wizard that was not made yet.
    ASSERT_TRUE(mFolder.isValid());
    ASSERT_TRUE(QDir(mFolder.path()).mkpath(QStringLiteral("applications")));
    ASSERT_TRUE(QDir(mFolder.path()).mkpath(QStringLiteral("scripts")));
    // A fixed region keeps the options page independent of the machine that runs the test. The
    // source is static, so it outlives this fixture until TearDown clears it.
    const int geoId = TRegionMaps::GeoIdFromTerritory(QLocale::Netherlands);
    TWizardStepDataSourceOptionsFrame::SetUserGeoIdSource([geoId] { return geoId; });
    mWizard =
        std::make_unique<TWizard>(nullptr, QDir(mFolder.path()).filePath(QStringLiteral("applications")));
    // QDir::filePath returns the path without a trailing slash, so it is added here.
    mWizard->SetScriptsFolder(QDir(mFolder.path()).filePath(QStringLiteral("scripts")) + QLatin1Char('/'));
    mWizard->resize(900, 620);
    mWizard->OnGetDatasourceTypeCount([] { return 1; });
    // The count above is 1, so index 0 is the one valid index; other indexes give an empty
    // identifier.
    mWizard->OnGetDatasourceTypeIdentifier([](int aIndex) { return aIndex == 0 ? CsvConnector : QString(); });
    mWizard->OnGetDatasourceTypeHeader([](const QString&) { return QStringLiteral("CSV"); });
    // OpenFieldsPage clicks the first of the base method buttons, so this connector has to count
    // as a base method.
    mWizard->OnGetDatasourceTypeBaseMethod([](const QString&) { return true; });
    mWizard->OnGetDatasourceTypeStepFrame(
        [](QWidget* aOwner, const QString&) { return new TCsvConnectorPage(aOwner); });
    // Nothing is answered here. The identifier is kept because OpenFieldsPage must give it back
    // with the sample.
    mWizard->OnDatasourceRequestData([this](const QString&, const QString& aRequestId, int,
                                            const TSettings&) { mRequestIds.append(aRequestId); });
    mWizard->OnGetDatasourceSummary([](const QString& aType, const TSettings&) { return aType; });
    mWizard->OnWizardFinished([this](const TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord) {
      mFinished.append(aRecord);
    });
    // Answers at once, so no question waits for a user.
    mWizard->OnMessageBox([](int, const QString&, int) { return 0; });
  }
  void TearDown() override
  {
    // The wizard goes first, while the region source and the temporary folder it was given still
    // exist.
    mWizard.reset();
    TWizardStepDataSourceOptionsFrame::SetUserGeoIdSource(nullptr);
  }

  // Gives null when another page is visible, so a null check on the result is also the check of
  // which page the wizard shows. The connector page has no Q_OBJECT, which rules out qobject_cast
  // for it.
  template <typename TPage> TPage* Visible() const { return dynamic_cast<TPage*>(mWizard->VisibleFrame()); }

  void Next()
  {
    // A click on a disabled button would do nothing and the test would fail later, far from the
    // cause. The assertion leaves this helper only; the caller goes on.
    ASSERT_TRUE(mWizard->Button_Next->isEnabled());
    QTest::mouseClick(mWizard->Button_Next, Qt::LeftButton);
  }

  // Custom configuration, the CSV connector, and its answer: Phone, Name, Company over two rows.
  void OpenFieldsPage()
  {
    mWizard->CreateReplicator();
    mWizard->show();
    // The simulated clicks below need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWizard.get()));
    auto* application = Visible<TWizardStepApplicationFrame>();
    ASSERT_NE(nullptr, application);
    QTest::mouseClick(application->Button_CustomApplication, Qt::LeftButton);
    auto* type = Visible<TWizardStepDataSourceTypeFrame>();
    ASSERT_NE(nullptr, type);
    QTest::mouseClick(type->BaseMethodButtons().first(), Qt::LeftButton);
    ASSERT_NE(nullptr, Visible<TCsvConnectorPage>());
    Next();
    // Next on the connector page must have asked for data exactly once; the wizard now waits for
    // the answer to that request.
    ASSERT_EQ(1, mRequestIds.size());
    // The field types are left empty, so the wizard has to derive them from the sample. The
    // identifiers c0 to c2 differ from the labels, which lets the test see later that a rename
    // changes the label alone.
    const std::optional<TJsonValue> answer = ParseJson(
        QByteArray(R"({"DatasourceFields":[{"FieldLabel":"Phone","Identifier":"c0","FieldType":""},)"
                   R"({"FieldLabel":"Name","Identifier":"c1","FieldType":""},)"
                   R"({"FieldLabel":"Company","Identifier":"c2","FieldType":""}],)"
                   R"("DatasourceRows":[["020 123 4567","Jan","Acme"],["+31 30 765 4321","Piet","Bolt"]],)"
                   R"("DatasourceSettings":{}})"));
    ASSERT_TRUE(answer.has_value());
    // The empty second argument means there is no error text. The identifier must be that of the
    // request, or the answer reaches no page.
    mWizard->DatasourceRequestDataResponse(mRequestIds.first(), QString(), &*answer);
    mFields = Visible<TWizardStepDataSourceFieldsFrame>();
    ASSERT_NE(nullptr, mFields);
  }

  // Takes the position among the line edits as the column number, which needs one edit per column
  // in column order. The edit is looked up at each call, so no pointer is kept if the panel builds
  // its controls anew.
  QLineEdit* Edit(int aColumn) const
  {
    return mFields->Panel_FieldsInner->findChildren<QLineEdit*>().at(aColumn);
  }
  QComboBox* Combo(int aColumn) const
  {
    return mFields->Panel_FieldsInner->findChildren<QComboBox*>().at(aColumn);
  }

  // Declared before the wizard, and so destroyed after it.
  QTemporaryDir mFolder;
  std::unique_ptr<TWizard> mWizard;
  QStringList mRequestIds;
  QList<TCorvanti2014CommunicationCommandReplicatorInfoRecord> mFinished;
  // Owned by the wizard and null until OpenFieldsPage succeeds.
  TWizardStepDataSourceFieldsFrame* mFields = nullptr;
};

// One walk through the wizard with three attempts to leave the fields page: two are stopped for
// different reasons, the third goes through and its result is checked in the finished record.
TEST_F(FieldsPageInWizardTest, NextStaysWhileFieldsAreWrongAndTheRecognitionGetsWhatTheUserMade)
{
  OpenFieldsPage();
  EXPECT_EQ(0, Combo(0)->currentIndex()); // the sample reads as phone numbers

  // Two columns named alike: Next keeps the page and says why.
  Edit(1)->selectAll();
  // Typing replaces the selected text. COMPANY differs from the third column's Company in case
  // only, so the names are compared without case, and the message shows the lower case form.
  QTest::keyClicks(Edit(1), QStringLiteral("COMPANY"));
  Next();
  ASSERT_EQ(mFields, Visible<TWizardStepDataSourceFieldsFrame>());
  EXPECT_EQ(QStringLiteral("Fieldnames must be unique. company exists more than once"),
            mFields->Label_StopReason->text());

  // No phone number left: stopped again.
  Edit(1)->setText(QStringLiteral("Contact)"));
  // Column 0 was the only phone number, so any other type leaves the recognition without one.
  // Index 0 restores it below.
  Combo(0)->setCurrentIndex(9);
  Next();
  ASSERT_EQ(mFields, Visible<TWizardStepDataSourceFieldsFrame>());
  EXPECT_EQ(QStringLiteral("At least one field must be a phone number"), mFields->Label_StopReason->text());
  Combo(0)->setCurrentIndex(0);

  // A virtual column through the add button and the dialog.
  QStringList offered;
  // Has to be set up before the click, because the dialog is modal and is worked from inside this
  // handler. It fills offered by reference, to be checked after the dialog is gone.
  WhenModalShown([&](QWidget* aModal) {
    auto* form = qobject_cast<TCorvantiConfiguration2014VirtualColumnConfigurationForm*>(aModal);
    ASSERT_NE(nullptr, form);
    for (int i = 0; i < form->ListBox_RecognitionFields->count(); ++i)
      offered.append(form->ListBox_RecognitionFields->item(i)->text());
    form->Edit_Name->setText(QStringLiteral("Display"));
    // The placeholder is in lower case although the column is now called Contact, and the function
    // names its column without a placeholder.
    form->Edit_Definition->setText(QStringLiteral("$(contact) ($LEFT(Company,2))"));
    QTest::mouseClick(form->Button_OK, Qt::LeftButton);
  });
  // The panel is found by its object name, so renaming it in the page breaks this lookup.
  auto* add = mFields->Panel_FieldsInner->findChild<TKeyPressPanel*>(QStringLiteral("Panel_AddColumn"));
  ASSERT_NE(nullptr, add);
  QTest::mouseClick(add, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  // Lets queued events run before the list is compared; if the dialog had not been handled by
  // then, offered would still be empty.
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
  // The dialog offers the names as edited on the page, not those of the sample.
  EXPECT_EQ((QStringList{QStringLiteral("Phone"), QStringLiteral("Contact"), QStringLiteral("Company")}),
            offered);
  KeepScreenshot(mWizard.get(), QStringLiteral("recognition-wizard-fields"));

  Next();
  ASSERT_NE(nullptr, Visible<TWizardStepDataSourceOptionsFrame>());
  // The reason of the earlier stop is cleared once Next succeeds. The page still exists after the
  // wizard has moved on, so its label can be read.
  EXPECT_TRUE(mFields->Label_StopReason->text().isEmpty());
  Next();
  ASSERT_NE(nullptr, Visible<TWizardStepClientNotificationFrame>());
  Next();
  auto* scripts = Visible<TWizardStepScriptsFrame>();
  ASSERT_NE(nullptr, scripts);
  // No script was added, so the page is left by its own Skip button instead of Next.
  QTest::mouseClick(scripts->Button_Skip, Qt::LeftButton);
  ASSERT_NE(nullptr, Visible<TWizardStepSummaryFrame>());
  Next();

  ASSERT_EQ(1, mFinished.size());
  const TDatasourceFieldRecordArray& fields = mFinished.first().DatasourceFields;
  // Three sample columns and the virtual one, which comes last at index 3.
  ASSERT_EQ(4, fields.size());
  EXPECT_EQ(QStringLiteral("Phone"), fields.at(0).FieldLabel);
  EXPECT_EQ(QStringLiteral("Phone number"), fields.at(0).FieldType);
  // The test value comes from the first sample row, spaces included.
  EXPECT_EQ(QStringLiteral("020 123 4567"), fields.at(0).DefaultTestValue);
  // The edit was given "Contact)"; the closing bracket, which would end a placeholder such as
  // $(contact) too early, is gone from the label.
  EXPECT_EQ(QStringLiteral("Contact"), fields.at(1).FieldLabel);
  // The rename leaves the identifier from the sample in place.
  EXPECT_EQ(QStringLiteral("c1"), fields.at(1).Identifier);
  EXPECT_EQ(QStringLiteral("Display"), fields.at(3).FieldLabel);
  // A virtual column has no column in the sample, which its identifier -1 marks.
  EXPECT_EQ(QStringLiteral("-1"), fields.at(3).Identifier);
  EXPECT_EQ(QStringLiteral("Custom field"), fields.at(3).FieldType);
  EXPECT_EQ(QStringLiteral("$(contact) ($LEFT(Company,2))"), fields.at(3).FieldDefinition);
  // Worked out on the first row: $(contact) gives Jan, and the first two characters of Acme give
  // Ac, so the text is "Jan (Ac)".
  EXPECT_EQ(QStringLiteral("Jan (Ac)"), fields.at(3).DefaultTestValue);
  // A virtual column is always kept for synchronization.
  EXPECT_FALSE(fields.at(3).Disabled);
}

} // namespace
