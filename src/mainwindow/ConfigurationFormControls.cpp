/*
 * Builds small controls in a common style and picks the branding image variant for a product. A
 * link action is a panel that paints itself: SetActionCaption gives it text and width, while the
 * focus and mouse handlers keep their state as bits in the panel's tag. The paint handler
 * underlines the caption while the tag is not zero, so the tag of such a panel must not hold other
 * data.
 */
#include "mainwindow/ConfigurationFormControls.h"

#include "widgets/KeyPressPanel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

QColor MenuColour()
{
  return QColor(64, 149, 91);
}

QColor MenuHighlightColour()
{
  // Integer division rounds each channel down: 64, 149, 91 becomes 48, 111, 68.
  const QColor menu = MenuColour();
  return QColor(menu.red() * 3 / 4, menu.green() * 3 / 4, menu.blue() * 3 / 4);
}

void SetTextColour(QWidget* aWidget, const QColor& aColour)
{
  // Changes a copy of the widget's own palette, so its other colour roles stay as they were.
  QPalette palette = aWidget->palette();
  palette.setColor(QPalette::WindowText, aColour);
  palette.setColor(QPalette::Text, aColour);
  aWidget->setPalette(palette);
}

QLabel* NewFormLabel(QWidget* aParent, const char* aName)
{
  auto* label = new QLabel(aParent);
  label->setObjectName(QLatin1String(aName));
  return label;
}

QLabel* NewSectionHeader(QWidget* aParent, const char* aName)
{
  QLabel* header = NewFormLabel(aParent, aName);
  QFont font = header->font();
  font.setBold(true);
  header->setFont(font);
  return header;
}

QPushButton* NewFormButton(QWidget* aParent, const char* aName)
{
  auto* button = new QPushButton(aParent);
  button->setObjectName(QLatin1String(aName));
  button->setMinimumWidth(110);
  return button;
}

void MakeClickableByKeyAndHighlighted(TKeyPressPanel* aPanel)
{
  aPanel->OnKeyPress([](TKeyPressPanel* aSender, QChar aKey) {
    if (aKey == QLatin1Char('\r') || aKey == QLatin1Char(' '))
      aSender->Click();
  });
  auto highlight = [](TKeyPressPanel* aSender, int aBit, bool aOn) {
    // Sets or clears one bit and leaves the other, so a focused panel stays highlighted when the
    // mouse leaves it.
    aSender->SetTag(aOn ? (aSender->Tag() | aBit) : (aSender->Tag() & ~aBit));
    aSender->update();
  };
  aPanel->OnFocusChanged(
      [highlight](TKeyPressPanel* aSender) { highlight(aSender, HighlightFocus, aSender->hasFocus()); });
  aPanel->OnMouseEnter([highlight](TKeyPressPanel* aSender) { highlight(aSender, HighlightHover, true); });
  aPanel->OnMouseLeave([highlight](TKeyPressPanel* aSender) { highlight(aSender, HighlightHover, false); });
}

TKeyPressPanel* NewLinkAction(QWidget* aParent, bool aInMenu)
{
  auto* action = new TKeyPressPanel(aParent);
  action->setCursor(Qt::PointingHandCursor);
  action->setFixedHeight(aInMenu ? 22 : 20);
  action->OnPaint([aInMenu](TKeyPressPanel* aPanel, QPainter& aCanvas) {
    aCanvas.fillRect(aPanel->rect(), aInMenu ? MenuColour() : QColor(Qt::white));
    QFont font = aPanel->font();
    font.setUnderline(aPanel->Tag() != 0);
    aCanvas.setFont(font);
    aCanvas.setPen(aInMenu ? QColor(Qt::white) : aPanel->palette().color(QPalette::Link));
    aCanvas.drawText(aPanel->rect().adjusted(aInMenu ? 14 : 2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     aPanel->Caption());
  });
  MakeClickableByKeyAndHighlighted(action);
  return action;
}

void SetActionCaption(TKeyPressPanel* aAction, const QString& aCaption)
{
  aAction->SetCaption(aCaption);
  // Measured with the underlined font used for highlighting. The width is fixed, so a caption 60
  // pixels wide gives 68, and a later font change needs another call.
  QFont font = aAction->font();
  font.setUnderline(true);
  aAction->setFixedWidth(QFontMetrics(font).horizontalAdvance(aCaption) + 8);
}

TBrandingImageVariant BrandingImageVariant(const QString& aProduct)
{
  if (aProduct == QLatin1String("Tarnix"))
    return TBrandingImageVariant::eTarnix;
  if (aProduct == QLatin1String("Qobalt"))
    return TBrandingImageVariant::eQobalt;
  if (aProduct == QLatin1String("Dravelle") || aProduct == QLatin1String("Dravellor"))
    return TBrandingImageVariant::eMirrane;
  // The comparisons are exact and case-sensitive, so an empty or differently cased name also ends
  // here.
  return TBrandingImageVariant::eDefault;
}
