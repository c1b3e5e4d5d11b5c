#include "scripts/wizard/VirtualKeyboardLayout.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

// The key symbols are drawn with the painter's pen, so the same drawing serves the white caption
// of an idle key and the black caption of a pressed one.

// The resources of a static library are registered by hand, outside any namespace.
static void InitKeyboardResources()
{
  static const bool done = [] {
    Q_INIT_RESOURCE(VirtualKeyboard);
    return true;
  }();
  (void)done;
}

namespace {

QColor PenColour(const QPainter& aPainter)
{
  return aPainter.pen().color();
}

// A filled arrow head pointing in the direction (aDx, aDy) with its tip at aTip.
void ArrowHead(QPainter& aPainter, QPointF aTip, qreal aDx, qreal aDy, qreal aSize)
{
  const QPointF back(aTip.x() - aDx * aSize, aTip.y() - aDy * aSize);
  const QPointF side(-aDy * aSize * 0.6, aDx * aSize * 0.6);
  QPolygonF head{aTip, back + side, back - side};
  aPainter.save();
  aPainter.setBrush(PenColour(aPainter));
  aPainter.drawPolygon(head);
  aPainter.restore();
}

// An arrow from aFrom to aTo with a filled head.
void Arrow(QPainter& aPainter, QPointF aFrom, QPointF aTo, qreal aHead = 4)
{
  const qreal dx = aTo.x() - aFrom.x(), dy = aTo.y() - aFrom.y();
  const qreal length = std::max(1.0, std::hypot(dx, dy));
  const qreal ux = dx / length, uy = dy / length;
  aPainter.drawLine(aFrom, QPointF(aTo.x() - ux * aHead * 0.8, aTo.y() - uy * aHead * 0.8));
  ArrowHead(aPainter, aTo, ux, uy, aHead);
}

// The hollow block arrow of the Shift key, pointing up, centred on aCentre; aBar adds the bar of
// Caps Lock under it.
void BlockArrowUp(QPainter& aPainter, QPointF aCentre, bool aBar)
{
  const qreal w = 11, h = 11, stem = 5;
  const qreal top = aCentre.y() - h / 2 - (aBar ? 2 : 0);
  QPolygonF outline{{aCentre.x(), top},
                    {aCentre.x() + w / 2, top + h / 2},
                    {aCentre.x() + stem / 2, top + h / 2},
                    {aCentre.x() + stem / 2, top + h},
                    {aCentre.x() - stem / 2, top + h},
                    {aCentre.x() - stem / 2, top + h / 2},
                    {aCentre.x() - w / 2, top + h / 2}};
  aPainter.drawPolygon(outline);
  if (aBar)
    aPainter.drawRect(QRectF(aCentre.x() - stem / 2, top + h + 2, stem, 2));
}

// A small word at the top left with an arrow after it ("Num", "Rollen", "Bild").
void WordAndArrow(QPainter& aPainter, const QRect& aArea, const QString& aWord, qreal aArrowDy, bool aLockBar)
{
  QFont font = aPainter.font();
  font.setPointSize(6);
  aPainter.setFont(font);
  qreal x, top, bottom;
  if (aArea.height() >= 24) {
    // A key of its own: the word at the top left, the arrow under it.
    const QRectF wordRect(aArea.left() + 3, aArea.top() + 3, aArea.width() - 4, aArea.height() / 2.0);
    aPainter.drawText(wordRect, Qt::AlignLeft | Qt::AlignTop, aWord);
    x = aArea.left() + aArea.width() / 2.0 + 3;
    top = aArea.top() + aArea.height() / 2.0 + 1;
    bottom = aArea.bottom() - 4;
  } else {
    // The lower part of a keypad key: the word and the arrow side by side.
    const qreal wordWidth = aPainter.fontMetrics().horizontalAdvance(aWord);
    aPainter.drawText(QRectF(aArea), Qt::AlignLeft | Qt::AlignVCenter, aWord);
    x = aArea.left() + wordWidth + 3;
    top = aArea.center().y() - 4;
    bottom = aArea.center().y() + 4;
  }
  if (aArrowDy < 0)
    Arrow(aPainter, QPointF(x, bottom), QPointF(x, top), 3.5);
  else
    Arrow(aPainter, QPointF(x, top), QPointF(x, bottom), 3.5);
  if (aLockBar)
    aPainter.drawLine(QPointF(x - 3, bottom + 1.5), QPointF(x + 3, bottom + 1.5));
}

void WindowsLogo(QPainter& aPainter, const QRect& aArea)
{
  InitKeyboardResources();
  const QImage logo(QStringLiteral(":/scriptwizard/WINKEY"));
  const QRect target(aArea.left() + 11, aArea.top() + 8, 14, 14); // 11, 8 to 25, 22
  if (logo.isNull()) {
    aPainter.drawRect(target.adjusted(0, 0, -1, -1));
    return;
  }
  // The image is a shape; it is tinted with the caption colour.
  QImage tinted = logo.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    QPainter tint(&tinted);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), PenColour(aPainter));
  }
  aPainter.drawImage(target, tinted);
}

} // namespace

