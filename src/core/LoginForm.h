#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class TPanelEx;

// The sign-in form: user name and password over branded images, remember-me, a settings menu
// (check for updates, clear stored credentials) and a close image. It has no caption bar; a press
// anywhere outside the controls drags it.
class TCorvantiConfiguration2014LoginForm : public QWidget
{
public:
  using TNotifyEvent = std::function<void()>;
  using TTranslateEvent = std::function<QString(const QString& aText)>;
  using TWarningEvent = std::function<void(const QString& aText)>;

  static QColor NormalColor() { return QColor(255, 255, 255); }
  static QColor WarningColor() { return QColor(255, 215, 0); }
  static QColor BackgroundColor() { return QColor(192, 192, 192); }

  // aProduct picks the branded images; the fonts are the branding fonts.
  TCorvantiConfiguration2014LoginForm(const QString& aProduct, const QString& aFontRegular,
                                      const QString& aFontBold, const QString& aUsernameIdentifier);

  QString Username() const;
  void SetUsername(const QString& aUsername);
  QString Password() const;
  // The program fills the password in (stored or given credentials): the eye stays hidden until
  // the user changes the field.
  void SetPassword(const QString& aPassword);
  bool RememberMe() const;
  void SetRememberMe(bool aRememberMe);

  void LanguageChanged();
  void ShowEx();
  void ShowState(const QString& aText, const QColor& aColor);
  QString StateText() const;
  QColor StateColor() const;
  bool PasswordEyeVisible() const;
  bool PasswordShownInClear() const;

  void OnSignIn(TNotifyEvent aEvent) { mSignInEvent = std::move(aEvent); }
  void OnCheckForUpdates(TNotifyEvent aEvent) { mCheckForUpdatesEvent = std::move(aEvent); }
  void OnClearSignInData(TNotifyEvent aEvent) { mClearSignInDataEvent = std::move(aEvent); }
  void OnTranslate(TTranslateEvent aEvent) { mTranslateEvent = std::move(aEvent); }
  // Shows the allowed-characters warning; a plain warning box when unassigned.
  void OnWarning(TWarningEvent aEvent) { mWarningEvent = std::move(aEvent); }
  // Closing through the close image or the window manager (a close button of a task bar or
  // window list, Alt+F4): both end the program.
  void OnClose(TNotifyEvent aEvent) { mCloseEvent = std::move(aEvent); }

  // Controls, named as the form's designer names them.
  QLabel* Label_Header;
  QLabel* Label_SubHeader;
  QLabel* Image_Background;
  QLabel* Image_Background_Tarnix;
  QLabel* Image_Background_Qobalt;
  QLabel* Image_Background_Mirrane;
  QLabel* Image_Email;
  QLabel* Image_Password;
  QLabel* Image_Email_Tarnix;
  QLabel* Image_Password_Tarnix;
  QLabel* Image_Close;
  QLineEdit* Edit_Email;
  QLineEdit* Edit_Password;
  QLabel* Panel_Email;
  QLabel* Panel_Password;
  QCheckBox* CheckBox_RememberMe;
  QPushButton* Button_SignIn;
  QPushButton* Button_Settings;
  QMenu* PopupMenu_Settings;
  QAction* MenuItem_CheckForUpdates;
  QAction* MenuItem_ClearSignInData;
  TPanelEx* PasswordEye; // holds the password in clear while pressed

  void Button_SignInClick();
  void Button_SettingsClick();
  void Image_CloseClick();

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  void mouseReleaseEvent(QMouseEvent* aEvent) override;

private:
  QString Translate(const QString& aText) const;
  void EditChanged(QLineEdit* aEdit, bool aPassword);
  void UpdatePlaceholders();
  void ApplyBranding(const QString& aProduct);

  QString mUsernameIdentifier;
  bool mDragging = false;
  QPoint mDragOffset;
  TNotifyEvent mSignInEvent;
  TNotifyEvent mCheckForUpdatesEvent;
  TNotifyEvent mClearSignInDataEvent;
  TTranslateEvent mTranslateEvent;
  TWarningEvent mWarningEvent;
  TNotifyEvent mCloseEvent;
};
