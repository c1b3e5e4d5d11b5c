/*
 * Lets the user pick a connector from the catalogue and keeps its identifier in
 * mSelectedDatasourceType, which decides whether the page is ready. Initialize() sorts the visible
 * connectors into buttons and list entries. A button stores its identifier and moves on at once;
 * the list only stores the choice and reports it through StateChanged(), and a double-click moves
 * on as well. There is no layout object, so PlaceControls() has to run after every rebuild and
 * resize.
 */
#include "wizard/recognition/WizardStepDataSourceTypeFrame.h"

#include <QCommandLinkButton>
#include <QEvent>
#include <QLabel>
#include <QListWidget>

namespace {

constexpr int ButtonHeight = 58;
constexpr int PageMargin = 16;
constexpr int PanelTop = 52;
constexpr int LabelGap = 4;
constexpr int ListGap = 16;

} // namespace

TWizardStepDataSourceTypeFrame::TWizardStepDataSourceTypeFrame(QWidget* aOwner) : TWizardStepFrame(aOwner)
{
  // A child widget does not paint its own Window colour unless it fills its background, so the
  // white palette needs this flag.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  Panel_BaseMethods = new QWidget(this);
  Panel_BaseMethods->setObjectName(QStringLiteral("Panel_BaseMethods"));
  Label_ApplicationSpecific = new QLabel(QStringLiteral("Choose an application-specific method"), this);
  Label_ApplicationSpecific->setObjectName(QStringLiteral("Label_ApplicationSpecific"));
  ListBox_ApplicationSpecific = new QListWidget(this);
  ListBox_ApplicationSpecific->setObjectName(QStringLiteral("ListBox_ApplicationSpecific"));
  ListBox_ApplicationSpecific->hide();
  // Key events reach the list itself and mouse events its viewport, so the filter has to sit on
  // both.
  ListBox_ApplicationSpecific->installEventFilter(this);
  ListBox_ApplicationSpecific->viewport()->installEventFilter(this);
  connect(ListBox_ApplicationSpecific, &QListWidget::itemSelectionChanged, this,
          [this] { ListBox_ApplicationSpecificChange(); });
}

void TWizardStepDataSourceTypeFrame::TranslateCaptions()
{
  SetPageHeader(Translate(QStringLiteral("Choose how you want to link to this application's recognition")));
  Label_ApplicationSpecific->setText(Translate(QStringLiteral("Choose an application-specific method")));
  Label_ApplicationSpecific->adjustSize();
}

void TWizardStepDataSourceTypeFrame::Initialize()
{
  TWizardStepFrame::Initialize();
  // Initialize() can run again: the old buttons are deleted and the list is emptied first,
  // otherwise the connectors would show up twice.
  qDeleteAll(mButtons);
  mButtons.clear();
  ListBox_ApplicationSpecific->clear();
  const int count = GetDatasourceTypeCount();
  for (int index = 0; index < count; ++index) {
    const QString identifier = GetDatasourceTypeIdentifier(index);
    if (GetDatasourceTypeHiddenMethod(identifier))
      continue;
    if (GetDatasourceTypeBaseMethod(identifier)) {
      auto* button = new QCommandLinkButton(Panel_BaseMethods);
      // Name, Tag and click handler carry the catalogue index, not the position on the page. If
      // entry 1 is hidden, the buttons for entries 0 and 2 are Button_BaseMethod0 and
      // Button_BaseMethod2.
      button->setObjectName(QStringLiteral("Button_BaseMethod%1").arg(index));
      button->setText(GetDatasourceTypeHeader(identifier));
      button->setDescription(GetDatasourceTypeSubheader(identifier));
      button->setProperty("Tag", index);
      connect(button, &QCommandLinkButton::clicked, this, [this, index] { BaseMethodClick(index); });
      button->show();
      mButtons.append(button);
    } else {
      // Just the header text goes into the list; ListBox_ApplicationSpecificChange() finds the
      // identifier again from that text.
      ListBox_ApplicationSpecific->addItem(GetDatasourceTypeHeader(identifier));
    }
  }
  ListBox_ApplicationSpecific->setCurrentRow(-1);
  ListBox_ApplicationSpecific->clearSelection();
  ListBox_ApplicationSpecific->setVisible(ListBox_ApplicationSpecific->count() > 0);
  PlaceControls();
}

