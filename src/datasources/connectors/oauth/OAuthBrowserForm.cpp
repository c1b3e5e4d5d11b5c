/*
 * Builds a fixed-size modal browser window and decides when a sign-in is over. ShowModalWithURL
 * starts the navigation and blocks in exec(); meanwhile a subclass reports addresses through
 * AddressReached, which asks the handler and accepts the dialog once that handler is satisfied.
 * The Close button rejects it instead, so the result of exec() tells the two endings apart.
 */
#include "datasources/connectors/oauth/OAuthBrowserForm.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

TOAuthBrowserForm::TOAuthBrowserForm(QWidget* aParent, const QSize& aClientSize, int aTopSpace,
                                     const QString& aViewName)
    : QDialog(aParent)
{
  setModal(true);
  setFixedSize(aClientSize);
  // No name: a profile that lives in memory only.
  mProfile = new QWebEngineProfile(this);
  mProfile->setHttpCacheType(QWebEngineProfile::NoCache);
  mProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  mView = new QWebEngineView(this);
  mView->setObjectName(aViewName);
  mPage = new QWebEnginePage(mProfile, mView);
  mView->setPage(mPage);
  const int bottom = 44;
  const int messageHeight = 24;
  // The browser gets what the bars leave over: a window 591 high with 28 on top gives 591 - 28 -
  // 44 - 24 = 495.
  mView->setGeometry(0, aTopSpace, aClientSize.width(),
                     aClientSize.height() - aTopSpace - bottom - messageHeight);

  Label_Message = new QLabel(this);
  Label_Message->setObjectName(QStringLiteral("Label_Message"));
  QFont bold = Label_Message->font();
  bold.setBold(true);
  Label_Message->setFont(bold);
  Label_Message->setGeometry(8, aClientSize.height() - bottom - messageHeight + 4, aClientSize.width() - 16,
                             messageHeight - 4);

  Bevel_Bottom = new QFrame(this);
  Bevel_Bottom->setObjectName(QStringLiteral("Bevel_Bottom"));
  Bevel_Bottom->setFrameShape(QFrame::HLine);
  Bevel_Bottom->setFrameShadow(QFrame::Sunken);
  Bevel_Bottom->setGeometry(0, aClientSize.height() - bottom, aClientSize.width(), 2);

  Button_Close = new QPushButton(tr("Close"), this);
  Button_Close->setObjectName(QStringLiteral("Button_Close"));
  Button_Close->setGeometry(aClientSize.width() - 88, aClientSize.height() - 34, 80, 25);
  connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

TOAuthBrowserForm::~TOAuthBrowserForm()
{
  // The page must go before the profile it browses in.
  delete mView;
  mView = nullptr;
}

void TOAuthBrowserForm::SetMessage(const QString& aText)
{
  Label_Message->setText(aText);
}

int TOAuthBrowserForm::ShowModalWithURL(const QString& aURL)
{
  // A window shown a second time would otherwise ignore its addresses, because an accepted sign-in
  // leaves this set.
  mClosing = false;
  mView->setUrl(QUrl(aURL));
  return exec();
}

void TOAuthBrowserForm::AddressReached(const QUrl& aUrl)
{
  if (mClosing)
    return;
  // Kept fully encoded because the readers in OAuthRedirect percent-decode the address themselves.
  mLastURL = aUrl.toString(QUrl::FullyEncoded);
  // Stays false when no handler is set, so the window then waits for the user to close it.
  bool doClose = false;
  if (mAfterRedirectEvent)
    mAfterRedirectEvent(this, mLastURL, doClose);
  if (doClose) {
    // Addresses the browser reports while it winds down belong to no sign-in.
    mClosing = true;
    mView->stop();
    accept();
  }
}
