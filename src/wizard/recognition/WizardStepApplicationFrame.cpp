/*
 * Shows the presets of a folder as an icon list and a button for a custom configuration, and turns
 * a choice into a step to the next page. An event filter on the list catches mouse and Enter
 * releases and passes them to the two list handlers. Each handler that moves on writes
 * mSelectedApplication first and then calls CommandNext, so the name is in place when the wizard
 * reacts.
 */
#include "wizard/recognition/WizardStepApplicationFrame.h"

#include "wizard/ApplicationPresets.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

TWizardStepApplicationFrame::TWizardStepApplicationFrame(QWidget* aOwner, const QString& aPresetFolder)
    : TWizardStepFrame(aOwner), mPresetFolder(aPresetFolder)
{
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  ListView_Applications = new QListWidget(this);
  ListView_Applications->setObjectName(QStringLiteral("ListView_Applications"));
  ListView_Applications->setViewMode(QListView::IconMode);
  ListView_Applications->setIconSize(QSize(64, 64));
  ListView_Applications->setGridSize(QSize(120, 100));
  ListView_Applications->setResizeMode(QListView::Adjust);
  ListView_Applications->setMovement(QListView::Static);
  ListView_Applications->setWordWrap(true);
  ListView_Applications->setMouseTracking(true);
  ListView_Applications->viewport()->setCursor(Qt::PointingHandCursor);
  ListView_Applications->setFrameShape(QFrame::NoFrame);
  // Two filters are needed: mouse events of an item view arrive at its viewport, key events at the
  // list itself.
  ListView_Applications->viewport()->installEventFilter(this);
  ListView_Applications->installEventFilter(this);

  Button_CustomApplication = new QCommandLinkButton(this);
  Button_CustomApplication->setObjectName(QStringLiteral("Button_CustomApplication"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(8);
  layout->addWidget(Label_Header);
  layout->addWidget(ListView_Applications, 1);
  layout->addWidget(Button_CustomApplication);

  connect(Button_CustomApplication, &QCommandLinkButton::clicked, this,
          [this] { Button_CustomApplicationClick(); });
}

void TWizardStepApplicationFrame::TranslateCaptions()
{
  SetPageHeader(Translate(QStringLiteral("Choose an application preset or configure a custom set")));
  Button_CustomApplication->setText(Translate(QStringLiteral("Custom configuration")));
  Button_CustomApplication->setDescription(
      Translate(QStringLiteral("Configure recognition and scripts manually")));
}

void TWizardStepApplicationFrame::LayoutChanged()
{
  ListView_Applications->sortItems(Qt::AscendingOrder);
}

void TWizardStepApplicationFrame::Initialize()
{
  TWizardStepFrame::Initialize();
  // Frees the items of an earlier call, so presets are not listed twice.
  ListView_Applications->clear();
  const TApplicationPresets presets(mPresetFolder);
  for (const TApplicationPresetListItem& preset : presets.ListPresets()) {
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(preset.Icon)), preset.DisplayName);
    ListView_Applications->addItem(item);
    // With several presets marked as selected, the last one in the listing becomes current.
    if (preset.Selected)
      ListView_Applications->setCurrentItem(item);
  }
  // The items were added in listing order; sorting moves them by name and leaves the current item
  // current.
  ListView_Applications->sortItems(Qt::AscendingOrder);
}

void TWizardStepApplicationFrame::InitializeFocus()
{
  ListView_Applications->setFocus();
}

bool TWizardStepApplicationFrame::eventFilter(QObject* aWatched, QEvent* aEvent)
{
  // The filter sees the release before the list does. The current item was already set by the
  // press, so the click handler can rely on it. The event is passed on below in either case, which
  // leaves the list's own handling intact.
  if (aWatched == ListView_Applications->viewport() && aEvent->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(aEvent);
    // Only a click on an item moves on; a click on the empty area of the list does nothing.
    if (mouse->button() == Qt::LeftButton && ListView_Applications->itemAt(mouse->position().toPoint()))
      ListView_ApplicationsClick();
  } else if (aWatched == ListView_Applications && aEvent->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(aEvent);
    // A held key can report repeated releases; skipping those makes one key press move the wizard
    // one page, not several.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat())
      ListView_ApplicationsEnterUp();
  }
  return TWizardStepFrame::eventFilter(aWatched, aEvent);
}

void TWizardStepApplicationFrame::ListView_ApplicationsClick()
{
  QListWidgetItem* item = ListView_Applications->currentItem();
  // Without a current item, or with the focus elsewhere, the click is ignored and the earlier
  // selection stays.
  if (item == nullptr || !ListView_Applications->hasFocus())
    return;
  mSelectedApplication = item->text();
  // Override cursors form a stack, so this call and the restore after CommandNext must stay
  // paired; a return between them would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CommandNext(false);
  QApplication::restoreOverrideCursor();
}

void TWizardStepApplicationFrame::ListView_ApplicationsEnterUp()
{
  QListWidgetItem* item = ListView_Applications->currentItem();
  if (item == nullptr)
    return;
  mSelectedApplication = item->text();
  CommandNext(false);
}

void TWizardStepApplicationFrame::Button_CustomApplicationClick()
{
  // The empty name is what tells the caller that no preset was chosen, so a preset picked on an
  // earlier visit must be wiped.
  mSelectedApplication.clear();
  CommandNext(false);
}
