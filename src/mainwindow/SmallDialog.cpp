/*
 * Builds the common frame of a small dialog: a content area on top, an error line that starts
 * hidden, and a grey button panel below. The base constructor makes these widgets first, so a
 * derived constructor can add its own fields through ContentLayout. Showing the dialog places it
 * and sets the focus. A click on OK runs Validate, whose answer decides between accepting and
 * filling the error line.
 */
#include "mainwindow/SmallDialog.h"

#include "mainwindow/PlainTextLabels.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TSmallDialog::TSmallDialog(QWidget* aParent) : QDialog(aParent)
{
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Ties the dialog to its size hint, so it grows when the error line is shown and shrinks again
  // when that line is hidden.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* content = new QWidget(this);
  mContentLayout = new QVBoxLayout(content);
  mContentLayout->setContentsMargins(20, 18, 20, 18);
  mContentLayout->setSpacing(8);
  layout->addWidget(content);
  Label_Error = new QLabel(this);
  Label_Error->setObjectName(QStringLiteral("Label_Error"));
  Label_Error->setTextFormat(Qt::PlainText);
  Label_Error->setWordWrap(true);
  Label_Error->setContentsMargins(20, 0, 20, 10);
  QPalette errorPalette = Label_Error->palette();
  errorPalette.setColor(QPalette::WindowText, QColor(192, 0, 0));
  Label_Error->setPalette(errorPalette);
  Label_Error->hide();
  layout->addWidget(Label_Error);

  Panel_Bottom = new QWidget(this);
  Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
  // A child widget does not paint its Window colour by itself; without this the grey set below
  // would not appear.
  Panel_Bottom->setAutoFillBackground(true);
  QPalette bottom = Panel_Bottom->palette();
  bottom.setColor(QPalette::Window, QColor(240, 240, 240));
  Panel_Bottom->setPalette(bottom);
  auto* buttons = new QHBoxLayout(Panel_Bottom);
  buttons->setContentsMargins(20, 10, 20, 10);
  buttons->addStretch(1);
  Button_OK = new QPushButton(QStringLiteral("OK"), Panel_Bottom);
  Button_OK->setObjectName(QStringLiteral("Button_OK"));
  Button_OK->setDefault(true);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), Panel_Bottom);
  Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  layout->addWidget(Panel_Bottom);
  connect(Button_OK, &QPushButton::clicked, this, &TSmallDialog::Button_OKClick);
  // Escape closes with Cancel as well (QDialog's own reject).
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Call after OnTranslate: until a translator is set, Translate returns the text unchanged and the
// English words stay on the buttons.
void TSmallDialog::InitializeFrame(const QString& aCaption)
{
  Button_OK->setText(Translate(QStringLiteral("OK")));
  Button_Cancel->setText(Translate(QStringLiteral("Cancel")));
  setWindowTitle(Translate(aCaption));
}

void TSmallDialog::showEvent(QShowEvent* aEvent)
{
  // Done at show time because derived classes add their labels after the base constructor has run.
  SetLabelsPlainText(this);
  QDialog::showEvent(aEvent);
  // Over the window that opened it; centred on the screen only when it has none.
  const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  if (owner != nullptr && owner->isVisible()) {
    // rect() starts at (0, 0), so its centre is half the dialog's size. With the owner's centre at
    // (500, 400) and a dialog of 301 x 201, the result is (500 - 150, 400 - 100) = (350, 300).
    move(owner->frameGeometry().center() - rect().center());
  } else if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  if (QWidget* first = FirstField())
    first->setFocus(Qt::OtherFocusReason);
}

QString TSmallDialog::ErrorText() const
{
  // isHidden() looks at the label's own state, so a refusal is still reported while the dialog
  // itself is not on screen.
  return Label_Error->isHidden() ? QString() : Label_Error->text();
}

void TSmallDialog::Button_OKClick()
{
  QWidget* field = nullptr;
  // Validate may leave field null; the error is then shown and the focus stays where it is.
  const QString error = Validate(field);
  if (error.isEmpty()) {
    Label_Error->clear();
    Label_Error->hide();
    accept();
    return;
  }
  Label_Error->setText(Translate(error));
  Label_Error->show();
  if (field != nullptr)
    field->setFocus(Qt::OtherFocusReason);
}
