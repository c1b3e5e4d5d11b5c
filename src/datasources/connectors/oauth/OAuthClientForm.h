#pragma once

#include "datasources/connectors/oauth/OAuthBrowserForm.h"

// The sign-in window that looks at each address once its page has finished loading (also when
// it failed to load: a redirect to an address that answers nothing still carries the code).
// Escape closes it like the "Close" button.
class TOAuthClientForm : public TOAuthBrowserForm
{
  Q_OBJECT

public:
  explicit TOAuthClientForm(QWidget* aParent = nullptr);

  QWebEngineView* Browser = nullptr;
};
