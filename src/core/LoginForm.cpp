/*
 * Builds a fixed-size, frameless sign-in window from absolutely placed controls and reports what
 * the user does through callbacks that its owner assigns. Typed text passes through one filter
 * that drops characters outside a fixed range, then updates the password eye and the placeholder
 * labels. Mouse input on labels is caught by an event filter, while presses that reach the form
 * itself drag the window. Texts come from a translation callback that cannot be assigned before
 * construction ends, so the owner has to call LanguageChanged after assigning it.
 */
#include "core/LoginForm.h"

#include "core/LoginFormImages.h"
#include "widgets/PanelEx.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int FormWidth = 384;
constexpr int FormHeight = 330;

// The label is owned by its parent widget, so nobody deletes it by hand.
QLabel* NewImage(QWidget* aParent, const QPixmap& aPixmap, const QRect& aGeometry, const char* aName)
{
  auto* label = new QLabel(aParent);
  label->setObjectName(QLatin1String(aName));
  label->setPixmap(aPixmap);
  label->setGeometry(aGeometry);
  return label;
}

} // namespace

// The order of creation sets the stacking, because later siblings lie above earlier ones: the
// placeholders must follow the edit fields, and the eye must follow the password placeholder. The
// calls at the end need all controls to exist.
TCorvantiConfiguration2014LoginForm::TCorvantiConfiguration2014LoginForm(const QString& aProduct,
                                                                         const QString& aFontRegular,
                                                                         const QString& aFontBold,
                                                                         const QString& aUsernameIdentifier)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), mUsernameIdentifier(aUsernameIdentifier)
{
  setObjectName(QStringLiteral("CorvantiConfiguration2014LoginForm"));
  setFixedSize(FormWidth, FormHeight);
  setAutoFillBackground(true);
  // The colour goes into a copy of the palette that is then set again, since palette() gives read
  // access only.
  QPalette background = palette();
  background.setColor(QPalette::Window, BackgroundColor());
  setPalette(background);
  QFont regular(aFontRegular);
  regular.setPixelSize(13);
  setFont(regular);

  // The pictures for all variants are created here at the same places; ApplyBranding then decides
  // which of them show.
  Image_Background = NewImage(this, LoginFormImages::Background(QString(), FormWidth, FormHeight), rect(),
                              "Image_Background");
  Image_Background_Tarnix =
      NewImage(this, LoginFormImages::Background(QStringLiteral("Tarnix"), FormWidth, FormHeight), rect(),
               "Image_Background_Tarnix");
  Image_Background_Qobalt =
      NewImage(this, LoginFormImages::Background(QStringLiteral("Qobalt"), FormWidth, FormHeight), rect(),
               "Image_Background_Qobalt");
  Image_Background_Mirrane =
      NewImage(this, LoginFormImages::Background(QStringLiteral("Mirrane"), FormWidth, FormHeight), rect(),
               "Image_Background_Mirrane");
  Image_Email = NewImage(this, LoginFormImages::EmailSymbol(false), QRect(40, 122, 24, 24), "Image_Email");
  Image_Password =
      NewImage(this, LoginFormImages::PasswordSymbol(false), QRect(40, 162, 24, 24), "Image_Password");
  Image_Email_Tarnix =
      NewImage(this, LoginFormImages::EmailSymbol(true), QRect(40, 122, 24, 24), "Image_Email_Tarnix");
  Image_Password_Tarnix =
      NewImage(this, LoginFormImages::PasswordSymbol(true), QRect(40, 162, 24, 24), "Image_Password_Tarnix");
  // Covers the 16 by 16 square from x = 368 at the top edge, the same square that mousePressEvent
  // leaves out of dragging. Change both together.
  Image_Close =
      NewImage(this, LoginFormImages::CloseCross(), QRect(FormWidth - 16, 0, 16, 16), "Image_Close");
  Image_Close->setCursor(Qt::PointingHandCursor);
  // A label has no click signal, so its mouse events are picked up in eventFilter.
  Image_Close->installEventFilter(this);

  Label_Header = new QLabel(this);
  Label_Header->setObjectName(QStringLiteral("Label_Header"));
  QFont bold(aFontBold);
  bold.setPixelSize(24);
  bold.setBold(true);
  Label_Header->setFont(bold);
  Label_Header->setGeometry(40, 20, 304, 34);
  Label_Header->setAttribute(Qt::WA_TranslucentBackground);
  Label_Header->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

  Label_SubHeader = new QLabel(this);
  Label_SubHeader->setObjectName(QStringLiteral("Label_SubHeader"));
  // Sign-in errors come from the server: shown as text, never as markup.
  Label_SubHeader->setTextFormat(Qt::PlainText);
  Label_SubHeader->setGeometry(40, 58, 304, 36);
  Label_SubHeader->setWordWrap(true);
  Label_SubHeader->setAttribute(Qt::WA_TranslucentBackground);

  // Shared by both fields. Character code 42 makes the masked password show as asterisks.
  const QString editStyle = QStringLiteral(
      "QLineEdit { background: white; border: 1px solid #8c8c8c; border-radius: 2px; padding: 0 6px; "
      "lineedit-password-character: 42; } QLineEdit:focus { border: 1px solid rgb(64,149,91); }");
  Edit_Email = new QLineEdit(this);
  Edit_Email->setObjectName(QStringLiteral("Edit_Email"));
  Edit_Email->setGeometry(72, 120, 272, 28);
  Edit_Email->setStyleSheet(editStyle);
  Edit_Password = new QLineEdit(this);
  Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
  Edit_Password->setGeometry(72, 160, 272, 28);
  Edit_Password->setEchoMode(QLineEdit::Password);
  Edit_Password->setStyleSheet(editStyle);
  // Keeps long passwords from running under the eye, which begins 24 pixels before the right edge
  // of the field (344 - 320).
  Edit_Password->setTextMargins(0, 0, 22, 0);

  const QString placeholderStyle = QStringLiteral("color: #8c8c8c; background: transparent;");
  Panel_Email = new QLabel(this);
  Panel_Email->setObjectName(QStringLiteral("Panel_Email"));
  // Lies just inside the field: 72,120 with size 272 by 28 becomes 80,121 with size 256 by 26, so
  // the border stays visible around it.
  Panel_Email->setGeometry(Edit_Email->geometry().adjusted(8, 1, -8, -1));
  Panel_Email->setStyleSheet(placeholderStyle);
  Panel_Email->setCursor(Qt::IBeamCursor);
  // The label covers most of the field and would swallow clicks meant for it; eventFilter turns
  // them into focus for the field.
  Panel_Email->installEventFilter(this);
  Panel_Password = new QLabel(this);
  Panel_Password->setObjectName(QStringLiteral("Panel_Password"));
  Panel_Password->setGeometry(Edit_Password->geometry().adjusted(8, 1, -8, -1));
  Panel_Password->setStyleSheet(placeholderStyle);
  Panel_Password->setCursor(Qt::IBeamCursor);
  Panel_Password->installEventFilter(this);

  PasswordEye = new TPanelEx(this);
  PasswordEye->setObjectName(QStringLiteral("PasswordEye"));
  PasswordEye->setGeometry(320, 168, 11, 18);
  // A mouse control only: Tab goes from the password straight on to "Remember me".
  PasswordEye->setFocusPolicy(Qt::NoFocus);
  PasswordEye->setCursor(Qt::PointingHandCursor);
  PasswordEye->OnPaint([](TPanelEx*, QPixmap& aPicture, bool, bool) {
    // The eye is wider than the panel: scaled down to its width, in the middle of its height.
    const QPixmap eye =
        LoginFormImages::PasswordEye().scaled(aPicture.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&aPicture);
    painter.drawPixmap((aPicture.width() - eye.width()) / 2, (aPicture.height() - eye.height()) / 2, eye);
  });
  // The password is readable only between press and release, and the release handler restores the
  // masking. PasswordShownInClear reads the same echo mode.
  PasswordEye->OnMouseDown(
      [this](TPanelEx*, Qt::MouseButton) { Edit_Password->setEchoMode(QLineEdit::Normal); });
  PasswordEye->OnMouseUp(
      [this](TPanelEx*, Qt::MouseButton) { Edit_Password->setEchoMode(QLineEdit::Password); });
  // The field starts empty, so there is nothing to reveal yet. EditChanged shows the eye once text
  // is entered.
  PasswordEye->hide();

  CheckBox_RememberMe = new QCheckBox(this);
  CheckBox_RememberMe->setObjectName(QStringLiteral("CheckBox_RememberMe"));
  CheckBox_RememberMe->setGeometry(72, 198, 272, 24);

  Button_SignIn = new QPushButton(this);
  Button_SignIn->setObjectName(QStringLiteral("Button_SignIn"));
  Button_SignIn->setGeometry(72, 234, 272, 34);
  Button_SignIn->setCursor(Qt::PointingHandCursor);
  Button_SignIn->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(64,149,91); "
                                              "border: none; border-radius: 3px; font-weight: bold; }"
                                              "QPushButton:hover { background: rgb(74,166,103); } "
                                              "QPushButton:pressed { background: rgb(52,124,75); }"));

  // The button face is the Unicode gear character, so its size and colour come from the style
  // sheet below.
  Button_Settings = new QPushButton(QString(QChar(0x2699)), this);
  Button_Settings->setObjectName(QStringLiteral("Button_Settings"));
  Button_Settings->setGeometry(FormWidth - 40, FormHeight - 38, 28, 28);
  Button_Settings->setFlat(true);
  Button_Settings->setCursor(Qt::PointingHandCursor);
  Button_Settings->setStyleSheet(
      QStringLiteral("QPushButton { color: #404040; font-size: 18px; border: none; }"
                     "QPushButton:hover { color: rgb(64,149,91); }"));
  PopupMenu_Settings = new QMenu(this);
  // Both entries start without text; LanguageChanged fills them in.
  MenuItem_CheckForUpdates = PopupMenu_Settings->addAction(QString());
  MenuItem_ClearSignInData = PopupMenu_Settings->addAction(QString());

  // Label_Header is left out because it keeps its larger bold font.
  const QList<QWidget*> regularControls{Label_SubHeader, Edit_Email,          Edit_Password, Panel_Email,
                                        Panel_Password,  CheckBox_RememberMe, Button_SignIn};
  for (QWidget* control : regularControls)
    control->setFont(regular);

  // textChanged also fires when the program sets the text, so a user name given through
  // SetUsername is filtered like a typed one.
  connect(Edit_Email, &QLineEdit::textChanged, this, [this] { EditChanged(Edit_Email, false); });
  connect(Edit_Password, &QLineEdit::textChanged, this, [this] { EditChanged(Edit_Password, true); });
  // Enter in the user-name field is swallowed; in the password field it signs in.
  connect(Edit_Password, &QLineEdit::returnPressed, this, [this] { Button_SignInClick(); });
  connect(Button_SignIn, &QPushButton::clicked, this, [this] { Button_SignInClick(); });
  connect(Button_Settings, &QPushButton::clicked, this, [this] { Button_SettingsClick(); });
  // The callback is tested when the entry is chosen, not here, so the owner can assign it after
  // construction.
  connect(MenuItem_CheckForUpdates, &QAction::triggered, this, [this] {
    if (mCheckForUpdatesEvent)
      mCheckForUpdatesEvent();
  });
  connect(MenuItem_ClearSignInData, &QAction::triggered, this, [this] {
    if (mClearSignInDataEvent)
      mClearSignInDataEvent();
  });

  ApplyBranding(aProduct);
  UpdatePlaceholders();
  LanguageChanged();
}

