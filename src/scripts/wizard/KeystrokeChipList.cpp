#include "scripts/wizard/KeystrokeChipList.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>
#include <limits>

namespace KeystrokeChipList {

namespace {

constexpr int RowStartX = 7;
constexpr int TextInset = 7;       // text to the chip's left edge
constexpr int ChipPadding = 12;    // chip width less its text
constexpr int ChipGap = 19;        // text end to the next chip
constexpr int CursorAfterChip = 6; // chip end to the cursor, about the middle of the gap

struct TChipPlace
{
  QRect Chip;
  QPoint CursorAfter;
};

QList<TChipPlace> Place(int aWidth, const QList<TKeystrokeChip>& aChips, const QFont& aFont)
{
  const QFontMetrics metrics(aFont);
  QList<TChipPlace> places;
  int x = RowStartX;
  int y = FirstRowY;
  for (const auto& chip : aChips) {
    const int textWidth = metrics.horizontalAdvance(chip.Text);
    // A chip never starts a row of its own when it is the first of the list: it stays put even
    // when it is wider than the image.
    if (x != RowStartX && x + textWidth + ChipGap > aWidth) {
      x = RowStartX;
      y += RowHeight;
    }
    const QRect rect(x, y - 2, textWidth + ChipPadding, ChipHeight + 2);
    places.append({rect, QPoint(x + textWidth + ChipPadding + CursorAfterChip, y)});
    x += TextInset + textWidth + ChipGap;
  }
  return places;
}

} // namespace

QList<QPoint> Positions(int aWidth, const QList<TKeystrokeChip>& aChips, const QFont& aFont)
{
  QList<QPoint> positions{FirstPosition};
  for (const auto& place : Place(aWidth, aChips, aFont))
    positions.append(place.CursorAfter);
  return positions;
}

QList<QPoint> Draw(QImage& aImage, const QList<TKeystrokeChip>& aChips, const QColor& aBackground,
                   const QFont& aFont)
{
  aImage.fill(aBackground);
  const QList<TChipPlace> places = Place(aImage.width(), aChips, aFont);
  QPainter painter(&aImage);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(aFont);
  QList<QPoint> positions{FirstPosition};
  for (qsizetype i = 0; i < places.size(); ++i) {
    const QRectF chip = QRectF(places[i].Chip).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(chip.topLeft(), chip.bottomLeft());
    gradient.setColorAt(0, QColor(96, 104, 118));
    gradient.setColorAt(1, QColor(40, 44, 54));
    painter.setPen(QColor(30, 32, 40));
    painter.setBrush(gradient);
    painter.drawRoundedRect(chip, 4, 4);
    painter.setPen(aChips[i].Unknown ? QColor(255, 64, 64) : QColor(Qt::white));
    const QRect textRect(places[i].Chip.left() + TextInset, places[i].Chip.top(),
                         places[i].Chip.width() - TextInset, places[i].Chip.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, aChips[i].Text);
    positions.append(places[i].CursorAfter);
  }
  return positions;
}

int PositionAt(const QList<QPoint>& aPositions, QPoint aClick)
{
  if (aPositions.isEmpty() || aClick.y() < 6)
    return 0;
  // Rows are hit-tested with the pitch they are drawn with, so every row of chips can be clicked.
  const int row = (aClick.y() - (FirstRowY - 1)) / RowHeight;
  const int rowY = FirstRowY + row * RowHeight;
  int best = -1;
  int bestDistance = std::numeric_limits<int>::max();
  for (qsizetype i = 0; i < aPositions.size(); ++i) {
    if (aPositions[i].y() != rowY)
      continue;
    const int distance = std::abs(aPositions[i].x() - aClick.x());
    if (distance < bestDistance) {
      best = int(i);
      bestDistance = distance;
    }
  }
  return best >= 0 ? best : int(aPositions.size() - 1);
}

} // namespace KeystrokeChipList
