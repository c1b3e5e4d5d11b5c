#pragma once

#include <QPixmap>
#include <QSize>

// Pictures of the recognition wizard's pages, drawn rather than shipped so that they scale with
// the page and need no files.

// The notification balloon the client shows, with its pointer at the bottom left; the editor of
// the notification template lies over its body (BalloonBodyRect).
QPixmap BalloonPreviewImage(const QSize& aSize);
// Where text may go on a balloon picture of aSize.
QRect BalloonBodyRect(const QSize& aSize);

// "DELETE_16X16": the remove mark after each script.
QPixmap DeleteImage16();

// The two marks of the script list: index 0 a script without problems, index 1 one with a problem.
QPixmap ScriptStateImage(int aIndex);
