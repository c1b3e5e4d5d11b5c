#pragma once

#include <QListWidget>

// A list box without scroll bars that the Tab key passes over: the fields page lists sample
// values in it, where the whole strip scrolls instead.
class TListBoxNoScroll : public QListWidget
{
  Q_OBJECT

public:
  explicit TListBoxNoScroll(QWidget* aParent = nullptr);
};
