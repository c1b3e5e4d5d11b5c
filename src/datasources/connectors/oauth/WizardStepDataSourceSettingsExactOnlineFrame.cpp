/*
 * Runs the Exact Online page in stages: the server list is requested at the start, the user signs
 * in at the chosen server, and the code then goes out with a request for the administrations. The
 * answer to that request brings both the administrations and the refresh token that later settings
 * carry. Saved choices wait in two members until the lists they belong to arrive. List rows are
 * tied to their records by position, so a list and its vector must be changed together.
 */
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsExactOnlineFrame.h"

#include "datasources/connectors/oauth/OAuthEndpoints.h"
#include "datasources/connectors/oauth/OAuthRedirect.h"
#include "datasources/connectors/oauth/OAuthTokenRequest.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// These names both start a request and, compared with WaitingForInfo(), tell which answer has come
// in.
const QString ServersResource = QStringLiteral("Servers");
const QString AdministrationsResource = QStringLiteral("Administrations");

// Writes one item so that CommaTextItems reads it back unchanged: 12 stays 12, A,B becomes "A,B",
// and a quote inside is doubled.
QString Quoted(const QString& aItem)
{
  if (!aItem.contains(QLatin1Char(' ')) && !aItem.contains(QLatin1Char(',')) &&
      !aItem.contains(QLatin1Char('"')))
    return aItem;
  QString doubled = aItem;
  doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// The items of a comma text: "," separates them, a quoted item may hold commas and doubled quotes.
QStringList CommaTextItems(const QString& aText)
{
  QStringList items;
  QString item;
  bool quoted = false;
  for (qsizetype index = 0; index < aText.size(); ++index) {
    const QChar character = aText.at(index);
    if (quoted) {
      if (character == QLatin1Char('"')) {
        // Two quotes in a row inside a quoted item stand for one; the second is skipped here so
        // that it doesn't end the item.
        if (index + 1 < aText.size() && aText.at(index + 1) == QLatin1Char('"')) {
          item += character;
          ++index;
        } else {
          quoted = false;
        }
      } else {
        item += character;
      }
    } else if (character == QLatin1Char('"')) {
      quoted = true;
    } else if (character == QLatin1Char(',')) {
      items += item;
      item.clear();
    } else {
      item += character;
    }
  }
  // The last item has no comma after it and is added here. 1,"2,3" thus gives 1 and 2,3, and an
  // empty text gives one empty item, not none.
  items += item;
  return items;
}

// Numbers are taken as text too, so a division may arrive as 123 or "123". A missing member or one
// of another type gives an empty text.
QString TextMember(const TJsonValue& aObject, QStringView aName)
{
  const TJsonValue* value = aObject.Find(aName);
  return value != nullptr && (value->IsString() || value->IsNumber()) ? value->Text() : QString();
}

} // namespace

TWizardStepDataSourceSettingsExactOnlineFrame::TWizardStepDataSourceSettingsExactOnlineFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsOAuthFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                              "Button_ExactConnect", QPoint(340, 65))
{
  Button_ExactConnect = mConnectButton;
  Label_Server = new QLabel(QStringLiteral("Server"), this);
  Label_Server->setObjectName(QStringLiteral("Label_Server"));
  Label_Server->setGeometry(12, 48, 200, 18);
  ComboBox_Server = new QComboBox(this);
  ComboBox_Server->setObjectName(QStringLiteral("ComboBox_Server"));
  ComboBox_Server->setGeometry(12, 66, 320, 24);
  connect(ComboBox_Server, &QComboBox::currentIndexChanged, this, [this] { StateChanged(); });
  Label_Administrations = new QLabel(QStringLiteral("Choose your administrations"), this);
  Label_Administrations->setObjectName(QStringLiteral("Label_Administrations"));
  Label_Administrations->setGeometry(12, 134, 400, 18);
  CheckListBox_Administrations = new QListWidget(this);
  CheckListBox_Administrations->setObjectName(QStringLiteral("CheckListBox_Administrations"));
  CheckListBox_Administrations->setGeometry(12, 154, 428, 170);
  connect(CheckListBox_Administrations, &QListWidget::itemChanged, this, [this] { StateChanged(); });
  // There is nothing to choose from until a sign-in has brought the administrations.
  SetAdministrationsVisible(false);
}

void TWizardStepDataSourceSettingsExactOnlineFrame::SetAdministrationsVisible(bool aVisible)
{
  Label_Administrations->setVisible(aVisible);
  CheckListBox_Administrations->setVisible(aVisible);
}

void TWizardStepDataSourceSettingsExactOnlineFrame::Initialize()
{
  TWizardStepDataSourceSettingsOAuthFrame::Initialize();
  StartInfoRequest(ServersResource);
}

