/*
 * Implements the behaviour shared by the wizard pages: the title label, the forwarding of page
 * questions to the wizard, and the clickable link panels. A page calls a plain method such as
 * Translate(), which runs the assigned std::function or falls back to a neutral answer. Datasource
 * requests go out the same way, but their answers come back later through the virtual response
 * methods. Link panels combine mouse, focus and keyboard handling, with the highlight state kept
 * in the panel's tag.
 */
#include "wizard/WizardStepFrame.h"

#include "widgets/KeyPressPanel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace {

// English: the language a page falls back to when nobody tells it the current one.
constexpr int DefaultLanguageId = 9;

// Separate bits, so that focus and hover can be switched on and off independently within one tag.
constexpr int HighlightFocus = 1;
constexpr int HighlightHover = 2;

// Called for both focus and hover changes; the underline depends on the combined tag. Focus gives
// 1, hover on top of it gives 3, losing focus leaves 2 and the caption stays underlined, and only
// the mouse leaving brings it to 0.
void SetHighlight(TKeyPressPanel* aPanel, QLabel* aLabel, int aBit, bool aOn)
{
  // A bit is only added when clear and only removed when set, so the tag never goes negative
  // from an unpaired leave or focus-out.
  int tag = aPanel->Tag();
  if (aOn && (tag & aBit) == 0)
    tag += aBit;
  else if (!aOn && (tag & aBit) != 0)
    tag -= aBit;
  aPanel->SetTag(tag);
  // The font is changed on a copy and set back, which keeps the label's other font attributes.
  QFont font = aLabel->font();
  font.setUnderline(tag > 0);
  aLabel->setFont(font);
}

// Follows the mouse over the caption label of a link panel.
class TLinkLabelHoverFilter : public QObject
{
public:
  // The label becomes the parent of the filter, so the filter is deleted with it and needs no
  // other owner.
  TLinkLabelHoverFilter(TKeyPressPanel* aPanel, QLabel* aLabel)
      : QObject(aLabel), mPanel(aPanel), mLabel(aLabel)
  {
  }

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override
  {
    if (aWatched == mLabel) {
      if (aEvent->type() == QEvent::Enter)
        SetHighlight(mPanel, mLabel, HighlightHover, true);
      else if (aEvent->type() == QEvent::Leave)
        SetHighlight(mPanel, mLabel, HighlightHover, false);
    }
    // The base returns false, so the label still handles Enter and Leave itself; the filter only
    // observes.
    return QObject::eventFilter(aWatched, aEvent);
  }

private:
  // Neither pointer is owned. The label is the filter's parent and the panel is the label's
  // parent, so both exist as long as the filter is in use.
  TKeyPressPanel* mPanel;
  QLabel* mLabel;
};

} // namespace

// The title is placed by hand rather than by a layout, so it has to be resized explicitly after
// each change of text or font. "Page" is a placeholder until SetHeaderText() is called.
TWizardStepFrame::TWizardStepFrame(QWidget* aOwner) : QFrame(aOwner)
{
  Label_Header = new QLabel(QStringLiteral("Page"), this);
  Label_Header->setObjectName(QStringLiteral("Label_Header"));
  QFont headerFont = Label_Header->font();
  headerFont.setPointSize(12);
  headerFont.setBold(true);
  Label_Header->setFont(headerFont);
  Label_Header->move(16, 12);
  Label_Header->adjustSize();
}

TWizardStepFrame::~TWizardStepFrame() = default;

void TWizardStepFrame::SetHeaderText(const QString& aText)
{
  Label_Header->setText(aText);
  // Without this the label would keep its old width, cutting off a longer title and making
  // HeaderWidth() wrong.
  Label_Header->adjustSize();
}

// Goes through the virtual SetHeaderText(), so a page that overrides it to place a help image also
// gets its way here.
void TWizardStepFrame::SetPageHeader(const QString& aText)
{
  SetHeaderText(aText);
}

void TWizardStepFrame::SetPageSubHeader(const QString&) {}

// The base drops both kinds of answer; a page that sends requests must override the matching
// method to see the result.
void TWizardStepFrame::DatasourceRequestDataResponse(const QString&, const TJsonValue*) {}

void TWizardStepFrame::DatasourceRequestInfoResponse(const QString&, const TJsonValue*) {}

// The font is set before the captions, so text measured in TranslateCaptions() already has its
// final size. Child controls inherit the page font, while Label_Header keeps the size and bold
// weight set on it in the constructor. An override that skips this base call loses both steps.
void TWizardStepFrame::Initialize()
{
  QFont pageFont = font();
  pageFont.setFamily(QStringLiteral("Segoe UI"));
  pageFont.setPointSize(9);
  setFont(pageFont);
  TranslateCaptions();
}

