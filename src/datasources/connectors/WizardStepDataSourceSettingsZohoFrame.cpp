/*
 * Trades an email address and password for a token, then reads with the token in place of the
 * password. FinishConfiguration starts the data request at once if ImmediateToken has a token;
 * otherwise it requests one, and DatasourceRequestInfoResponse stores it in mToken before starting
 * the data request. mToken is the shared state: ShowTokenState adapts the page to it, so it must
 * be called after each change. The EU page adds a token typed by hand and its own service
 * addresses.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsZohoFrame.h"

#include "datasources/connectors/ConnectorEndpoints.h"
#include "datasources/connectors/WizardStepDataSourceSettingsFormFrame.h"
#include "json/JsonValue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using TLayout = TWizardStepDataSourceSettingsFormFrame;

const QString CreateTokenResource = QStringLiteral("createtoken");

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
  label->setGeometry(TLayout::LabelLeft, aTop + 3, TLayout::InputLeft - TLayout::LabelLeft - 8, 18);
  return label;
}

int RowTop(int aRow)
{
  // Rows count from 0, so RowTop(2) lies two row heights below the first row.
  return TLayout::FirstRowTop + aRow * TLayout::RowHeight;
}

} // namespace

TWizardStepDataSourceSettingsZohoFrame::TWizardStepDataSourceSettingsZohoFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier)
{
  Label_Email = NewLabel(this, "Label_Email", RowTop(0));
  Edit_Email = NewEdit(this, "Edit_Email", RowTop(0));
  Label_Password = NewLabel(this, "Label_Password", RowTop(1));
  Edit_Password = NewEdit(this, "Edit_Password", RowTop(1));
  Edit_Password->setEchoMode(QLineEdit::Password);
  Label_RegisteredToken = new QLabel(this);
  Label_RegisteredToken->setObjectName(QStringLiteral("Label_RegisteredToken"));
  Label_RegisteredToken->setGeometry(TLayout::LabelLeft, RowTop(2) + 3, TLayout::InputLeft + 120, 18);
  Button_ResetToken = new QPushButton(this);
  Button_ResetToken->setObjectName(QStringLiteral("Button_ResetToken"));
  // Lines the button's right edge up with that of the inputs.
  Button_ResetToken->setGeometry(TLayout::InputLeft + TLayout::InputWidth - 120, RowTop(2), 120, 24);
  connect(Button_ResetToken, &QPushButton::clicked, this, [this] { Button_ResetTokenClick(); });
  for (QLineEdit* edit : {Edit_Email, Edit_Password})
    connect(edit, &QLineEdit::textChanged, this, [this] { SettingEditChanged(); });
  // Virtual calls do not reach a derived class during construction; the qualified name makes plain
  // that this class's version runs. The EU constructor repeats the step for its own widgets.
  TWizardStepDataSourceSettingsZohoFrame::ShowTokenState();
}

void TWizardStepDataSourceSettingsZohoFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFrame::TranslateCaptions();
  Label_Email->setText(Translate(QStringLiteral("Email")));
  Label_Password->setText(Translate(QStringLiteral("Password")));
  Button_ResetToken->setText(Translate(QStringLiteral("Reset token")));
  // The token line contains a translated prefix, so it has to be composed again.
  ShowTokenState();
}

QString TWizardStepDataSourceSettingsZohoFrame::MaskedToken(const QString& aToken)
{
  constexpr int Shown = 4;
  // Up to 8 characters are masked completely, because showing 4 would reveal half or more. A
  // longer token gets a fixed 8 bullets plus its last 4 characters, which hides its length: a
  // token of 20 characters is shown as 12.
  if (aToken.size() <= 2 * Shown)
    return QString(aToken.size(), QChar(0x2022));
  return QString(8, QChar(0x2022)) + aToken.right(Shown);
}

void TWizardStepDataSourceSettingsZohoFrame::ShowTokenState()
{
  const bool registered = !mToken.isEmpty();
  // With a registered token the address and password are not used for signing in, so they are
  // locked until Button_ResetTokenClick removes the token.
  Edit_Email->setEnabled(!registered);
  Edit_Password->setEnabled(!registered);
  Label_RegisteredToken->setVisible(registered);
  Button_ResetToken->setVisible(registered);
  Label_RegisteredToken->setText(
      registered ? Translate(QStringLiteral("Registered token: ")) + MaskedToken(mToken) : QString());
}

bool TWizardStepDataSourceSettingsZohoFrame::ReadyToProceed() const
{
  return (!Edit_Email->text().isEmpty() && !Edit_Password->text().isEmpty()) || !mToken.isEmpty();
}

bool TWizardStepDataSourceSettingsZohoFrame::FinishConfiguration()
{
  // A call outside the idle state is ignored, which prevents a second request alongside one that
  // is running. All paths return false, since the result comes in later.
  if (State() != eDataSourceSettingsFrameStateIdle)
    return false;
  if (!ImmediateToken().isEmpty()) {
    StartDataRequest();
    return false;
  }
  // The address is captured now because it is later sent together with the token; the input could
  // be edited before the answer arrives.
  mEmail = Edit_Email->text();
  StartInfoRequest(CreateTokenResource);
  ShowCheckingState();
  return false;
}

void TWizardStepDataSourceSettingsZohoFrame::StartDataRequest()
{
  TWizardStepDataSourceSettingsFrame::StartDataRequest();
  ShowCheckingState();
}

void TWizardStepDataSourceSettingsZohoFrame::DatasourceRequestInfoResponse(const QString& aFailReason,
                                                                           const TJsonValue* aInfoResult)
{
  // Only the answer to the token request is handled here; the base takes the others.
  if (WaitingForInfo() != CreateTokenResource) {
    TWizardStepDataSourceSettingsFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
    return;
  }
  if (!aFailReason.isEmpty()) {
    ShowState(aFailReason, false);
    TWizardStepDataSourceSettingsFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
    return;
  }
  const TJsonValue* result = aInfoResult != nullptr ? aInfoResult->Find(u"Result") : nullptr;
  // Unlike a text, a numeric or absent Result counts as no token and ends in the error below.
  const QString token = result != nullptr && result->IsString() ? result->Text() : QString();
  if (token.isEmpty()) {
    // Reading without a token would send the password along; the user tries again instead.
    ShowState(Translate(QStringLiteral("An error occurred while executing this request")), false);
    TWizardStepDataSourceSettingsFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
    return;
  }
  mToken = token;
  {
    // The password has served its purpose once the token exists. mToken is set first and the
    // signal blocked, so clearing the input does not report a change in the middle of handling the
    // answer.
    const QSignalBlocker block(Edit_Password);
    Edit_Password->clear();
  }
  ShowTokenState();
  // The base finishes with this answer before the next request starts. From here on
  // DatasourceSettings supplies the token, so the data request goes out without the password.
  TWizardStepDataSourceSettingsFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
  StartDataRequest();
}

int TWizardStepDataSourceSettingsZohoFrame::StateLabelTop() const
{
  // Rows 0 to 2 hold the inputs and the token line, so the state text goes in the fourth row.
  return RowTop(3);
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsZohoFrame::DatasourceSettings() const
{
  // The address comes from mEmail, the one the token was requested for, and not from the input.
  if (!mToken.isEmpty())
    return {{QStringLiteral("Token"), QVariant(mToken)}, {QStringLiteral("Email"), QVariant(mEmail)}};
  return {{QStringLiteral("Email"), QVariant(Edit_Email->text())},
          {QStringLiteral("Password"), QVariant(Edit_Password->text())}};
}

void TWizardStepDataSourceSettingsZohoFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  // A Password entry in aSettings is not loaded. Settings without a token therefore bring back the
  // address only, and the user has to enter the password again.
  mToken = GetIdentifierValue(aSettings, QStringLiteral("Token")).toString();
  mEmail = GetIdentifierValue(aSettings, QStringLiteral("Email")).toString();
  {
    const QSignalBlocker blockEmail(Edit_Email);
    const QSignalBlocker blockPassword(Edit_Password);
    Edit_Email->setText(mEmail);
    Edit_Password->clear();
  }
  ShowTokenState();
  StateChanged();
}

void TWizardStepDataSourceSettingsZohoFrame::Button_ResetTokenClick()
{
  // The address stays in its input, but the password was cleared when the token was stored or
  // loaded, so it must be typed again to obtain a new token.
  mToken.clear();
  ShowTokenState();
  ShowState(QString(), false);
  StateChanged();
}

void TWizardStepDataSourceSettingsZohoFrame::SettingEditChanged()
{
  StateChanged();
}

// --- Zoho EU ----------------------------------------------------------------------------------

TWizardStepDataSourceSettingsZohoEUFrame::TWizardStepDataSourceSettingsZohoEUFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsZohoFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier)
{
  // This row is also where the registered token's line sits; ShowTokenState keeps the two from
  // being visible together.
  Label_ManualToken = NewLabel(this, "Label_ManualToken", RowTop(2));
  Edit_ManualToken = NewEdit(this, "Edit_ManualToken", RowTop(2));
  Edit_ManualToken->setEchoMode(QLineEdit::Password);
  connect(Edit_ManualToken, &QLineEdit::textChanged, this, [this] { SettingEditChanged(); });
  // The base constructor ran its own version before these widgets existed, so the state is applied
  // again now that they do.
  TWizardStepDataSourceSettingsZohoEUFrame::ShowTokenState();
}

void TWizardStepDataSourceSettingsZohoEUFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsZohoFrame::TranslateCaptions();
  Label_ManualToken->setText(Translate(QStringLiteral("Or provide a manual token")));
}

QString TWizardStepDataSourceSettingsZohoEUFrame::ImmediateToken() const
{
  // A registered token takes precedence over one typed by hand. An empty result means that
  // FinishConfiguration has to request a token first.
  if (!Token().isEmpty())
    return Token();
  return Edit_ManualToken->text().trimmed();
}

void TWizardStepDataSourceSettingsZohoEUFrame::ShowTokenState()
{
  TWizardStepDataSourceSettingsZohoFrame::ShowTokenState();
  // Leaves the manual row alone as long as its input has not been created.
  if (Edit_ManualToken == nullptr)
    return;
  const bool registered = !Token().isEmpty();
  Label_ManualToken->setVisible(!registered);
  Edit_ManualToken->setVisible(!registered);
  // The registered token's line takes the manual token's row.
}

bool TWizardStepDataSourceSettingsZohoEUFrame::ReadyToProceed() const
{
  // Trimmed as in ImmediateToken, so that an input of spaces alone does not count as a token in
  // one place and as nothing in the other.
  return TWizardStepDataSourceSettingsZohoFrame::ReadyToProceed() ||
         !Edit_ManualToken->text().trimmed().isEmpty();
}

int TWizardStepDataSourceSettingsZohoEUFrame::StateLabelTop() const
{
  return RowTop(3);
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsZohoEUFrame::DatasourceSettings() const
{
  const QString crmUrl = ConnectorEndpoints::ZohoEuCrmUrl();
  // The settings take one of three shapes, tried in the same order as in ImmediateToken:
  // registered token, manual token, then address and password.
  if (!Token().isEmpty())
    return {{QStringLiteral("Token"), QVariant(Token())},
            {QStringLiteral("Email"), QVariant(Email())},
            {QStringLiteral("Url"), QVariant(crmUrl)}};
  const QString manualToken = Edit_ManualToken->text().trimmed();
  // No Email entry is written here, even if the input has text: its absence is how
  // SetDatasourceSettings recognizes a manual token later.
  if (!manualToken.isEmpty())
    return {{QStringLiteral("Token"), QVariant(manualToken)}, {QStringLiteral("Url"), QVariant(crmUrl)}};
  // Without a token the accounts address is sent under AccountUrl, in place of the CRM address
  // under Url.
  return {{QStringLiteral("Email"), QVariant(Edit_Email->text())},
          {QStringLiteral("Password"), QVariant(Edit_Password->text())},
          {QStringLiteral("AccountUrl"), QVariant(ConnectorEndpoints::ZohoEuAccountsUrl())}};
}

void TWizardStepDataSourceSettingsZohoEUFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  const QString token = GetIdentifierValue(aSettings, QStringLiteral("Token")).toString();
  const QString email = GetIdentifierValue(aSettings, QStringLiteral("Email")).toString();
  {
    // All three inputs are blocked because the page is inconsistent until both the inputs and the
    // token have been replaced; StateChanged then reports once.
    const QSignalBlocker blockManual(Edit_ManualToken);
    const QSignalBlocker blockEmail(Edit_Email);
    const QSignalBlocker blockPassword(Edit_Password);
    Edit_Password->clear();
    Edit_Email->setText(email);
    // A token made for an address is a registered one; a bare token was typed in by hand.
    const bool registered = !token.isEmpty() && !email.isEmpty();
    // Token abc with an address becomes the registered token and empties the manual input; abc
    // without one goes into the manual input and leaves no registered token. With no token at all,
    // both end up empty.
    SetToken(registered ? token : QString());
    SetEmail(email);
    Edit_ManualToken->setText(registered ? QString() : token);
  }
  // Must follow SetToken, as it decides from the token which of the two lines in the third row is
  // visible.
  ShowTokenState();
  StateChanged();
}
