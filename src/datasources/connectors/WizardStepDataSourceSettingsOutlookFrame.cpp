/*
 * Lets the user tick address books from a list that is requested as soon as the page initializes.
 * The answer fills the list and reveals it, and the ticked lines become one tab-delimited setting
 * of entry ids. Stored settings may arrive before or after the list: they are remembered and
 * applied at both moments. The tree lines and mListViewEntryIds run in parallel by index, so they
 * have to be cleared and filled together.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsOutlookFrame.h"

#include "json/JsonValue.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

constexpr int MessageLeft = 12;
constexpr int MessageTop = 55;
// Just below the list, which ends at 48 + 136 = 184.
constexpr int CheckingTop = 190;
const QString AddressBooksResource = QStringLiteral("AddressBooks");
const QString EntryIdsSetting = QStringLiteral("AddressBookEntryIdsDelimited");

} // namespace

TWizardStepDataSourceSettingsOutlookFrame::TWizardStepDataSourceSettingsOutlookFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier)
{
  ListView_AddressBooksSettings = new QTreeWidget(this);
  ListView_AddressBooksSettings->setObjectName(QStringLiteral("ListView_AddressBooksSettings"));
  ListView_AddressBooksSettings->setColumnCount(2);
  ListView_AddressBooksSettings->setRootIsDecorated(false);
  ListView_AddressBooksSettings->setUniformRowHeights(true);
  ListView_AddressBooksSettings->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView_AddressBooksSettings->setGeometry(12, 48, 540, 136);
  ListView_AddressBooksSettings->hide();
  // Ticking a box emits itemChanged; code that sets check states itself blocks this signal first.
  connect(ListView_AddressBooksSettings, &QTreeWidget::itemChanged, this, [this] { StateChanged(); });
}

void TWizardStepDataSourceSettingsOutlookFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFrame::TranslateCaptions();
  SetHeaderText(
      Translate(QStringLiteral("Choose the Outlook address books containing the contact information")));
  ListView_AddressBooksSettings->setHeaderLabels(
      {Translate(QStringLiteral("Name")), QStringLiteral("# ") + Translate(QStringLiteral("Contacts"))});
}

bool TWizardStepDataSourceSettingsOutlookFrame::ReadyToProceed() const
{
  // The list is revealed only by a readable answer, so Next waits for that. Having no box ticked
  // does not hold it back.
  return !ListView_AddressBooksSettings->isHidden();
}

void TWizardStepDataSourceSettingsOutlookFrame::Initialize()
{
  TWizardStepDataSourceSettingsFrame::Initialize();
  StartInfoRequest(AddressBooksResource);
  ShowStateAt(QStringLiteral("Retrieving address book information"), true, MessageLeft, MessageTop);
}

void TWizardStepDataSourceSettingsOutlookFrame::StartDataRequest()
{
  TWizardStepDataSourceSettingsFrame::StartDataRequest();
  ShowStateAt(TranslateApplication(QStringLiteral("Checking $Application")), true, MessageLeft, CheckingTop);
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsOutlookFrame::DatasourceSettings() const
{
  // Before the list is shown there is no choice to report, so no pair is written at all, rather
  // than one with an empty value.
  if (ListView_AddressBooksSettings->isHidden())
    return {};
  QStringList checked;
  for (int index = 0; index < ListView_AddressBooksSettings->topLevelItemCount(); ++index) {
    if (ListView_AddressBooksSettings->topLevelItem(index)->checkState(0) == Qt::Checked &&
        index < mListViewEntryIds.size())
      checked << mListViewEntryIds[index];
  }
  // Ticked books with ids A1 and C3 give "A1", a tab, "C3"; with none ticked the value is an empty
  // string.
  return {{EntryIdsSetting, checked.join(QLatin1Char('\t'))}};
}

void TWizardStepDataSourceSettingsOutlookFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  const QVariant stored = GetIdentifierValue(aSettings, EntryIdsSetting);
  // A missing pair leaves the ticks alone, while a stored empty value is a real choice: it becomes
  // an empty list and unticks every line.
  if (stored.isValid()) {
    mStoredEntryIds = stored.toString().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    CheckEntryIds(*mStoredEntryIds);
  }
  StateChanged();
}

void TWizardStepDataSourceSettingsOutlookFrame::DatasourceRequestInfoResponse(const QString& aFailReason,
                                                                              const TJsonValue* aInfoResult)
{
  // Answers to other requests leave the list untouched and go straight to the base.
  if (WaitingForInfo() == AddressBooksResource) {
    // Setting texts and check states below would otherwise run StateChanged for each line while
    // the list is half filled.
    const QSignalBlocker blocker(ListView_AddressBooksSettings);
    ListView_AddressBooksSettings->clear();
    mListViewEntryIds.clear();
    if (!aFailReason.isEmpty()) {
      // The exporter could not read the mail store (or there is none on this computer).
      ListView_AddressBooksSettings->hide();
      ShowStateAt(aFailReason, false, MessageLeft, MessageTop);
    } else {
      bool readable = false;
      const TJsonValue* books = aInfoResult != nullptr ? aInfoResult->Find(u"Result") : nullptr;
      if (books != nullptr && books->IsArray()) {
        readable = true;
        for (const TJsonValue& book : books->Elements()) {
          const TJsonValue* count = book.Find(u"Count");
          bool countOk = true;
          const qint64 contacts = count != nullptr ? count->ToInt64(&countOk) : 0;
          // A missing count is taken as 0, but one malformed book makes the whole answer
          // unreadable. Lines already added then stay in the hidden list, which DatasourceSettings
          // ignores.
          if (!book.IsObject() || !countOk || (count != nullptr && !count->IsNumber())) {
            readable = false;
            break;
          }
          auto* line = new QTreeWidgetItem(ListView_AddressBooksSettings);
          line->setText(0, book.StringMember(u"Name"));
          line->setText(1, QString::number(contacts));
          line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
          // The initial proposal ticks books that have contacts: 12 is ticked, 0 is not. Stored
          // entry ids replace it below.
          line->setCheckState(0, contacts > 0 ? Qt::Checked : Qt::Unchecked);
          // Added in step with the line, so that the same index finds both.
          mListViewEntryIds << book.StringMember(u"EntryId");
        }
      }
      // An unreadable answer leaves the list hidden; the waiting text must not run on forever.
      ShowState(QString(), false);
      if (readable) {
        // Covers settings that were loaded before the list arrived, when there were no lines to
        // tick.
        if (mStoredEntryIds)
          CheckEntryIds(*mStoredEntryIds);
        ListView_AddressBooksSettings->show();
        ListView_AddressBooksSettings->setColumnWidth(0, 400);
        ListView_AddressBooksSettings->setColumnWidth(1, 100);
      }
    }
  }
  TWizardStepDataSourceSettingsFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
}

void TWizardStepDataSourceSettingsOutlookFrame::CheckEntryIds(const QStringList& aEntryIds)
{
  // Spares a StateChanged call per line; SetDatasourceSettings reports the change once afterwards.
  const QSignalBlocker blocker(ListView_AddressBooksSettings);
  for (int index = 0; index < ListView_AddressBooksSettings->topLevelItemCount(); ++index) {
    const bool wanted =
        index < mListViewEntryIds.size() && aEntryIds.contains(mListViewEntryIds[index], Qt::CaseInsensitive);
    ListView_AddressBooksSettings->topLevelItem(index)->setCheckState(0,
                                                                      wanted ? Qt::Checked : Qt::Unchecked);
  }
}
