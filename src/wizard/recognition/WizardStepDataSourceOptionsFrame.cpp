/*
 * Lets the user enter an area code and a country code and choose how often to synchronize. The
 * controls themselves hold the state: the getters read them directly and the setters write to
 * them. Initialize puts in the system defaults, so values set before it are overwritten.
 * TranslateCaptions fills the synchronization list, and until it has run, selecting an entry has
 * no effect. Each change of the country code passes through Edit_CountryCodeChange, which updates
 * the required mark and reports the new state, while ReadyToProceed holds the page back as long as
 * that code is empty.
 */
#include "wizard/recognition/WizardStepDataSourceOptionsFrame.h"

#include "phone/NumberModule.h"
#include "phone/RegionMaps.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <array>

namespace {

// Text is the untranslated caption, used as the key for Translate; Value is what Synchronization()
// returns and SetSynchronization() compares with.
struct TSynchronizationChoice
{
  const char* Text;
  const char* Value;
};

// The position in this table is also the index in the combo box, so reordering entries means
// changing DayIndex too.
constexpr std::array<TSynchronizationChoice, 4> SynchronizationChoices = {{
    {"Only synchronize manually", ""},
    {"Automatic synchronization every hour", "hour"},
    {"Automatic synchronization every day", "day"},
    {"Automatic synchronization every week", "week"},
}};
constexpr int DayIndex = 2;

// One source shared by all instances of the frame, created empty on the first call. It is returned
// by reference so that SetUserGeoIdSource can assign through it.
std::function<int()>& UserGeoIdSource()
{
  static std::function<int()> source;
  return source;
}

} // namespace

