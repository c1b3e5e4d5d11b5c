/*
 * Builds the ODBC page and runs it in two stages: a connection string comes from the dialog or
 * from stored settings, then a request for the tables goes out and its answer fills and reveals
 * Panel_ODBCData. There the user picks a table or writes a query, and the chosen mode decides
 * which pairs DatasourceSettings writes. A test query is answered through the same method as the
 * real data request, so the two are told apart by request identifier and state. The panel's hidden
 * flag also steers the logic: readiness, settings and the test query all depend on it.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsOdbcFrame.h"

#include "datasources/OdbcConnectionString.h"
#include "datasources/connectors/OdbcConnectionDialog.h"
#include "json/JsonValue.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

namespace {

constexpr int MessageLeft = 12;
constexpr int TablesRequestTop = 75;
// Just below Panel_ODBCData, which ends at 75 + 390 = 465.
constexpr int CheckingTop = 472;
constexpr int TestResultGap = 10;
// Passed along with a test request; the count shown to the user comes from "TotalRecords" in the
// answer instead.
constexpr int TestQueryRowCount = 10;

const QString TablesResource = QStringLiteral("tables");

// Kept under Qt::UserRole of each tree line, to mark it as a database or a table.
enum TTreeImage { eImageDatabase = 0, eImageTable = 1 };

} // namespace

TWizardStepDataSourceSettingsOdbcFrame::TWizardStepDataSourceSettingsOdbcFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier)
{
  Button_ODBCConfigure = new QPushButton(QStringLiteral("Configure"), this);
  Button_ODBCConfigure->setObjectName(QStringLiteral("Button_ODBCConfigure"));
  Button_ODBCConfigure->setGeometry(12, 44, 110, 25);
  Label_ODBCConnection = new QLabel(QStringLiteral("No ODBC selected"), this);
  Label_ODBCConnection->setObjectName(QStringLiteral("Label_ODBCConnection"));
  // Plain text, so that characters in a connection string that look like markup are shown
  // literally.
  Label_ODBCConnection->setTextFormat(Qt::PlainText);
  Label_ODBCConnection->setGeometry(130, 44, 440, 25);

  Panel_ODBCData = new QWidget(this);
  Panel_ODBCData->setObjectName(QStringLiteral("Panel_ODBCData"));
  Panel_ODBCData->setGeometry(12, 75, 560, 390);
  // Stays hidden until DatasourceRequestInfoResponse gets an answer without a fail reason.
  Panel_ODBCData->hide();

  RadioButton_UseExistingTable = new QRadioButton(Panel_ODBCData);
  RadioButton_UseExistingTable->setObjectName(QStringLiteral("RadioButton_UseExistingTable"));
  RadioButton_UseExistingTable->setGeometry(0, 0, 560, 22);
  RadioButton_UseExistingTable->setChecked(true);
  TreeView_DatabaseTables = new QTreeWidget(Panel_ODBCData);
  TreeView_DatabaseTables->setObjectName(QStringLiteral("TreeView_DatabaseTables"));
  TreeView_DatabaseTables->setGeometry(20, 24, 540, 180);
  TreeView_DatabaseTables->setHeaderHidden(true);
  TreeView_DatabaseTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView_DatabaseTables->setSelectionBehavior(QAbstractItemView::SelectRows);
  TreeView_DatabaseTables->setSelectionMode(QAbstractItemView::SingleSelection);

  RadioButton_UseACustomODBCQuery = new QRadioButton(Panel_ODBCData);
  RadioButton_UseACustomODBCQuery->setObjectName(QStringLiteral("RadioButton_UseACustomODBCQuery"));
  RadioButton_UseACustomODBCQuery->setGeometry(0, 212, 560, 22);
  Memo_ODBCQuery = new QPlainTextEdit(Panel_ODBCData);
  Memo_ODBCQuery->setObjectName(QStringLiteral("Memo_ODBCQuery"));
  Memo_ODBCQuery->setGeometry(20, 236, 540, 120);
  Memo_ODBCQuery->setEnabled(false);
  Label_TestQuery = new QLabel(QStringLiteral("Test query"), Panel_ODBCData);
  Label_TestQuery->setObjectName(QStringLiteral("Label_TestQuery"));
  Label_TestQuery->setCursor(Qt::PointingHandCursor);
  Label_TestQuery->setEnabled(false);
  Label_TestQuery->move(20, 362);
  // A QLabel has no clicked signal, so eventFilter turns a left-button release into
  // Label_TestQueryClick.
  Label_TestQuery->installEventFilter(this);
  QFont linkFont = Label_TestQuery->font();
  linkFont.setUnderline(true);
  Label_TestQuery->setFont(linkFont);
  Label_TestQueryResult = new QLabel(Panel_ODBCData);
  Label_TestQueryResult->setObjectName(QStringLiteral("Label_TestQueryResult"));
  Label_TestQueryResult->setTextFormat(Qt::PlainText);

  // The clicked signal does not fire on setChecked, so restoring a stored mode does not run
  // RadioButtonClick; code that sets the mode itself has to call ApplyMode.
  connect(RadioButton_UseExistingTable, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
  connect(RadioButton_UseACustomODBCQuery, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
  connect(TreeView_DatabaseTables, &QTreeWidget::itemSelectionChanged, this, [this] { StateChanged(); });
  connect(Memo_ODBCQuery, &QPlainTextEdit::textChanged, this, [this] { StateChanged(); });
  connect(Button_ODBCConfigure, &QPushButton::clicked, this, [this] { Button_ODBCConfigureClick(); });
}

void TWizardStepDataSourceSettingsOdbcFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFrame::TranslateCaptions();
  SetHeaderText(Translate(QStringLiteral("Configure the ODBC connection")));
  Button_ODBCConfigure->setText(Translate(QStringLiteral("Configure")));
  RadioButton_UseExistingTable->setText(
      Translate(QStringLiteral("Use an existing table from an existing database")));
  RadioButton_UseACustomODBCQuery->setText(Translate(QStringLiteral("Use an ODBC query")));
  Label_TestQuery->setText(Translate(QStringLiteral("Test query")));
  Label_TestQuery->adjustSize();
  // The result starts 10 pixels after the link, whose width depends on the translation. A link 60
  // wide gives x = 20 + 60 + 10 = 90 and width 440; the right edge stays at 530 for other widths
  // too.
  Label_TestQueryResult->setGeometry(Label_TestQuery->x() + Label_TestQuery->width() + TestResultGap,
                                     Label_TestQuery->y(), 500 - Label_TestQuery->width(),
                                     Label_TestQuery->height());
  // The text for a missing connection is translated as well, so the label is filled again.
  ShowConnectionString();
}

bool TWizardStepDataSourceSettingsOdbcFrame::ReadyToProceed() const
{
  // isHidden looks at the panel's own flag and not at its ancestors, so the answer also holds
  // while the page itself is not on screen.
  if (mODBCConnectionString.isEmpty() || Panel_ODBCData->isHidden())
    return false;
  // A test query runs as waiting for info: Next waits for its answer.
  if (State() == eDataSourceSettingsFrameStateWaitingForInfo)
    return false;
  if (QueryMode())
    return !Memo_ODBCQuery->toPlainText().isEmpty();
  return SelectedTableLine() != nullptr;
}

void TWizardStepDataSourceSettingsOdbcFrame::StartDataRequest()
{
  TWizardStepDataSourceSettingsFrame::StartDataRequest();
  ShowStateAt(TranslateApplication(QStringLiteral("Checking $Application")), true, MessageLeft, CheckingTop);
}

QString TWizardStepDataSourceSettingsOdbcFrame::DefaultHelpPdf() const
{
  return QStringLiteral("ODBC Contact Replication Manual.pdf");
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsOdbcFrame::DatasourceSettings() const
{
  // The connection string is written even when empty. After it comes either the query or the
  // database and table names, never both; with an empty query or no table line selected it stands
  // alone.
  TSettings settings = {{QStringLiteral("connectionstring"), mODBCConnectionString}};
  if (Panel_ODBCData->isHidden())
    return settings;
  const QString query = Memo_ODBCQuery->toPlainText();
  if (QueryMode()) {
    if (!query.isEmpty())
      settings.append({QStringLiteral("query"), query});
  } else if (QTreeWidgetItem* table = SelectedTableLine()) {
    settings.append({QStringLiteral("databasename"), table->parent()->text(0)});
    settings.append({QStringLiteral("tablename"), table->text(0)});
  }
  return settings;
}

void TWizardStepDataSourceSettingsOdbcFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  mODBCConnectionString = GetIdentifierValue(aSettings, QStringLiteral("connectionstring")).toString();
  ShowConnectionString();
  // The stored query and table are only remembered here, because the tree has no lines to select
  // yet; DatasourceRequestInfoResponse applies them. They have to be in place before that answer
  // arrives.
  mCurrentSettingQuery = GetIdentifierValue(aSettings, QStringLiteral("query")).toString();
  mCurrentSettingDatabaseName = GetIdentifierValue(aSettings, QStringLiteral("databasename")).toString();
  mCurrentSettingTableName = GetIdentifierValue(aSettings, QStringLiteral("tablename")).toString();
  if (!mODBCConnectionString.isEmpty())
    AskForTables();
  StateChanged();
}

void TWizardStepDataSourceSettingsOdbcFrame::Button_ODBCConfigureClick()
{
  TOdbcConnectionDialog dialog(this);
  dialog.OnTranslate([this](const QString& aText) { return Translate(aText); });
  if (!mODBCConnectionString.isEmpty())
    dialog.SetConnectionString(mODBCConnectionString);
  // Cancelling leaves the connection, the table list and the query as they were.
  if (dialog.exec() != QDialog::Accepted)
    return;
  // Emptied before the tree and the memo, whose change signals run StateChanged: ReadyToProceed
  // answers false for as long as the string is empty.
  mODBCConnectionString.clear();
  TreeView_DatabaseTables->clear();
  Memo_ODBCQuery->clear();
  mODBCConnectionString = dialog.ConnectionString();
  ShowConnectionString();
  AskForTables();
  StateChanged();
}

// Handles the answer to the tables request: a fail reason hides the panel and is shown as the
// state text, otherwise the panel appears, the remembered mode is restored and the tree is
// rebuilt. The base gets the answer last in both cases, when the page is already up to date.
void TWizardStepDataSourceSettingsOdbcFrame::DatasourceRequestInfoResponse(const QString& aFailReason,
                                                                           const TJsonValue* aInfoResult)
{
  if (!aFailReason.isEmpty()) {
    Panel_ODBCData->hide();
    ShowState(aFailReason, false);
  } else {
    ShowState(QString(), false);
    Panel_ODBCData->show();
    {
      const QSignalBlocker blockRadio(RadioButton_UseACustomODBCQuery);
      // Without this, setting the query would emit textChanged and run StateChanged while the tree
      // still holds its old lines.
      const QSignalBlocker blockMemo(Memo_ODBCQuery);
      if (!mCurrentSettingQuery.isEmpty()) {
        RadioButton_UseACustomODBCQuery->setChecked(true);
        Memo_ODBCQuery->setPlainText(mCurrentSettingQuery);
      } else {
        RadioButton_UseExistingTable->setChecked(true);
        Memo_ODBCQuery->clear();
      }
    }
    // Lives until the end of this branch, so neither clearing the tree nor selecting the
    // remembered table reports a selection change halfway.
    const QSignalBlocker blockTree(TreeView_DatabaseTables);
    TreeView_DatabaseTables->clear();
    QTreeWidgetItem* remembered = nullptr;
    const QString defaultDatabase =
        aInfoResult != nullptr ? aInfoResult->StringMember(u"DefaultDatabase") : QString();
    // Without a result or a "Schema" object the tree stays empty but the panel is still shown, so
    // a query can be entered.
    const TJsonValue* schema = aInfoResult != nullptr ? aInfoResult->ObjectMember(u"Schema") : nullptr;
    const QIcon databaseIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon tableIcon = style()->standardIcon(QStyle::SP_FileIcon);
    if (schema != nullptr) {
      for (const TJsonMember& database : schema->Members()) {
        auto* databaseLine = new QTreeWidgetItem(TreeView_DatabaseTables, {database.Name});
        databaseLine->setIcon(0, databaseIcon);
        databaseLine->setData(0, Qt::UserRole, int(eImageDatabase));
        // A database whose value is not an array still gets its line, only without tables below
        // it.
        if (database.Value.IsArray()) {
          for (const TJsonValue& table : database.Value.Elements()) {
            if (!table.IsString())
              continue;
            auto* tableLine = new QTreeWidgetItem(databaseLine, {table.Text()});
            tableLine->setIcon(0, tableIcon);
            tableLine->setData(0, Qt::UserRole, int(eImageTable));
            // Both names have to match exactly, case included: the same table name under another
            // database is not selected. The first match is kept.
            if (remembered == nullptr && database.Name == mCurrentSettingDatabaseName &&
                table.Text() == mCurrentSettingTableName)
              remembered = tableLine;
          }
        }
        // Only the default database starts expanded; scrollToItem below also opens the database of
        // a remembered table.
        databaseLine->setExpanded(database.Name == defaultDatabase);
      }
    }
    if (remembered != nullptr) {
      TreeView_DatabaseTables->setCurrentItem(remembered);
      TreeView_DatabaseTables->scrollToItem(remembered);
    }
    // setChecked above did not go through RadioButtonClick, so the enabled states are brought in
    // line with the mode here.
    ApplyMode();
  }
  TWizardStepDataSourceSettingsFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
}

void TWizardStepDataSourceSettingsOdbcFrame::RadioButtonClick()
{
  ApplyMode();
  // The last test result is dropped when the mode is clicked, so it is not read as belonging to
  // the new choice.
  Label_TestQueryResult->clear();
  StateChanged();
}

void TWizardStepDataSourceSettingsOdbcFrame::Label_TestQueryClick()
{
  // The label works as a link only through eventFilter, so the enabled check is made here: in
  // table mode there is no query to test.
  if (!Label_TestQuery->isEnabled() || Panel_ODBCData->isHidden())
    return;
  SetState(eDataSourceSettingsFrameStateWaitingForInfo);
  // State and identifier are set, and the identifier is noted in mTestQueryIds, before the request
  // goes out: DatasourceRequestDataResponse needs all three to recognise the answer.
  SetAsyncRequestIdentifier(NewRequestIdentifier());
  mTestQueryIds << AsyncRequestIdentifier();
  DatasourceRequestData(DatasourceIdentifier(), AsyncRequestIdentifier(), TestQueryRowCount,
                        DatasourceSettings());
  StateChanged();
  Label_TestQueryResult->setText(QStringLiteral("Testing query"));
}

void TWizardStepDataSourceSettingsOdbcFrame::DatasourceRequestDataResponse(const QString& aFailReason,
                                                                           const TJsonValue* aDataResult)
{
  // A test answer only updates the result label and frees Next again. It returns before the
  // comparison below and does not reach the base, so trying a query never clears the data source.
  if (mTestQueryIds.contains(AsyncRequestIdentifier()) &&
      State() == eDataSourceSettingsFrameStateWaitingForInfo) {
    Label_TestQueryResult->setText(TestAnswerText(aFailReason, aDataResult));
    SetState(eDataSourceSettingsFrameStateIdle);
    StateChanged();
    return;
  }
  // Reading another table or query than the stored one makes everything built on the stored one
  // (fields, template, scripts) meaningless.
  if (!Panel_ODBCData->isHidden()) {
    const QString query = Memo_ODBCQuery->toPlainText();
    bool differs = false;
    if (QueryMode()) {
      // An empty query or no selected table counts as no difference. With Sales/Customers stored,
      // selecting Sales/Orders differs; so does picking a table when only a query was stored,
      // since the stored names are then empty.
      differs = !query.isEmpty() && query != mCurrentSettingQuery;
    } else if (QTreeWidgetItem* table = SelectedTableLine()) {
      differs = table->parent()->text(0) != mCurrentSettingDatabaseName ||
                table->text(0) != mCurrentSettingTableName;
    }
    // Clearing comes before the base handles the answer, so that what the base does with the new
    // data is not wiped afterwards.
    if (differs)
      DatasourceClear();
  }
  TWizardStepDataSourceSettingsFrame::DatasourceRequestDataResponse(aFailReason, aDataResult);
}

QString TWizardStepDataSourceSettingsOdbcFrame::TestAnswerText(const QString& aFailReason,
                                                               const TJsonValue* aDataResult) const
{
  const QString failed = Translate(QStringLiteral("Query failed")) + QStringLiteral(": ");
  if (!aFailReason.isEmpty())
    return failed + aFailReason;
  if (aDataResult == nullptr)
    return failed + Translate(QStringLiteral("invalid query"));
  // A missing "TotalRecords" leaves the total at 0 and so reads as no records found, while a value
  // that is not a whole number gets its own message.
  qint64 total = 0;
  if (const TJsonValue* records = aDataResult->Find(u"TotalRecords")) {
    bool ok = records->IsNumber();
    if (ok)
      total = records->ToInt64(&ok);
    if (!ok)
      return QStringLiteral("\"TotalRecords\" is not a whole number");
  }
  // A total of -1 is reported as a working query without a count; 25 would give "25 records
  // found".
  if (total == -1)
    return Translate(QStringLiteral("Query ok"));
  if (total == 0)
    return Translate(QStringLiteral("No records found"));
  return QString::number(total) + QLatin1Char(' ') + Translate(QStringLiteral("records found"));
}

bool TWizardStepDataSourceSettingsOdbcFrame::eventFilter(QObject* aWatched, QEvent* aEvent)
{
  if (aWatched == Label_TestQuery && aEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(aEvent)->button() == Qt::LeftButton) {
    Label_TestQueryClick();
    // The release has been handled, so it goes no further to the label.
    return true;
  }
  return TWizardStepDataSourceSettingsFrame::eventFilter(aWatched, aEvent);
}

void TWizardStepDataSourceSettingsOdbcFrame::ShowConnectionString()
{
  // Only the displayed text goes through MaskOdbcConnectionString; the settings and the dialog get
  // the string itself.
  Label_ODBCConnection->setText(mODBCConnectionString.isEmpty()
                                    ? Translate(QStringLiteral("No ODBC selected"))
                                    : MaskOdbcConnectionString(mODBCConnectionString));
}

void TWizardStepDataSourceSettingsOdbcFrame::AskForTables()
{
  StartInfoRequest(TablesResource);
  ShowStateAt(Translate(QStringLiteral("Checking ODBC connection")), true, MessageLeft, TablesRequestTop);
}

void TWizardStepDataSourceSettingsOdbcFrame::ApplyMode()
{
  // Keeps exactly one of the two inputs enabled, and the test link together with the query.
  const bool queryMode = QueryMode();
  TreeView_DatabaseTables->setEnabled(!queryMode);
  Memo_ODBCQuery->setEnabled(queryMode);
  Label_TestQuery->setEnabled(queryMode);
}

QTreeWidgetItem* TWizardStepDataSourceSettingsOdbcFrame::SelectedTableLine() const
{
  QTreeWidgetItem* current = TreeView_DatabaseTables->currentItem();
  // Database lines have no parent and are rejected, which lets callers use parent() without a
  // check. The current line can also be deselected, hence the separate test.
  if (current == nullptr || current->parent() == nullptr || !current->isSelected())
    return nullptr;
  return current;
}

bool TWizardStepDataSourceSettingsOdbcFrame::QueryMode() const
{
  // The two radio buttons share a parent and so exclude each other; asking one is enough.
  return RadioButton_UseACustomODBCQuery->isChecked();
}
