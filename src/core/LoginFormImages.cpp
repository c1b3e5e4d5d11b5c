/*
 * Paints each picture into a fresh QPixmap and returns it by value, so the functions share no
 * state and can be called in any order. The symbols start from a transparent pixmap and use fixed
 * pixel coordinates, while the background is opaque and takes its size from the caller. QPixmap
 * needs a QGuiApplication, so one must exist before any of these is called.
 */
#include "core/LoginFormImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace LoginFormImages {

namespace {

QPixmap Transparent(int aWidth, int aHeight)
{
  QPixmap pixmap(aWidth, aHeight);
  // A QPixmap created from a size has undefined contents; without this fill, stray pixels would
  // show around the symbol.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

} // namespace

QPixmap Background(const QString& aBrand, int aWidth, int aHeight)
{
  // Each brand keeps the grey form and shows its own colour in the band behind the header.
  QColor band(64, 149, 91);
  // The match is exact and case-sensitive; an unknown brand keeps the green set above.
  if (aBrand == QLatin1String("Tarnix"))
    band = QColor(38, 70, 120);
  else if (aBrand == QLatin1String("Qobalt"))
    band = QColor(24, 96, 160);
  else if (aBrand == QLatin1String("Mirrane"))
    band = QColor(120, 52, 100);
  QPixmap pixmap(aWidth, aHeight);
  pixmap.fill(QColor(192, 192, 192));
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The band keeps this height whatever aHeight is; only its width follows the caller.
  const int bandHeight = 100;
  QLinearGradient gradient(0, 0, aWidth, bandHeight);
  gradient.setColorAt(0, band.lighter(112));
  gradient.setColorAt(1, band.darker(108));
  painter.fillRect(QRect(0, 0, aWidth, bandHeight), gradient);
  // A soft arc across the band.
  QPainterPath arc;
  // The curve climbs from the band's lower edge to its right side: with aWidth 400 it runs from
  // (180, 100) to (400, 30), and the two straight sides then close the shape along the right and
  // bottom edges.
  arc.moveTo(aWidth * 0.45, bandHeight);
  arc.cubicTo(aWidth * 0.7, bandHeight * 0.55, aWidth * 0.85, bandHeight * 0.35, aWidth, bandHeight * 0.3);
  arc.lineTo(aWidth, bandHeight);
  arc.closeSubpath();
  // An alpha of 28 out of 255 lets about 89 percent of the gradient show through.
  painter.fillPath(arc, QColor(255, 255, 255, 28));
  painter.setPen(QPen(QColor(160, 160, 160), 1));
  painter.drawLine(0, bandHeight, aWidth, bandHeight);
  return pixmap;
}

QPixmap EmailSymbol(bool aTarnix)
{
  QPixmap pixmap = Transparent(24, 24);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = aTarnix ? QColor(38, 70, 120) : QColor(64, 64, 64);
  painter.setPen(QPen(colour, 1.6));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 1.5, 1.5);
  painter.drawPolyline(QPolygonF{QPointF(3, 6.5), QPointF(12, 13), QPointF(21, 6.5)});
  return pixmap;
}

QPixmap PasswordSymbol(bool aTarnix)
{
  QPixmap pixmap = Transparent(24, 24);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = aTarnix ? QColor(38, 70, 120) : QColor(64, 64, 64);
  painter.setPen(QPen(colour, 1.6));
  // Angles count in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse. It ends
  // at y 9 on x 7 and x 17, where the two lines carry the shackle down to the body at y 11.
  painter.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
  painter.drawLine(QPointF(7, 9), QPointF(7, 11));
  painter.drawLine(QPointF(17, 9), QPointF(17, 11));
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(5, 11, 14, 10), 1.5, 1.5);
  // The keyhole has the same grey as the form in Background, so it looks cut out; it must come
  // after the filled body.
  painter.setPen(QPen(QColor(192, 192, 192), 1.6));
  painter.drawLine(QPointF(12, 14.5), QPointF(12, 17.5));
  return pixmap;
}

QPixmap PasswordEye()
{
  QPixmap pixmap = Transparent(18, 11);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(80, 80, 80), 1.3));
  QPainterPath outline;
  outline.moveTo(1, 5.5);
  // A quadratic curve reaches only halfway to its control point: y -3 gives a top at 1.25 and y 14
  // a bottom at 9.75, so the outline fits the 11 pixel height.
  outline.quadTo(9, -3, 17, 5.5);
  outline.quadTo(9, 14, 1, 5.5);
  painter.drawPath(outline);
  // Set after the outline is drawn, because drawPath would otherwise fill the whole eye.
  painter.setBrush(QColor(80, 80, 80));
  painter.drawEllipse(QPointF(9, 5.5), 2.4, 2.4);
  return pixmap;
}

QPixmap CloseCross()
{
  QPixmap pixmap = Transparent(16, 16);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(255, 255, 255), 1.8, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
  painter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
  return pixmap;
}

} // namespace LoginFormImages
