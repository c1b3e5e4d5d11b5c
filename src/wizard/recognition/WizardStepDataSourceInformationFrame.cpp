/*
 * Shows a page whose header, subtitle and help PDF image come from outside, with the image kept
 * just to the right of the header text and the subtitle filling the space below.
 */
#include "wizard/recognition/WizardStepDataSourceInformationFrame.h"

#include "wizard/recognition/WizardHelpPdfImage.h"

#include <QLabel>

namespace {

constexpr int PageMargin = 16;
constexpr int HelpImageGap = 22;

} // namespace

TWizardStepDataSourceInformationFrame::TWizardStepDataSourceInformationFrame(QWidget* aOwner,
                                                                             const QString& aPresetFolder)
    : TWizardStepFrame(aOwner), mPresetFolder(aPresetFolder)
{
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  Image_HelpPdf = new TWizardHelpPdfImage(this);
  Label_Subheader = new QLabel(this);
  Label_Subheader->setObjectName(QStringLiteral("Label_Subheader"));
  Label_Subheader->setWordWrap(true);
  // Plain text format shows any markup in the subtitle as literal characters.
  Label_Subheader->setTextFormat(Qt::PlainText);
  Label_Subheader->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TWizardStepDataSourceInformationFrame::SetHeaderText(const QString& aText)
{
  // The base class takes the new text first, because the image position below depends on the
  // header's width.
  TWizardStepFrame::SetHeaderText(aText);
  Image_HelpPdf->move(Label_Header->x() + HeaderWidth() + HelpImageGap, Label_Header->y());
}

void TWizardStepDataSourceInformationFrame::SetPageSubHeader(const QString& aText)
{
  Label_Subheader->setText(aText);
}

void TWizardStepDataSourceInformationFrame::Initialize()
{
  TWizardStepFrame::Initialize();
  mHelpPdf = GetApplicationDatasourceHelpPdf();
  Image_HelpPdf->SetHelpPdf(mPresetFolder, mHelpPdf);
  // Setting the header to its own text leaves the wording alone but places the help image again.
  SetHeaderText(Label_Header->text());
}

void TWizardStepDataSourceInformationFrame::resizeEvent(QResizeEvent* aEvent)
{
  TWizardStepFrame::resizeEvent(aEvent);
  // The qMax calls stop a small page from giving a negative size: at width 20, 20 - 32 would be
  // -12 and becomes 0.
  Label_Subheader->setGeometry(PageMargin, 52, qMax(0, width() - 2 * PageMargin), qMax(0, height() - 64));
}
