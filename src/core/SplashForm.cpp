/*
 * Builds a fixed-size, frameless window from one coloured panel and two labels, placed by hand
 * without a layout. ShowState changes the texts and paints at once, while showing or moving the
 * window raises it again through KeepOnTop.
 */
#include "core/SplashForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TCorvantiConfiguration2014SplashForm::TCorvantiConfiguration2014SplashForm(const QString& aFontRegular,
                                                                           const QString& aFontBold)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::Tool)
{
  setObjectName(QStringLiteral("CorvantiConfiguration2014SplashForm"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(360, 120);
  Panel_Back = new QWidget(this);
  Panel_Back->setObjectName(QStringLiteral("Panel_Back"));
  // Relies on setFixedSize above: rect() is already 360 by 120 here.
  Panel_Back->setGeometry(rect());
  // Without this the panel would not paint its palette's Window colour.
  Panel_Back->setAutoFillBackground(true);
  QPalette green = Panel_Back->palette();
  green.setColor(QPalette::Window, QColor(64, 149, 91));
  Panel_Back->setPalette(green);

  Label_Header = new QLabel(Panel_Back);
  Label_Header->setObjectName(QStringLiteral("Label_Header"));
  QFont bold(aFontBold);
  bold.setPixelSize(22);
  bold.setBold(true);
  Label_Header->setFont(bold);
  Label_Header->setStyleSheet(QStringLiteral("color: white;"));
  // 28 pixels on the left plus 304 wide leaves 28 on the right of the 360.
  Label_Header->setGeometry(28, 24, 304, 32);

  Label_SubHeader = new QLabel(Panel_Back);
  Label_SubHeader->setObjectName(QStringLiteral("Label_SubHeader"));
  // Markup in this text is shown literally instead of being interpreted.
  Label_SubHeader->setTextFormat(Qt::PlainText);
  QFont regular(aFontRegular);
  regular.setPixelSize(13);
  Label_SubHeader->setFont(regular);
  Label_SubHeader->setStyleSheet(QStringLiteral("color: white;"));
  Label_SubHeader->setGeometry(28, 64, 304, 24);
}

void TCorvantiConfiguration2014SplashForm::ShowState(const QString& aHeader, const QString& aSubHeader)
{
  Label_Header->setText(aHeader);
  Label_SubHeader->setText(aSubHeader);
  // update() would only queue the painting until the event loop runs again; repaint() paints a
  // visible window before returning.
  repaint();
}

QString TCorvantiConfiguration2014SplashForm::Header() const
{
  return Label_Header->text();
}

QString TCorvantiConfiguration2014SplashForm::SubHeader() const
{
  return Label_SubHeader->text();
}

void TCorvantiConfiguration2014SplashForm::KeepOnTop()
{
  // Raising keeps it above the other top-most windows; WindowDoesNotAcceptFocus keeps it from
  // being activated.
  if (isVisible())
    raise();
}

void TCorvantiConfiguration2014SplashForm::moveEvent(QMoveEvent* aEvent)
{
  QWidget::moveEvent(aEvent);
  KeepOnTop();
}

void TCorvantiConfiguration2014SplashForm::showEvent(QShowEvent* aEvent)
{
  QWidget::showEvent(aEvent);
  // Centres on the area left free by task bars and the like. With a free area of 1920 by 1040 at
  // the origin, (959, 519) minus (179, 59) puts the top left corner at (780, 460). Without a
  // primary screen the position stays as it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  KeepOnTop();
}
