/*
 * Fills a panel with one link button per data source of the preset and moves the wizard on when
 * one is clicked. Initialize asks the base class for the entries and builds the buttons,
 * PlaceButtons stacks them, and a click stores the entry's id before asking for the next page. The
 * help image follows the end of the header text.
 */
#include "wizard/recognition/WizardStepApplicationDataSourceFrame.h"

#include "wizard/recognition/WizardHelpPdfImage.h"

#include <QCommandLinkButton>
#include <QLabel>

namespace {

constexpr int ButtonHeight = 58;
constexpr int PageMargin = 16;
constexpr int PanelTop = 52;
constexpr int HelpImageGap = 22;

} // namespace

TWizardStepApplicationDataSourceFrame::TWizardStepApplicationDataSourceFrame(QWidget* aOwner,
                                                                             const QString& aPresetFolder)
    : TWizardStepFrame(aOwner), mPresetFolder(aPresetFolder)
{
  // Without this the widget would not paint the white window colour set below.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  Image_HelpPdf = new TWizardHelpPdfImage(this);
  Panel_Datasources = new QWidget(this);
  Panel_Datasources->setObjectName(QStringLiteral("Panel_Datasources"));
  Panel_Datasources->setGeometry(PageMargin, PanelTop, 400, 0);
}

void TWizardStepApplicationDataSourceFrame::TranslateCaptions()
{
  SetPageHeader(Translate(QStringLiteral("Choose how you want to link to this application's recognition")));
  Image_HelpPdf->setToolTip(Translate(QStringLiteral("Open CRM help")));
}

void TWizardStepApplicationDataSourceFrame::SetHeaderText(const QString& aText)
{
  TWizardStepFrame::SetHeaderText(aText);
  // Runs after the base has taken the new text, because the image is placed by the width of the
  // header.
  Image_HelpPdf->move(Label_Header->x() + HeaderWidth() + HelpImageGap, Label_Header->y());
}

void TWizardStepApplicationDataSourceFrame::Initialize()
{
  TWizardStepFrame::Initialize();
  mHelpPdf = GetApplicationDatasourceHelpPdf();
  Image_HelpPdf->SetHelpPdf(mPresetFolder, mHelpPdf);

  // Initialize can run again, so the old buttons are freed and the list emptied before
  // PlaceButtons walks over it. The chosen id stays as it was.
  qDeleteAll(mButtons);
  mButtons.clear();
  const int count = GetApplicationDatasourceCount();
  for (int index = 0; index < count; ++index) {
    const QString id = GetApplicationDatasourceId(index);
    auto* button = new QCommandLinkButton(Panel_Datasources);
    button->setObjectName(QStringLiteral("Button_Datasource%1").arg(index));
    button->setText(id);
    button->setDescription(GetApplicationDatasourceDescription(id));
    button->setProperty("Tag", index);
    connect(button, &QCommandLinkButton::clicked, this, [this, index] { DatasourceButtonClick(index); });
    button->show();
    mButtons.append(button);
  }
  PlaceButtons();
}

void TWizardStepApplicationDataSourceFrame::resizeEvent(QResizeEvent* aEvent)
{
  TWizardStepFrame::resizeEvent(aEvent);
  PlaceButtons();
}

void TWizardStepApplicationDataSourceFrame::PlaceButtons()
{
  // A page 400 wide gives buttons 368 wide; three of them make the panel 174 high and sit at 0, 58
  // and 116.
  const int width = qMax(0, this->width() - 2 * PageMargin);
  Panel_Datasources->setGeometry(PageMargin, PanelTop, width,
                                 ButtonHeight * static_cast<int>(mButtons.size()));
  for (int index = 0; index < mButtons.size(); ++index)
    mButtons.at(index)->setGeometry(0, index * ButtonHeight, width, ButtonHeight);
}

void TWizardStepApplicationDataSourceFrame::DatasourceButtonClick(int aIndex)
{
  // The id has to be set before CommandNext, as ReadyToProceed answers false while it is empty.
  mDatasourceId = GetApplicationDatasourceId(aIndex);
  CommandNext(false);
}