// Exactly one background and one pair of symbols end up visible; an unknown product name gets the
// plain set. Call this once only: the label shifts below are relative, so a second call with the
// same product would move the labels again.
void TCorvantiConfiguration2014LoginForm::ApplyBranding(const QString& aProduct)
{
  const bool tarnix = aProduct == QLatin1String("Tarnix");
  const bool qobalt = aProduct == QLatin1String("Qobalt");
  const bool mirrane = aProduct == QLatin1String("Dravelle") || aProduct == QLatin1String("Dravellor");
  Image_Background->setVisible(!tarnix && !qobalt && !mirrane);
  Image_Background_Tarnix->setVisible(tarnix);
  Image_Background_Qobalt->setVisible(qobalt);
  Image_Background_Mirrane->setVisible(mirrane);
  Image_Email->setVisible(!tarnix);
  Image_Password->setVisible(!tarnix);
  Image_Email_Tarnix->setVisible(tarnix);
  Image_Password_Tarnix->setVisible(tarnix);
  if (tarnix) {
    // Moves the header from y = 20 to 26 and the line below it from 58 to 60.
    Label_Header->move(Label_Header->x(), Label_Header->y() + 6);
    Label_SubHeader->move(Label_SubHeader->x(), Label_SubHeader->y() + 2);
  }
  // The pictures lie under every control.
  for (QLabel* image :
       {Image_Background, Image_Background_Tarnix, Image_Background_Qobalt, Image_Background_Mirrane})
    image->lower();
}

