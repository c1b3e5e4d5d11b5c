/*
 * Helps tests that render widgets to choose a picture folder, measure colour variety and locate a
 * widget.
 */
#include "ScreenshotSupport.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

QString ScreenshotFolder(const QTemporaryDir& aFallback)
{
  const QString folder = qEnvironmentVariable("CORVANTI_SCREENSHOT_DIR");
  if (folder.isEmpty())
    return aFallback.path();
  QDir().mkpath(folder);
  return folder;
}

int DistinctColours(const QImage& aImage)
{
  QSet<QRgb> colours;
  // A 5 by 5 picture is sampled at 0, 2 and 4 each way, 9 pixels.
  for (int y = 0; y < aImage.height(); y += 2)
    for (int x = 0; x < aImage.width(); x += 2)
      colours.insert(aImage.pixel(x, y));
  return static_cast<int>(colours.size());
}

// aPage must be an ancestor of aWidget, as mapTo requires.
QRect GeometryIn(const QWidget* aWidget, const QWidget* aPage)
{
  return QRect(aWidget->mapTo(aPage, QPoint(0, 0)), aWidget->size());
}
