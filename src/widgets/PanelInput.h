#pragma once

#include <QChar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRect>

// The keyboard and mouse rules every focusable panel follows, kept in one place.

// The character a key press types for a panel's owner: Enter is '\r', a key that types nothing
// gives a null character.
inline QChar PanelTypedKey(const QKeyEvent* aEvent)
{
  if (aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter)
    return QLatin1Char('\r');
  return aEvent->text().isEmpty() ? QChar() : aEvent->text().at(0);
}

// A click is a left press and a left release inside the panel.
class TPanelClickTracker
{
public:
  void Press(const QMouseEvent* aEvent)
  {
    if (aEvent->button() == Qt::LeftButton)
      mPressed = true;
  }
  // True when this release completes a click.
  bool Release(const QMouseEvent* aEvent, const QRect& aPanel)
  {
    const bool click =
        mPressed && aEvent->button() == Qt::LeftButton && aPanel.contains(aEvent->position().toPoint());
    mPressed = false;
    return click;
  }

private:
  bool mPressed = false;
};
