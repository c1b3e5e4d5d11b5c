/*
 * Paints the recognition wizard's pictures at run time with QPainter and returns each as a pixmap.
 * Every picture starts from a transparent pixmap, so whatever is not painted lets the page show
 * through. The balloon's drawing and its text rectangle share the pointer height, so a change to
 * the balloon's shape has to be made in both functions.
 */
#include "wizard/recognition/RecognitionWizardImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRect>

namespace {

constexpr int BalloonRadius = 10;
constexpr int BalloonPointerHeight = 24;

// A new QPixmap of a given size holds undefined pixels, so it has to be filled before anything is
// painted on it.
QPixmap TransparentPixmap(const QSize& aSize)
{
  QPixmap pixmap(aSize);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

} // namespace

// The qMax calls keep the size from going negative on a small picture. At 200 by 100 the result is
// 168 wide and 52 high, ending at y 64, above the body's lower edge at 74.5.
QRect BalloonBodyRect(const QSize& aSize)
{
  // Inside the rounded body, clear of the border and the pointer.
  return QRect(16, 12, qMax(0, aSize.width() - 32), qMax(0, aSize.height() - BalloonPointerHeight - 24));
}

QPixmap BalloonPreviewImage(const QSize& aSize)
{
  QPixmap pixmap = TransparentPixmap(aSize);
  // Below 40 by 46 pixels there is no room for the corners and the pointer, so the picture stays
  // fully transparent.
  if (aSize.width() < 4 * BalloonRadius || aSize.height() < 2 * BalloonRadius + BalloonPointerHeight + 2)
    return pixmap;
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The inset of 1.5 keeps the 1.2 wide border from being cut off at the pixmap's edge.
  const QRectF body(1.5, 1.5, aSize.width() - 3.0, aSize.height() - BalloonPointerHeight - 3.0);
  QPainterPath outline;
  outline.addRoundedRect(body, BalloonRadius, BalloonRadius);
  QPainterPath pointer;
  const double pointerLeft = body.left() + 28;
  // The pointer starts one pixel inside the body so that the two shapes overlap; united() then
  // gives one outline with no line between them.
  pointer.moveTo(pointerLeft, body.bottom() - 1);
  pointer.lineTo(pointerLeft - 6, body.bottom() + BalloonPointerHeight - 2);
  pointer.lineTo(pointerLeft + 22, body.bottom() - 1);
  pointer.closeSubpath();
  outline = outline.united(pointer);

  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0, QColor(255, 255, 255));
  fill.setColorAt(1, QColor(228, 236, 247));
  painter.setPen(QPen(QColor(118, 118, 118), 1.2));
  painter.setBrush(fill);
  painter.drawPath(outline);
  return pixmap;
}

QPixmap DeleteImage16()
{
  QPixmap pixmap = TransparentPixmap(QSize(16, 16));
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(204, 51, 51));
  painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(5, 5), QPointF(11, 11));
  painter.drawLine(QPointF(11, 5), QPointF(5, 11));
  return pixmap;
}

// Index 0 gives the tick; any other value, not just 1, gives the warning triangle.
QPixmap ScriptStateImage(int aIndex)
{
  QPixmap pixmap = TransparentPixmap(QSize(32, 32));
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  if (aIndex == 0) {
    // A green disc with a tick.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(64, 149, 91));
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(9, 16.5);
    tick.lineTo(14, 21.5);
    tick.lineTo(23, 11);
    // drawPath also fills an open path, so the brush is taken off to leave the tick a bare line.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
  } else {
    // An amber warning triangle with an exclamation mark.
    QPainterPath triangle;
    triangle.moveTo(16, 2.5);
    triangle.lineTo(30, 28.5);
    triangle.lineTo(2, 28.5);
    triangle.closeSubpath();
    painter.setPen(QPen(QColor(150, 100, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(255, 196, 0));
    painter.drawPath(triangle);
    painter.setPen(QPen(Qt::black, 3.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(16, 11), QPointF(16, 19));
    // With a round cap a point is drawn as a dot as wide as the pen.
    painter.drawPoint(QPointF(16, 24.5));
  }
  return pixmap;
}
