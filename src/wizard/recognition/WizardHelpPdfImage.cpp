/*
 * Paints a small document icon into a label and turns a left click on it into opening a PDF on the
 * desktop. The label starts hidden; SetHelpPdf stores the folder and file name and shows it once
 * there is a name. A click goes through Open, which builds the path and starts xdg-open if a
 * launcher is set and the file exists.
 */
#include "wizard/recognition/WizardHelpPdfImage.h"

#include "platform/ProcessLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// A page with a folded corner and a red band: the usual picture of a PDF document.
QPixmap HelpPdfPicture()
{
  QPixmap picture(20, 24);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(110, 110, 110), 1));
  painter.setBrush(Qt::white);
  // The half-pixel corners put the one-pixel outline in the middle of a pixel row, so antialiasing
  // does not smear it over two.
  const QPointF page[] = {{1.5, 1.5}, {13.5, 1.5}, {18.5, 6.5}, {18.5, 22.5}, {1.5, 22.5}};
  painter.drawPolygon(page, 5);
  painter.drawLine(QPointF(13.5, 1.5), QPointF(13.5, 6.5));
  painter.drawLine(QPointF(13.5, 6.5), QPointF(18.5, 6.5));
  painter.fillRect(QRectF(3, 12, 14, 6), QColor(200, 30, 30));
  return picture;
}

} // namespace

TWizardHelpPdfImage::TWizardHelpPdfImage(QWidget* aParent) : QLabel(aParent)
{
  setObjectName(QStringLiteral("Image_HelpPdf"));
  setPixmap(HelpPdfPicture());
  setCursor(Qt::PointingHandCursor);
  setToolTip(QStringLiteral("Open CRM help"));
  adjustSize();
  hide();
}

void TWizardHelpPdfImage::SetHelpPdf(const QString& aPresetFolder, const QString& aHelpPdf)
{
  mPresetFolder = aPresetFolder;
  mHelpPdf = aHelpPdf;
  setVisible(!mHelpPdf.isEmpty());
}

QString TWizardHelpPdfImage::HelpPdfPath() const
{
  if (mHelpPdf.isEmpty())
    return {};
  // An absolute mHelpPdf comes back unchanged, without the folder.
  return QDir(mPresetFolder).filePath(mHelpPdf);
}

void TWizardHelpPdfImage::Open() const
{
  const QString path = HelpPdfPath();
  if (mLauncher == nullptr || path.isEmpty() || !QFileInfo(path).isFile())
    return;
  // The opener's own failure shows on the desktop; nothing here could say more.
  static_cast<void>(mLauncher->StartDetached(QStringLiteral("xdg-open"), {path}));
}

void TWizardHelpPdfImage::mouseReleaseEvent(QMouseEvent* aEvent)
{
  QLabel::mouseReleaseEvent(aEvent);
  // The release also arrives here when the pointer was dragged off after the press; the rectangle
  // test makes that cancel the click.
  if (aEvent->button() == Qt::LeftButton && rect().contains(aEvent->position().toPoint()))
    Open();
}
