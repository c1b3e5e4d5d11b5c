// Draws the images of the on-screen keyboard into PNG files. The PNGs are committed beside this
// file and compiled into the program as resources; run this again after changing a drawing:
//   cmake --build <build> --target corvanti_scriptwizard_image_generator
//   <build>/bin/corvanti_scriptwizard_image_generator src/scripts/wizard/resources
// The image is drawn at four times its size and scaled down for clean edges.

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int Scale = 4;

// The Windows key: a window of four panes, drawn white on transparent; the keyboard tints it.
QImage WindowsKey(int aSize)
{
  QImage big(aSize * Scale, aSize * Scale, QImage::Format_ARGB32_Premultiplied);
  big.fill(Qt::transparent);
  {
    QPainter painter(&big);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(Scale, Scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const qreal gap = 1.2, pane = (aSize - gap) / 2.0;
    // The panes lean a little, as a window seen slightly from the side.
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 2; ++column) {
        const qreal left = column * (pane + gap), top = row * (pane + gap);
        QPainterPath path;
        path.moveTo(left, top + (column == 0 ? 0.8 : 0));
        path.lineTo(left + pane, top);
        path.lineTo(left + pane, top + pane);
        path.lineTo(left, top + pane - (column == 0 ? 0.2 : 0.6));
        path.closeSubpath();
        painter.drawPath(path);
      }
  }
  return big.scaled(aSize, aSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char** argv)
{
  QGuiApplication application(argc, argv);
  if (argc == 2 && QByteArray(argv[1]) == "--help") {
    std::printf("usage: %s OUTPUT-FOLDER\nWrites the keyboard images (WINKEY.png) into OUTPUT-FOLDER.\n",
                argv[0]);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("WINKEY.png"));
  if (!WindowsKey(28).save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return 1;
  }
  return 0;
}