// Reflects the last adjustSize(), so read it after the title has been set.
int TWizardStepFrame::HeaderWidth() const
{
  return Label_Header->width();
}

void TWizardStepFrame::CommandNext(bool aAsyncWorkFinished) const
{
  if (mCommandNextEvent)
    mCommandNextEvent(aAsyncWorkFinished);
}

// Only passes the request on and returns nothing; with no event assigned, no request is made and
// no answer follows.
void TWizardStepFrame::DatasourceRequestData(const QString& aDatasourceType,
                                             const QString& aRequestIdentifier, int aRowCount,
                                             const TSettings& aSettings) const
{
  if (mDatasourceRequestDataEvent)
    mDatasourceRequestDataEvent(aDatasourceType, aRequestIdentifier, aRowCount, aSettings);
}

void TWizardStepFrame::DatasourceRequestInfo(const QString& aDatasourceType,
                                             const QString& aRequestIdentifier, const QString& aResourceName,
                                             const TSettings& aSettings) const
{
  if (mDatasourceRequestInfoEvent)
    mDatasourceRequestInfoEvent(aDatasourceType, aRequestIdentifier, aResourceName, aSettings);
}

int TWizardStepFrame::GetApplicationDatasourceCount() const
{
  return mGetApplicationDatasourceCountEvent ? mGetApplicationDatasourceCountEvent() : 0;
}

QString TWizardStepFrame::GetApplicationDatasourceDescription(const QString& aId) const
{
  return mGetApplicationDatasourceDescriptionEvent ? mGetApplicationDatasourceDescriptionEvent(aId)
                                                   : QString();
}

// The index is handed on unchecked. With nothing assigned the count is 0 as well, so a loop
// bounded by GetApplicationDatasourceCount() does not get here.
QString TWizardStepFrame::GetApplicationDatasourceId(int aIndex) const
{
  return mGetApplicationDatasourceIdEvent ? mGetApplicationDatasourceIdEvent(aIndex) : QString();
}

QString TWizardStepFrame::GetApplicationDatasourceHelpPdf() const
{
  return mGetApplicationDatasourceHelpPdfEvent ? mGetApplicationDatasourceHelpPdfEvent() : QString();
}

int TWizardStepFrame::GetCurrentLanguageId() const
{
  return mGetCurrentLanguageIdEvent ? mGetCurrentLanguageIdEvent() : DefaultLanguageId;
}

bool TWizardStepFrame::GetDatasourceTypeBaseMethod(const QString& aDatasourceType) const
{
  return mGetDatasourceTypeBaseMethodEvent ? mGetDatasourceTypeBaseMethodEvent(aDatasourceType) : false;
}

bool TWizardStepFrame::GetDatasourceTypeCloudMethod(const QString& aDatasourceType) const
{
  return mGetDatasourceTypeCloudMethodEvent ? mGetDatasourceTypeCloudMethodEvent(aDatasourceType) : false;
}

int TWizardStepFrame::GetDatasourceTypeCount() const
{
  return mGetDatasourceTypeCountEvent ? mGetDatasourceTypeCountEvent() : 0;
}

bool TWizardStepFrame::GetDatasourceTypeHiddenMethod(const QString& aDatasourceType) const
{
  return mGetDatasourceTypeHiddenMethodEvent ? mGetDatasourceTypeHiddenMethodEvent(aDatasourceType) : false;
}

QString TWizardStepFrame::GetDatasourceTypeIdentifier(int aIndex) const
{
  return mGetDatasourceTypeIdentifierEvent ? mGetDatasourceTypeIdentifierEvent(aIndex) : QString();
}

QString TWizardStepFrame::GetDatasourceTypeHeader(const QString& aDatasourceType) const
{
  return mGetDatasourceTypeHeaderEvent ? mGetDatasourceTypeHeaderEvent(aDatasourceType) : QString();
}

QString TWizardStepFrame::GetDatasourceTypeSubheader(const QString& aDatasourceType) const
{
  return mGetDatasourceTypeSubheaderEvent ? mGetDatasourceTypeSubheaderEvent(aDatasourceType) : QString();
}

int TWizardStepFrame::GetScriptCount() const
{
  return mGetScriptCountEvent ? mGetScriptCountEvent() : 0;
}

QString TWizardStepFrame::GetScriptFilename(int aIndex) const
{
  return mGetScriptFilenameEvent ? mGetScriptFilenameEvent(aIndex) : QString();
}

TScriptAvailabilityRecord TWizardStepFrame::GetScriptAvailabilityRecord(const QString& aScriptFilename) const
{
  // The fallback is a value-initialised record, so its content is whatever defaults that type
  // defines.
  return mGetScriptAvailabilityRecordEvent ? mGetScriptAvailabilityRecordEvent(aScriptFilename)
                                           : TScriptAvailabilityRecord{};
}

