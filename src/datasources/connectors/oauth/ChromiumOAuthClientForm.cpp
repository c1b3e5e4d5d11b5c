/*
 * Runs a sign-in window that passes an address to AddressReached as soon as the page changes to
 * it, so a redirect can be answered before it loads. The base class owns the browser, the message
 * line and the closing; this class adds an address line in the space it reserves at the top.
 */
#include "datasources/connectors/oauth/ChromiumOAuthClientForm.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineView>

TChromiumOAuthClientForm::TChromiumOAuthClientForm(QWidget* aParent)
    : TOAuthBrowserForm(aParent, QSize(635, 591), 28, QStringLiteral("Chromium"))
{
  Chromium = mView;
  Edit_Url = new QLineEdit(this);
  Edit_Url->setObjectName(QStringLiteral("Edit_Url"));
  Edit_Url->setReadOnly(true);
  Edit_Url->setEnabled(false);
  QPalette grey = Edit_Url->palette();
  grey.setColor(QPalette::Disabled, QPalette::Base, QColor(0xF0, 0xF0, 0xF0));
  grey.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
  Edit_Url->setPalette(grey);
  // The line spans 3 to 25, which leaves 3 pixels before the browser begins at 28.
  Edit_Url->setGeometry(4, 3, width() - 8, 22);
  mView->setUrl(QUrl(QStringLiteral("about:blank")));
  connect(mPage, &QWebEnginePage::urlChanged, this, [this](const QUrl& aUrl) {
    // The blank start page belongs to no sign-in, so it must neither replace the shown address nor
    // reach the redirect handler.
    if (aUrl == QUrl(QStringLiteral("about:blank")))
      return;
    Edit_Url->setText(aUrl.toString());
    AddressReached(aUrl);
  });
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

int TChromiumOAuthClientForm::ShowModalWithURL(const QString& aURL)
{
  Edit_Url->setText(aURL);
  return TOAuthBrowserForm::ShowModalWithURL(aURL);
}