const TExactOnlineServerRecord* TWizardStepDataSourceSettingsExactOnlineFrame::SelectedServer() const
{
  const int index = ComboBox_Server->currentIndex();
  // A row number is a valid index into mServers only while both have the same length; otherwise no
  // server is better than the wrong one. The pointer returned goes stale when ReadServers fills
  // the vector again.
  if (index < 0 || static_cast<size_t>(ComboBox_Server->count()) != mServers.size())
    return nullptr;
  return &mServers[static_cast<size_t>(index)];
}

QString TWizardStepDataSourceSettingsExactOnlineFrame::DivisionsText() const
{
  // The same guard as for the servers: the rows are used as indexes into mAdministrations below.
  if (static_cast<size_t>(CheckListBox_Administrations->count()) != mAdministrations.size())
    return QString();
  QStringList divisions;
  for (int index = 0; index < CheckListBox_Administrations->count(); ++index)
    if (CheckListBox_Administrations->item(index)->checkState() == Qt::Checked)
      divisions += Quoted(mAdministrations[static_cast<size_t>(index)].Division);
  // Checked divisions 12 and 34 give "12,34"; with nothing checked the text is empty.
  return divisions.join(QLatin1Char(','));
}

// Needs a sign-in, a chosen server and at least one checked administration. Connect clears the
// code once it is sent, so after that it is the refresh token from the answer that counts as the
// sign-in.
bool TWizardStepDataSourceSettingsExactOnlineFrame::ReadyToProceed() const
{
  if (mAuthorizationCode.isEmpty() && mRefreshToken.isEmpty())
    return false;
  if (ComboBox_Server->currentIndex() < 0)
    return false;
  for (int index = 0; index < CheckListBox_Administrations->count(); ++index)
    if (CheckListBox_Administrations->item(index)->checkState() == Qt::Checked)
      return true;
  return false;
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsExactOnlineFrame::DatasourceSettings() const
{
  TSettings settings;
  if (ComboBox_Server->currentIndex() >= 0) {
    const TExactOnlineServerRecord* server = SelectedServer();
    settings.append(
        {QStringLiteral("ServerUrl"), QVariant(server != nullptr ? server->ServerUrl : QString())});
  }
  // The refresh token goes first because a code can be traded only once. Connect empties both
  // before a new sign-in, so the fresh code isn't hidden by an old token.
  if (!mRefreshToken.isEmpty())
    settings.append({QStringLiteral("RefreshToken"), QVariant(mRefreshToken)});
  else if (!mAuthorizationCode.isEmpty())
    settings.append({QStringLiteral("AuthorizationCode"), QVariant(mAuthorizationCode)});
  const QString divisions = DivisionsText();
  // Left out when nothing is checked, as in the first request for administrations, when the list
  // is still empty.
  if (!divisions.isEmpty())
    settings.append({QStringLiteral("Divisions"), QVariant(divisions)});
  return settings;
}

void TWizardStepDataSourceSettingsExactOnlineFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  // The lists may not be filled yet, so the saved choices are only remembered: ReadServers selects
  // the server and ReadAdministrations sets the check marks.
  mServerUrlSetting = GetIdentifierValue(aSettings, QStringLiteral("ServerUrl")).toString();
  mAdministrationsSetting = GetIdentifierValue(aSettings, QStringLiteral("Divisions")).toString();
  StateChanged();
}

void TWizardStepDataSourceSettingsExactOnlineFrame::ApplyReturnedSettings(const TSettings& aSettings)
{
  mRefreshToken = GetIdentifierValue(aSettings, QStringLiteral("RefreshToken")).toString();
}

void TWizardStepDataSourceSettingsExactOnlineFrame::Connect()
{
  // A press during a running request is ignored; going on would wipe the tokens while that request
  // is still open.
  if (State() != eDataSourceSettingsFrameStateIdle)
    return;
  // The old sign-in is dropped even if the new one is cancelled, so the page isn't ready again
  // until a sign-in succeeds.
  mAuthorizationCode.clear();
  mRefreshToken.clear();
  SetAdministrationsVisible(false);
  if (const TExactOnlineServerRecord* server = SelectedServer()) {
    // The address is built from the record of the chosen server, so each server is visited with
    // its own client id and redirect.
    const QString url = server->ServerUrl + QStringLiteral("/api/oauth2/auth?client_id=") +
                        PercentEncoded(server->ClientId) + QStringLiteral("&redirect_uri=") +
                        PercentEncoded(server->RedirectUri) + QStringLiteral("&scope=&response_type=code");
    ShowMessage(QString());
    RunSignInWindow(TBrowserKind::ePlatform, url, [this](const QString& aURL) {
      // The code is looked for at the configured redirect, not at the one in the server record, so
      // the record's RedirectUri has to lead there. With no redirect configured, no address
      // matches and the window stays open.
      const QString code = OAuthRedirect::CodeAfterRedirect(aURL, OAuthEndpoints::WebapiRedirect());
      if (code.isEmpty())
        return false;
      mAuthorizationCode = code;
      return true;
    });
    if (!mAuthorizationCode.isEmpty()) {
      // The request carries the settings, and with them the code; the service trades it once.
      StartInfoRequest(AdministrationsResource);
      // Must come after the request, which needs the code; from here on DatasourceSettings no
      // longer offers a code that is already used.
      mAuthorizationCode.clear();
      ShowMessage(Translate(QStringLiteral("Retrieving administrations")));
    } else {
      // Also shown when the user closes the window, since that too ends without a code.
      ShowMessage(Translate(QStringLiteral("Unable to connect. Please check your username/password")));
    }
  }
  StateChanged();
}

