#include "QtPrinters.h"
#include "mainwindow/LocationInfoForm.h"
#include "mainwindow/ReplicatorNameForm.h"
#include "mainwindow/SynchronizationInfoForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString Dutch(const QString& aText)
{
  static const QHash<QString, QString> table = {
      {QStringLiteral("OK"), QStringLiteral("OK")},
      {QStringLiteral("Cancel"), QStringLiteral("Annuleren")},
      {QStringLiteral("Synchronization"), QStringLiteral("Synchronisatie")},
      {QStringLiteral("Automatic synchronization every day"),
       QStringLiteral("Elke dag automatisch synchroniseren")},
      {QStringLiteral("Database area code"), QStringLiteral("Netnummer database")},
      {QStringLiteral("Recognition name"), QStringLiteral("Naam herkenning")},
  };
  return table.value(aText, aText);
}

// Shows the dialog modally, lets aAct work on it once it runs, and returns how it closed.
int RunModal(QDialog& aDialog, const std::function<void()>& aAct)
{
  QTimer::singleShot(0, &aDialog, aAct);
  return aDialog.exec();
}

struct TSynchronizationCase
{
  const char* Given;
  int ShownIndex;
  const char* ShownText;
  const char* Returned;
};

class SynchronizationInfoFormTest : public ::testing::TestWithParam<TSynchronizationCase>
{
};

TEST_P(SynchronizationInfoFormTest, SelectsTheFlagAndReturnsItOnOk)
{
  TCorvanti2014SynchronizationInfoForm form;
  form.OnTranslate(Dutch);
  form.Initialize();
  form.SetSynchronization(QString::fromUtf8(GetParam().Given));
  auto* list = form.findChild<QComboBox*>(QStringLiteral("ComboBox_Synchronization"));
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(4, list->count());
  EXPECT_EQ(GetParam().ShownIndex, list->currentIndex());
  EXPECT_EQ(QString::fromUtf8(GetParam().ShownText), list->currentText());
  const int result = RunModal(form, [&form] {
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button_OK")), Qt::LeftButton);
  });
  EXPECT_EQ(QDialog::Accepted, result);
  EXPECT_EQ(QString::fromUtf8(GetParam().Returned), form.Synchronization());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SynchronizationInfoFormTest,
    ::testing::Values(TSynchronizationCase{"", 0, "Only synchronize manually", ""},
                      TSynchronizationCase{"hour", 1, "Automatic synchronization every hour", "hour"},
                      TSynchronizationCase{"day", 2, "Elke dag automatisch synchroniseren", "day"},
                      TSynchronizationCase{"week", 3, "Automatic synchronization every week", "week"},
                      TSynchronizationCase{"Week", 2, "Elke dag automatisch synchroniseren", "day"},
                      TSynchronizationCase{"month", 2, "Elke dag automatisch synchroniseren", "day"}));

TEST(SynchronizationInfoForm, NoSelectionReadsAsDay)
{
  TCorvanti2014SynchronizationInfoForm form;
  form.Initialize();
  EXPECT_EQ(QStringLiteral("day"), form.Synchronization());
  EXPECT_EQ(QStringLiteral("Synchronization"), form.windowTitle());
}

TEST(SmallDialogs, InitializeTranslatesCaptionButtonsAndLabels)
{
  TCorvantiConfiguration2014LocationInfoForm location;
  location.OnTranslate(Dutch);
  location.Initialize();
  EXPECT_EQ(QStringLiteral("Enter the import number settings"), location.windowTitle());
  EXPECT_EQ(QStringLiteral("Netnummer database"),
            location.findChild<QLabel*>(QStringLiteral("Label_AreaCode"))->text());
  EXPECT_EQ(QStringLiteral("Database country code"),
            location.findChild<QLabel*>(QStringLiteral("Label_CountryCode"))->text());
  EXPECT_EQ(QStringLiteral("Annuleren"),
            location.findChild<QPushButton*>(QStringLiteral("Button_Cancel"))->text());

  TCorvantiConfiguration2014ReplicatorNameForm name;
  name.OnTranslate(Dutch);
  name.Initialize();
  EXPECT_EQ(QStringLiteral("Naam herkenning"), name.windowTitle());
  EXPECT_TRUE(name.findChild<QPushButton*>(QStringLiteral("Button_OK"))->isDefault());
}

TEST(SmallDialogs, NameAndLocationReturnWhatWasTypedIncludingNothing)
{
  TCorvantiConfiguration2014ReplicatorNameForm name;
  name.Initialize();
  name.SetReplicatorName(QStringLiteral("CRM contacts"));
  int result = RunModal(name, [&name] {
    auto* edit = name.findChild<QLineEdit*>(QStringLiteral("Edit_Name"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Return); // the default button
  });
  EXPECT_EQ(QDialog::Accepted, result);
  EXPECT_EQ(QString(), name.ReplicatorName());

  TCorvantiConfiguration2014LocationInfoForm location;
  location.Initialize();
  location.SetAreaCode(QStringLiteral("20"));
  location.SetCountryCode(QStringLiteral("31"));
  result = RunModal(location, [&location] {
    auto* area = location.findChild<QLineEdit*>(QStringLiteral("Edit_AreaCode"));
    area->clear();
    QTest::keyClicks(area, QStringLiteral("010"));
    location.findChild<QLineEdit*>(QStringLiteral("Edit_CountryCode"))->clear();
    QTest::mouseClick(location.findChild<QPushButton*>(QStringLiteral("Button_OK")), Qt::LeftButton);
  });
  EXPECT_EQ(QDialog::Accepted, result);
  EXPECT_EQ(QStringLiteral("010"), location.AreaCode());
  EXPECT_EQ(QString(), location.CountryCode());

  result = RunModal(location, [&location] {
    QTest::mouseClick(location.findChild<QPushButton*>(QStringLiteral("Button_Cancel")), Qt::LeftButton);
  });
  EXPECT_EQ(QDialog::Rejected, result);
}

} // namespace