void TWizardStepFrame::ShowWizardForm(bool aShow) const
{
  if (mShowWizardFormEvent)
    mShowWizardFormEvent(aShow);
}

void TWizardStepFrame::StateChanged() const
{
  if (mStateChangedEvent)
    mStateChangedEvent();
}

void TWizardStepFrame::TestScript(const TScriptRecord& aScript) const
{
  if (mTestScriptEvent)
    mTestScriptEvent(aScript);
}

QString TWizardStepFrame::Translate(const QString& aText) const
{
  return mTranslateEvent ? mTranslateEvent(aText) : aText;
}

// The cast keeps the value modulo 2^32, so 4294967301 ms gives "5". Two calls within the same
// millisecond return the same text, so the identifier is not unique by itself.
QString TWizardStepFrame::NewRequestIdentifier()
{
  // The monotonic clock in milliseconds, cut to 32 bits like the system tick count.
  const auto ticks = static_cast<quint32>(QDeadlineTimer::current().deadline());
  return QString::number(ticks);
}

// Builds the panel with its label and then connects three callbacks: click runs the handler, focus
// change updates the highlight, and key press is turned into a click. aTag is the starting
// highlight state, so 0 means neither focused nor hovered.
TKeyPressPanel* TWizardStepFrame::CreateLinkPanel(QWidget* aParent, const QString& aCaption,
                                                  TLinkClickEvent aClickHandler, int aTag,
                                                  const QPoint& aPosition, const QColor& aFontColor,
                                                  const QColor& aBackgroundColor)
{
  auto* panel = new TKeyPressPanel(aParent);
  panel->setFrameShape(QFrame::NoFrame);
  panel->setCursor(Qt::PointingHandCursor);
  panel->setFocusPolicy(Qt::StrongFocus);
  panel->SetTag(aTag);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, aBackgroundColor);
  palette.setColor(QPalette::WindowText, aFontColor);
  panel->setPalette(palette);

  auto* label = new QLabel(aCaption, panel);
  label->setObjectName(QStringLiteral("Label_Link"));
  label->setPalette(palette);
  // Clicks on the label reach the panel, which runs the handler once per click.
  label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  label->setMouseTracking(true);
  // The hover filter depends on the label not being transparent for mouse events; otherwise the
  // label would get no Enter or Leave.
  label->installEventFilter(new TLinkLabelHoverFilter(panel, label));
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  // Ties the panel's size to the caption, so it follows when the caption or its font changes.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(label);

  // The handler is copied into the callback, so it outlives this call; an empty handler makes the
  // click do nothing.
  panel->OnClick([aClickHandler](TKeyPressPanel*) {
    if (aClickHandler)
      aClickHandler();
  });
  // The state is read from hasFocus() instead of being toggled, so a repeated notification does no
  // harm.
  panel->OnFocusChanged(
      [label](TKeyPressPanel* aPanel) { SetHighlight(aPanel, label, HighlightFocus, aPanel->hasFocus()); });
  panel->OnKeyPress([](TKeyPressPanel* aPanel, QChar aKey) {
    if (aKey != QLatin1Char('\r') && aKey != QLatin1Char(' '))
      return;
    // The key acts as a mouse click at (10, 10) of the panel; the handler may free the page, so
    // the panel is watched through the pair.
    QPointer<TKeyPressPanel> watched(aPanel);
    const QPointF position(10, 10);
    const QPointF global = aPanel->mapToGlobal(position);
    // The button state differs between the two events as Qt expects: the left button is held
    // during the press and no longer held at the release.
    QMouseEvent press(QEvent::MouseButtonPress, position, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent() delivers before it returns, which is why the events can live on the stack and
    // why the panel may already be gone on the next line.
    QApplication::sendEvent(aPanel, &press);
    if (!watched)
      return;
    QMouseEvent release(QEvent::MouseButtonRelease, position, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(aPanel, &release);
  });
  panel->move(aPosition);
  panel->adjustSize();
  return panel;
}

// Read from the palette at the time of the call; a panel created earlier keeps its colour when the
// desktop palette changes.
QColor TWizardStepFrame::HotLightColor()
{
  // The link colour of the desktop's palette stands in for the system hot-light colour.
  return QApplication::palette().color(QPalette::Link);
}

// Single source of LayoutChanged() calls in this class. An override that resizes the page itself
// would come back through here, so it should only move and size the controls inside.
void TWizardStepFrame::resizeEvent(QResizeEvent* aEvent)
{
  QFrame::resizeEvent(aEvent);
  LayoutChanged();
}
