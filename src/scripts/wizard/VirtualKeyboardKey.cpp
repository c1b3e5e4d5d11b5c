/*
 * Paints one key of an on-screen keyboard and turns left clicks on it into a latch and a callback.
 * A click toggles mClicked and calls the key handler; the latch stays until another click or
 * SetClicked changes it. The look comes from three cached pixmaps, for idle, hovered and pressed,
 * which Face builds when first needed and paintEvent copies to the screen. DropFaces empties the
 * cache when something a face may depend on changes.
 */
#include "scripts/wizard/VirtualKeyboardKey.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr qreal CornerRadius = 5;

// Font sizes (points) of a caption standing alone on the face.
int SingleCaptionPointSize(const QString& aCaption)
{
  // Longer words get smaller type to fit the key: one character or none gets 10 points, "Esc" 8
  // and "Enter" 7.
  if (aCaption.size() <= 1)
    return 10;
  if (aCaption.size() <= 3)
    return 8;
  return 7;
}

QFont SizedFont(const QFont& aBase, int aPointSize)
{
  QFont font(aBase);
  font.setPointSize(aPointSize);
  return font;
}

} // namespace

TVirtualKeyboardKey::TVirtualKeyboardKey(QWidget* aParent) : QWidget(aParent)
{
  setAttribute(Qt::WA_Hover, true);
  // Clicking a key must not take the keyboard focus from the control being edited.
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
}

void TVirtualKeyboardKey::DropFaces()
{
  mIdleBitmap = QPixmap();
  mMouseOverBitmap = QPixmap();
  mMouseDownBitmap = QPixmap();
  update();
}

void TVirtualKeyboardKey::SetKeyCaption(const QString& aCaption)
{
  mKeyCaption = aCaption;
  DropFaces();
}

void TVirtualKeyboardKey::SetKeyCaption2(const QString& aCaption)
{
  mKeyCaption2 = aCaption;
  DropFaces();
}

void TVirtualKeyboardKey::SetKeyType(TKeyTypeEnum aKeyType)
{
  mKeyType = aKeyType;
  DropFaces();
}

void TVirtualKeyboardKey::SetModifier(quint32 aModifier)
{
  mModifier = aModifier;
  // MakeFace does not read the modifier itself, but a paint handler receives the key and may, so
  // the cached faces go too.
  DropFaces();
}

void TVirtualKeyboardKey::SetSpecialKey(bool aSpecialKey)
{
  mSpecialKey = aSpecialKey;
  DropFaces();
}

void TVirtualKeyboardKey::SetVirtualKey(quint32 aVirtualKey)
{
  mVirtualKey = aVirtualKey;
  DropFaces();
}

void TVirtualKeyboardKey::OnPaintKey(TBitmapEvent aEvent)
{
  // The handler draws into the cached faces, so it runs when a face is built and not at each
  // repaint.
  mPaintKeyEvent = std::move(aEvent);
  DropFaces();
}

// Changes the latch without calling the key handler, so a handler can release keys from within its
// own call.
void TVirtualKeyboardKey::SetClicked(bool aClicked)
{
  if (mClicked == aClicked)
    return;
  mClicked = aClicked;
  update();
}

void TVirtualKeyboardKey::Click()
{
  // Toggled before the handler runs, so the handler sees the new state: TVirtualKeyboardFrame
  // recognizes a released Alt by Clicked() being false.
  mClicked = !mClicked;
  update();
  if (mKeyPressedEvent)
    mKeyPressedEvent(this);
}

const QPixmap& TVirtualKeyboardKey::Face()
{
  // A latched key keeps the pressed look even while the pointer is over it, so this test comes
  // before the hover test.
  if (mClicked || mMouseDown) {
    if (mMouseDownBitmap.isNull())
      mMouseDownBitmap = MakeFace(eFaceMouseDown);
    return mMouseDownBitmap;
  }
  if (mMouseOver) {
    if (mMouseOverBitmap.isNull())
      mMouseOverBitmap = MakeFace(eFaceMouseOver);
    return mMouseOverBitmap;
  }
  if (mIdleBitmap.isNull())
    mIdleBitmap = MakeFace(eFaceIdle);
  return mIdleBitmap;
}

QPixmap TVirtualKeyboardKey::MakeFace(TFaceEnum aFace) const
{
  // Drawn at the screen's pixel density, so the faces stay sharp on high-density screens.
  const qreal ratio = devicePixelRatioF();
  // A 30 by 30 key at ratio 1.5 gets a 45 by 45 pixmap; setting the ratio on it lets the drawing
  // below keep to widget coordinates.
  QPixmap face(size() * ratio);
  face.setDevicePixelRatio(ratio);
  face.fill(Qt::transparent);
  QPainter painter(&face);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  // Half a pixel in on each side, so the 1-pixel outline falls inside the pixmap: a width of 30
  // gives edges at 0.5 and 29.5.
  const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QColor captionColour = Qt::white;
  if (aFace == eFaceMouseDown) {
    painter.setPen(QColor(120, 120, 120));
    painter.setBrush(Qt::white);
    captionColour = Qt::black;
  } else {
    // Two tones: the upper half a little lighter than the lower, like a key cap lit from above.
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    QColor top, upperMiddle, lowerMiddle, bottom;
    if (mSpecialKey) {
      top = aFace == eFaceMouseOver ? QColor(104, 142, 214) : QColor(70, 104, 170);
      upperMiddle = aFace == eFaceMouseOver ? QColor(80, 118, 192) : QColor(50, 82, 146);
      lowerMiddle = aFace == eFaceMouseOver ? QColor(58, 94, 166) : QColor(32, 60, 118);
      bottom = aFace == eFaceMouseOver ? QColor(48, 80, 148) : QColor(24, 46, 98);
    } else {
      top = aFace == eFaceMouseOver ? QColor(124, 124, 128) : QColor(84, 84, 88);
      upperMiddle = aFace == eFaceMouseOver ? QColor(104, 104, 108) : QColor(62, 62, 66);
      lowerMiddle = aFace == eFaceMouseOver ? QColor(82, 82, 86) : QColor(40, 40, 44);
      bottom = aFace == eFaceMouseOver ? QColor(70, 70, 74) : QColor(28, 28, 32);
    }
    gradient.setColorAt(0, top);
    gradient.setColorAt(0.5, upperMiddle);
    // Two stops almost at the same place make a sharp edge at mid-height instead of a smooth
    // blend.
    gradient.setColorAt(0.501, lowerMiddle);
    gradient.setColorAt(1, bottom);
    painter.setPen(QColor(16, 16, 20));
    painter.setBrush(gradient);
  }
  painter.drawRoundedRect(body, CornerRadius, CornerRadius);

  painter.setPen(captionColour);
  painter.setBrush(Qt::NoBrush);
  DrawCaptions(painter, rect());
  if (mKeyType == eKeyTypeSingleIcon || mKeyType == eKeyTypeIconShiftText) {
    if (mPaintKeyEvent) {
      painter.save();
      painter.setPen(QPen(captionColour, 1.2));
      painter.setBrush(Qt::NoBrush);
      mPaintKeyEvent(const_cast<TVirtualKeyboardKey*>(this), painter, rect());
      painter.restore();
    }
  }
  return face;
}

