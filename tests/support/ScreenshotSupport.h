#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QTemporaryDir;
class QWidget;

// The folder a screenshot test saves its pictures in: CORVANTI_SCREENSHOT_DIR when it is set (the
// pictures are kept there to be looked at), else aFallback, which goes with the test.
QString ScreenshotFolder(const QTemporaryDir& aFallback);

// How many different colours a picture has, counting every second pixel in both directions: a
// window that was not drawn, or drawn in one colour, has very few.
int DistinctColours(const QImage& aImage);

// Where aWidget sits inside aPage, in aPage's coordinates.
QRect GeometryIn(const QWidget* aWidget, const QWidget* aPage);