void TWizardStepDataSourceSettingsExactOnlineFrame::DatasourceRequestInfoResponse(
    const QString& aFailReason, const TJsonValue* aInfoResult)
{
  // The list is filled before the base class handles the answer, so the controls are up to date by
  // then. A failed request leaves the servers as they were.
  if (WaitingForInfo() == ServersResource && aFailReason.isEmpty())
    ReadServers(aInfoResult);
  else if (WaitingForInfo() == AdministrationsResource) {
    // Done for a failed request as well, before the reason is looked at.
    ShowStateAt(QString(), false, 12, 333);
    if (aFailReason.isEmpty())
      ReadAdministrations(aInfoResult);
  }
  TWizardStepDataSourceSettingsOAuthFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
}

void TWizardStepDataSourceSettingsExactOnlineFrame::ReadServers(const TJsonValue* aInfoResult)
{
  const TJsonValue* result = aInfoResult != nullptr ? aInfoResult->Find(u"Result") : nullptr;
  // An answer of another shape keeps the former servers rather than emptying the list.
  if (result == nullptr || !result->IsArray())
    return;
  mServers.clear();
  // Clearing and adding rows changes the current index, and each change would call StateChanged on
  // a half-filled list. The blocker lasts to the end of the method, so the final selection is
  // silent too.
  const QSignalBlocker blocker(ComboBox_Server);
  ComboBox_Server->clear();
  int selected = -1;
  for (const TJsonValue& element : result->Elements()) {
    if (!element.IsObject())
      continue;
    TExactOnlineServerRecord server{TextMember(element, u"Country"), TextMember(element, u"ServerUrl"),
                                    TextMember(element, u"ClientId"), TextMember(element, u"ClientSecret"),
                                    TextMember(element, u"RedirectUri")};
    if (!server.ServerUrl.isEmpty()) {
      ComboBox_Server->addItem(server.Country.isEmpty() ? server.ServerUrl
                                                        : server.Country + QStringLiteral(" [") +
                                                              server.ServerUrl + QLatin1Char(']'));
      // The row just added is the last one: with three rows in the box, count() - 1 selects row 2.
      if (server.ServerUrl == mServerUrlSetting)
        selected = ComboBox_Server->count() - 1;
    }
    mServers.push_back(std::move(server));
  }
  // Without a saved server in the list the first row is taken, and -1 when there are no rows.
  ComboBox_Server->setCurrentIndex(selected >= 0 ? selected : (ComboBox_Server->count() > 0 ? 0 : -1));
}

void TWizardStepDataSourceSettingsExactOnlineFrame::ReadAdministrations(const TJsonValue* aInfoResult)
{
  // The result is itself a JSON text, so it is parsed once more here. If that fails, the list
  // stays hidden and no token is set.
  const std::optional<TJsonValue> answer = ParseJson(ResultText(aInfoResult));
  if (!answer || !answer->IsObject())
    return;
  const TJsonValue* list = answer->Find(u"administrations");
  if (list == nullptr || !list->IsArray())
    return;
  mAdministrations.clear();
  for (const TJsonValue& element : list->Elements())
    if (element.IsObject())
      mAdministrations.push_back({TextMember(element, u"Name"), TextMember(element, u"Division")});
  // The empty case is handled apart because CommaTextItems would return one empty item; the list
  // would then count as remembered and no administration would be checked.
  const QStringList remembered =
      mAdministrationsSetting.isEmpty() ? QStringList() : CommaTextItems(mAdministrationsSetting);
  {
    // Setting a check mark raises itemChanged, which would call StateChanged for row after row.
    // One call at the end does for the whole list.
    const QSignalBlocker blocker(CheckListBox_Administrations);
    CheckListBox_Administrations->clear();
    for (const TExactOnlineAdministrationRecord& administration : mAdministrations) {
      // Giving the list as parent both appends the item and makes the list its owner.
      auto* item = new QListWidgetItem(administration.Name, CheckListBox_Administrations);
      // Rows can be checked but not selected, since only the check marks count.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      // With "12,34" remembered, division 34 is checked and 56 is not; with nothing remembered,
      // all are checked.
      const bool checked =
          remembered.isEmpty() || remembered.contains(administration.Division, Qt::CaseInsensitive);
      item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
  }
  SetAdministrationsVisible(true);
  // Taken from the same answer as the list. If it is missing the token is empty, and
  // ReadyToProceed stays false however many rows are checked.
  mRefreshToken = TextMember(*answer, u"RefreshToken");
  // Comes last because it has to see the new token and the check marks together.
  StateChanged();
}
