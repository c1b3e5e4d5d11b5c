#pragma once

#include "datasources/WizardStepDataSourceSettingsFrame.h"

#include <functional>

class QPushButton;
class TOAuthBrowserForm;

// The base of the pages that sign in through the provider's authorization page in a browser: a
// connect button and the modal sign-in window with the connector's caption and message.
class TWizardStepDataSourceSettingsOAuthFrame : public TWizardStepDataSourceSettingsFrame
{
  Q_OBJECT

public:
  // Called with each address the sign-in window reaches; returns true to close the window.
  using TRedirectHandler = std::function<bool(const QString& aURL)>;
  enum class TBrowserKind { ePlatform, eChromium };

  void TranslateCaptions() override;
  void StartDataRequest() override;
  void SetDatasourceSettings(const TSettings& aSettings) override;

  // Begins a new sign-in (the connect button's click).
  virtual void Connect() = 0;

protected:
  TWizardStepDataSourceSettingsOAuthFrame(QWidget* aOwner, const QString& aDatasourceHeader,
                                          const QString& aDatasourceIdentifier, const char* aButtonName,
                                          const QPoint& aButtonPosition);

  // Shows the sign-in window modally on aURL until aHandler accepts an address or the user
  // closes it.
  void RunSignInWindow(TBrowserKind aKind, const QString& aURL, const TRedirectHandler& aHandler);
  // Where the page's own messages stand (the state line's top; it always starts at the left
  // edge).
  virtual int MessageTop() const = 0;
  void ShowMessage(const QString& aText) { ShowStateAt(aText, false, 12, MessageTop()); }
  // The "Result" text of an info answer; empty when there is none.
  static QString ResultText(const TJsonValue* aInfoResult);

  QPushButton* mConnectButton = nullptr;
};
