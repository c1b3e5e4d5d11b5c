#pragma once

#include "datasources/connectors/oauth/OAuthBrowserForm.h"

class QLineEdit;

// The sign-in window that looks at every change of address, before the page has loaded, and
// shows the current address in a grey, read-only line above the browser.
class TChromiumOAuthClientForm : public TOAuthBrowserForm
{
  Q_OBJECT

public:
  explicit TChromiumOAuthClientForm(QWidget* aParent = nullptr);

  int ShowModalWithURL(const QString& aURL) override;

  QWebEngineView* Chromium = nullptr;
  QLineEdit* Edit_Url = nullptr;
};