// Without a callback the text comes back unchanged, which is what the constructor's own
// LanguageChanged call shows.
QString TCorvantiConfiguration2014LoginForm::Translate(const QString& aText) const
{
  return mTranslateEvent ? mTranslateEvent(aText) : aText;
}

QString TCorvantiConfiguration2014LoginForm::Username() const
{
  return Edit_Email->text();
}

// Signals stay on here, unlike in SetPassword, so unsuitable characters are dropped and the
// warning can appear.
void TCorvantiConfiguration2014LoginForm::SetUsername(const QString& aUsername)
{
  Edit_Email->setText(aUsername);
}

QString TCorvantiConfiguration2014LoginForm::Password() const
{
  return Edit_Password->text();
}

void TCorvantiConfiguration2014LoginForm::SetPassword(const QString& aPassword)
{
  {
    // Blocking the signal keeps EditChanged from running, which would filter the text and show the
    // eye. The inner braces end the block right after the text is set, so later typing is noticed
    // again.
    const QSignalBlocker blocker(Edit_Password);
    Edit_Password->setText(aPassword);
  }
  PasswordEye->hide();
  // Has to be called by hand because EditChanged was skipped; otherwise the placeholder would lie
  // over the filled field.
  UpdatePlaceholders();
}

bool TCorvantiConfiguration2014LoginForm::RememberMe() const
{
  return CheckBox_RememberMe->isChecked();
}

