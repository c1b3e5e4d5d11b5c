/*
 * Checks the ODBC catalog functions and the connection dialog against a real SQLite ODBC driver.
 * The suite shares one environment with a single registered data source and driver, which the
 * tests use for exact counts and names. The dialog tests go both ways: a connection string is
 * loaded and read back from the widgets, or widgets are operated and the resulting string is
 * compared. Connection tests started from the dialog finish later, so those cases run the event
 * loop until the button is enabled again.
 */
#include "OdbcTestEnvironment.h"

#include "datasources/OdbcCatalog.h"
#include "datasources/connectors/OdbcConnectionDialog.h"

#include "ModalDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// One private ODBC configuration for the whole program, made before any ODBC call.
class OdbcConnectionDialogTest : public ::testing::Test
{
protected:
  // Runs once before the first test of the suite. The environment must exist before Execute, which
  // connects through the data source name it registers; an empty result from Execute means
  // success.
  static void SetUpTestSuite()
  {
    gEnvironment = std::make_unique<TOdbcTestEnvironment>();
    ASSERT_TRUE(gEnvironment->IsValid()) << "the SQLite ODBC driver is not installed";
    ASSERT_EQ(TOdbcTestEnvironment::Execute(
                  QStringLiteral("DSN=%1").arg(TOdbcTestEnvironment::DataSourceName),
                  {QStringLiteral("CREATE TABLE IF NOT EXISTS Contacts (Name TEXT, Phone TEXT)"),
                   QStringLiteral("INSERT INTO Contacts VALUES ('Anna', '+31 20 123 4567')")}),
              QString());
  }
  // Releases the environment after the last test, instead of leaving it to static destruction at
  // program exit.
  static void TearDownTestSuite() { gEnvironment.reset(); }

  static inline std::unique_ptr<TOdbcTestEnvironment> gEnvironment;
};

