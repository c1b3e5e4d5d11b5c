// Draws the 64 x 64 list icons of the shipped application presets into data/applications/.
// Not part of the build; run scripts/preset-icons/make-preset-icons after changing a design.
// Every icon is the same rounded tile with a soft vertical gradient and a white mark, so the
// preset list looks like one family.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

struct TIconDesign
{
  const char* DisplayName;
  QColor Colour;
  QString Mark; // letters drawn in the middle; empty when Draw paints the mark
  std::function<void(QPainter&)> Draw;
};

void DrawMagnifier(QPainter& aPainter)
{
  QPen pen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap);
  aPainter.setPen(pen);
  aPainter.setBrush(Qt::NoBrush);
  aPainter.drawEllipse(QRectF(15, 14, 24, 24));
  aPainter.drawLine(QPointF(36, 35), QPointF(48, 47));
}

QImage DrawIcon(const TIconDesign& aDesign)
{
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  QLinearGradient gradient(0, 2, 0, 62);
  gradient.setColorAt(0, aDesign.Colour.lighter(118));
  gradient.setColorAt(1, aDesign.Colour.darker(112));
  QPainterPath tile;
  tile.addRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
  painter.fillPath(tile, gradient);
  painter.setPen(QPen(aDesign.Colour.darker(135), 1));
  painter.drawPath(tile);

  if (aDesign.Draw) {
    aDesign.Draw(painter);
  } else {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(aDesign.Mark.size() <= 1 ? 34 : aDesign.Mark.size() == 2 ? 26 : 18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(2, 2, 60, 60), Qt::AlignCenter, aDesign.Mark);
  }
  painter.end();
  return image;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s APPLICATIONS-FOLDER\n", argv[0]);
    return 2;
  }
  QGuiApplication application(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
  const TIconDesign designs[] = {
      {"Zendesk", QColor(0x1F, 0x73, 0x7A), QStringLiteral("Z"), {}},
      {"Salesforce", QColor(0x1B, 0x96, 0xD8), QStringLiteral("S"), {}},
      {"Microsoft Dynamics 365", QColor(0x2B, 0x3F, 0x8F), QStringLiteral("365"), {}},
      {"Zoho", QColor(0xC8, 0x3A, 0x32), QStringLiteral("Zo"), {}},
      {"Pipedrive", QColor(0x2E, 0x8B, 0x57), QStringLiteral("P"), {}},
      {"Highrise", QColor(0xD9, 0x83, 0x2B), QStringLiteral("H"), {}},
      {"Web search", QColor(0x5A, 0x6B, 0x7D), QString(), DrawMagnifier},
  };
  for (const TIconDesign& design : designs) {
    const QString path = folder + QString::fromUtf8(design.DisplayName) + QStringLiteral(".png");
    if (!DrawIcon(design).save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
    std::printf("%s\n", qPrintable(path));
  }
  return 0;
}
