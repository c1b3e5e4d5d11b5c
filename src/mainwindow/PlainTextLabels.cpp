/*
 * Reaches the root by a cast and its descendants by findChildren, which leaves the root out.
 */
#include "mainwindow/PlainTextLabels.h"

#include <QLabel>

void SetLabelsPlainText(QWidget* aRoot)
{
  if (aRoot == nullptr)
    return;
  if (auto* label = qobject_cast<QLabel*>(aRoot))
    label->setTextFormat(Qt::PlainText);
  for (QLabel* label : aRoot->findChildren<QLabel*>())
    label->setTextFormat(Qt::PlainText);
}