TEST_F(OdbcConnectionDialogTest, CatalogListsTheRegisteredDataSourceAndDriver)
{
  QString error;
  const QList<TOdbcDataSource> dataSources = TOdbcCatalog::DataSources(&error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  // Exactly one entry also shows that no data source from the machine's own configuration is
  // listed. ASSERT stops the test here, since indexing an empty list would be invalid.
  ASSERT_EQ(dataSources.size(), 1);
  EXPECT_EQ(dataSources[0].Name, TOdbcTestEnvironment::DataSourceName);
  EXPECT_EQ(dataSources[0].Description, TOdbcTestEnvironment::DriverName);

  const QList<TOdbcDriver> drivers = TOdbcCatalog::Drivers(&error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_EQ(drivers.size(), 1);
  EXPECT_EQ(drivers[0].Name, TOdbcTestEnvironment::DriverName);
}

// TestConnection returns an empty string on success and an error text otherwise. The failing
// string carries a password so that the test can check that the error text does not repeat it.
TEST_F(OdbcConnectionDialogTest, TestConnectionReportsTheDriverWithoutThePassword)
{
  EXPECT_EQ(TOdbcCatalog::TestConnection(QStringLiteral("DSN=%1").arg(TOdbcTestEnvironment::DataSourceName)),
            QString());
  const QString missing =
      TOdbcCatalog::TestConnection(QStringLiteral("DSN=NoSuchSource;UID=anna;PWD=Geheim#42"));
  EXPECT_FALSE(missing.isEmpty());
  EXPECT_FALSE(missing.contains(QStringLiteral("Geheim#42"))) << missing.toStdString();
  // The SQLite driver cannot create a database in a folder that does not exist.
  const QString unreachable =
      TOdbcCatalog::TestConnection(QStringLiteral("DRIVER={%1};Database=%2/no/such/folder/x.db")
                                       .arg(TOdbcTestEnvironment::DriverName, gEnvironment->Folder()));
  EXPECT_FALSE(unreachable.isEmpty());
}

TEST_F(OdbcConnectionDialogTest, PresetFromStringShowsFieldsAndMasksThePassword)
{
  TOdbcConnectionDialog dialog;
  // The braces quote the semicolon: without them the password would end at "Ge" and "heim}" would
  // be read as a separate part. The field shows the bare value, and the rebuilt string has the
  // braces again.
  const QString stored =
      QStringLiteral("DSN=%1;UID=anna;PWD={Ge;heim};Timeout=1000").arg(TOdbcTestEnvironment::DataSourceName);
  dialog.SetConnectionString(stored);

  EXPECT_TRUE(dialog.RadioButton_UseDataSource->isChecked());
  EXPECT_TRUE(dialog.ComboBox_DataSources->isEnabled());
  EXPECT_FALSE(dialog.ComboBox_Drivers->isEnabled());
  EXPECT_EQ(dialog.ComboBox_DataSources->currentData().toString(), TOdbcTestEnvironment::DataSourceName);
  EXPECT_EQ(dialog.Edit_UserName->text(), QStringLiteral("anna"));
  EXPECT_EQ(dialog.Edit_Password->text(), QStringLiteral("Ge;heim"));
  EXPECT_EQ(dialog.Edit_Password->echoMode(), QLineEdit::Password);
  // A key without a field of its own ends up here, so it survives the round trip.
  EXPECT_EQ(dialog.Edit_OtherAttributes->text(), QStringLiteral("Timeout=1000"));
  // The string keeps the password for the service; the label never shows it.
  EXPECT_EQ(
      dialog.ConnectionString(),
      QStringLiteral("DSN=%1;UID=anna;PWD={Ge;heim};Timeout=1000").arg(TOdbcTestEnvironment::DataSourceName));
  // Looks for the part after the semicolon, which would remain visible if masking stopped at the
  // first one.
  EXPECT_FALSE(dialog.Label_ConnectionString->text().contains(QStringLiteral("heim")));
  // The mask has eight stars for a seven-character password, so it does not give away the length.
  EXPECT_TRUE(dialog.Label_ConnectionString->text().contains(QStringLiteral("PWD=********")));
}

TEST_F(OdbcConnectionDialogTest, ChoosingADriverBuildsAStringTheDriverConnectsWith)
{
  TOdbcConnectionDialog dialog;
  dialog.show();
  QTest::mouseClick(dialog.RadioButton_UseDriver, Qt::LeftButton);
  ASSERT_TRUE(dialog.RadioButton_UseDriver->isChecked());
  EXPECT_FALSE(dialog.ComboBox_DataSources->isEnabled());
  ASSERT_EQ(dialog.ComboBox_Drivers->currentData().toString(), TOdbcTestEnvironment::DriverName);
  QTest::keyClicks(dialog.Edit_Database, gEnvironment->DatabasePath());
  // DATABASE is typed here although it has its own field. The expected string keeps the field's
  // path and drops "/elsewhere.db", while Timeout=2000 is carried over.
  QTest::keyClicks(dialog.Edit_OtherAttributes, QStringLiteral("Timeout=2000;DATABASE=/elsewhere.db"));

  const QString built = dialog.ConnectionString();
  // Passing both values in one arg() call keeps a "%1" inside the path from being replaced.
  EXPECT_EQ(built, QStringLiteral("DRIVER=%1;DATABASE=%2;Timeout=2000")
                       .arg(TOdbcTestEnvironment::DriverName, gEnvironment->DatabasePath()));
  EXPECT_TRUE(dialog.ButtonBox->button(QDialogButtonBox::Ok)->isEnabled());

  QTest::mouseClick(dialog.Button_TestConnection, Qt::LeftButton);
  // The button being enabled again marks the end of the connection test. qWaitFor processes events
  // meanwhile and gives up after 20 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Button_TestConnection->isEnabled(); }, 20000));
  EXPECT_EQ(dialog.Label_TestConnectionResult->text(), QStringLiteral("Connection succeeded"));
  KeepScreenshot(&dialog, QStringLiteral("odbc-connection-dialog"));
}

TEST_F(OdbcConnectionDialogTest, FailedTestShowsTheReasonAndHidesThePassword)
{
  TOdbcConnectionDialog dialog;
  // The driver exists but the folder does not, so the failure comes from opening the database and
  // not from an unknown driver.
  dialog.SetConnectionString(QStringLiteral("DRIVER={%1};Database=%2/missing/x.db;PWD=Topsecret9")
                                 .arg(TOdbcTestEnvironment::DriverName, gEnvironment->Folder()));
  ASSERT_TRUE(dialog.RadioButton_UseDriver->isChecked());
  dialog.Button_TestConnection->click();
  // Disabled right after the click, so the result is still pending here and a second test cannot
  // be started by clicking. It also means the wait below cannot succeed on the state before the
  // click.
  EXPECT_FALSE(dialog.Button_TestConnection->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Button_TestConnection->isEnabled(); }, 20000));
  EXPECT_TRUE(dialog.Label_TestConnectionResult->text().startsWith(QStringLiteral("Connection failed: ")))
      << dialog.Label_TestConnectionResult->text().toStdString();
  EXPECT_FALSE(dialog.Label_TestConnectionResult->text().contains(QStringLiteral("Topsecret9")));
}

TEST_F(OdbcConnectionDialogTest, UnknownSourceIsKeptAndEmptyChoiceCannotBeConfirmed)
{
  TOdbcConnectionDialog dialog;
  dialog.SetConnectionString(QStringLiteral("DSN=Retired Source;UID=x"));
  EXPECT_EQ(dialog.ConnectionString(), QStringLiteral("DSN=Retired Source;UID=x"));
  // The registered source plus the unknown one from the string, which was added so that it can
  // stay selected: 1 + 1 = 2.
  EXPECT_EQ(dialog.ComboBox_DataSources->count(), 2);

  TOdbcConnectionDialog translated;
  translated.OnTranslate([](const QString& aText) { return QStringLiteral("<%1>").arg(aText); });
  EXPECT_EQ(translated.windowTitle(), QStringLiteral("<ODBC connection>"));
  EXPECT_EQ(translated.Button_TestConnection->text(), QStringLiteral("<Test connection>"));
  // Index -1 clears the selection. With no source chosen the string is empty, and neither
  // confirming nor testing is possible.
  translated.ComboBox_DataSources->setCurrentIndex(-1);
  EXPECT_EQ(translated.ConnectionString(), QString());
  EXPECT_FALSE(translated.ButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
  EXPECT_FALSE(translated.Button_TestConnection->isEnabled());
}

} // namespace