void TWizardStepDataSourceTypeFrame::InitializeFocus()
{
  if (!mButtons.isEmpty())
    mButtons.first()->setFocus();
}

void TWizardStepDataSourceTypeFrame::resizeEvent(QResizeEvent* aEvent)
{
  TWizardStepFrame::resizeEvent(aEvent);
  PlaceControls();
}

// Stacks the buttons, the label and the list by hand. With two buttons the panel is 116 high and
// ends at 168, the label sits at 172 and the list at 188. In a page 500 high the list gets 500 -
// 188 - 12 = 300; it never gets less than 60, even if it then runs past the page.
void TWizardStepDataSourceTypeFrame::PlaceControls()
{
  const int width = qMax(0, this->width() - 2 * PageMargin);
  Panel_BaseMethods->setGeometry(PageMargin, PanelTop, width,
                                 ButtonHeight * static_cast<int>(mButtons.size()));
  for (int index = 0; index < mButtons.size(); ++index)
    mButtons.at(index)->setGeometry(0, index * ButtonHeight, width, ButtonHeight);
  // QRect::bottom() is the last row inside the rectangle, hence the + 1.
  const int labelTop = Panel_BaseMethods->geometry().bottom() + 1 + LabelGap;
  Label_ApplicationSpecific->move(PageMargin, labelTop);
  const int listTop = labelTop + ListGap;
  ListBox_ApplicationSpecific->setGeometry(PageMargin, listTop, width, qMax(60, height() - listTop - 12));
}

// The filter runs before the list handles the event, so a press still reads the old selection
// here; itemSelectionChanged then brings the new one.
bool TWizardStepDataSourceTypeFrame::eventFilter(QObject* aWatched, QEvent* aEvent)
{
  const bool inList =
      aWatched == ListBox_ApplicationSpecific || aWatched == ListBox_ApplicationSpecific->viewport();
  if (inList) {
    switch (aEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: ListBox_ApplicationSpecificChange(); break;
    case QEvent::MouseButtonDblClick:
      ListBox_ApplicationSpecificChange();
      // The choice itself is made by the press before; the double-click only moves on.
      QMetaObject::invokeMethod(
          this, [this] { ListBox_ApplicationSpecificDblClick(); }, Qt::QueuedConnection);
      break;
    default: break;
    }
  }
  return TWizardStepFrame::eventFilter(aWatched, aEvent);
}

void TWizardStepDataSourceTypeFrame::BaseMethodClick(int aIndex)
{
  // Must be set before CommandNext(), because ReadyToProceed() looks at this identifier.
  mSelectedDatasourceType = GetDatasourceTypeIdentifier(aIndex);
  CommandNext(false);
}

void TWizardStepDataSourceTypeFrame::ListBox_ApplicationSpecificChange()
{
  const QList<QListWidgetItem*> selected = ListBox_ApplicationSpecific->selectedItems();
  QString identifier;
  if (!selected.isEmpty()) {
    const QString header = selected.first()->text();
    const int count = GetDatasourceTypeCount();
    for (int index = 0; index < count; ++index) {
      const QString candidate = GetDatasourceTypeIdentifier(index);
      if (GetDatasourceTypeHeader(candidate) == header) {
        identifier = candidate;
        break;
      }
    }
  }
  // Without a selection the identifier becomes empty, which makes the page not ready again.
  mSelectedDatasourceType = identifier;
  StateChanged();
}

void TWizardStepDataSourceTypeFrame::ListBox_ApplicationSpecificDblClick()
{
  ListBox_ApplicationSpecificChange();
  // A double-click with nothing selected stays on the page.
  if (ReadyToProceed())
    CommandNext(false);
}
