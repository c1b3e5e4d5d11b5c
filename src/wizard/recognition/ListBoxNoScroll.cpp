#include "wizard/recognition/ListBoxNoScroll.h"

TListBoxNoScroll::TListBoxNoScroll(QWidget* aParent) : QListWidget(aParent)
{
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::NoFocus);
  // One line of text per entry: no need to measure each of them.
  setUniformItemSizes(true);
}
