/*
 * Lets the user compose an ODBC connection string from a data source name or a driver plus a few
 * common attributes, and try it out. SetConnectionString spreads an existing string over the
 * controls and ConnectionString builds it again from them, so the controls are the only stored
 * state. Changes end in ControlsChanged, which refreshes the preview and the buttons. A test runs
 * on its own thread: mTestThread is non-null while one is pending, and TestConnectionFinished
 * collects the result and clears it.
 */
#include "datasources/connectors/OdbcConnectionDialog.h"

#include "datasources/OdbcCatalog.h"
#include "datasources/OdbcConnectionString.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// These keywords are the ones written to the result, whichever accepted spelling the incoming
// string used.
const QString KeywordDataSource = QStringLiteral("DSN");
const QString KeywordDriver = QStringLiteral("DRIVER");
const QString KeywordDatabase = QStringLiteral("DATABASE");
const QString KeywordUserName = QStringLiteral("UID");
const QString KeywordPassword = QStringLiteral("PWD");

// Other spellings drivers accept for the attributes that have a control of their own.
const QStringList UserNameSpellings = {QStringLiteral("UID"), QStringLiteral("User"),
                                       QStringLiteral("User ID"), QStringLiteral("Username")};
const QStringList PasswordSpellings = {QStringLiteral("PWD"), QStringLiteral("Password")};

// Tries the spellings in the given order and removes the one it finds, so that what remains in
// aString can be shown as other attributes. With "User=bob" the search passes over UID, returns
// "bob" and takes User out. aFound tells an attribute with an empty value from one that is absent.
QString TakeFirst(TOdbcConnectionString& aString, const QStringList& aSpellings, bool* aFound = nullptr)
{
  for (const QString& spelling : aSpellings) {
    if (aString.Contains(spelling)) {
      const QString value = aString.Value(spelling);
      aString.Remove(spelling);
      if (aFound)
        *aFound = true;
      return value;
    }
  }
  if (aFound)
    *aFound = false;
  return {};
}

} // namespace

