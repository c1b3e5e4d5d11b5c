/*
 * Runs the recognition wizard as an edit of one page. An existing recognition goes in, the
 * notification page gets a new template, and the OK button delivers a record through the finish
 * callback. The checks then compare that record's template and the Disabled mark of its fields
 * with the placeholders in the template.
 */
#include "wizard/recognition/CorvantiConfiguration2014WizardForm.h"
#include "wizard/recognition/WizardStepClientNotificationFrame.h"

#include "QtPrinters.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The recognition wizard finishing a change of the client notification alone: a field that the
// template shows stays synchronized, also when the page wrote its placeholder with escapes.
TEST(NotificationFieldUsageTest, FieldsTheTemplateShowsStaySynchronized)
{
  // Stays empty and is declared before the wizard, so the folder exists as long as the wizard
  // does.
  QTemporaryDir presets;
  ASSERT_TRUE(presets.isValid());
  TCorvantiConfiguration2014WizardForm wizard(nullptr, presets.path());
  QList<TCorvanti2014CommunicationCommandReplicatorInfoRecord> finished;
  wizard.OnWizardFinished([&](const TCorvanti2014CommunicationCommandReplicatorInfoRecord& aRecord) {
    finished.append(aRecord);
  });
  wizard.OnMessageBox([](int, const QString&, int) { return 0; });

  TCorvanti2014CommunicationEventReplicatorInfoRecord existing;
  existing.ReplicatorId = QStringLiteral("r-1");
  existing.ApplicationName = QStringLiteral("Orders");
  existing.DatasourceType = QStringLiteral("csv/text file");
  // The last value is Disabled. It starts as false for all four fields, so a true in the result
  // can only have been set by the wizard. One label holds brackets, which a placeholder has to
  // escape.
  existing.DatasourceFields = {
      {QStringLiteral("Phone"), QStringLiteral("phone"), QStringLiteral("Phone number"), {}, {}, false},
      {QStringLiteral("Name"), QStringLiteral("name"), QStringLiteral("Name"), {}, {}, false},
      {QStringLiteral("Total (net)"), QStringLiteral("total"), QStringLiteral("Custom field"), {}, {}, false},
      {QStringLiteral("Region"), QStringLiteral("region"), QStringLiteral("Custom field"), {}, {}, false}};
  existing.NotificationTemplate = {QStringLiteral("Incoming call"), {QStringLiteral("Old")}};
  // This update type makes the notification page the first and last page.
  wizard.UpdateReplicator(existing, eCorvanti2014CommunicationCommandReplicatorInfoUpdateClientNotification);
  wizard.resize(800, 600);
  wizard.show();
  auto* page = qobject_cast<TWizardStepClientNotificationFrame*>(wizard.VisibleFrame());
  ASSERT_NE(nullptr, page);
  // What the page writes for the user's choice of fields.
  page->SetNotificationTemplate({QStringLiteral("Call"), {QStringLiteral("$(Total (net\\)) for $(name)")}});
  // The caption shows that this page finishes the wizard, so the click below delivers the record.
  ASSERT_EQ(QStringLiteral("OK"), wizard.Button_Next->text());
  QTest::mouseClick(wizard.Button_Next, Qt::LeftButton);

  ASSERT_EQ(1, finished.size());
  const auto& record = finished.first();
  // The placeholder $(name) is rewritten with the label's own case, while the escaped bracket in
  // the other one is kept.
  EXPECT_EQ(QStringList{QStringLiteral("$(Total (net\\)) for $(Name)")}, record.NotificationTemplate.Body);
  ASSERT_EQ(4, record.DatasourceFields.size());
  EXPECT_FALSE(record.DatasourceFields.at(0).Disabled); // the phone number is always used
  EXPECT_FALSE(record.DatasourceFields.at(1).Disabled);
  // The escaped $(Total (net\)) is recognized as the field Total (net).
  EXPECT_FALSE(record.DatasourceFields.at(2).Disabled);
  // Neither the header nor the body names Region, and its type is not a phone number.
  EXPECT_TRUE(record.DatasourceFields.at(3).Disabled);
}

} // namespace