void TCorvantiConfiguration2014LoginForm::SetRememberMe(bool aRememberMe)
{
  CheckBox_RememberMe->setChecked(aRememberMe);
}

// Sets every visible text again and can be called at any time. It also puts the state line back to
// the normal prompt, so an error shown there is lost.
void TCorvantiConfiguration2014LoginForm::LanguageChanged()
{
  setWindowTitle(Translate(QStringLiteral("$BrandApplication")));
  Label_Header->setText(Translate(QStringLiteral("Sign in")));
  ShowState(Translate(QStringLiteral("Enter your $BrandProductHeader credentials")), NormalColor());
  Panel_Email->setText(Translate(mUsernameIdentifier));
  Panel_Password->setText(Translate(QStringLiteral("Password")));
  CheckBox_RememberMe->setText(Translate(QStringLiteral("Remember my credentials")));
  MenuItem_ClearSignInData->setText(Translate(QStringLiteral("Clear stored credentials")));
  MenuItem_CheckForUpdates->setText(Translate(QStringLiteral("Check for updates")));
  Button_SignIn->setText(Translate(QStringLiteral("Sign in")));
}

void TCorvantiConfiguration2014LoginForm::ShowEx()
{
  show();
  // With a user name already filled in, the password is the next thing to type.
  if (!Edit_Email->text().isEmpty())
    Edit_Password->setFocus();
  else
    Edit_Email->setFocus();
}

