#include "datasources/connectors/oauth/OAuthClientForm.h"

#include <QWebEnginePage>
#include <QWebEngineView>

TOAuthClientForm::TOAuthClientForm(QWidget* aParent)
    : TOAuthBrowserForm(aParent, QSize(635, 563), 0, QStringLiteral("Browser"))
{
  Browser = mView;
  connect(mPage, &QWebEnginePage::loadFinished, this, [this](bool) {
    // Providers lay their forms out for a wider window; showing the lower right part keeps the
    // sign-in button in view.
    if (mPage != nullptr)
      mPage->runJavaScript(QStringLiteral("window.scrollBy(1000, 1000);"));
    if (mPage != nullptr)
      AddressReached(mPage->url());
  });
}
