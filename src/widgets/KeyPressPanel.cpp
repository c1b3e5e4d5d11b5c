/*
 * Turns Qt's paint, key, mouse, focus and hover events into callbacks set by the owner, testing
 * each callback before the call so that a panel without them still works as a captioned frame. A
 * click runs from the press noted in mClickTracker through the release to Click. Focus and hover
 * changes go to QFrame first, then to the owner, and end in a repaint.
 */
#include "widgets/KeyPressPanel.h"

#include "widgets/PanelInput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TKeyPressPanel::TKeyPressPanel(QWidget* aParent) : QFrame(aParent)
{
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover, true);
}

void TKeyPressPanel::SetCaption(const QString& aCaption)
{
  if (mCaption == aCaption)
    return;
  mCaption = aCaption;
  update();
}

void TKeyPressPanel::Click()
{
  if (mClickEvent)
    mClickEvent(this);
}

void TKeyPressPanel::paintEvent(QPaintEvent* aEvent)
{
  if (!mPaintEvent) {
    QFrame::paintEvent(aEvent);
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, mCaption);
    return;
  }
  QPainter painter(this);
  mPaintEvent(this, painter);
}

void TKeyPressPanel::keyPressEvent(QKeyEvent* aEvent)
{
  const QChar key = PanelTypedKey(aEvent);
  // Without a handler, or for a key that types nothing, the event goes on to QFrame, which lets
  // the parent widget see it.
  if (mKeyPressEvent && !key.isNull()) {
    mKeyPressEvent(this, key);
    aEvent->accept();
    return;
  }
  QFrame::keyPressEvent(aEvent);
}

void TKeyPressPanel::mousePressEvent(QMouseEvent* aEvent)
{
  mClickTracker.Press(aEvent);
  QFrame::mousePressEvent(aEvent);
}

void TKeyPressPanel::mouseReleaseEvent(QMouseEvent* aEvent)
{
  const bool click = mClickTracker.Release(aEvent, rect());
  QFrame::mouseReleaseEvent(aEvent);
  if (click)
    Click();
}

void TKeyPressPanel::focusInEvent(QFocusEvent* aEvent)
{
  QFrame::focusInEvent(aEvent);
  // The owner is told before update, so a highlight it changes here is part of the coming repaint.
  if (mFocusChangedEvent)
    mFocusChangedEvent(this);
  update();
}

void TKeyPressPanel::focusOutEvent(QFocusEvent* aEvent)
{
  QFrame::focusOutEvent(aEvent);
  if (mFocusChangedEvent)
    mFocusChangedEvent(this);
  update();
}

void TKeyPressPanel::enterEvent(QEnterEvent* aEvent)
{
  QFrame::enterEvent(aEvent);
  if (mMouseEnterEvent)
    mMouseEnterEvent(this);
  update();
}

void TKeyPressPanel::leaveEvent(QEvent* aEvent)
{
  QFrame::leaveEvent(aEvent);
  if (mMouseLeaveEvent)
    mMouseLeaveEvent(this);
  update();
}