void TVirtualKeyboardKey::DrawCaptions(QPainter& aPainter, const QRect& aArea) const
{
  const QFont base = font();
  switch (mKeyType) {
  case eKeyTypeSingleText:
    aPainter.setFont(SizedFont(base, SingleCaptionPointSize(mKeyCaption)));
    aPainter.drawText(aArea, Qt::AlignCenter, mKeyCaption);
    break;
  case eKeyTypeSingleTextForceLeft:
    aPainter.setFont(SizedFont(base, SingleCaptionPointSize(mKeyCaption)));
    aPainter.drawText(aArea.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, mKeyCaption);
    break;
  case eKeyTypeSingleIcon: break;
  case eKeyTypeDoubleText: {
    const QFont small = SizedFont(base, 7);
    aPainter.setFont(small);
    const int lineHeight = QFontMetrics(small).height();
    aPainter.drawText(QRect(aArea.left() + 4, aArea.top() + 3, aArea.width() - 4, lineHeight),
                      Qt::AlignLeft | Qt::AlignTop, mKeyCaption);
    aPainter.drawText(QRect(aArea.left() + 4, aArea.top() + 3 + lineHeight, aArea.width() - 4, lineHeight),
                      Qt::AlignLeft | Qt::AlignTop, mKeyCaption2);
    break;
  }
  case eKeyTypeTextShiftText: {
    aPainter.setFont(SizedFont(base, 8));
    aPainter.drawText(aArea.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, mKeyCaption2);
    if (mKeyCaption.size() == 1) {
      aPainter.setFont(SizedFont(base, 9));
      aPainter.drawText(aArea.adjusted(0, 0, -5, -2), Qt::AlignRight | Qt::AlignBottom, mKeyCaption);
    } else {
      const QFont small = SizedFont(base, 7);
      aPainter.setFont(small);
      // The left margin is half the spare width, held between 1 and 4: a 26-pixel word on a
      // 30-pixel key gets 2, a 20-pixel word on a 60-pixel key gets 4 instead of 20, and a word
      // wider than the key gets 1.
      const int width = QFontMetrics(small).horizontalAdvance(mKeyCaption);
      // Centred on narrow keys; on the wide keypad keys the word stays at the left like a printed cap.
      const int left = std::clamp((aArea.width() - width) / 2, 1, 4);
      aPainter.drawText(aArea.adjusted(left, 0, 0, -2), Qt::AlignLeft | Qt::AlignBottom, mKeyCaption);
    }
    break;
  }
  case eKeyTypeIconShiftText:
    // The first caption is not drawn for this type; the lower right is left to the handler's icon.
    aPainter.setFont(SizedFont(base, 8));
    aPainter.drawText(aArea.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, mKeyCaption2);
    break;
  }
}

void TVirtualKeyboardKey::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.drawPixmap(0, 0, Face());
}

void TVirtualKeyboardKey::mousePressEvent(QMouseEvent* aEvent)
{
  if (aEvent->button() != Qt::LeftButton)
    return QWidget::mousePressEvent(aEvent);
  mMouseDown = true;
  update();
}

void TVirtualKeyboardKey::mouseReleaseEvent(QMouseEvent* aEvent)
{
  if (aEvent->button() != Qt::LeftButton)
    return QWidget::mouseReleaseEvent(aEvent);
  // A release counts when the press began on this key and the pointer is still over it, so
  // dragging off cancels. The flag is cleared before Click, which leaves the pressed look to the
  // latch alone.
  const bool wasDown = mMouseDown;
  mMouseDown = false;
  update();
  if (wasDown && rect().contains(aEvent->position().toPoint()))
    Click();
}

void TVirtualKeyboardKey::enterEvent(QEnterEvent* aEvent)
{
  QWidget::enterEvent(aEvent);
  mMouseOver = true;
  update();
}

void TVirtualKeyboardKey::leaveEvent(QEvent* aEvent)
{
  QWidget::leaveEvent(aEvent);
  mMouseOver = false;
  update();
}

void TVirtualKeyboardKey::resizeEvent(QResizeEvent* aEvent)
{
  QWidget::resizeEvent(aEvent);
  // Faces are drawn at the widget's size, so the old ones would no longer fit.
  DropFaces();
}
