#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QUrl;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// What both sign-in windows share: a browser above a bold message line and a "Close" button.
// Every address the browser reaches goes to OnAfterRedirect, whose handler sets aDoCloseWebView
// once it has what it waited for. Each window browses in a private profile of its own that keeps
// nothing on disk, so one sign-in never sees the cookies or cache of another.
class TOAuthBrowserForm : public QDialog
{
  Q_OBJECT

public:
  using TOAuthClientFormRedirectEvent =
      std::function<void(TOAuthBrowserForm* aSender, const QString& aURL, bool& aDoCloseWebView)>;

  ~TOAuthBrowserForm() override;

  void SetMessage(const QString& aText);
  // Navigates to aURL and shows the window modally; returns when it has closed.
  virtual int ShowModalWithURL(const QString& aURL);
  void OnAfterRedirect(TOAuthClientFormRedirectEvent aEvent) { mAfterRedirectEvent = std::move(aEvent); }

  const QString& LastURL() const { return mLastURL; }
  QWebEngineView* View() const { return mView; }

  QLabel* Label_Message = nullptr;
  QPushButton* Button_Close = nullptr;
  QFrame* Bevel_Bottom = nullptr;

protected:
  // aTopSpace: room above the browser for a subclass's controls.
  TOAuthBrowserForm(QWidget* aParent, const QSize& aClientSize, int aTopSpace, const QString& aViewName);
  // Stores the address and asks the handler; closes the window when it says so.
  void AddressReached(const QUrl& aUrl);

  QWebEngineProfile* mProfile = nullptr;
  QWebEnginePage* mPage = nullptr;
  QWebEngineView* mView = nullptr;

private:
  QString mLastURL;
  bool mClosing = false;
  TOAuthClientFormRedirectEvent mAfterRedirectEvent;
};
