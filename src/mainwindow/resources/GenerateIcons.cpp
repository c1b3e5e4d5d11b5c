// Draws the images of the main window into PNG files. The PNGs are committed beside this file and
// compiled into the program as resources; run this again after changing a drawing:
//   cmake --build <build> --target corvanti_mainwindow_icon_generator
//   <build>/bin/corvanti_mainwindow_icon_generator src/mainwindow/resources
// Every image is drawn at four times its size and scaled down, which gives clean edges at the
// small sizes the form uses.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

constexpr int Scale = 4;

using TDrawing = std::function<void(QPainter&)>;

bool Save(const QString& aFolder, const QString& aName, int aWidth, int aHeight, const TDrawing& aDrawing)
{
  QImage big(aWidth * Scale, aHeight * Scale, QImage::Format_ARGB32_Premultiplied);
  big.fill(Qt::transparent);
  {
    QPainter painter(&big);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(Scale, Scale);
    aDrawing(painter);
  }
  const QImage small = big.scaled(aWidth, aHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32);
  const QString path = QDir(aFolder).filePath(aName + QStringLiteral(".png"));
  if (!small.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// A database: three stacked discs, drawn for the green menu (light fill, darker outline).
void DrawReplicator(QPainter& aPainter, bool aEnabled)
{
  const QColor fill = aEnabled ? QColor(255, 255, 255) : QColor(196, 208, 200);
  const QColor line = aEnabled ? QColor(28, 82, 46) : QColor(110, 120, 114);
  aPainter.setPen(QPen(line, 1.1));
  const qreal left = 3.5, width = 13, top = 3, discHeight = 4.2, bodyHeight = 12;
  QPainterPath body;
  body.moveTo(left, top + discHeight / 2);
  body.lineTo(left, top + discHeight / 2 + bodyHeight);
  body.arcTo(left, top + bodyHeight, width, discHeight, 180, 180);
  body.lineTo(left + width, top + discHeight / 2);
  body.closeSubpath();
  aPainter.setBrush(fill);
  aPainter.drawPath(body);
  for (int ring = 1; ring <= 2; ++ring) {
    const qreal y = top + ring * bodyHeight / 3;
    aPainter.drawArc(QRectF(left, y, width, discHeight), 180 * 16, 180 * 16);
  }
  aPainter.drawEllipse(QRectF(left, top, width, discHeight));
  if (!aEnabled) {
    aPainter.setPen(QPen(QColor(200, 40, 40), 2.0, Qt::SolidLine, Qt::RoundCap));
    aPainter.drawLine(QPointF(3, 17), QPointF(17, 3));
  }
}

// A lightning bolt: a script that runs when a call comes in. Readable on green and on white.
void DrawAction(QPainter& aPainter, bool aEnabled)
{
  QPainterPath bolt;
  bolt.moveTo(9.5, 0.8);
  bolt.lineTo(2.2, 9.2);
  bolt.lineTo(7.0, 9.2);
  bolt.lineTo(5.2, 15.2);
  bolt.lineTo(12.8, 6.4);
  bolt.lineTo(8.0, 6.4);
  bolt.closeSubpath();
  aPainter.setPen(QPen(aEnabled ? QColor(150, 96, 0) : QColor(112, 112, 112), 0.9, Qt::SolidLine, Qt::RoundCap,
                       Qt::RoundJoin));
  aPainter.setBrush(aEnabled ? QColor(255, 196, 37) : QColor(200, 200, 200));
  aPainter.drawPath(bolt);
}

// A pencil, pointing down left.
void DrawModify(QPainter& aPainter)
{
  aPainter.translate(6, 6);
  aPainter.rotate(45);
  aPainter.setPen(QPen(QColor(70, 70, 70), 0.7));
  aPainter.setBrush(QColor(90, 90, 90));
  aPainter.drawRect(QRectF(-1.6, -6.2, 3.2, 1.6)); // rubber
  aPainter.setBrush(QColor(64, 149, 91));
  aPainter.drawRect(QRectF(-1.6, -4.6, 3.2, 6.4)); // body
  QPainterPath tip;
  tip.moveTo(-1.6, 1.8);
  tip.lineTo(1.6, 1.8);
  tip.lineTo(0, 5.6);
  tip.closeSubpath();
  aPainter.setBrush(QColor(235, 205, 160));
  aPainter.drawPath(tip);
  aPainter.setBrush(QColor(50, 50, 50));
  aPainter.setPen(Qt::NoPen);
  QPainterPath lead;
  lead.moveTo(-0.6, 4.2);
  lead.lineTo(0.6, 4.2);
  lead.lineTo(0, 5.6);
  lead.closeSubpath();
  aPainter.drawPath(lead);
}

// The signed-in user: head and shoulders in a circle of the product colour.
void DrawUser(QPainter& aPainter, const QColor& aColour)
{
  aPainter.setPen(Qt::NoPen);
  aPainter.setBrush(aColour);
  aPainter.drawEllipse(QRectF(1, 1, 30, 30));
  aPainter.setBrush(QColor(255, 255, 255));
  aPainter.drawEllipse(QRectF(11, 6.5, 10, 10));
  QPainterPath shoulders;
  shoulders.moveTo(6.5, 26.5);
  shoulders.cubicTo(7.5, 19, 12, 17.5, 16, 17.5);
  shoulders.cubicTo(20, 17.5, 24.5, 19, 25.5, 26.5);
  shoulders.cubicTo(21, 30, 11, 30, 6.5, 26.5);
  aPainter.drawPath(shoulders);
}

// The application: a rounded tile with a handset and a recognised contact card.
void DrawApplication(QPainter& aPainter, const QColor& aColour)
{
  aPainter.setPen(Qt::NoPen);
  aPainter.setBrush(aColour);
  aPainter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
  aPainter.setBrush(QColor(255, 255, 255));
  aPainter.drawRoundedRect(QRectF(24, 14, 30, 22), 3, 3);
  aPainter.setBrush(aColour.darker(130));
  aPainter.drawEllipse(QRectF(27.5, 18, 8, 8));
  aPainter.drawRoundedRect(QRectF(26.5, 27.5, 10, 5), 2, 2);
  aPainter.setBrush(QColor(200, 200, 200));
  aPainter.drawRect(QRectF(39.5, 20, 11, 2.2));
  aPainter.drawRect(QRectF(39.5, 25, 11, 2.2));
  aPainter.drawRect(QRectF(39.5, 30, 7, 2.2));
  // Handset.
  QPainterPath handset;
  handset.moveTo(11, 27);
  handset.cubicTo(10, 38, 18, 49, 30, 52);
  handset.lineTo(34, 46.5);
  handset.lineTo(28.5, 42);
  handset.lineTo(25, 45);
  handset.cubicTo(20.5, 42.5, 18, 38.5, 17.5, 34.5);
  handset.lineTo(21, 32.5);
  handset.lineTo(18.5, 26);
  handset.closeSubpath();
  aPainter.setBrush(QColor(255, 255, 255));
  aPainter.drawPath(handset);
}

} // namespace

int main(int argc, char** argv)
{
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QColor menuGreen(64, 149, 91);
  struct TBrandColour
  {
    const char* Suffix;
    QColor Colour;
  };
  const TBrandColour brands[] = {
      {"", menuGreen},
      {"_TARNIX", QColor(196, 74, 44)},
      {"_QOBALT", QColor(38, 86, 166)},
      {"_MIRRANE", QColor(118, 64, 150)},
  };
  bool ok = true;
  ok &= Save(folder, "REPLICATOR_20X20", 20, 20, [](QPainter& p) { DrawReplicator(p, true); });
  ok &= Save(folder, "REPLICATOR_DISABLED_20X20", 20, 20, [](QPainter& p) { DrawReplicator(p, false); });
  ok &= Save(folder, "ACTION_15X16", 15, 16, [](QPainter& p) { DrawAction(p, true); });
  ok &= Save(folder, "ACTION_DISABLED_15X16", 15, 16, [](QPainter& p) { DrawAction(p, false); });
  ok &= Save(folder, "MODIFY_12X12", 12, 12, DrawModify);
  for (const TBrandColour& brand : brands) {
    const QColor colour = brand.Colour;
    ok &= Save(folder, QStringLiteral("USER%1_32X32").arg(QLatin1String(brand.Suffix)), 32, 32,
               [colour](QPainter& p) { DrawUser(p, colour); });
    ok &= Save(folder, QStringLiteral("APPLICATION%1_64X64").arg(QLatin1String(brand.Suffix)), 64, 64,
               [colour](QPainter& p) { DrawApplication(p, colour); });
  }
  return ok ? 0 : 1;
}
