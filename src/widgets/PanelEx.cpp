/*
 * Shows one of three cached pictures, chosen by the focus and hover flags that the event handlers
 * keep. A paint event asks StatePicture for the current one, which has the owner draw it through
 * mPaintEvent the first time and reuses it afterwards. Because the cache follows neither the
 * panel's size nor a new callback, ResetBitmaps has to run after such a change.
 */
#include "widgets/PanelEx.h"

#include "widgets/PanelInput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TPanelEx::TPanelEx(QWidget* aOwner) : QFrame(aOwner)
{
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover, true);
}

TPanelEx::~TPanelEx() = default;

void TPanelEx::Click()
{
  if (mClickEvent)
    mClickEvent(this);
}

void TPanelEx::ResetBitmaps()
{
  mIdleBitmap.reset();
  mMouseOverBitmap.reset();
  mSelectedBitmap.reset();
  update();
}

const QPixmap& TPanelEx::StatePicture()
{
  // Selected wins over mouse over: a panel with both flags set uses mSelectedBitmap, so that
  // picture keeps whichever hover flag was current when it was first drawn.
  std::unique_ptr<QPixmap>& picture =
      mSelected ? mSelectedBitmap : (mMouseOver ? mMouseOverBitmap : mIdleBitmap);
  if (!picture) {
    picture = std::make_unique<QPixmap>(size());
    // A new QPixmap holds undefined pixels, so it is cleared before the owner draws on it.
    picture->fill(Qt::transparent);
    mPaintEvent(this, *picture, mMouseOver, mSelected);
  }
  return *picture;
}

void TPanelEx::paintEvent(QPaintEvent* aEvent)
{
  // StatePicture calls mPaintEvent without testing it, so this check must come first.
  if (!mPaintEvent) {
    QFrame::paintEvent(aEvent);
    return;
  }
  const QPixmap& picture = StatePicture();
  QPainter painter(this);
  // Kept at the size it was made with until ResetBitmaps.
  painter.drawPixmap(0, 0, picture);
}

void TPanelEx::keyPressEvent(QKeyEvent* aEvent)
{
  const QChar key = PanelTypedKey(aEvent);
  if (mKeyPressEvent && !key.isNull()) {
    mKeyPressEvent(this, key);
    aEvent->accept();
    return;
  }
  QFrame::keyPressEvent(aEvent);
}

void TPanelEx::mousePressEvent(QMouseEvent* aEvent)
{
  mClickTracker.Press(aEvent);
  QFrame::mousePressEvent(aEvent);
  if (mMouseDownEvent)
    mMouseDownEvent(this, aEvent->button());
}

void TPanelEx::mouseReleaseEvent(QMouseEvent* aEvent)
{
  const bool click = mClickTracker.Release(aEvent, rect());
  QFrame::mouseReleaseEvent(aEvent);
  if (mMouseUpEvent)
    mMouseUpEvent(this, aEvent->button());
  // Click comes last, after the owner has had the mouse-up callback.
  if (click)
    Click();
}

void TPanelEx::focusInEvent(QFocusEvent* aEvent)
{
  QFrame::focusInEvent(aEvent);
  mSelected = true;
  update();
}

void TPanelEx::focusOutEvent(QFocusEvent* aEvent)
{
  QFrame::focusOutEvent(aEvent);
  mSelected = false;
  update();
}

void TPanelEx::enterEvent(QEnterEvent* aEvent)
{
  QFrame::enterEvent(aEvent);
  mMouseOver = true;
  update();
}

void TPanelEx::leaveEvent(QEvent* aEvent)
{
  QFrame::leaveEvent(aEvent);
  mMouseOver = false;
  update();
}