TWizardStepDataSourceOptionsFrame::TWizardStepDataSourceOptionsFrame(QWidget* aOwner)
    : TWizardStepFrame(aOwner)
{
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  Label_AreaCode = new QLabel(QStringLiteral("Database area code"), this);
  Label_AreaCode->setObjectName(QStringLiteral("Label_AreaCode"));
  Edit_AreaCode = new QLineEdit(this);
  Edit_AreaCode->setObjectName(QStringLiteral("Edit_AreaCode"));
  Label_CountryCode = new QLabel(QStringLiteral("Database country code"), this);
  Label_CountryCode->setObjectName(QStringLiteral("Label_CountryCode"));
  Edit_CountryCode = new QLineEdit(this);
  Edit_CountryCode->setObjectName(QStringLiteral("Edit_CountryCode"));
  Label_CountryCodeRequired = new QLabel(QStringLiteral("* Required field"), this);
  Label_CountryCodeRequired->setObjectName(QStringLiteral("Label_CountryCodeRequired"));
  QPalette red = Label_CountryCodeRequired->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  Label_CountryCodeRequired->setPalette(red);
  Label_SynchronizationHeader = new QLabel(QStringLiteral("Synchronization"), this);
  Label_SynchronizationHeader->setObjectName(QStringLiteral("Label_SynchronizationHeader"));
  QFont bold = Label_SynchronizationHeader->font();
  bold.setBold(true);
  Label_SynchronizationHeader->setFont(bold);
  ComboBox_Synchronization = new QComboBox(this);
  ComboBox_Synchronization->setObjectName(QStringLiteral("ComboBox_Synchronization"));

  // Codes are digits only; anything else typed or pasted is refused by the edit.
  const QRegularExpression digits(QStringLiteral("[0-9]*"));
  // The pattern also matches an empty text, so the validator lets the user clear an edit; the
  // check for a missing country code is in ReadyToProceed.
  Edit_AreaCode->setValidator(new QRegularExpressionValidator(digits, Edit_AreaCode));
  Edit_CountryCode->setValidator(new QRegularExpressionValidator(digits, Edit_CountryCode));
  Edit_AreaCode->setMaximumWidth(120);
  Edit_CountryCode->setMaximumWidth(120);

  auto* codes = new QGridLayout;
  codes->setHorizontalSpacing(12);
  codes->addWidget(Label_AreaCode, 0, 0);
  codes->addWidget(Edit_AreaCode, 0, 1);
  codes->addWidget(Label_CountryCode, 1, 0);
  codes->addWidget(Edit_CountryCode, 1, 1);
  codes->addWidget(Label_CountryCodeRequired, 1, 2);
  // The empty fourth column takes the spare width, which keeps the edits next to their labels.
  codes->setColumnStretch(3, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(8);
  layout->addWidget(Label_Header);
  layout->addSpacing(10);
  layout->addLayout(codes);
  layout->addSpacing(16);
  layout->addWidget(Label_SynchronizationHeader);
  layout->addWidget(ComboBox_Synchronization, 0, Qt::AlignLeft);
  layout->addStretch(1);

  // textChanged fires for setText as well as for typing, so SetCountryCode also updates the
  // required mark.
  connect(Edit_CountryCode, &QLineEdit::textChanged, this, [this] { Edit_CountryCodeChange(); });
}

void TWizardStepDataSourceOptionsFrame::TranslateCaptions()
{
  SetPageHeader(Translate(QStringLiteral("Enter the import number settings")));
  Label_AreaCode->setText(Translate(QStringLiteral("Database area code")));
  Label_CountryCode->setText(Translate(QStringLiteral("Database country code")));
  Label_CountryCodeRequired->setText(QStringLiteral("* ") + Translate(QStringLiteral("Required field")));
  Label_SynchronizationHeader->setText(Translate(QStringLiteral("Synchronization")));
  // clear() loses the selection, so the index is kept and put back after the captions are added
  // again. On the first call it is -1, and restoring it undoes the automatic selection of the
  // first entry added.
  const int index = ComboBox_Synchronization->currentIndex();
  ComboBox_Synchronization->clear();
  for (const TSynchronizationChoice& choice : SynchronizationChoices)
    ComboBox_Synchronization->addItem(Translate(QString::fromLatin1(choice.Text)));
  ComboBox_Synchronization->setCurrentIndex(index);
}

void TWizardStepDataSourceOptionsFrame::Initialize()
{
  TWizardStepFrame::Initialize();
  Edit_AreaCode->setText(SystemDefaultAreaCode());
  Edit_CountryCode->setText(SystemDefaultCountryCode());
  ComboBox_Synchronization->setCurrentIndex(DayIndex);
  // Called directly because setText emits no signal when the text stays the same, for example when
  // the default is empty and so is the edit.
  Edit_CountryCodeChange();
}

void TWizardStepDataSourceOptionsFrame::InitializeFocus()
{
  Edit_AreaCode->setFocus();
  Edit_AreaCode->selectAll();
}

bool TWizardStepDataSourceOptionsFrame::ReadyToProceed() const
{
  return !Edit_CountryCode->text().isEmpty();
}

QString TWizardStepDataSourceOptionsFrame::AreaCode() const
{
  return Edit_AreaCode->text();
}

void TWizardStepDataSourceOptionsFrame::SetAreaCode(const QString& aAreaCode)
{
  Edit_AreaCode->setText(aAreaCode);
}

QString TWizardStepDataSourceOptionsFrame::CountryCode() const
{
  return Edit_CountryCode->text();
}

void TWizardStepDataSourceOptionsFrame::SetCountryCode(const QString& aCountryCode)
{
  Edit_CountryCode->setText(aCountryCode);
}

QString TWizardStepDataSourceOptionsFrame::Synchronization() const
{
  const int index = ComboBox_Synchronization->currentIndex();
  // With nothing selected the index is -1, and the answer is the same daily choice that Initialize
  // selects.
  if (index < 0 || index >= static_cast<int>(SynchronizationChoices.size()))
    return QStringLiteral("day");
  return QString::fromLatin1(SynchronizationChoices.at(static_cast<size_t>(index)).Value);
}

void TWizardStepDataSourceOptionsFrame::SetSynchronization(const QString& aValue)
{
  // Before the list is filled there is nothing to select, and the value is dropped rather than
  // remembered for later.
  if (ComboBox_Synchronization->count() <= 3)
    return;
  // Daily is the fallback for unknown values. The comparison is case-sensitive: "hour" stops the
  // loop at index 1, while "Hour" matches nothing and ends at 2.
  int found = DayIndex;
  for (int index = 0; index < static_cast<int>(SynchronizationChoices.size()); ++index) {
    if (aValue == QLatin1String(SynchronizationChoices.at(static_cast<size_t>(index)).Value)) {
      found = index;
      break;
    }
  }
  ComboBox_Synchronization->setCurrentIndex(found);
}

QString TWizardStepDataSourceOptionsFrame::SystemDefaultAreaCode()
{
  return TNumberModule::WizardDefaultAreaCode(TNumberModule::TelephonyRegistryReader());
}

QString TWizardStepDataSourceOptionsFrame::SystemDefaultCountryCode()
{
  // A source that has been set takes precedence over the region lookup. It is asked on each call,
  // so it must be in place before Initialize to affect the default country code.
  const int geoId = UserGeoIdSource() ? UserGeoIdSource()() : TRegionMaps::UserGeoId();
  return TNumberModule::WizardDefaultCountryCode(geoId);
}

void TWizardStepDataSourceOptionsFrame::SetUserGeoIdSource(std::function<int()> aSource)
{
  // Replaces the source for every frame; passing an empty function brings back the lookup through
  // TRegionMaps.
  UserGeoIdSource() = std::move(aSource);
}

void TWizardStepDataSourceOptionsFrame::Edit_CountryCodeChange()
{
  Label_CountryCodeRequired->setVisible(Edit_CountryCode->text().trimmed().isEmpty());
  // Reported on every change of the text, not just when it becomes empty or stops being empty.
  StateChanged();
}
