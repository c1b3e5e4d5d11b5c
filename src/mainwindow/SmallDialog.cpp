#include "mainwindow/SmallDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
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
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* content = new QWidget(this);
  mContentLayout = new QVBoxLayout(content);
  mContentLayout->setContentsMargins(20, 18, 20, 18);
  mContentLayout->setSpacing(8);
  layout->addWidget(content);

  Panel_Bottom = new QWidget(this);
  Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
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
  connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
  // Escape closes with Cancel as well (QDialog's own reject).
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSmallDialog::InitializeFrame(const QString& aCaption)
{
  Button_OK->setText(Translate(QStringLiteral("OK")));
  Button_Cancel->setText(Translate(QStringLiteral("Cancel")));
  setWindowTitle(Translate(aCaption));
}

void TSmallDialog::showEvent(QShowEvent* aEvent)
{
  QDialog::showEvent(aEvent);
  // Centred on the screen, not on the owner.
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}