void TCorvantiConfiguration2014LoginForm::ShowState(const QString& aText, const QColor& aColor)
{
  Label_SubHeader->setText(aText);
  // StateColor reads the colour back out of this style text, so the two must change together.
  Label_SubHeader->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(aColor.name()));
  // Paints at once instead of waiting for the event loop, so the text is seen even if the caller
  // goes on with blocking work.
  Label_SubHeader->repaint();
}

QString TCorvantiConfiguration2014LoginForm::StateText() const
{
  return Label_SubHeader->text();
}

// Finds the seven characters "color: " and takes the seven after them, the #rrggbb form that
// name() writes. WarningColor is stored as "color: #ffd700;" and comes back as 255, 215, 0. A
// style without a colour gives an invalid QColor.
QColor TCorvantiConfiguration2014LoginForm::StateColor() const
{
  const QString style = Label_SubHeader->styleSheet();
  const qsizetype start = style.indexOf(QLatin1String("color: "));
  return start < 0 ? QColor() : QColor(style.mid(start + 7, 7));
}

bool TCorvantiConfiguration2014LoginForm::PasswordEyeVisible() const
{
  // isHidden looks at the eye's own state, so the answer is right even while the form itself is
  // not shown; isVisible would then be false.
  return !PasswordEye->isHidden();
}

bool TCorvantiConfiguration2014LoginForm::PasswordShownInClear() const
{
  return Edit_Password->echoMode() == QLineEdit::Normal;
}

// Runs on each text change of either field; aPassword selects the eye handling and the wording of
// the warning. Characters with codes 32 to 127 are kept, the rest are removed.
void TCorvantiConfiguration2014LoginForm::EditChanged(QLineEdit* aEdit, bool aPassword)
{
  const QString text = aEdit->text();
  QString kept;
  kept.reserve(text.size());
  for (const QChar character : text)
    if (character.unicode() >= 32 && character.unicode() <= 127)
      kept += character;
  // The filter can only remove characters, so equal lengths mean that nothing changed and the
  // field is left alone.
  if (kept.size() != text.size()) {
    // Setting the text moves the cursor to the end, so its position is saved first. It is then
    // limited to the new length: cursor 3 in "pä1" becomes 2 in "p1".
    const int cursor = aEdit->cursorPosition();
    {
      // Without the blocker, setText would call this method again from within itself.
      const QSignalBlocker blocker(aEdit);
      aEdit->setText(kept);
    }
    aEdit->setCursorPosition(qMin(cursor, static_cast<int>(kept.size())));
  }
  // Looks at the field after cleaning, so a password made only of removed characters leaves the
  // eye hidden.
  if (aPassword)
    PasswordEye->setVisible(!aEdit->text().isEmpty());
  UpdatePlaceholders();
  // The warning comes last because the message box waits for the user; by then field, eye and
  // placeholders already agree. The local text still holds the input from before cleaning, so the
  // comparison remains valid.
  if (kept.size() != text.size()) {
    const QString warning =
        Translate(aPassword ? QStringLiteral("A password may only consist of")
                            : QStringLiteral("A user may only consist of")) +
        QStringLiteral("\n* ") + Translate(QStringLiteral("Uppercase letters")) + QStringLiteral(" (A-Z)") +
        QStringLiteral("\n* ") + Translate(QStringLiteral("Lowercase letters")) + QStringLiteral(" (a-z)") +
        QStringLiteral("\n* ") + Translate(QStringLiteral("Digits")) + QStringLiteral(" (0-9)") +
        QStringLiteral("\n* ") + Translate(QStringLiteral("Special characters")) +
        QStringLiteral(" (~`!@#$%^&*()+=_-{}[]\\|:;\u201D\u2019?/<>,.)");
    if (mWarningEvent)
      mWarningEvent(warning);
    else
      QMessageBox::warning(this, windowTitle(), warning, QMessageBox::Ok);
  }
}

