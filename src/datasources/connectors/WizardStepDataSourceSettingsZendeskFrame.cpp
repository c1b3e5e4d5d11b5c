/*
 * Collects a user name, a URL and one secret that is either a password or an API key. The index of
 * ComboBox_Method decides under which name DatasourceSettings sends the secret, and
 * SetDatasourceSettings works the other way, choosing the index from the name that holds a value.
 * Edits by the user lead to StateChanged through SettingEditChanged, while loading settings blocks
 * those signals and reports once at the end.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsZendeskFrame.h"

#include "datasources/connectors/WizardStepDataSourceSettingsFormFrame.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using TLayout = TWizardStepDataSourceSettingsFormFrame;

// The parent passed to the constructor owns the input, so callers keep the pointer without
// deleting it.
QLineEdit* NewEdit(QWidget* aParent, const char* aName, int aTop)
{
  auto* edit = new QLineEdit(aParent);
  edit->setObjectName(QLatin1String(aName));
  edit->setGeometry(TLayout::InputLeft, aTop, TLayout::InputWidth, 22);
  return edit;
}

QLabel* NewLabel(QWidget* aParent, const char* aName, int aTop)
{
  auto* label = new QLabel(aParent);
  label->setObjectName(QLatin1String(aName));
  // Starts 3 pixels below the row top so that the 18 pixel label sits about midway beside the 22
  // pixel input, and stops 8 pixels short of the input column.
  label->setGeometry(TLayout::LabelLeft, aTop + 3, TLayout::InputLeft - TLayout::LabelLeft - 8, 18);
  return label;
}

} // namespace

TWizardStepDataSourceSettingsZendeskFrame::TWizardStepDataSourceSettingsZendeskFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier)
{
  const int rowHeight = TLayout::RowHeight;
  int top = TLayout::FirstRowTop;
  Label_UserName = NewLabel(this, "Label_UserName", top);
  Edit_UserName = NewEdit(this, "Edit_UserName", top);
  top += rowHeight;
  ComboBox_Method = new QComboBox(this);
  ComboBox_Method->setObjectName(QStringLiteral("ComboBox_Method"));
  // The list stands where the other rows have their label, as its selected entry names the input
  // next to it.
  ComboBox_Method->setGeometry(TLayout::LabelLeft, top, TLayout::InputLeft - TLayout::LabelLeft - 8, 22);
  // The items must be added in the order of TMethod, because the index is compared with and set
  // from its values: 0 is the password, 1 the API key.
  ComboBox_Method->addItem(QStringLiteral("Password"));
  ComboBox_Method->addItem(QStringLiteral("API Key"));
  ComboBox_Method->setCurrentIndex(eMethodPassword);
  Edit_Password = NewEdit(this, "Edit_Password", top);
  Edit_Password->setEchoMode(QLineEdit::Password);
  top += rowHeight;
  Label_Url = NewLabel(this, "Label_Url", top);
  Edit_Url = NewEdit(this, "Edit_Url", top);

  // The signals are connected after the inputs are set up, so building the page does not report a
  // change.
  for (QLineEdit* edit : {Edit_UserName, Edit_Password, Edit_Url})
    connect(edit, &QLineEdit::textChanged, this, [this] { SettingEditChanged(); });
  connect(ComboBox_Method, &QComboBox::currentIndexChanged, this, [this] { SettingEditChanged(); });
}

void TWizardStepDataSourceSettingsZendeskFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFrame::TranslateCaptions();
  Label_UserName->setText(Translate(QStringLiteral("Username")));
  Label_Url->setText(QStringLiteral("URL"));
  // Renaming the items in place keeps the selected method, which clearing and refilling the list
  // would lose.
  ComboBox_Method->setItemText(eMethodPassword, Translate(QStringLiteral("Password")));
  ComboBox_Method->setItemText(eMethodApiKey, Translate(QStringLiteral("API Key")));
}

bool TWizardStepDataSourceSettingsZendeskFrame::ReadyToProceed() const
{
  // The secret is required for either method, since both share Edit_Password.
  return !Edit_UserName->text().isEmpty() && !Edit_Password->text().isEmpty() && !Edit_Url->text().isEmpty();
}

void TWizardStepDataSourceSettingsZendeskFrame::StartDataRequest()
{
  TWizardStepDataSourceSettingsFrame::StartDataRequest();
  ShowCheckingState();
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsZendeskFrame::DatasourceSettings() const
{
  const bool apiKey = ComboBox_Method->currentIndex() == eMethodApiKey;
  // Just one of the two names is present. With index 1 and the text k1 the list holds ApiKey = k1
  // and no Password entry.
  return {{QStringLiteral("UserName"), QVariant(Edit_UserName->text())},
          {apiKey ? QStringLiteral("ApiKey") : QStringLiteral("Password"), QVariant(Edit_Password->text())},
          {QStringLiteral("Url"), QVariant(Edit_Url->text())}};
}

void TWizardStepDataSourceSettingsZendeskFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  {
    // Each write below would otherwise call SettingEditChanged with the page half filled. The
    // blockers end with this scope, before the single StateChanged call.
    const QSignalBlocker blockUserName(Edit_UserName);
    const QSignalBlocker blockPassword(Edit_Password);
    const QSignalBlocker blockMethod(ComboBox_Method);
    const QSignalBlocker blockUrl(Edit_Url);
    Edit_UserName->setText(GetIdentifierValue(aSettings, QStringLiteral("UserName")).toString());
    const QString apiKey = GetIdentifierValue(aSettings, QStringLiteral("ApiKey")).toString();
    // A stored API key wins when both names have a value. With neither, the page falls back to the
    // password method and an empty input.
    if (!apiKey.isEmpty()) {
      ComboBox_Method->setCurrentIndex(eMethodApiKey);
      Edit_Password->setText(apiKey);
    } else {
      ComboBox_Method->setCurrentIndex(eMethodPassword);
      Edit_Password->setText(GetIdentifierValue(aSettings, QStringLiteral("Password")).toString());
    }
    Edit_Url->setText(GetIdentifierValue(aSettings, QStringLiteral("Url")).toString());
  }
  StateChanged();
}

void TWizardStepDataSourceSettingsZendeskFrame::SettingEditChanged()
{
  StateChanged();
}
