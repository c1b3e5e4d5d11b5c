/*
 * Shows a dialog of open windows and remembers which one was accepted. The caller constructs it,
 * sets the translator, calls Initialize to translate the texts and fill the list, and reads the
 * selected caption or path after OK. CollectApplications does the filtering and needs no dialog.
 * Rows are added in the order of mActiveApplications and are not sorted here, so a row number is
 * also the index into that vector; the getters depend on this.
 */
#include "scripts/wizard/RunningApplicationsForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int MaxTitleCharacters = 128;

// The window's icon at the small-icon size: other sizes are scaled smoothly into 32-bit pixels
// with premultiplied alpha.
QIcon SmallIcon(const TDesktopWindowIcon& aIcon, int aSize)
{
  // Without pixels, or with a pixel count that does not fit the size, there is no icon. Widening
  // to qsizetype before multiplying keeps the product from overflowing int.
  if (aIcon.Width <= 0 || aIcon.Height <= 0 ||
      aIcon.Argb.size() != static_cast<qsizetype>(aIcon.Width) * aIcon.Height)
    return {};
  QImage image(aIcon.Width, aIcon.Height, QImage::Format_ARGB32);
  for (int y = 0; y < aIcon.Height; ++y)
    for (int x = 0; x < aIcon.Width; ++x)
      image.setPixel(x, y, aIcon.Argb.at(static_cast<qsizetype>(y) * aIcon.Width + x));
  // Smooth scaling mixes neighbouring pixels; with premultiplied alpha the colour of fully
  // transparent ones does not bleed into the edges.
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.width() != aSize || image.height() != aSize)
    image = image.scaled(aSize, aSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return QIcon(QPixmap::fromImage(image));
}

} // namespace

TRunningApplicationsForm::TRunningApplicationsForm(QWidget* aParent, TDesktopAutomation* aDesktop)
    : QDialog(aParent), mDesktop(aDesktop)
{
  setWindowTitle(QStringLiteral("Choose an active application"));
  resize(520, 380);
  ListView_Applications = new QTreeWidget(this);
  ListView_Applications->setObjectName(QStringLiteral("ListView_Applications"));
  ListView_Applications->setColumnCount(1);
  ListView_Applications->setHeaderLabels({QStringLiteral("Active applications")});
  ListView_Applications->setRootIsDecorated(false);
  const int smallIcon = style()->pixelMetric(QStyle::PM_SmallIconSize);
  ListView_Applications->setIconSize(QSize(smallIcon, smallIcon));
  Button_OK = new QPushButton(QStringLiteral("OK"), this);
  Button_OK->setObjectName(QStringLiteral("Button_OK"));
  Button_OK->setDefault(true);
  Button_OK->setEnabled(false);
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListView_Applications, 1);
  layout->addLayout(buttons);

  connect(ListView_Applications, &QTreeWidget::itemClicked, this, [this] { UpdateOk(); });
  // Moving through the list with the keyboard changes the current row without a click, so this
  // signal is needed too.
  connect(ListView_Applications, &QTreeWidget::currentItemChanged, this, [this] { UpdateOk(); });
  // Goes through the button so that a double click stores the index and accepts just as OK does.
  connect(ListView_Applications, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (Button_OK->isEnabled())
      Button_OK->click();
  });
  connect(Button_OK, &QPushButton::clicked, this, [this] {
    QTreeWidgetItem* item = ListView_Applications->currentItem();
    if (item == nullptr)
      return;
    // Stored before accept(), so the getters already give the chosen entry when the dialog reports
    // its acceptance.
    mSelectedActiveApplicationIndex = ListView_Applications->indexOfTopLevelItem(item);
    accept();
  });
  connect(Button_Cancel, &QPushButton::clicked, this, [this] {
    mSelectedActiveApplicationIndex = -1;
    reject();
  });
}

void TRunningApplicationsForm::Initialize()
{
  setWindowTitle(Translate(QStringLiteral("Choose an active application")));
  ListView_Applications->setHeaderLabels({Translate(QStringLiteral("Active applications"))});
  Button_OK->setText(Translate(QStringLiteral("OK")));
  Button_Cancel->setText(Translate(QStringLiteral("Cancel")));
  // Emptied first so that a null desktop leaves an empty list rather than the previous one.
  mActiveApplications.clear();
  if (mDesktop != nullptr)
    mActiveApplications = CollectApplications(*mDesktop, QCoreApplication::applicationPid(),
                                              ListView_Applications->iconSize().width());
  ListView_Applications->clear();
  const QSize iconSize = ListView_Applications->iconSize();
  for (const auto& application : mActiveApplications) {
    // The tree given as parent takes the new item as its last row and owns it.
    auto* item = new QTreeWidgetItem(ListView_Applications, {application.Caption});
    if (!application.Icon.isNull())
      item->setIcon(0, QIcon(application.Icon.pixmap(iconSize)));
  }
  // No row is current after filling, which keeps OK disabled until one is.
  ListView_Applications->setCurrentItem(nullptr);
  UpdateOk();
}

QString TRunningApplicationsForm::SelectedApplicationCaption() const
{
  // The index is -1 until OK is used; the upper bound covers a list that has since been refilled
  // with fewer entries.
  if (mSelectedActiveApplicationIndex < 0 ||
      mSelectedActiveApplicationIndex >= static_cast<int>(mActiveApplications.size()))
    return {};
  return mActiveApplications.at(mSelectedActiveApplicationIndex).Caption;
}

QString TRunningApplicationsForm::SelectedApplicationExePath() const
{
  if (mSelectedActiveApplicationIndex < 0 ||
      mSelectedActiveApplicationIndex >= static_cast<int>(mActiveApplications.size()))
    return {};
  return mActiveApplications.at(mSelectedActiveApplicationIndex).ExePath;
}

std::vector<TApplicationRecord> TRunningApplicationsForm::CollectApplications(TDesktopAutomation& aDesktop,
                                                                              qint64 aOwnProcessId,
                                                                              int aSmallIconSize)
{
  std::vector<TApplicationRecord> applications;
  if (!aDesktop.HasDesktop())
    return applications;
  for (TDesktopWindowHandle window : aDesktop.TopLevelWindows()) {
    // Owned windows, typically dialogs, belong to another window and are skipped.
    if (aDesktop.HasOwnerWindow(window) || !aDesktop.IsWindowVisible(window))
      continue;
    // An id of 0 counts as unknown: such a window is not taken for our own and gets an empty path.
    const qint64 processId = aDesktop.WindowProcessId(window);
    // Our own windows (the tool's main window and this dialog) are no target for a script.
    if (processId != 0 && processId == aOwnProcessId)
      continue;
    const std::optional<QString> title = aDesktop.WindowTitle(window, MaxTitleCharacters);
    if (!title || title->isEmpty() || *title == QLatin1String("Program Manager"))
      continue;
    TApplicationRecord application;
    // left() holds the limit even if a longer title comes back.
    application.Caption = title->left(MaxTitleCharacters);
    application.Icon = SmallIcon(aDesktop.WindowIcon(window, aSmallIconSize), aSmallIconSize);
    application.ExePath = processId != 0 ? aDesktop.ProcessImagePath(processId) : QString();
    // One entry per window, so a process with two matching windows appears twice.
    applications.push_back(std::move(application));
  }
  return applications;
}

void TRunningApplicationsForm::UpdateOk()
{
  Button_OK->setEnabled(ListView_Applications->currentItem() != nullptr);
}
