/*
 * Supplies what the sign-in pages share: the connect button, the modal browser window and the
 * reading of an info answer. A click goes to the derived page's Connect, which sooner or later
 * calls RunSignInWindow with an address and a handler. The handler sees the addresses the window
 * reaches and decides when it closes; its findings are left in the derived page's own members.
 */
#include "datasources/connectors/oauth/WizardStepDataSourceSettingsOAuthFrame.h"

#include "datasources/connectors/oauth/ChromiumOAuthClientForm.h"
#include "datasources/connectors/oauth/OAuthClientForm.h"
#include "json/JsonValue.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

TWizardStepDataSourceSettingsOAuthFrame::TWizardStepDataSourceSettingsOAuthFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier,
    const char* aButtonName, const QPoint& aButtonPosition)
    : TWizardStepDataSourceSettingsFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier)
{
  // The page owns the button as its Qt parent; derived pages keep plain pointers to it.
  mConnectButton = new QPushButton(this);
  mConnectButton->setObjectName(QLatin1String(aButtonName));
  mConnectButton->setGeometry(aButtonPosition.x(), aButtonPosition.y(), 100, 25);
  // The lambda defers the virtual call to the click, when the derived page is fully built; Connect
  // is pure virtual here.
  connect(mConnectButton, &QPushButton::clicked, this, [this] { Connect(); });
}

void TWizardStepDataSourceSettingsOAuthFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFrame::TranslateCaptions();
  // The constructor sets no caption, so the button gets its text here.
  mConnectButton->setText(Translate(QStringLiteral("Connect")));
}

void TWizardStepDataSourceSettingsOAuthFrame::StartDataRequest()
{
  TWizardStepDataSourceSettingsFrame::StartDataRequest();
  ShowCheckingState();
}

void TWizardStepDataSourceSettingsOAuthFrame::SetDatasourceSettings(const TSettings&)
{
  // A stored token or code is never taken back: an existing recognition needs a new sign-in.
  StateChanged();
}

void TWizardStepDataSourceSettingsOAuthFrame::RunSignInWindow(TBrowserKind aKind, const QString& aURL,
                                                              const TRedirectHandler& aHandler)
{
  // Deleted on return although the page is its parent; a Qt child removes itself from its parent
  // when destroyed, so it is not deleted twice.
  std::unique_ptr<TOAuthBrowserForm> window;
  if (aKind == TBrowserKind::eChromium)
    window = std::make_unique<TChromiumOAuthClientForm>(this);
  else
    window = std::make_unique<TOAuthClientForm>(this);
  window->setWindowTitle(TranslateApplication(QStringLiteral("$Application authorization")));
  window->SetMessage(
      Translate(QStringLiteral("This window will close automatically when a token has been received")));
  // Holds aHandler by reference, which is valid because ShowModalWithURL returns before aHandler
  // goes out of scope. A window that outlived this call would need a copy.
  window->OnAfterRedirect([&aHandler](TOAuthBrowserForm*, const QString& aAddress, bool& aDoCloseWebView) {
    aDoCloseWebView = aHandler(aAddress);
  });
  window->ShowModalWithURL(aURL);
}

QString TWizardStepDataSourceSettingsOAuthFrame::ResultText(const TJsonValue* aInfoResult)
{
  // A null answer, a missing "Result" and one that is not a string, such as the number 5, all give
  // an empty text, so callers need a single check.
  const TJsonValue* result = aInfoResult != nullptr ? aInfoResult->Find(u"Result") : nullptr;
  return result != nullptr && result->IsString() ? result->Text() : QString();
}
