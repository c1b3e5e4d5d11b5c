#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

// One chip of the keystroke list: its text and whether it names a field the recognition lacks.
struct TKeystrokeChip
{
  QString Text;
  bool Unknown = false;
};

// Drawing and hit-testing of the keystroke list: chips in rows that wrap at the image's right edge,
// with a cursor position before the first chip and after every chip.
namespace KeystrokeChipList {

constexpr int RowHeight = 24;
constexpr int FirstRowY = 8;
constexpr QPoint FirstPosition{4, FirstRowY};
constexpr int ChipHeight = 18;

// Clears aImage to aBackground, draws the chips and returns the cursor positions (one more than
// there are chips). A cursor position is the top of the cursor line.
QList<QPoint> Draw(QImage& aImage, const QList<TKeystrokeChip>& aChips, const QColor& aBackground,
                   const QFont& aFont);

// The cursor positions Draw would return, without drawing.
QList<QPoint> Positions(int aWidth, const QList<TKeystrokeChip>& aChips, const QFont& aFont);

// Index of the cursor position a click at aClick (image coordinates) selects: 0 in the top 6
// pixels, otherwise the position nearest in x on the clicked row (the first of equal distances),
// or the last position when that row has none.
int PositionAt(const QList<QPoint>& aPositions, QPoint aClick);

} // namespace KeystrokeChipList
