/*
 * Extends the table-driven Brightpearl form with a combo box whose choices the service supplies.
 * Initialize requests the list, DatasourceRequestInfoResponse fills the box and SelectDomain picks
 * an entry, which DatasourceSettings adds to the form's own values. Stored settings may be set
 * before or after the list arrives, so mDomain keeps the stored name and both paths end in
 * SelectDomain.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsBrightpearlFrame.h"

#include "datasources/connectors/WizardStepDataSourceSettingsCatalogueFrames.h"
#include "json/JsonValue.h"

#include <QComboBox>
#include <QLabel>

namespace {

// Used both to start the request and to recognise its answer, so the two cannot drift apart.
const QString DomainsResource = QStringLiteral("Domains");

} // namespace

TWizardStepDataSourceSettingsBrightpearlFrame::TWizardStepDataSourceSettingsBrightpearlFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Brightpearl")))
{
  const int top = AddRow(Label_Domain, QStringLiteral("Domain"));
  ComboBox_Domain = new QComboBox(this);
  ComboBox_Domain->setObjectName(QStringLiteral("ComboBox_Domain"));
  ComboBox_Domain->setGeometry(InputLeft, top, InputWidth, 22);
  // Only changes made outside the QSignalBlocker scopes get here; filling the list and restoring a
  // stored domain stay silent.
  connect(ComboBox_Domain, &QComboBox::currentIndexChanged, this, [this] { SettingEditChanged(); });
}

void TWizardStepDataSourceSettingsBrightpearlFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFormFrame::TranslateCaptions();
  Label_Domain->setText(QStringLiteral("Domain"));
}

void TWizardStepDataSourceSettingsBrightpearlFrame::Initialize()
{
  TWizardStepDataSourceSettingsFormFrame::Initialize();
  StartInfoRequest(DomainsResource);
}

bool TWizardStepDataSourceSettingsBrightpearlFrame::ReadyToProceed() const
{
  // The index is -1 while the list is empty, which holds the page back until domains have arrived.
  return TWizardStepDataSourceSettingsFormFrame::ReadyToProceed() && ComboBox_Domain->currentIndex() >= 0;
}

void TWizardStepDataSourceSettingsBrightpearlFrame::DatasourceRequestInfoResponse(
    const QString& aFailReason, const TJsonValue* aInfoResult)
{
  if (WaitingForInfo() == DomainsResource && aFailReason.isEmpty() && aInfoResult != nullptr) {
    const TJsonValue* list = aInfoResult->Find(u"Result");
    if (list != nullptr && list->IsArray()) {
      // Clearing and the first addItem both move the current index, which would otherwise count as
      // an edit.
      const QSignalBlocker block(ComboBox_Domain);
      ComboBox_Domain->clear();
      for (const TJsonValue& domain : list->Elements())
        if (domain.IsString() || domain.IsNumber())
          ComboBox_Domain->addItem(domain.Text());
      SelectDomain();
    }
  } else if (WaitingForInfo() == DomainsResource && !aFailReason.isEmpty()) {
    ShowState(aFailReason, false);
  }
  TWizardStepDataSourceSettingsFormFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
}

void TWizardStepDataSourceSettingsBrightpearlFrame::SelectDomain()
{
  // With entries "a" and "b", a stored "b" gives 1 and a stored "B" or "c" falls back to 0; an
  // empty list gives -1.
  const int stored = ComboBox_Domain->findText(mDomain, Qt::MatchExactly | Qt::MatchCaseSensitive);
  ComboBox_Domain->setCurrentIndex(stored >= 0 ? stored : (ComboBox_Domain->count() > 0 ? 0 : -1));
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsBrightpearlFrame::DatasourceSettings() const
{
  TSettings settings = TWizardStepDataSourceSettingsFormFrame::DatasourceSettings();
  // The entry is present even without a selection, then as an empty string.
  settings.append(
      {QStringLiteral("Domain"),
       QVariant(ComboBox_Domain->currentIndex() >= 0 ? ComboBox_Domain->currentText() : QString())});
  return settings;
}

void TWizardStepDataSourceSettingsBrightpearlFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  mDomain = GetIdentifierValue(aSettings, QStringLiteral("Domain")).toString();
  {
    const QSignalBlocker block(ComboBox_Domain);
    if (ComboBox_Domain->count() > 0)
      SelectDomain();
  }
  TWizardStepDataSourceSettingsFormFrame::SetDatasourceSettings(aSettings);
}
