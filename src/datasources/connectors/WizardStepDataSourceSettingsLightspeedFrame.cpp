/*
 * Extends the generic input form with two drop-down lists below the form's own rows and treats
 * their choices as two more setting pairs. Each override lets the form base do its part and then
 * adds the lists' part, except when stored settings are loaded: there the lists are set first. The
 * item data holds the code that is written and the item text is only what the user sees, so
 * translating the captions leaves the settings unchanged.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsLightspeedFrame.h"

#include "datasources/connectors/WizardStepDataSourceSettingsCatalogueFrames.h"

#include <QComboBox>
#include <QLabel>

namespace {

// Answers the item data, not the visible text; with nothing chosen (index -1) the code is an empty
// string.
QString SelectedCode(const QComboBox* aComboBox)
{
  return aComboBox->currentIndex() >= 0 ? aComboBox->currentData().toString() : QString();
}

} // namespace

TWizardStepDataSourceSettingsLightspeedFrame::TWizardStepDataSourceSettingsLightspeedFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Lightspeed")))
{
  // The base constructor has already laid out the form's inputs, so this row comes below them.
  int top = AddRow(Label_Language, QStringLiteral("Language"));
  ComboBox_Language = new QComboBox(this);
  ComboBox_Language->setObjectName(QStringLiteral("ComboBox_Language"));
  ComboBox_Language->setGeometry(InputLeft, top, InputWidth, 22);
  // Language names are shown in their own language.
  ComboBox_Language->addItem(QStringLiteral("English"), QStringLiteral("en"));
  ComboBox_Language->addItem(QStringLiteral("Nederlands"), QStringLiteral("nl"));
  // Adding the first item to an empty combo box makes it current, so the choice is undone after
  // filling; otherwise ReadyToProceed would accept a language nobody chose.
  ComboBox_Language->setCurrentIndex(-1);

  top = AddRow(Label_Cluster, QStringLiteral("Cluster"));
  ComboBox_Cluster = new QComboBox(this);
  ComboBox_Cluster->setObjectName(QStringLiteral("ComboBox_Cluster"));
  ComboBox_Cluster->setGeometry(InputLeft, top, InputWidth, 22);
  ComboBox_Cluster->addItem(QStringLiteral("Europe"), QStringLiteral("eu"));
  ComboBox_Cluster->addItem(QStringLiteral("United States"), QStringLiteral("us"));
  ComboBox_Cluster->setCurrentIndex(-1);

  // Connected last, so filling the lists does not call SettingEditChanged on a half-built page.
  for (QComboBox* comboBox : {ComboBox_Language, ComboBox_Cluster})
    connect(comboBox, &QComboBox::currentIndexChanged, this, [this] { SettingEditChanged(); });
}

void TWizardStepDataSourceSettingsLightspeedFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFormFrame::TranslateCaptions();
  Label_Language->setText(Translate(QStringLiteral("Language")));
  Label_Cluster->setText(Translate(QStringLiteral("Cluster")));
  // The indexes follow the order of the addItem calls in the constructor; the codes in the item
  // data stay untouched.
  ComboBox_Cluster->setItemText(0, Translate(QStringLiteral("Europe")));
  ComboBox_Cluster->setItemText(1, Translate(QStringLiteral("United States")));
}

bool TWizardStepDataSourceSettingsLightspeedFrame::ReadyToProceed() const
{
  return TWizardStepDataSourceSettingsFormFrame::ReadyToProceed() && ComboBox_Language->currentIndex() >= 0 &&
         ComboBox_Cluster->currentIndex() >= 0;
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsLightspeedFrame::DatasourceSettings() const
{
  TSettings settings = TWizardStepDataSourceSettingsFormFrame::DatasourceSettings();
  settings.append({QStringLiteral("Language"), QVariant(SelectedCode(ComboBox_Language))});
  settings.append({QStringLiteral("Cluster"), QVariant(SelectedCode(ComboBox_Cluster))});
  return settings;
}

void TWizardStepDataSourceSettingsLightspeedFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  {
    const QSignalBlocker blockLanguage(ComboBox_Language);
    const QSignalBlocker blockCluster(ComboBox_Cluster);
    // Only exactly "nl" selects Dutch (index 1); a missing pair or another code such as "de" falls
    // back to English (index 0). The cluster works alike, so after loading both lists hold a
    // choice.
    const bool dutch =
        GetIdentifierValue(aSettings, QStringLiteral("Language")).toString() == QLatin1String("nl");
    ComboBox_Language->setCurrentIndex(dutch ? 1 : 0);
    const bool unitedStates =
        GetIdentifierValue(aSettings, QStringLiteral("Cluster")).toString() == QLatin1String("us");
    ComboBox_Cluster->setCurrentIndex(unitedStates ? 1 : 0);
  }
  TWizardStepDataSourceSettingsFormFrame::SetDatasourceSettings(aSettings);
}
