#pragma once

#include "widgets/PanelInput.h"

#include <QFrame>
#include <QString>

#include <functional>

class QKeyEvent;
class QPainter;

// A panel that can take the keyboard focus. Menu entries, link-like actions and link buttons are
// such panels: they carry an integer and a text tag for their owner, report key presses and clicks,
// and may leave all their painting to their owner.
class TKeyPressPanel : public QFrame
{
  Q_OBJECT

public:
  using TKeyPressPanelPaintEvent = std::function<void(TKeyPressPanel* aSender, QPainter& aCanvas)>;
  // aKey is the typed character (Enter is '\r', space ' '); zero for keys that type nothing.
  using TKeyPressEvent = std::function<void(TKeyPressPanel* aSender, QChar aKey)>;
  using TNotifyEvent = std::function<void(TKeyPressPanel* aSender)>;

  explicit TKeyPressPanel(QWidget* aParent = nullptr);

  // Free for the owner; the configuration form keeps the highlight in it (bit 0 focus, bit 1 hover).
  int Tag() const { return mTag; }
  void SetTag(int aTag) { mTag = aTag; }
  int ExtraTag() const { return mExtraTag; }
  void SetExtraTag(int aExtraTag) { mExtraTag = aExtraTag; }
  const QString& StringTag() const { return mStringTag; }
  void SetStringTag(const QString& aStringTag) { mStringTag = aStringTag; }

  // The panel's own text, drawn centred when nobody paints the panel.
  const QString& Caption() const { return mCaption; }
  void SetCaption(const QString& aCaption);

  void OnKeyPress(TKeyPressEvent aEvent) { mKeyPressEvent = std::move(aEvent); }
  void OnPaint(TKeyPressPanelPaintEvent aEvent) { mPaintEvent = std::move(aEvent); }
  void OnClick(TNotifyEvent aEvent) { mClickEvent = std::move(aEvent); }
  void OnFocusChanged(TNotifyEvent aEvent) { mFocusChangedEvent = std::move(aEvent); }
  void OnMouseEnter(TNotifyEvent aEvent) { mMouseEnterEvent = std::move(aEvent); }
  void OnMouseLeave(TNotifyEvent aEvent) { mMouseLeaveEvent = std::move(aEvent); }

  // The ordinary panel click: raises OnClick.
  void Click();

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseReleaseEvent(QMouseEvent* aEvent) override;
  void focusInEvent(QFocusEvent* aEvent) override;
  void focusOutEvent(QFocusEvent* aEvent) override;
  void enterEvent(QEnterEvent* aEvent) override;
  void leaveEvent(QEvent* aEvent) override;

private:
  int mTag = 0;
  int mExtraTag = 0;
  QString mStringTag;
  QString mCaption;
  TPanelClickTracker mClickTracker;
  TKeyPressEvent mKeyPressEvent;
  TKeyPressPanelPaintEvent mPaintEvent;
  TNotifyEvent mClickEvent;
  TNotifyEvent mFocusChangedEvent;
  TNotifyEvent mMouseEnterEvent;
  TNotifyEvent mMouseLeaveEvent;
};