void DrawVirtualKeySymbol(QPainter& aPainter, TVirtualKeySymbolEnum aSymbol, const QRect& aArea)
{
  aPainter.save();
  aPainter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre = QRectF(aArea).center();
  const qreal cx = centre.x(), cy = centre.y();
  switch (aSymbol) {
  case eVirtualKeySymbolNone: break;
  case eVirtualKeySymbolBackspace: {
    const qreal half = std::min(12.0, aArea.width() / 2.0 - 6);
    Arrow(aPainter, QPointF(cx + half, cy), QPointF(cx - half, cy), 5);
    break;
  }
  case eVirtualKeySymbolTab: {
    const qreal half = std::min(9.0, aArea.width() / 2.0 - 6);
    Arrow(aPainter, QPointF(cx - half, cy - 4), QPointF(cx + half, cy - 4), 4);
    aPainter.drawLine(QPointF(cx + half + 1, cy - 8), QPointF(cx + half + 1, cy));
    Arrow(aPainter, QPointF(cx + half, cy + 4), QPointF(cx - half, cy + 4), 4);
    aPainter.drawLine(QPointF(cx - half - 1, cy), QPointF(cx - half - 1, cy + 8));
    break;
  }
  case eVirtualKeySymbolEnter: {
    // On the tall key the symbol sits in the upper part, where the key is widest on a real keyboard.
    const qreal y = aArea.height() > 40 ? aArea.top() + 15 : cy;
    const qreal right = cx + 7, left = cx - 7;
    aPainter.drawLine(QPointF(right, y - 6), QPointF(right, y + 2));
    Arrow(aPainter, QPointF(right, y + 2), QPointF(left, y + 2), 4);
    break;
  }
  case eVirtualKeySymbolShift: BlockArrowUp(aPainter, centre, false); break;
  case eVirtualKeySymbolCapsLock: BlockArrowUp(aPainter, centre, true); break;
  case eVirtualKeySymbolUp: Arrow(aPainter, QPointF(cx, cy + 6), QPointF(cx, cy - 6)); break;
  case eVirtualKeySymbolDown: Arrow(aPainter, QPointF(cx, cy - 6), QPointF(cx, cy + 6)); break;
  case eVirtualKeySymbolLeft: Arrow(aPainter, QPointF(cx + 6, cy), QPointF(cx - 6, cy)); break;
  case eVirtualKeySymbolRight: Arrow(aPainter, QPointF(cx - 6, cy), QPointF(cx + 6, cy)); break;
  case eVirtualKeySymbolMenu: {
    // A list with a pointer: a small sheet with three lines.
    const QRectF sheet(cx - 6, cy - 7, 11, 14);
    aPainter.drawRect(sheet);
    for (int line = 0; line < 3; ++line)
      aPainter.drawLine(QPointF(sheet.left() + 2.5, sheet.top() + 4 + line * 3),
                        QPointF(sheet.right() - 2.5, sheet.top() + 4 + line * 3));
    break;
  }
  case eVirtualKeySymbolWindows: WindowsLogo(aPainter, aArea); break;
  case eVirtualKeySymbolNumLock: WordAndArrow(aPainter, aArea, QStringLiteral("Num"), 1, true); break;
  case eVirtualKeySymbolScrollLock: WordAndArrow(aPainter, aArea, QStringLiteral("Rollen"), 1, true); break;
  case eVirtualKeySymbolPageUp: WordAndArrow(aPainter, aArea, QStringLiteral("Bild"), -1, false); break;
  case eVirtualKeySymbolPageDown: WordAndArrow(aPainter, aArea, QStringLiteral("Bild"), 1, false); break;
  }
  aPainter.restore();
}