void TCorvantiConfiguration2014LoginForm::UpdatePlaceholders()
{
  Panel_Email->setVisible(Edit_Email->text().isEmpty());
  Panel_Password->setVisible(Edit_Password->text().isEmpty());
}

// Shared by the button and the Enter key in the password field. Nothing is checked here, so the
// callback may find either field empty.
void TCorvantiConfiguration2014LoginForm::Button_SignInClick()
{
  if (mSignInEvent)
    mSignInEvent();
}

void TCorvantiConfiguration2014LoginForm::Button_SettingsClick()
{
  // Opens the menu with its corner at the lower left of the button. The point is mapped to screen
  // coordinates, which popup expects, and the call returns without waiting for a choice.
  PopupMenu_Settings->popup(Button_Settings->mapToGlobal(QPoint(0, Button_Settings->height())));
}

// Both the close image and closeEvent end here, so the owner needs just one callback for closing.
void TCorvantiConfiguration2014LoginForm::Image_CloseClick()
{
  if (mCloseEvent)
    mCloseEvent();
}

// The form has no caption bar, but the window manager can still close it. Only hiding it would
// leave a program with no window that a later start brings back in a wrong state.
void TCorvantiConfiguration2014LoginForm::closeEvent(QCloseEvent* aEvent)
{
  // Accepting lets the window close; the callback then tells the owner.
  aEvent->accept();
  Image_CloseClick();
}

// Returning true stops an event from going further, so a press on a placeholder or the close image
// does not start a drag. Everything else goes to the base class.
bool TCorvantiConfiguration2014LoginForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
  if (aEvent->type() == QEvent::MouseButtonPress) {
    if (aWatched == Panel_Email) {
      Edit_Email->setFocus();
      return true;
    }
    if (aWatched == Panel_Password) {
      Edit_Password->setFocus();
      return true;
    }
    if (aWatched == Image_Close)
      return true;
  }
  // Closing happens on release; the press before it is only consumed.
  if (aEvent->type() == QEvent::MouseButtonRelease && aWatched == Image_Close) {
    Image_CloseClick();
    return true;
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

// Labels without a filter ignore mouse presses and Qt passes them on to the parent, so pressing
// the background picture or the header drags as well.
void TCorvantiConfiguration2014LoginForm::mousePressEvent(QMouseEvent* aEvent)
{
  // The whole client area drags the window, except the close square at the top right.
  const QPoint position = aEvent->position().toPoint();
  if (aEvent->button() == Qt::LeftButton && !(position.x() >= width() - 16 && position.y() < 16)) {
    mDragging = true;
    // Stores the distance from the window corner to the pointer. With the window at 100,100 and a
    // press at 150,120 it is 50,20; moving the pointer to 170,130 then puts the window at 120,110.
    mDragOffset = aEvent->globalPosition().toPoint() - frameGeometry().topLeft();
    aEvent->accept();
    return;
  }
  QWidget::mousePressEvent(aEvent);
}

void TCorvantiConfiguration2014LoginForm::mouseMoveEvent(QMouseEvent* aEvent)
{
  // The flag is set only by a left press that began on the form, so other movements go to the base
  // class.
  if (mDragging) {
    move(aEvent->globalPosition().toPoint() - mDragOffset);
    aEvent->accept();
    return;
  }
  QWidget::mouseMoveEvent(aEvent);
}

void TCorvantiConfiguration2014LoginForm::mouseReleaseEvent(QMouseEvent* aEvent)
{
  // The release of any button ends the drag.
  mDragging = false;
  QWidget::mouseReleaseEvent(aEvent);
}