TOdbcConnectionDialog::TOdbcConnectionDialog(QWidget* aParent) : QDialog(aParent)
{
  setObjectName(QStringLiteral("OdbcConnectionDialog"));
  setModal(true);

  // The two radio buttons have the same parent, which makes Qt treat them as exclusive: checking
  // one unchecks the other.
  RadioButton_UseDataSource = new QRadioButton(this);
  RadioButton_UseDataSource->setObjectName(QStringLiteral("RadioButton_UseDataSource"));
  ComboBox_DataSources = new QComboBox(this);
  ComboBox_DataSources->setObjectName(QStringLiteral("ComboBox_DataSources"));
  RadioButton_UseDriver = new QRadioButton(this);
  RadioButton_UseDriver->setObjectName(QStringLiteral("RadioButton_UseDriver"));
  ComboBox_Drivers = new QComboBox(this);
  ComboBox_Drivers->setObjectName(QStringLiteral("ComboBox_Drivers"));

  mLabelDatabase = new QLabel(this);
  Edit_Database = new QLineEdit(this);
  Edit_Database->setObjectName(QStringLiteral("Edit_Database"));
  Button_BrowseDatabase = new QPushButton(this);
  Button_BrowseDatabase->setObjectName(QStringLiteral("Button_BrowseDatabase"));
  mLabelUserName = new QLabel(this);
  Edit_UserName = new QLineEdit(this);
  Edit_UserName->setObjectName(QStringLiteral("Edit_UserName"));
  mLabelPassword = new QLabel(this);
  Edit_Password = new QLineEdit(this);
  Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
  Edit_Password->setEchoMode(QLineEdit::Password);
  mLabelOtherAttributes = new QLabel(this);
  Edit_OtherAttributes = new QLineEdit(this);
  Edit_OtherAttributes->setObjectName(QStringLiteral("Edit_OtherAttributes"));
  Edit_OtherAttributes->setPlaceholderText(QStringLiteral("Server=...;Port=..."));

  mLabelConnectionStringCaption = new QLabel(this);
  Label_ConnectionString = new QLabel(this);
  Label_ConnectionString->setObjectName(QStringLiteral("Label_ConnectionString"));
  Label_ConnectionString->setWordWrap(true);
  // Plain text keeps Qt from interpreting characters such as "<" in a value as markup.
  Label_ConnectionString->setTextFormat(Qt::PlainText);
  Label_ConnectionString->setTextInteractionFlags(Qt::TextSelectableByMouse);

  Button_TestConnection = new QPushButton(this);
  Button_TestConnection->setObjectName(QStringLiteral("Button_TestConnection"));
  Label_TestConnectionResult = new QLabel(this);
  Label_TestConnectionResult->setObjectName(QStringLiteral("Label_TestConnectionResult"));
  Label_TestConnectionResult->setWordWrap(true);
  Label_TestConnectionResult->setTextFormat(Qt::PlainText);

  ButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ButtonBox->setObjectName(QStringLiteral("ButtonBox"));

  auto* sourceGrid = new QGridLayout;
  sourceGrid->addWidget(RadioButton_UseDataSource, 0, 0);
  sourceGrid->addWidget(ComboBox_DataSources, 0, 1);
  sourceGrid->addWidget(RadioButton_UseDriver, 1, 0);
  sourceGrid->addWidget(ComboBox_Drivers, 1, 1);
  sourceGrid->setColumnStretch(1, 1);

  auto* databaseRow = new QHBoxLayout;
  databaseRow->addWidget(Edit_Database, 1);
  databaseRow->addWidget(Button_BrowseDatabase);

  auto* fieldGrid = new QGridLayout;
  fieldGrid->addWidget(mLabelDatabase, 0, 0);
  fieldGrid->addLayout(databaseRow, 0, 1);
  fieldGrid->addWidget(mLabelUserName, 1, 0);
  fieldGrid->addWidget(Edit_UserName, 1, 1);
  fieldGrid->addWidget(mLabelPassword, 2, 0);
  fieldGrid->addWidget(Edit_Password, 2, 1);
  fieldGrid->addWidget(mLabelOtherAttributes, 3, 0);
  fieldGrid->addWidget(Edit_OtherAttributes, 3, 1);
  fieldGrid->addWidget(mLabelConnectionStringCaption, 4, 0, Qt::AlignTop);
  fieldGrid->addWidget(Label_ConnectionString, 4, 1);
  fieldGrid->setColumnStretch(1, 1);

  auto* testRow = new QHBoxLayout;
  testRow->addWidget(Button_TestConnection);
  testRow->addWidget(Label_TestConnectionResult, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(sourceGrid);
  layout->addSpacing(8);
  layout->addLayout(fieldGrid);
  layout->addSpacing(8);
  layout->addLayout(testRow);
  layout->addStretch(1);
  layout->addWidget(ButtonBox);

  // Switching the mode toggles both buttons, so ModeChanged runs twice. That does no harm, because
  // it derives everything from the current state.
  connect(RadioButton_UseDataSource, &QRadioButton::toggled, this, [this] { ModeChanged(); });
  connect(RadioButton_UseDriver, &QRadioButton::toggled, this, [this] { ModeChanged(); });
  connect(ComboBox_DataSources, &QComboBox::currentIndexChanged, this, [this] { ControlsChanged(); });
  connect(ComboBox_Drivers, &QComboBox::currentIndexChanged, this, [this] { ControlsChanged(); });
  for (QLineEdit* edit : {Edit_Database, Edit_UserName, Edit_Password, Edit_OtherAttributes})
    connect(edit, &QLineEdit::textChanged, this, [this] { ControlsChanged(); });
  connect(Button_BrowseDatabase, &QPushButton::clicked, this, [this] { Button_BrowseDatabaseClick(); });
  connect(Button_TestConnection, &QPushButton::clicked, this, [this] { Button_TestConnectionClick(); });
  connect(ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Has to follow the creation of all controls: it ends in ControlsChanged, which reads the edits
  // and writes to the labels and buttons.
  ReloadLists();
  TranslateCaptions();
  resize(560, 360);
}

TOdbcConnectionDialog::~TOdbcConnectionDialog()
{
  // A running test is bounded by the login timeout; it must end before its result goes away.
  if (mTestThread != nullptr) {
    // Disconnecting first keeps the ending thread from calling TestConnectionFinished, which would
    // delete the same thread object. The wait blocks the calling thread until the test returns.
    mTestThread->disconnect(this);
    mTestThread->wait();
    delete mTestThread;
  }
}

void TOdbcConnectionDialog::OnTranslate(TStringToStringEvent aEvent)
{
  // The constructor has already set the captions with no translator present, so they are set again
  // here. A test result already on screen keeps its old language.
  mTranslateEvent = std::move(aEvent);
  TranslateCaptions();
}

QString TOdbcConnectionDialog::Translate(const QString& aText) const
{
  // Without a translator the source text itself is shown.
  return mTranslateEvent ? mTranslateEvent(aText) : aText;
}

void TOdbcConnectionDialog::TranslateCaptions()
{
  setWindowTitle(Translate(QStringLiteral("ODBC connection")));
  RadioButton_UseDataSource->setText(Translate(QStringLiteral("Use a data source name")));
  RadioButton_UseDriver->setText(Translate(QStringLiteral("Use a driver")));
  mLabelDatabase->setText(Translate(QStringLiteral("Database")));
  Button_BrowseDatabase->setText(Translate(QStringLiteral("Browse")));
  mLabelUserName->setText(Translate(QStringLiteral("User name")));
  mLabelPassword->setText(Translate(QStringLiteral("Password")));
  mLabelOtherAttributes->setText(Translate(QStringLiteral("Other attributes")));
  mLabelConnectionStringCaption->setText(Translate(QStringLiteral("Connection string")));
  Button_TestConnection->setText(Translate(QStringLiteral("Test connection")));
  // Both standard buttons were requested when the box was created, so button() finds them.
  ButtonBox->button(QDialogButtonBox::Ok)->setText(Translate(QStringLiteral("OK")));
  ButtonBox->button(QDialogButtonBox::Cancel)->setText(Translate(QStringLiteral("Cancel")));
  ControlsChanged();
}

// Fills both lists from the catalog and keeps the current choices. The names are read before the
// lists are cleared and selected again afterwards, even when the catalog no longer offers them. On
// the first call the lists are empty, so there is nothing to restore.
void TOdbcConnectionDialog::ReloadLists()
{
  const QString currentDataSource = ComboBox_DataSources->currentData().toString();
  const QString currentDriver = ComboBox_Drivers->currentData().toString();
  QString dataSourceError;
  QString driverError;
  const QList<TOdbcDataSource> dataSources = TOdbcCatalog::DataSources(&dataSourceError);
  const QList<TOdbcDriver> drivers = TOdbcCatalog::Drivers(&driverError);
  // Only one message is kept, with the data source error going first. ControlsChanged shows it
  // when there is no connection string.
  mListError = !dataSourceError.isEmpty() ? dataSourceError : driverError;

  // Clearing and refilling would emit currentIndexChanged for half-filled lists. The blockers last
  // until the method returns, and the direct ModeChanged call at the end does the refresh instead.
  const QSignalBlocker blockDataSources(ComboBox_DataSources);
  const QSignalBlocker blockDrivers(ComboBox_Drivers);
  ComboBox_DataSources->clear();
  for (const TOdbcDataSource& dataSource : dataSources) {
    const QString caption = dataSource.Description.isEmpty()
                                ? dataSource.Name
                                : QStringLiteral("%1 (%2)").arg(dataSource.Name, dataSource.Description);
    // The caption may carry the description, as in "Sales (Orders)", but the item data holds the
    // bare name "Sales", which is what goes into the connection string.
    ComboBox_DataSources->addItem(caption, dataSource.Name);
  }
  ComboBox_Drivers->clear();
  for (const TOdbcDriver& driver : drivers)
    ComboBox_Drivers->addItem(driver.Name, driver.Name);
  if (!currentDataSource.isEmpty())
    SelectOrAdd(ComboBox_DataSources, currentDataSource);
  if (!currentDriver.isEmpty())
    SelectOrAdd(ComboBox_Drivers, currentDriver);

  // With no data source to offer, a driver is the only way in.
  if (!RadioButton_UseDataSource->isChecked() && !RadioButton_UseDriver->isChecked()) {
    if (ComboBox_DataSources->count() > 0)
      RadioButton_UseDataSource->setChecked(true);
    else
      RadioButton_UseDriver->setChecked(true);
  }
  ModeChanged();
}

// Compares the item data rather than the caption, ignoring case, so "sales" selects an existing
// "Sales". An unknown name is added instead of refused, which keeps a connection string intact
// when its data source or driver is not listed on this computer.
void TOdbcConnectionDialog::SelectOrAdd(QComboBox* aComboBox, const QString& aName)
{
  for (int index = 0; index < aComboBox->count(); ++index) {
    if (aComboBox->itemData(index).toString().compare(aName, Qt::CaseInsensitive) == 0) {
      aComboBox->setCurrentIndex(index);
      return;
    }
  }
  aComboBox->addItem(aName, aName);
  aComboBox->setCurrentIndex(aComboBox->count() - 1);
}

// Takes the attributes that have a control out of the parsed string one by one; whatever is left
// goes to the other attributes. The order matters, since that remainder is written only after the
// known attributes were removed.
void TOdbcConnectionDialog::SetConnectionString(const QString& aConnectionString)
{
  TOdbcConnectionString attributes = TOdbcConnectionString::Parse(aConnectionString);
  bool hasDataSource = false;
  bool hasDriver = false;
  const QString dataSource = TakeFirst(attributes, {KeywordDataSource}, &hasDataSource);
  const QString driver = TakeFirst(attributes, {KeywordDriver}, &hasDriver);
  const QString database = TakeFirst(attributes, {KeywordDatabase});
  const QString userName = TakeFirst(attributes, UserNameSpellings);
  const QString password = TakeFirst(attributes, PasswordSpellings);

  const QSignalBlocker blockDataSources(ComboBox_DataSources);
  const QSignalBlocker blockDrivers(ComboBox_Drivers);
  // A data source name takes precedence over a driver. If neither has a value, the mode and both
  // lists stay as they were.
  if (hasDataSource && !dataSource.isEmpty()) {
    SelectOrAdd(ComboBox_DataSources, dataSource);
    RadioButton_UseDataSource->setChecked(true);
  } else if (hasDriver && !driver.isEmpty()) {
    SelectOrAdd(ComboBox_Drivers, driver);
    RadioButton_UseDriver->setChecked(true);
  }
  Edit_Database->setText(database);
  Edit_UserName->setText(userName);
  Edit_Password->setText(password);
  Edit_OtherAttributes->setText(attributes.ToString());
  // An earlier result belongs to the previous connection string.
  Label_TestConnectionResult->clear();
  // The edits are not blocked, so each setText above already refreshed the preview with partly old
  // values. This last call settles it on the complete set.
  ModeChanged();
}

// Starts with the data source or driver, adds the filled-in fields, and then the other attributes
// that are not present yet. With data source "Sales", user "bob" and others "UID=eve;Port=5432",
// the result holds DSN Sales, UID bob and Port 5432; the second UID is skipped.
QString TOdbcConnectionDialog::ConnectionString() const
{
  TOdbcConnectionString result;
  if (RadioButton_UseDataSource->isChecked()) {
    // An empty list has no current data, which gives an empty name. The empty result then stands
    // for "nothing to connect to", whatever the other fields contain.
    const QString name = ComboBox_DataSources->currentData().toString();
    if (name.isEmpty())
      return {};
    result.Append(KeywordDataSource, name);
  } else {
    const QString name = ComboBox_Drivers->currentData().toString();
    if (name.isEmpty())
      return {};
    result.Append(KeywordDriver, name);
  }
  if (!Edit_Database->text().isEmpty())
    result.Append(KeywordDatabase, Edit_Database->text());
  if (!Edit_UserName->text().isEmpty())
    result.Append(KeywordUserName, Edit_UserName->text());
  if (!Edit_Password->text().isEmpty())
    result.Append(KeywordPassword, Edit_Password->text());
  // The controls win over the same attributes typed again among the others.
  const TOdbcConnectionString others = TOdbcConnectionString::Parse(Edit_OtherAttributes->text());
  for (const TOdbcConnectionAttribute& attribute : others.Attributes()) {
    // The check is made against the growing result, so a keyword repeated among the others is
    // added only the first time.
    if (!result.Contains(attribute.Keyword))
      result.Append(attribute.Keyword, attribute.Value);
  }
  return result.ToString();
}

// Enables only the list that belongs to the checked mode. The other list keeps its selection for
// when the user switches back.
void TOdbcConnectionDialog::ModeChanged()
{
  ComboBox_DataSources->setEnabled(RadioButton_UseDataSource->isChecked());
  ComboBox_Drivers->setEnabled(RadioButton_UseDriver->isChecked());
  ControlsChanged();
}

void TOdbcConnectionDialog::ControlsChanged()
{
  const QString connectionString = ConnectionString();
  // The preview gets the masked form; OK and the test rely on the unmasked string from
  // ConnectionString.
  Label_ConnectionString->setText(connectionString.isEmpty() ? mListError
                                                             : MaskOdbcConnectionString(connectionString));
  if (QPushButton* ok = ButtonBox->button(QDialogButtonBox::Ok))
    ok->setEnabled(!connectionString.isEmpty());
  // Typing during a test also comes through here, so the thread check keeps the button disabled
  // until the test has ended.
  Button_TestConnection->setEnabled(!connectionString.isEmpty() && mTestThread == nullptr);
}

void TOdbcConnectionDialog::Button_BrowseDatabaseClick()
{
  QFileDialog dialog(this, Translate(QStringLiteral("Database")));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(Translate(QStringLiteral("All files")) + QStringLiteral(" (*)"));
  if (!Edit_Database->text().isEmpty())
    dialog.selectFile(Edit_Database->text());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  // Setting the text emits textChanged, which refreshes the preview without a further call.
  // Cancelling leaves the field untouched.
  Edit_Database->setText(dialog.selectedFiles().constFirst());
}

void TOdbcConnectionDialog::Button_TestConnectionClick()
{
  const QString connectionString = ConnectionString();
  // Repeats the conditions under which the button is enabled, so a second test can never replace
  // the pointer to a running thread.
  if (connectionString.isEmpty() || mTestThread != nullptr)
    return;
  Label_TestConnectionResult->setText(Translate(QStringLiteral("Testing connection")) +
                                      QStringLiteral("..."));
  // The worker holds its own share of the result string, and of the connection string a copy, so
  // it does not touch the dialog's members or controls. The dialog reads the result only after the
  // thread has finished.
  mTestResult = std::make_shared<QString>();
  // Connecting can take until the login timeout, so it runs beside the dialog.
  mTestThread = QThread::create(
      [connectionString, result = mTestResult] { *result = TOdbcCatalog::TestConnection(connectionString); });
  // Connected before the start, so that even a very short test is reported. Because the dialog is
  // the context object, the handler runs in the dialog's thread, where changing labels is allowed.
  connect(mTestThread, &QThread::finished, this, [this] { TestConnectionFinished(); });
  // Starting a test does not pass through ControlsChanged, so the button is disabled here
  // directly.
  Button_TestConnection->setEnabled(false);
  mTestThread->start();
}

// Copies the message before the shared result is released, then removes the thread so that a new
// test can start.
void TOdbcConnectionDialog::TestConnectionFinished()
{
  const QString error = mTestResult ? *mTestResult : QString();
  // The finished signal is emitted just before the thread really ends, and destroying a QThread
  // that is still running aborts the program.
  mTestThread->wait();
  delete mTestThread;
  mTestThread = nullptr;
  mTestResult.reset();
  // TestConnection reports success as an empty text; anything else is shown as the reason for the
  // failure.
  if (error.isEmpty())
    Label_TestConnectionResult->setText(Translate(QStringLiteral("Connection succeeded")));
  else
    Label_TestConnectionResult->setText(Translate(QStringLiteral("Connection failed")) +
                                        QStringLiteral(": ") + error);
  // Comes after mTestThread is cleared, because only then can the test button be enabled again.
  ControlsChanged();
}
